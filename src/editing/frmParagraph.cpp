/*
 * A paragraph dialog with three indent boxes in inches or centimetres and two lists, one for
 * alignment and one for line spacing. On construction, readSelection turns the selection's indents
 * from twips into text: Left shows indent plus hanging, and First Line shows the hanging indent
 * negated. The boxes accept only number keys, Enter moves to the next box, and each value is
 * range-checked when a box is left and again in Okay. Okay converts the texts back with
 * paragraphIndents and writes the right indent, indent, hanging indent, alignment and line spacing
 * to the selection. ShowParagraphDialog runs the dialog modally and hands the chosen line spacing
 * back to its caller.
 */
#include "editing/frmParagraph.h"

#include "appearance/ZurorButton.h"

#include "editing/FormatCommands.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "settings/NumberText.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace paragraphrules {

double twipsPerUnit(int measureUnit)
{
    // Unit 1 is centimetres, at 1440/2.54, about 566.93 twips each; any other unit is inches at
    // 1440 twips.
    return measureUnit == 1 ? 1440.0 / 2.54 : 1440.0;
}

QString decimalText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // 15 significant digits, then written out in full without an exponent.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype e = sci.indexOf(u'e');
    QString digits = sci.left(e);
    digits.remove(u'.');
    const int exponent = sci.mid(e + 1).toInt();
    QString whole, fraction;
    if (exponent >= 0) {
        // When the exponent reaches past the digits, the whole part is padded with zeros; 1e20
        // gives 15 digits followed by 6 zeros.
        if (exponent + 1 >= digits.size()) {
            whole = digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            // 1440 gives exponent 3, so whole is "1440" and the fraction is all zeros, which are
            // then trimmed away.
            whole = digits.left(exponent + 1);
            fraction = digits.mid(exponent + 1);
        }
    } else {
        whole = QStringLiteral("0");
        // For 0.0254: one leading zero, then the digits, giving "0.0254" once the trailing zeros
        // are removed.
        fraction = QString(-exponent - 1, u'0') + digits;
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (out == QLatin1String("0"))
        return out;
    // The sign is written back only onto a nonzero result.
    return value < 0 ? u'-' + out : out;
}

QString cutTwoDecimals(const QString &decimal)
{
    const qsizetype point = decimal.indexOf(u'.');
    // Truncates and does not round: "0.6666" becomes "0.66", "1.2" stays "1.2", and text without a
    // point is unchanged.
    return point < 0 ? decimal : decimal.left(point + 3);
}

namespace {
// The display factor: one twip in the dialog's unit.
double unitsPerTwip(int measureUnit)
{
    return measureUnit == 1 ? 2.54 / 1440.0 : 1.0 / 1440.0;
}
} // namespace

QString paragraphDisplayText(int twips, int measureUnit)
{
    // 720 twips shows as "0.5" in inches and "1.27" in centimetres; 1000 twips in centimetres is
    // 1.7638... and shows as "1.76".
    return cutTwoDecimals(decimalText(twips * unitsPerTwip(measureUnit)));
}

ParagraphBoxes paragraphBoxes(int selIndent, int selHangingIndent, int selRightIndent, int measureUnit)
{
    // The cut values, not the exact ones, make the sum shown for Left.
    const double h = numbertext::leadingNumber(paragraphDisplayText(selHangingIndent, measureUnit));
    const double l = numbertext::leadingNumber(paragraphDisplayText(selIndent, measureUnit));
    ParagraphBoxes b;
    // SelIndent 1440 and hanging 720 in inches give h=0.5 and l=1, so Left shows "1.5" and First
    // Line "-0.5".
    b.firstLine = decimalText(-h);
    b.left = decimalText(h + l);
    b.right = paragraphDisplayText(selRightIndent, measureUnit);
    return b;
}

int paragraphTwipsFromText(const QString &text, int measureUnit)
{
    // The value is clamped to the box limits first, so the conversion to twips stays within int.
    const double v = std::clamp(numbertext::leadingNumber(text), kMinBoxValue, kMaxBoxValue);
    const auto twips = numbertext::toInt32(v * twipsPerUnit(measureUnit));
    return twips ? *twips : 0; // cannot miss after the clamp
}

ParagraphIndents paragraphIndents(const QString &left, const QString &right, const QString &firstLine,
                                  int measureUnit)
{
    const int l = paragraphTwipsFromText(left, measureUnit);
    const int f = paragraphTwipsFromText(firstLine, measureUnit);
    ParagraphIndents out;
    out.right = paragraphTwipsFromText(right, measureUnit);
    // This undoes paragraphBoxes: Left 1.5 and First Line -0.5 give l=2160 and f=-720, so indent
    // is 1440 and hanging is 720.
    out.indent = l + f;
    out.hanging = -f;
    return out;
}

bool boxValueInRange(const QString &text)
{
    const double v = numbertext::leadingNumber(text);
    return v >= kMinBoxValue && v <= kMaxBoxValue;
}

// The order matters. Enter moves on and Backspace is accepted before the modifier test. Keys with
// no text or with control text, such as arrows or Delete, pass through. Typed text is accepted
// only when every character is a digit, a point, or a minus where allowed.
NumberKey classifyNumberKey(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool allowMinus)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return NumberKey::MoveOn;
    if (key == Qt::Key_Backspace)
        return NumberKey::Accept;
    // Clipboard and other shortcuts stay usable; pasted text is read by its leading number anyway.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return NumberKey::Pass;
    if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7f)
        return NumberKey::Pass;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || (allowMinus && c == u'-')))
            return NumberKey::Reject;
    return NumberKey::Accept;
}

bool handleNumberKey(const QKeyEvent *key, UserDialogs &dialogs, QWidget *parent, const std::function<void()> &moveOn,
                     bool allowMinus)
{
    // True means the key was consumed (a move or a rejection) and the box never receives it;
    // Accept and Pass leave it to the box.
    switch (classifyNumberKey(key->key(), key->modifiers(), key->text(), allowMinus)) {
    case NumberKey::MoveOn:
        moveOn();
        return true;
    case NumberKey::Reject:
        dialogs.message(parent, QStringLiteral("Numbers only!"), QStringLiteral("Enter a number"), MsgIcon::Information,
                        MsgButtons::Ok);
        return true;
    case NumberKey::Accept:
    case NumberKey::Pass:
        break;
    }
    return false;
}

} // namespace paragraphrules

using namespace paragraphrules;

namespace {

// The dialog's push buttons are made here only, so a drawn button can take their place.
QAbstractButton *makeButton(const QString &caption, QWidget *parent)
{
    auto *b = new ZurorButton(caption, parent);
    b->setButtonStyle(6);
    return b;
}

int px(int twips)
{
    return qRound(twips / RichTextBox::twipsPerPixel());
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace

frmParagraph::frmParagraph(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, int lineSpacingIndex,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_text1(text1)
    , m_dialogs(dialogs)
    , m_measureUnit(measureUnit == 1 ? 1 : 0)
    , m_lineSpacingIndex(lineSpacingIndex)
{
    setWindowTitle(QStringLiteral("Paragraph"));
    // The controls must exist before readSelection fills them.
    buildControls();
    readSelection();
}

void frmParagraph::buildControls()
{
    // Client area of the 4380 x 3465 twip window once its frame and caption are off.
    setFixedSize(px(4290), px(3000));
    // The layout is measured for an 8 point dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    fraIndent = new QGroupBox(this);
    fraIndent->setGeometry(twipsRect(120, 120, 2835, 1875));
    const char *const labels[] = {"Left:", "Right:", "First Line:"};
    QLineEdit **boxes[] = {&txtLeft, &txtRight, &txtHanging};
    // Label and box pairs 480 twips apart; each box is stored through the pointer array into its
    // member.
    for (int i = 0; i < 3; ++i) {
        const int top = 300 + 480 * i;
        auto *label = new QLabel(QString::fromLatin1(labels[i]), fraIndent);
        label->setGeometry(twipsRect(120, top, 1100, 315));
        auto *box = new QLineEdit(fraIndent);
        box->setGeometry(twipsRect(1260, top, 1275, 315));
        // Routes each box's focus and key events through eventFilter.
        box->installEventFilter(this);
        label->setBuddy(box);
        *boxes[i] = box;
    }

    auto *alignLabel = new QLabel(QStringLiteral("Alignment:"), this);
    alignLabel->setGeometry(twipsRect(120, 2100, 1100, 315));
    cboAlignment = new QComboBox(this);
    cboAlignment->setGeometry(twipsRect(1260, 2100, 1635, 315));
    cboAlignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
    alignLabel->setBuddy(cboAlignment);
    // activated fires only for a choice the user makes, not for setCurrentIndex in readSelection,
    // so the flag marks a real pick.
    connect(cboAlignment, &QComboBox::activated, this, [this] { m_alignmentPicked = true; });

    auto *spacingLabel = new QLabel(QStringLiteral("Line Spacing:"), this);
    spacingLabel->setGeometry(twipsRect(120, 2640, 1100, 315));
    cboLineSpacing = new QComboBox(this);
    cboLineSpacing->setGeometry(twipsRect(1260, 2640, 1635, 315));
    cboLineSpacing->addItems(
        {QStringLiteral("Single Space"), QStringLiteral("1.5 line Space"), QStringLiteral("Double Space")});
    spacingLabel->setBuddy(cboLineSpacing);

    cmdOkay = makeButton(QStringLiteral("Okay"), this);
    cmdOkay->setGeometry(twipsRect(3120, 360, 1095, 375));
    cmdCancel = makeButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twipsRect(3120, 1140, 1095, 375));
    connect(cmdOkay, &QAbstractButton::clicked, this, &frmParagraph::Okay);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(txtLeft, txtRight);
    setTabOrder(txtRight, txtHanging);
    setTabOrder(txtHanging, cboAlignment);
    setTabOrder(cboAlignment, cboLineSpacing);
    setTabOrder(cboLineSpacing, cmdOkay);
    setTabOrder(cmdOkay, cmdCancel);
}

void frmParagraph::readSelection()
{
    fraIndent->setTitle(m_measureUnit == 1 ? QStringLiteral("Indent in Centimeters")
                                           : QStringLiteral("Indent in Inches"));
    // An indent the control cannot report is read as 0.
    const ParagraphBoxes b = paragraphBoxes(m_text1.SelIndent().value_or(0), m_text1.SelHangingIndent().value_or(0),
                                            m_text1.SelRightIndent().value_or(0), m_measureUnit);
    txtLeft->setText(b.left);
    txtRight->setText(b.right);
    txtHanging->setText(b.firstLine);

    const std::optional<int> align = m_text1.SelAlignment();
    // An alignment outside 0..2 shows as Left but is not marked as known.
    m_alignmentKnown = align && *align >= 0 && *align <= 2;
    cboAlignment->setCurrentIndex(m_alignmentKnown ? *align : 0);
    // A stored index outside the three entries is clamped onto the nearest one.
    cboLineSpacing->setCurrentIndex(std::clamp(m_lineSpacingIndex, 0, 2));
}

bool frmParagraph::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Events for any other watched object get the default handling.
    if (!box || (box != txtLeft && box != txtRight && box != txtHanging))
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows is not leaving the box, and Cancel throws the values away.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != cmdCancel)
            checkRange(box);
        break;
    }
    case QEvent::KeyPress: {
        if (handleNumberKey(static_cast<QKeyEvent *>(event), m_dialogs, this, [this, box] { moveOn(box); }))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmParagraph::moveOn(QLineEdit *box)
{
    // Enter steps from Left to Right to First Line; on First Line it checks the range, then moves
    // focus to Okay and runs it.
    if (box == txtLeft) {
        txtRight->setFocus(Qt::TabFocusReason);
    } else if (box == txtRight) {
        txtHanging->setFocus(Qt::TabFocusReason);
    } else if (checkRange(box)) {
        cmdOkay->setFocus(Qt::TabFocusReason);
        Okay();
    }
}

bool frmParagraph::checkRange(QLineEdit *box)
{
    // While the error box is open, m_checking makes any nested check pass, so one bad value gives
    // one message.
    if (m_checking || boxValueInRange(box->text()))
        return true;
    m_checking = true; // the message box takes the focus; that is not another leave
    m_dialogs.message(this, QStringLiteral("Number must be between -22 and 22"), QStringLiteral("Paragraph Error"),
                      MsgIcon::Critical, MsgButtons::Ok);
    // The bad value becomes 0 and the box gets the focus back for another try.
    box->setText(QStringLiteral("0"));
    box->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return false;
}

void frmParagraph::Okay()
{
    // A value never reaches the document out of range, however the box was left.
    for (QLineEdit *box : {txtLeft, txtRight, txtHanging})
        if (!checkRange(box))
            return;

    const ParagraphIndents in = paragraphIndents(txtLeft->text(), txtRight->text(), txtHanging->text(), m_measureUnit);
    m_text1.setSelRightIndent(in.right);
    m_text1.setSelIndent(in.indent);
    m_text1.setSelHangingIndent(in.hanging);
    // A mixed or justified alignment is kept unless the user picked one.
    if (m_alignmentKnown || m_alignmentPicked)
        m_text1.setSelAlignment(cboAlignment->currentIndex());
    // Kept so that ShowParagraphDialog can hand the chosen spacing back through
    // lineSpacingIndex().
    m_lineSpacingIndex = cboLineSpacing->currentIndex();
    FormatCommands::SetLineSpacing(m_text1, m_lineSpacingIndex);
    accept();
}

bool ShowParagraphDialog(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, int &lineSpacingIndex,
                         QWidget *parent)
{
    frmParagraph dlg(text1, dialogs, measureUnit, lineSpacingIndex, parent);
    // On cancel, the caller's lineSpacingIndex is left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    lineSpacingIndex = dlg.lineSpacingIndex();
    return true;
}
