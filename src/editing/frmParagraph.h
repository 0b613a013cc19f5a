#pragma once
// The Paragraph dialog: left, right and first-line indents, alignment and line
// spacing of the selected paragraphs at once.

#include <QDialog>
#include <functional>
#include <QString>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class RichTextBox;
class UserDialogs;

class QKeyEvent;
class UserDialogs;

namespace paragraphrules {

// Twips in one unit of MeasureUnit: 1440 for inches (0), 1440 / 2.54 for centimetres (1).
double twipsPerUnit(int measureUnit);

// A number as the dialog writes it: up to 15 significant digits, never an
// exponent, "." as the point, "0" before it, no trailing zeros, no "-0":
// 0.25 -> "0.25", -0.5 -> "-0.5", 1 -> "1", 1/3 -> "0.333333333333333".
QString decimalText(double value);

// Shortens a decimal text to end two characters after its point, when it has one.
// Cuts, never rounds: "0.666666666666667" -> "0.66".
QString cutTwoDecimals(const QString &decimal);

// twips shown in the unit, cut to two decimals: 480 in inches -> "0.33", 720 in cm -> "1.27".
QString paragraphDisplayText(int twips, int measureUnit);

// The three boxes for a paragraph's indents (twips as the control holds them).
struct ParagraphBoxes {
    QString left, right, firstLine;
};
ParagraphBoxes paragraphBoxes(int selIndent, int selHangingIndent, int selRightIndent, int measureUnit);

// A box's number in whole twips, halves to the even twip. Text is read as its
// leading number; values outside the allowed range are held to it.
int paragraphTwipsFromText(const QString &text, int measureUnit);

// The indents Okay writes for the three box texts.
struct ParagraphIndents {
    int indent = 0;    // SelIndent
    int hanging = 0;   // SelHangingIndent
    int right = 0;     // SelRightIndent
};
ParagraphIndents paragraphIndents(const QString &left, const QString &right, const QString &firstLine,
                                  int measureUnit);

// Box values allowed, in the dialog's unit.
constexpr double kMinBoxValue = -22;
constexpr double kMaxBoxValue = 22;
bool boxValueInRange(const QString &text);

// What a number field does with a key.
enum class NumberKey {
    Accept,   // digits, ".", "-" (where allowed), Backspace: typed as usual
    MoveOn,   // Enter: on to the next field or the OK button
    Reject,   // any other typed character: swallowed with "Numbers only!"
    Pass,     // keys that type nothing (arrows, Tab, Escape, shortcuts): left alone
};
NumberKey classifyNumberKey(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool allowMinus = true);
// A key pressed in a number field: Enter runs moveOn, any other typed character says
// "Numbers only!". True when the key is used up.
bool handleNumberKey(const QKeyEvent *key, UserDialogs &dialogs, QWidget *parent, const std::function<void()> &moveOn,
                     bool allowMinus = true);

} // namespace paragraphrules

class frmParagraph : public QDialog
{
    Q_OBJECT
public:
    // Reads the selection of text1 at once. measureUnit: 0 inches, 1 centimetres.
    frmParagraph(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, int lineSpacingIndex,
                 QWidget *parent = nullptr);

    // The line spacing chosen by Okay; the value passed in otherwise.
    int lineSpacingIndex() const { return m_lineSpacingIndex; }

    // "Okay": writes the boxes and lists to the selection and closes. A box out of
    // range is reported and keeps the dialog open.
    void Okay();

    QGroupBox *fraIndent = nullptr;
    QLineEdit *txtLeft = nullptr;
    QLineEdit *txtRight = nullptr;
    QLineEdit *txtHanging = nullptr;
    QComboBox *cboAlignment = nullptr;
    QComboBox *cboLineSpacing = nullptr;
    QAbstractButton *cmdOkay = nullptr;
    QAbstractButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void readSelection();
    void moveOn(QLineEdit *box);
    bool checkRange(QLineEdit *box);

    RichTextBox &m_text1;
    UserDialogs &m_dialogs;
    int m_measureUnit;
    int m_lineSpacingIndex;
    bool m_alignmentKnown = false;   // the selection had one of the three alignments
    bool m_alignmentPicked = false;  // the user chose an entry of the list
    bool m_checking = false;
};

// Menu Format > "Paragraph..." and the ruler's first-line marker: the dialog, modal
// over parent. On Okay lineSpacingIndex takes the chosen spacing and true is
// returned. The caller refreshes the bars afterwards whichever way it closed.
bool ShowParagraphDialog(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, int &lineSpacingIndex,
                         QWidget *parent);
