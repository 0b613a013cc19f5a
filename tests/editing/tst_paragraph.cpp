/*
 * Tests the paragraph dialog and the rules behind it: turning a double into decimal text, showing
 * twip measurements cut (not rounded) to two places in inches (unit 0) or centimetres (unit 1),
 * turning a paragraph's indent, hanging and right twips into the three box texts and back, and
 * sorting keys for the number boxes. The dialog tests build a RichTextBox and open frmParagraph on
 * it with a ScriptedDialogs that records each message instead of showing it. They then check the
 * boxes, what Okay writes back to the box and which messages were asked. Tests that send real key
 * events first show and activate the dialog so the keys reach the focused box.
 */
#include "editing/frmParagraph.h"
#include "platform/RichTextBox.h"

#include "../common/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace paragraphrules;

class TestParagraph : public QObject
{
    Q_OBJECT
private slots:
    void decimalTextOf_data();
    void decimalTextOf();
    void displayIsCutNotRounded_data();
    void displayIsCutNotRounded();
    void boxesOnOpening_data();
    void boxesOnOpening();
    void okayArithmetic_data();
    void okayArithmetic();
    void numberKeys_data();
    void numberKeys();

    void dialogShowsSelection();
    void okayWithoutEditsKeepsParagraph();
    void okayWritesEverything();
    void cancelChangesNothing();
    void mixedAlignmentKeptUnlessPicked();
    void outOfRangeBoxIsReset();
    void nonNumberKeysAreSwallowed();
    void enterMovesOnAndPerformsOkay();
    void enterInFirstLineOutOfRangeStays();

private:
    // A paragraph whose first line starts at `indent` and whose later lines are `hanging` further.
    static void setParagraph(RichTextBox &box, int indent, int hanging, int right = 0)
    {
        // Position 3 puts the caret inside the first paragraph, so the Sel* setters below apply to
        // that paragraph.
        box.setText(QStringLiteral("A paragraph long enough to matter.\r\nSecond paragraph."));
        box.setSelStart(3);
        box.setSelIndent(indent);
        box.setSelHangingIndent(hanging);
        box.setSelRightIndent(right);
    }
    // QTest key events reach the focused widget only in an active window, hence the wait; a
    // failing QVERIFY here returns from this helper only, so the calling test keeps running.
    static void showActive(QDialog &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
};

// decimalText keeps at most 15 significant digits, so 1/3 gives fifteen threes and 2/3 rounds its
// last digit up; the same limit makes 0.33 + 0.66 and 1.2699999999999998 print as "0.99" and
// "1.27". It never uses an exponent, prints negative zero as "0" and turns NaN into "0".
void TestParagraph::decimalTextOf_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter") << 0.25 << "0.25";
    QTest::newRow("negative half") << -0.5 << "-0.5";
    QTest::newRow("whole") << 1.0 << "1";
    QTest::newRow("third: 15 digits") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds: 15 digits rounded") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("sum of cut values") << 0.33 + 0.66 << "0.99";
    QTest::newRow("just under 1.27") << 1.2699999999999998 << "1.27";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small: no exponent") << 1e-5 << "0.00001";
    QTest::newRow("large: no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("not a number") << std::nan("") << "0";
}

void TestParagraph::decimalTextOf()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(decimalText(value), text);
}

// Twips over 1440 give inches, and times 2.54 give centimetres; the result is truncated toward
// zero at two decimals. For example, 960 twips is 0.666… inch, shown "0.66", and 100 twips is
// 0.1763… cm, shown "0.17". Zero shows as "0" but one twip, which cuts to nothing, shows as
// "0.00"; exact values drop trailing zeros, so 720 shows "0.5".
void TestParagraph::displayIsCutNotRounded_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1/3 inch") << 480 << 0 << "0.33";
    QTest::newRow("2/3 inch") << 960 << 0 << "0.66";
    QTest::newRow("-1/3 inch cuts toward zero") << -480 << 0 << "-0.33";
    QTest::newRow("half inch") << 720 << 0 << "0.5";
    QTest::newRow("zero") << 0 << 0 << "0";
    QTest::newRow("one twip") << 1 << 0 << "0.00";
    QTest::newRow("720 twips in cm") << 720 << 1 << "1.27";
    QTest::newRow("one inch in cm") << 1440 << 1 << "2.54";
    QTest::newRow("100 twips in cm") << 100 << 1 << "0.17";
}

void TestParagraph::displayIsCutNotRounded()
{
    QFETCH(int, twips);
    QFETCH(int, unit);
    QFETCH(QString, shown);
    QCOMPARE(paragraphDisplayText(twips, unit), shown);
}

// The left box is where later lines start, indent plus hanging, and the first-line box is minus
// hanging, the first line's offset from that left edge: indent 0 with hanging 720 gives left "0.5"
// and first line "-0.5". In the thirds row, 960 cut and 0.33 + 0.33 both give "0.66";
// dialogShowsSelection is where the two ways differ.
void TestParagraph::boxesOnOpening_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("hanging");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("rightText");
    QTest::newRow("first line 0.5, later 0.25") << 720 << -360 << 0 << 0 << "0.25" << "0.25" << "0";
    QTest::newRow("hanging 0.5") << 0 << 720 << 0 << 0 << "0.5" << "-0.5" << "0";
    QTest::newRow("thirds add as cut") << 480 << 480 << 960 << 0 << "0.66" << "-0.33" << "0.66";
    QTest::newRow("centimetres") << 720 << 0 << 1440 << 1 << "1.27" << "0" << "2.54";
}

void TestParagraph::boxesOnOpening()
{
    QFETCH(int, indent);
    QFETCH(int, hanging);
    QFETCH(int, right);
    QFETCH(int, unit);
    const ParagraphBoxes b = paragraphBoxes(indent, hanging, right, unit);
    QTEST(b.left, "left");
    QTEST(b.firstLine, "firstLine");
    QTEST(b.right, "rightText");
}

// The reverse of paragraphBoxes: indent is left plus first line and hanging is minus first line,
// each converted to twips and rounded half to even. For example, 0.015625 inch is 22.5 twips and
// goes down to 22, while 0.046875 inch is 67.5 and goes up to 68. Each box is read by its leading
// number, with empty or non-numeric text as 0, so "1.5 cm" is about 850.39 twips, giving 850. Each
// box is first held within ±22: 99 becomes 22 and -1e9 becomes -22, so indent is 0 and hanging is
// 22 × 1440 = 31680.
void TestParagraph::okayArithmetic_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("hanging");
    QTest::addColumn<int>("rightTwips");
    QTest::newRow("first line 0.5, later 0.25") << "0.25" << "0.25" << "0" << 0 << 720 << -360 << 0;
    QTest::newRow("hanging 0.5") << "0.5" << "-0.5" << "1" << 0 << 0 << 720 << 1440;
    QTest::newRow("centimetres") << "1.27" << "0" << "2.54" << 1 << 720 << 0 << 1440;
    QTest::newRow("leading number with unit") << "1.5 cm" << "" << "abc" << 1 << 850 << 0 << 0;
    QTest::newRow("half twip to even, down") << "0.015625" << "0" << "0.015625" << 0 << 22 << 0 << 22;
    QTest::newRow("half twip to even, up") << "0.046875" << "0" << "-0.015625" << 0 << 68 << 0 << -22;
    QTest::newRow("halves in first line") << "0" << "0.046875" << "0" << 0 << 68 << -68 << 0;
    QTest::newRow("out of range held to 22") << "99" << "-1e9" << "0" << 0 << 0 << 31680 << 0;
}

void TestParagraph::okayArithmetic()
{
    QFETCH(QString, left);
    QFETCH(QString, firstLine);
    QFETCH(QString, right);
    QFETCH(int, unit);
    const ParagraphIndents in = paragraphIndents(left, right, firstLine, unit);
    QTEST(in.indent, "indent");
    QTEST(in.hanging, "hanging");
    QTEST(in.right, "rightTwips");
}

// Digits, point, minus and Backspace are accepted; Return and keypad Enter move on; every other
// printable character, blank, comma and plus included, is rejected; navigation and control keys,
// Ctrl+V among them, pass through to the line edit.
void TestParagraph::numberKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << int(NumberKey::Accept);
    QTest::newRow("point") << int(Qt::Key_Period) << 0 << "." << int(NumberKey::Accept);
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << "-" << int(NumberKey::Accept);
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << int(NumberKey::Accept);
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << int(NumberKey::MoveOn);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << int(NumberKey::MoveOn);
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << int(NumberKey::Reject);
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << " " << int(NumberKey::Reject);
    QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << "," << int(NumberKey::Reject);
    QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "+" << int(NumberKey::Reject);
    QTest::newRow("other digits") << int(Qt::Key_unknown) << 0 << QString(QChar(0x0663)) << int(NumberKey::Reject);
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << int(NumberKey::Pass);
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "\x7f" << int(NumberKey::Pass);
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << int(NumberKey::Pass);
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << int(NumberKey::Pass);
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << int(NumberKey::Pass);
}

void TestParagraph::numberKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(int(classifyNumberKey(key, Qt::KeyboardModifiers(modifiers), text)), expected);
}

// Unit 0 with spacing index 2 shows inches and "Double Space"; the second dialog reads the same
// paragraph with unit 1 and spacing index 0.
void TestParagraph::dialogShowsSelection()
{
    RichTextBox box;
    setParagraph(box, 720, -360, 480);
    box.setSelAlignment(2);
    ScriptedDialogs dialogs;
    {
        frmParagraph dlg(box, dialogs, 0, 2);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Paragraph"));
        QCOMPARE(dlg.fraIndent->title(), QStringLiteral("Indent in Inches"));
        QCOMPARE(dlg.txtLeft->text(), QStringLiteral("0.25"));
        QCOMPARE(dlg.txtHanging->text(), QStringLiteral("0.25"));
        QCOMPARE(dlg.txtRight->text(), QStringLiteral("0.33"));
        QCOMPARE(dlg.cboAlignment->currentText(), QStringLiteral("Center"));
        QCOMPARE(dlg.cboAlignment->count(), 3);
        // The spacing last chosen, whatever this paragraph has.
        QCOMPARE(dlg.cboLineSpacing->currentText(), QStringLiteral("Double Space"));
        QCOMPARE(dlg.cboLineSpacing->itemText(1), QStringLiteral("1.5 line Space"));
    }
    // The inner block destroys the first dialog before the second opens on the same box and
    // ScriptedDialogs.
    frmParagraph cm(box, dialogs, 1, 0);
    QCOMPARE(cm.fraIndent->title(), QStringLiteral("Indent in Centimeters"));
    // Left is the sum of the cut values: 1.27 + -0.63 (0.635 cut), not 0.635.
    QCOMPARE(cm.txtLeft->text(), QStringLiteral("0.64"));
    QCOMPARE(cm.txtHanging->text(), QStringLiteral("0.63"));
    QCOMPARE(cm.cboLineSpacing->currentText(), QStringLiteral("Single Space"));
    // Opening either dialog asked no message.
    QVERIFY(dialogs.asked.isEmpty());
}

// Okay reads the cut box texts back through paragraphIndents, and here they still restore the
// paragraph exactly: 0.25 + 0.25 inch is 720 twips for indent, and -0.25 inch gives hanging -360.
void TestParagraph::okayWithoutEditsKeepsParagraph()
{
    RichTextBox box;
    setParagraph(box, 720, -360);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 0);
    dlg.Okay();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(-360));
    QCOMPARE(box.SelRightIndent(), std::optional<int>(0));
    QCOMPARE(box.SelAlignment(), std::optional<int>(0));
}

// In centimetres, left 2.54 plus first line -1.27 is 1.27 cm, so indent is 720 twips, hanging is
// minus -1.27 cm, also 720, and right 1.27 cm is 720. Spacing index 1 is kept by lineSpacingIndex
// and appears as a line height of 150 on the first block.
void TestParagraph::okayWritesEverything()
{
    RichTextBox box;
    setParagraph(box, 0, 0);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 1, 0);
    dlg.txtLeft->setText(QStringLiteral("2.54"));
    dlg.txtHanging->setText(QStringLiteral("-1.27"));
    dlg.txtRight->setText(QStringLiteral("1.27"));
    dlg.cboAlignment->setCurrentIndex(1);
    dlg.cboLineSpacing->setCurrentIndex(1);
    dlg.Okay();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.lineSpacingIndex(), 1);
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(720));
    QCOMPARE(box.SelRightIndent(), std::optional<int>(720));
    QCOMPARE(box.SelAlignment(), std::optional<int>(1));
    QVERIFY(box.document()->findBlock(0).blockFormat().lineHeight() == 150);
}

// After Cancel the RTF matches byte for byte, and lineSpacingIndex still reports the opening index
// 1, not the 2 picked in the combo.
void TestParagraph::cancelChangesNothing()
{
    RichTextBox box;
    setParagraph(box, 720, -360);
    const QByteArray before = box.TextRTF();
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 1);
    dlg.txtLeft->setText(QStringLiteral("3"));
    dlg.cboLineSpacing->setCurrentIndex(2);
    dlg.cmdCancel->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.lineSpacingIndex(), 1);
    QCOMPARE(box.TextRTF(), before);
}

// Okay on paragraphs of different alignments keeps them unless the user picks one.
void TestParagraph::mixedAlignmentKeptUnlessPicked()
{
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
    box.setSelection(0, 1);
    box.setSelAlignment(2);
    box.setSelection(5, 1);
    box.setSelAlignment(3);
    box.setSelection(0, box.textLength());
    ScriptedDialogs dialogs;
    {
        frmParagraph dlg(box, dialogs, 0, 0);
        QCOMPARE(dlg.cboAlignment->currentIndex(), 0);
        dlg.Okay();
        // With the combo left at the index 0 it opened on, Okay writes no alignment, so the
        // paragraphs keep theirs and the selection still reads as mixed.
        QCOMPARE(box.SelAlignment(), std::nullopt);
    }
    frmParagraph dlg(box, dialogs, 0, 0);
    dlg.cboAlignment->setCurrentIndex(2);
    // QComboBox::setCurrentIndex does not emit activated, so the test emits it to act as the
    // user's choice.
    emit dlg.cboAlignment->activated(2);
    dlg.Okay();
    QCOMPARE(box.SelAlignment(), std::optional<int>(2));
}

// Leaving a box whose value is outside -22 to 22 raises a critical message, resets the box to "0"
// and keeps focus on it; -22 itself passes.
void TestParagraph::outOfRangeBoxIsReset()
{
    RichTextBox box;
    setParagraph(box, 0, 0);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 0);
    showActive(dlg);
    dlg.txtRight->setFocus();
    dlg.txtRight->setText(QStringLiteral("23"));
    QTest::keyClick(dlg.txtRight, Qt::Key_Tab);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("Number must be between -22 and 22"));
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Paragraph Error"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Critical);
    QCOMPARE(dlg.txtRight->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), dlg.txtRight);

    // In range at the edges: no message.
    dlg.txtRight->setText(QStringLiteral("-22"));
    QTest::keyClick(dlg.txtRight, Qt::Key_Tab);
    QCOMPARE(dialogs.asked.size(), 1);

    // Okay never writes an out-of-range value, however the box was filled.
    dlg.txtLeft->setText(QStringLiteral("-22.5"));
    dlg.Okay();
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dlg.txtLeft->text(), QStringLiteral("0"));
    QVERIFY(dlg.isVisible());
    // Okay stopped at the bad left box, so the -22 in the right box was not written either.
    QCOMPARE(box.SelRightIndent(), std::optional<int>(0));
}

// keyClicks sends each character as a key event: the x is rejected with one information message,
// the text typed so far stays, and a later Backspace is accepted without a message.
void TestParagraph::nonNumberKeysAreSwallowed()
{
    RichTextBox box;
    setParagraph(box, 0, 0);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 0);
    showActive(dlg);
    dlg.txtLeft->setFocus();
    dlg.txtLeft->clear();
    QTest::keyClicks(dlg.txtLeft, QStringLiteral("-1.5x"));
    QCOMPARE(dlg.txtLeft->text(), QStringLiteral("-1.5"));
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("Numbers only!"));
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Enter a number"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Information);
    QTest::keyClick(dlg.txtLeft, Qt::Key_Backspace);
    QCOMPARE(dlg.txtLeft->text(), QStringLiteral("-1."));
    QCOMPARE(dialogs.asked.size(), 1);
}

void TestParagraph::enterMovesOnAndPerformsOkay()
{
    RichTextBox box;
    setParagraph(box, 0, 0);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 0);
    showActive(dlg);
    dlg.txtLeft->setFocus();
    QTest::keyClick(dlg.txtLeft, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.txtRight);
    QTest::keyClick(dlg.txtRight, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), dlg.txtHanging);
    // QTRY_COMPARE polls the event loop, so the select-all need not happen during the key event
    // itself.
    QTRY_COMPARE(dlg.txtHanging->selectedText(), dlg.txtHanging->text()); // entering selects all
    QTest::keyClicks(dlg.txtHanging, QStringLiteral("0.5"));
    QVERIFY(dlg.isVisible());
    QTest::keyClick(dlg.txtHanging, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(-720));
    QVERIFY(dialogs.asked.isEmpty());
}

// Enter in the first-line box is range-checked first: -30 raises the error, the box resets to "0",
// focus stays, and the dialog remains open.
void TestParagraph::enterInFirstLineOutOfRangeStays()
{
    RichTextBox box;
    setParagraph(box, 0, 0);
    ScriptedDialogs dialogs;
    frmParagraph dlg(box, dialogs, 0, 0);
    showActive(dlg);
    dlg.txtHanging->setFocus();
    dlg.txtHanging->setText(QStringLiteral("-30"));
    QTest::keyClick(dlg.txtHanging, Qt::Key_Return);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Paragraph Error"));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.txtHanging->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), dlg.txtHanging);
}

QTEST_MAIN(TestParagraph)
#include "tst_paragraph.moc"
