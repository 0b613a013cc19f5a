/*
 * Table dialog: line edits for rows, columns and a column width in inches, a "..." button that
 * asks for each column's width, and a Center check box, with results written into the caller's
 * TableValues and cancelled flag. The constructor sets the flag and seeds 2, 2 and 1 inch, with
 * the first two widths at 1440 twips; only Okay clears the flag, after all three fields pass their
 * range checks. An event filter on the edits selects their text on focus, checks a field when it
 * is left (copying the width field into the column widths), and hands keys to
 * paragraphrules::handleNumberKey with a move-to-next-field action.
 */
#include "insertion/frmTables.h"

#include "appearance/ZurorButton.h"
#include "editing/frmParagraph.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfModel.h"
#include "settings/NumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tablerules {

bool countInRange(const QString &text)
{
    const double v = numbertext::leadingNumber(text);
    // Inclusive 1 to 22 on the unrounded number, so 0.5 fails and 22.4 passes, and countOf then
    // makes 22 of it.
    return v >= 1 && v <= kMaxCells;
}

bool widthInRange(const QString &text)
{
    const double v = numbertext::leadingNumber(text);
    // Inclusive 0.25 to 12 inches: 0.2 fails, 12 passes.
    return v >= kMinWidth && v <= kMaxWidth;
}

int countOf(const QString &text)
{
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4; no rounded value gives 0.
    return int(numbertext::roundHalfEven(numbertext::leadingNumber(text), 0, kMaxCells).value_or(0));
}

} // namespace tablerules

namespace {
int px(int twips)
{
    return int(rtf::twipsToPx(twips) + 0.5);
}
} // namespace

frmTables::frmTables(UserDialogs &dialogs, TableValues &values, bool &dialogCancelled, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(dialogs)
    , m_values(values)
    , m_cancelled(dialogCancelled)
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(QStringLiteral("Create Table... - ® Quillet..."));
    setFixedSize(px(4380), px(2700));

    Frame1 = new QGroupBox(QStringLiteral("Set Table Dimensions (inches)"), this);
    Frame1->setGeometry(px(120), px(60), px(2880), px(2040));
    auto row = [this](QLabel *&label, QLineEdit *&field, const char *caption, int top) {
        label = new QLabel(QLatin1String(caption), Frame1);
        // The label sits 45 twips below its field's top so the caption lines up with the text
        // inside the box.
        label->setGeometry(px(150), px(top + 45), px(1000), px(255));
        field = new QLineEdit(Frame1);
        field->setGeometry(px(1200), px(top), px(900), px(315));
        label->setBuddy(field);
        field->installEventFilter(this);
    };
    row(Label1, txtRows, "Rows:", 360);
    row(Label2, txtCol, "Columns:", 780);
    row(Label3, txtWidth, "Col Width:", 1200);
    cmdSetWidth = new ZurorButton(QStringLiteral("..."), Frame1);
    cmdSetWidth->setGeometry(px(2160), px(1200), px(480), px(315));
    cmdSetWidth->setButtonStyle(0);
    cmdSetWidth->setFont(QFont(QStringLiteral("Tahoma"), 9));
    cmdSetWidth->setAccessibleName(QStringLiteral("Set the width of each column"));
    chkCenter = new QCheckBox(QStringLiteral("Center table"), Frame1);
    chkCenter->setGeometry(px(150), px(1620), px(2000), px(315));

    cmdOkay = new QPushButton(QStringLiteral("OK"), this);
    cmdOkay->setGeometry(px(3120), px(180), px(1095), px(375));
    cmdOkay->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(px(3120), px(660), px(1095), px(375));
    connect(cmdOkay, &QAbstractButton::clicked, this, &frmTables::Okay);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(cmdSetWidth, &QAbstractButton::clicked, this, &frmTables::SetWidths);
    setTabOrder(txtRows, txtCol);
    setTabOrder(txtCol, txtWidth);
    setTabOrder(txtWidth, cmdSetWidth);
    setTabOrder(cmdSetWidth, chkCenter);
    setTabOrder(chkCenter, cmdOkay);
    setTabOrder(cmdOkay, cmdCancel);

    if (parent) move(parent->geometry().center() - QPoint(width() / 2, height() / 2));

    // Set before anything else, so closing by Cancel, the title bar or Escape leaves it set.
    m_cancelled = true;
    txtRows->setText(QStringLiteral("2"));
    txtCol->setText(QStringLiteral("2"));
    txtWidth->setText(QStringLiteral("1"));
    // One inch for the first two columns matches the default field values; the other entries stay
    // empty until Okay or the width field fills them.
    m_values.widths[0] = 1440;
    m_values.widths[1] = 1440;
    txtRows->setFocus(Qt::OtherFocusReason);
}

bool frmTables::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || (field != txtRows && field != txtCol && field != txtWidth))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The selection is deferred to the event loop so it happens after the focus change, and
        // any click behind it, has been handled.
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows is not leaving the field, and Cancel throws the values away.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != cmdCancel && checkField(field) && field == txtWidth)
            applyWidthField();
        break;
    }
    case QEvent::KeyPress: {
        // Enter or the number-key action moves Rows to Columns, Columns to Col Width, and Col
        // Width to OK.
        QWidget *next = field == txtRows ? static_cast<QWidget *>(txtCol)
                        : field == txtCol ? static_cast<QWidget *>(txtWidth)
                                          : static_cast<QWidget *>(cmdOkay);
        if (paragraphrules::handleNumberKey(static_cast<QKeyEvent *>(event), m_dialogs, this,
                                            [next] { next->setFocus(Qt::TabFocusReason); }))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmTables::checkField(QLineEdit *field)
{
    const bool width = field == txtWidth;
    // While a message from this function is up, every check passes, so the focus loss the message
    // box causes does not raise a second message.
    if (m_checking || (width ? tablerules::widthInRange(field->text()) : tablerules::countInRange(field->text())))
        return true;
    m_checking = true; // the message box takes the focus; that is not another leave
    m_dialogs.message(this,
                      width ? QStringLiteral("Number must be between .25 and 12")
                            : QStringLiteral("Number must be between 1 and 22"),
                      QStringLiteral("Table Error"), MsgIcon::Critical, MsgButtons::Ok);
    // "1" is within both ranges, so the reset field passes the next check.
    field->setText(QStringLiteral("1"));
    field->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return false;
}

void frmTables::applyWidthField()
{
    // Inches times 1440 gives twips: 1.5 inches becomes 2160.
    const double twips = numbertext::leadingNumber(txtWidth->text()) * 1440;
    // Capped at 22 so the loop never passes the end of the widths array.
    const int columns = std::min(tablerules::countOf(txtCol->text()), tablerules::kMaxCells);
    for (int i = 0; i < columns; ++i) m_values.widths[std::size_t(i)] = twips;
}

void frmTables::SetWidths()
{
    // The click need not have taken the focus from the Columns field.
    if (!checkField(txtCol)) return;
    // Each column is asked in turn, offering the width field's text; earlier answers stay stored
    // even if a later one is rejected.
    const int columns = tablerules::countOf(txtCol->text());
    for (int i = 1; i <= columns; ++i) {
        const QString n = QString::number(i);
        const std::optional<QString> answer =
            m_dialogs.input(this, QStringLiteral("Enter the width in inches for column ") + n,
                            QStringLiteral("Set width for column ") + n, txtWidth->text());
        // A cancelled prompt gives an empty string, which fails the range check, shows the error
        // and stops asking.
        const QString text = answer.value_or(QString());
        if (!tablerules::widthInRange(text)) {
            m_dialogs.message(this, QStringLiteral("Invalid measurement!  Enter measurement between .25 and 12."),
                              QStringLiteral("Keswin's Quillet Table Error"), MsgIcon::Critical, MsgButtons::Ok);
            return;
        }
        m_values.widths[std::size_t(i - 1)] = numbertext::leadingNumber(text) * 1440;
        chkCenter->setFocus(Qt::OtherFocusReason);
    }
}

void frmTables::Okay()
{
    // The first field that fails stops here; its message has shown, and the dialog stays open.
    for (QLineEdit *field : {txtRows, txtCol, txtWidth})
        if (!checkField(field)) return;
    m_values.rows = tablerules::countOf(txtRows->text());
    m_values.columns = tablerules::countOf(txtCol->text());
    m_values.centered = chkCenter->isChecked();
    // An entry never set takes the width the dialog shows, not an invisible 0.
    const double shown = numbertext::leadingNumber(txtWidth->text()) * 1440;
    // Widths already set are kept: with 3 columns, widths 1440, 1440 and none, and a field of "2",
    // the third becomes 2880.
    for (int i = 0; i < m_values.columns; ++i)
        if (!m_values.widths[std::size_t(i)]) m_values.widths[std::size_t(i)] = shown;
    m_cancelled = false;
    accept();
}
