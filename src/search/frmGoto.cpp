/*
 * Turns the typed text into a 0-based laid-out line, builds the Goto dialog with fixed geometry
 * measured in twips, and moves the caret to that line when Okay succeeds. Key presses in the field
 * first go through paragraphrules::handleNumberKey, which can run Okay itself. ShowGotoDialog runs
 * the dialog modally and reports whether Okay went through.
 */
#include "search/frmGoto.h"

#include "appearance/ZurorButton.h"
#include "editing/frmParagraph.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfModel.h"
#include "settings/NumberText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace gotorules {

namespace {
// leadingNumber() reads a text without digits as 0; here that is no line at all.
bool hasNumber(const QString &text)
{
    // One run of blanks, one sign and one decimal point may come before the first digit: " -.5"
    // and "+7" count as numbers, "-" and "x1" do not.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (i < text.size() && text[i] == u'.') ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}
} // namespace

std::optional<int> requestedLine(const QString &text)
{
    if (!hasNumber(text))
        return std::nullopt;
    // A line below -1 would read as the caret's line, a huge one would overflow: neither exists.
    const auto line = numbertext::roundHalfEven(numbertext::leadingNumber(text) - 1, -1,
                                                std::numeric_limits<int>::max());
    // Example: "3.5" gives 3.5 - 1 = 2.5, which rounds to the even 2, the third line; "0" gives
    // -1, the caret's line; "-2" gives -3, below the bound, so no line.
    if (!line)
        return std::nullopt;
    return int(*line);
}

} // namespace gotorules

namespace {
int px(int twips)
{
    // Adding 0.5 before truncating rounds a non-negative pixel count to the nearest whole pixel.
    return int(rtf::twipsToPx(twips) + 0.5);
}
} // namespace

frmGoto::frmGoto(RichTextBox &text1, UserDialogs &dialogs, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint)
    , m_text1(text1)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmGoto"));
    setWindowTitle(QStringLiteral("Goto line"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(px(3720), px(1020));
    // The layout is measured for an 8 point dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Label1 = new QLabel(QStringLiteral("Line Number:"), this);
    Label1->setGeometry(px(120), px(180), px(1200), px(255));
    txtGoto = new QLineEdit(this);
    txtGoto->setGeometry(px(1340), px(135), px(900), px(315));
    Label1->setBuddy(txtGoto);
    txtGoto->installEventFilter(this);

    cmdOkay = new ZurorButton(QStringLiteral("Okay"), this);
    cmdOkay->setGeometry(px(2400), px(90), px(1095), px(375));
    cmdCancel = new ZurorButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(px(2400), px(540), px(1095), px(375));
    for (ZurorButton *b : {cmdOkay, cmdCancel})
        b->setButtonStyle(7);
    connect(cmdOkay, &QAbstractButton::clicked, this, &frmGoto::Okay);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setTabOrder(txtGoto, cmdOkay);
    setTabOrder(cmdOkay, cmdCancel);

    // Without a main window the dialog keeps Qt's default placement.
    if (mainWindow)
        move(mainWindow->x() + px(10), mainWindow->y() + text1.mapTo(mainWindow, QPoint(0, 0)).y());

    // The field starts with the caret's line, 1-based and fully selected, so typing replaces it.
    txtGoto->setText(QString::number(m_text1.lineFromChar(-1) + 1));
    txtGoto->selectAll();
    txtGoto->setFocus(Qt::OtherFocusReason);
}

bool frmGoto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtGoto && event->type() == QEvent::KeyPress) {
        const auto okay = [this] {
            cmdOkay->setFocus(Qt::TabFocusReason);
            Okay();
        };
        // A key the shared number-key handler takes is consumed here; its callback moves focus to
        // the Okay button and then runs Okay, as a click would.
        if (paragraphrules::handleNumberKey(static_cast<QKeyEvent *>(event), m_dialogs, this, okay, false))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmGoto::Okay()
{
    const std::optional<int> line = gotorules::requestedLine(txtGoto->text());
    // A text without a number and a line that lineIndex cannot place both end in -1, so one
    // message covers both and the dialog stays open for another try.
    const int position = line ? m_text1.lineIndex(*line) : -1;
    if (position < 0) {
        m_dialogs.message(this, QStringLiteral("Line number out of range"), QStringLiteral("Nib Scrolla - Goto Line"),
                          MsgIcon::None, MsgButtons::Ok);
        return;
    }
    m_text1.setSelStart(position);
    m_text1.ensureCursorVisible();
    accept();
}

bool ShowGotoDialog(RichTextBox &text1, UserDialogs &dialogs, QWidget *mainWindow)
{
    frmGoto dlg(text1, dialogs, mainWindow);
    // Only Okay accepts, and only after it moves the caret, so Cancel, the close button and Escape
    // all give false.
    return dlg.exec() == QDialog::Accepted;
}
