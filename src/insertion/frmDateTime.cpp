/*
 * Builds the date-and-time dialog: a list filled from datetimerules::dateTimeEntries for one
 * moment and locale, sized so every entry shows, plus Okay and Cancel buttons placed in twips
 * converted to pixels. Okay is reached from its button, a double click, or Return/Enter caught by
 * the list's event filter; it writes the current entry and a space into the editor's selection and
 * accepts. ShowDateTimeDialog runs the dialog modally with the clock read once and the default
 * locale, then gives the focus back to the editor.
 */
#include "insertion/frmDateTime.h"

#include "appearance/ZurorButton.h"
#include "insertion/DateTimeList.h"
#include "platform/RichTextBox.h"
#include "rtf/RtfModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

namespace {
int px(int twips)
{
    // Adding 0.5 before truncating rounds a positive conversion to the nearest pixel, e.g. 7.6 px
    // becomes 8 and 7.4 px becomes 7.
    return int(rtf::twipsToPx(twips) + 0.5);
}
} // namespace

frmDateTime::frmDateTime(RichTextBox &text1, const QDateTime &when, const QLocale &locale, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_text1(text1)
{
    setObjectName(QStringLiteral("frmDateTime"));
    setWindowTitle(QStringLiteral("Insert Date and Time..."));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Available Formats :"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(px(120), px(90), px(3900), px(255));
    List1 = new QListWidget(this);
    List1->addItems(datetimerules::dateTimeEntries(when, locale));
    // Every entry in view at once, whatever the font.
    const int listHeight = List1->sizeHintForRow(0) * List1->count() + 2 * List1->frameWidth() + 4;
    List1->setGeometry(px(120), px(400), px(3960), listHeight);
    // The buttons sit 120 twips below the list, and the fixed height is derived from them, so a
    // longer list makes a taller dialog.
    const int buttonsTop = px(400) + listHeight + px(120);
    List1->setCurrentRow(0);
    List1->installEventFilter(this);
    Label1->setBuddy(List1);

    cmdOkay = new ZurorButton(QStringLiteral("Okay"), this);
    cmdOkay->setGeometry(px(840), buttonsTop, px(1215), px(420));
    cmdCancel = new ZurorButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(px(2160), buttonsTop, px(1215), px(420));
    setFixedSize(px(4200), buttonsTop + px(420) + px(120));
    for (ZurorButton *b : {cmdOkay, cmdCancel})
        b->setButtonStyle(6);
    connect(cmdOkay, &QAbstractButton::clicked, this, &frmDateTime::Okay);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmDateTime::Okay);

    // Centred on the parent's screen, or on the primary screen without a parent; with no screen at
    // all the window stays where Qt puts it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    List1->setFocus(Qt::OtherFocusReason);
}

bool frmDateTime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key, so Enter inserts the entry instead of reaching the list
        // or a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Okay();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDateTime::Okay()
{
    // With no current item nothing is written, but the dialog still closes as accepted.
    if (const QListWidgetItem *item = List1->currentItem())
        m_text1.setSelText(item->text() + QLatin1Char(' '));
    accept();
}

void ShowDateTimeDialog(RichTextBox &text1, QWidget *parent)
{
    frmDateTime dlg(text1, QDateTime::currentDateTime(), QLocale(), parent);
    dlg.exec();
    text1.setFocus();
}
