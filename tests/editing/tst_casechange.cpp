/*
 * Tests the case-change and clear-formatting editing commands. The pure string rules of
 * `applyCaseRule` come from a data table that includes out-of-range rule numbers. `ChangeCase` is
 * then run on a real `RichTextBox` to check that formats, pictures, paragraph settings, the caret
 * and the undo stack behave. `ClearFormattingCommand` and `ClearFormatting` get their message-box
 * answers from a `ScriptedDialogs` queue, which also records every question asked so its text,
 * title, icon and buttons can be compared.
 */
#include "editing/CaseChange.h"
#include "platform/RichTextBox.h"

#include "../common/ScriptedDialogs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

using namespace caserules;

class TestCaseChange : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void changeCaseKeepsFormatsAndPictures();
    void changeCaseAcrossParagraphs();
    void changeCaseWithoutSelection();
    void clearFormattingAsksFirst_data();
    void clearFormattingAsksFirst();
    void clearFormattingOfSelectionOnly();
};

void TestCaseChange::rules_data()
{
    // The rule is a plain int rather than the enum, so the last rows can pass 5 and -1 to reach
    // the unknown-rule path.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    // Sentence case first lowers everything, then raises the first a-z letter after each '.'. The
    // first letter of the text is raised only when it stands at position 0.
    QTest::newRow("sentence: two sentences") << int(SentenceCase) << "hello world. this is it"
                                             << "Hello world. This is it";
    // A dot inside a number still counts as a sentence end: after "2.", the next a-z letter is the
    // 'i' of "is", so it becomes "Is".
    QTest::newRow("sentence: dot inside a number") << int(SentenceCase) << "version 2.5 is out"
                                                   << "Version 2.5 Is out";
    // A blank at position 0 means the first letter is not at the start, so " hello." comes back
    // unchanged.
    QTest::newRow("sentence: leading blank") << int(SentenceCase) << " hello." << " hello.";
    QTest::newRow("sentence: ! ends nothing") << int(SentenceCase) << "wow! great" << "Wow! great";
    QTest::newRow("sentence: ? ends nothing") << int(SentenceCase) << "why? NO" << "Why? no";
    // A dot at position 0 raises nothing: ".net" stays lower case.
    QTest::newRow("sentence: leading dot starts nothing") << int(SentenceCase) << ".net rocks" << ".net rocks";
    QTest::newRow("sentence: lowers everything first") << int(SentenceCase) << "SHOUT. AGAIN" << "Shout. Again";
    // Digits, blanks and '(' are skipped while looking for the letter to raise, so after "end."
    // the first a-z letter is the 'y' of "(yes)".
    QTest::newRow("sentence: first a-z letter after the dot") << int(SentenceCase) << "end. 42 (yes) no"
                                                              << "End. 42 (Yes) no";
    // Only a-z letters are raised. Both accented capitals are lowered. After the dot, the pending
    // raise passes over 'é' and lands on 't', which gives "éTé".
    QTest::newRow("sentence: accented letters are not raised") << int(SentenceCase) << "ÉCOLE. ÉTÉ est"
                                                               << "école. éTé est";
    // The "\r\n" paragraph break is passed through unchanged, and the dot before it still raises
    // the 't' of "two".
    QTest::newRow("sentence: across paragraphs") << int(SentenceCase) << "one.\r\ntwo" << "One.\r\nTwo";
    QTest::newRow("sentence: empty") << int(SentenceCase) << "" << "";

    QTest::newRow("lower: accented") << int(LowerCase) << "ÀÉÎ Hello" << "àéî hello";
    // Lowering turns the capital sharp s into a single 'ß', so the string keeps its length.
    QTest::newRow("lower: sharp s stays one letter") << int(LowerCase) << "STRAẞE" << "straße";
    QTest::newRow("upper: accented") << int(UpperCase) << "àéî hello" << "ÀÉÎ HELLO";
    // Raising leaves 'ß' as one letter instead of expanding it to two, so "straße" keeps six
    // characters.
    QTest::newRow("upper: sharp s stays one letter") << int(UpperCase) << "straße" << "STRAßE";
    // A character outside the basic plane is held as a surrogate pair in the QString, and it must
    // map to its capital as a whole pair.
    QTest::newRow("upper: outside the basic plane") << int(UpperCase) << QString::fromUtf8("\xf0\x90\x90\xa8")
                                                    << QString::fromUtf8("\xf0\x90\x90\x80");

    // Proper case lowers the rest of each word after raising its first letter, so "mcDONALD's"
    // becomes "Mcdonald's".
    QTest::newRow("proper: mixed word") << int(ProperCase) << "mcDONALD's farm" << "Mcdonald's Farm";
    // Tab, newline, vertical tab, form feed, CR, NUL and space each start a new word. The NUL is
    // appended with QChar(0) so it is not cut off as the end of a C string.
    QTest::newRow("proper: every separator") << int(ProperCase)
                                             << QStringLiteral("a\tb\nc\vd\fe\rf") + QChar(0) + QStringLiteral("g h")
                                             << QStringLiteral("A\tB\nC\vD\fE\rF") + QChar(0) + QStringLiteral("G H");
    // A hyphen, a quote and a dot do not start a new word, so "luc", "quoted" and "y" stay lower
    // case.
    QTest::newRow("proper: hyphen and quote join") << int(ProperCase) << "jean-luc 'quoted' x.y"
                                                   << "Jean-luc 'quoted' X.y";
    // A digit counts as the first letter of a word. The letters after it are lowered, so "1ST"
    // gives "1st".
    QTest::newRow("proper: digit starts a word") << int(ProperCase) << "1ST PLACE" << "1st Place";
    QTest::newRow("proper: accented") << int(ProperCase) << "éLAN ÉTÉ" << "Élan Été";
    QTest::newRow("proper: paragraphs") << int(ProperCase) << "one\r\ntwo" << "One\r\nTwo";

    // Toggle swaps upper and lower case on ASCII letters only; digits and blanks pass through.
    QTest::newRow("toggle: ascii") << int(ToggleCase) << "Hello 123" << "hELLO 123";
    // Accented letters are left as they are: in "Ärger über", 'Ä' and 'ü' keep their case while
    // the ASCII letters flip.
    QTest::newRow("toggle: accented untouched") << int(ToggleCase) << "Ärger über" << "ÄRGER üBER";

    // Rule numbers outside the known set return the input unchanged.
    QTest::newRow("unknown item") << 5 << "MiXeD" << "MiXeD";
    QTest::newRow("negative item") << -1 << "MiXeD" << "MiXeD";
}

void TestCaseChange::rules()
{
    QFETCH(int, rule);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(applyCaseRule(rule, in), out);
}

// A bold word and a picture inside the selection survive; only letters change.
void TestCaseChange::changeCaseKeepsFormatsAndPictures()
{
    RichTextBox box;
    // The selection (6, 4) covers "BOLD", which is made bold before the picture is inserted.
    box.setText(QStringLiteral("plain BOLD tail"));
    box.setSelection(6, 4);
    box.setSelBold(true);
    QTextCursor c(box.document());
    c.setPosition(5);
    QTextImageFormat img;
    img.setName(QStringLiteral("x.png"));
    img.setWidth(10);
    img.setHeight(10);
    // Inserting the picture at 5 shifts "BOLD" from 6..9 to 7..10. The later checks use the
    // shifted offsets.
    c.insertImage(img); // "plain" + picture + " BOLD tail"
    box.setSelection(0, box.textLength());

    // The whole document is selected, including the picture and both format runs.
    ChangeCase(box, UpperCase);

    QCOMPARE(box.Text(), QStringLiteral("PLAIN") + QChar::ObjectReplacementCharacter + QStringLiteral(" BOLD TAIL"));
    // After the change the selection collapses to a caret at the end of the document.
    QCOMPARE(box.SelLength(), 0);
    QCOMPARE(box.SelStart(), box.textLength());
    box.setSelection(7, 4);
    // Offsets 7..10 are still bold and 12..15 ("TAIL") are still regular, so each format run kept
    // its own format.
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    box.setSelection(12, 4);
    QCOMPARE(box.SelBold(), std::optional<bool>(false));
    QVERIFY(box.document()->characterAt(5) == QChar::ObjectReplacementCharacter);
    QTextCursor at(box.document());
    // A cursor's charFormat reads the character before its position, so position 6 reports the
    // format of the picture at 5.
    at.setPosition(6);
    QVERIFY(at.charFormat().isImageFormat());
    // One undo step takes the whole change back.
    box.undoEdit();
    QCOMPARE(box.Text(), QStringLiteral("plain") + QChar::ObjectReplacementCharacter + QStringLiteral(" BOLD tail"));
}

void TestCaseChange::changeCaseAcrossParagraphs()
{
    RichTextBox box;
    // Selection offsets count "\r\n" as two characters: "one\r\nsecond" is 3 + 2 + 6 = 11
    // characters starting at offset 6.
    box.setText(QStringLiteral("first one\r\nsecond one\r\nthird"));
    box.setSelection(6, 11); // "one\r\nsecond"
    // The indent goes on both paragraphs the selection touches. The check at 11..12 shows it
    // survives the case change on the second one.
    box.setSelIndent(720);
    ChangeCase(box, ProperCase);
    // Only the selected range changes, and the document still has three paragraphs, so the case
    // change did not merge or split blocks.
    QCOMPARE(box.Text(), QStringLiteral("first One\r\nSecond one\r\nthird"));
    QCOMPARE(box.document()->blockCount(), 3);
    box.setSelection(11, 2);
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
}

void TestCaseChange::changeCaseWithoutSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("hello world"));
    // With a bare caret at 3 and the dirty flag cleared, every rule from 0 to 4 must change
    // nothing.
    box.setSelStart(3);
    box.setDataChanged(false);
    for (int i = 0; i < 5; ++i)
        ChangeCase(box, i);
    QCOMPARE(box.Text(), QStringLiteral("hello world"));
    QCOMPARE(box.SelStart(), 3);
    // The dirty flag stays false, so no edit was recorded at all.
    QVERIFY(!box.DataChanged());
}

void TestCaseChange::clearFormattingAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    // MsgAnswer is stored as int for the data column and converted back when queued. Only Yes
    // clears the formatting.
    QTest::newRow("yes") << int(MsgAnswer::Yes) << true;
    QTest::newRow("no") << int(MsgAnswer::No) << false;
    QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false;
}

// With nothing selected the whole document becomes Arial 10 regular, white highlight,
// caret at the start; No and Cancel leave everything as it was.
void TestCaseChange::clearFormattingAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    // `txtInsert` is a second box passed to the command, and it is expected to be empty after a
    // clear.
    RichTextBox text1, txtInsert;
    text1.setText(QStringLiteral("Title line\r\nbody text"));
    text1.setSelection(0, 10);
    text1.setSelFontName(QStringLiteral("Courier New"));
    text1.setSelFontSize(24);
    text1.setSelBold(true);
    QTextCursor c(text1.document());
    // characterCount() includes the final paragraph separator, so count - 1 puts the picture at
    // the very end of the text.
    c.setPosition(text1.document()->characterCount() - 1);
    QTextImageFormat img;
    img.setName(QStringLiteral("x.png"));
    c.insertImage(img);
    // A caret at 14 with no selection sends the command down the whole-document path, which asks
    // first.
    text1.setSelStart(14);
    const QString before = text1.Text();

    ScriptedDialogs dialogs;
    dialogs.answers = {MsgAnswer(answer)};
    // The command returns true only when it actually cleared, which here means the Yes row.
    QCOMPARE(ClearFormattingCommand(text1, txtInsert, dialogs, nullptr), cleared);

    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("This will remove all formatting includng images. "
                                                   "(This may take a few seconds)  Do you wish to continue?"));
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Nib Notepad Query"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Question);
    QCOMPARE(dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    // No wait cursor may be left behind, whatever the answer.
    QVERIFY(!QApplication::overrideCursor());

    if (!cleared) {
        QCOMPARE(text1.Text(), before);
        QCOMPARE(text1.SelStart(), 14);
        text1.setSelection(0, 10);
        QCOMPARE(text1.SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        return;
    }
    // After clearing, the text equals the original without the picture, because clearing also
    // removes images.
    QCOMPARE(text1.Text(), QStringLiteral("Title line\r\nbody text"));
    QCOMPARE(text1.SelStart(), 0);
    QCOMPARE(text1.SelLength(), 0);
    QVERIFY(txtInsert.Text().isEmpty());
    // Screen updates must be switched back on after the clear.
    QVERIFY(text1.updatesEnabled());
    text1.selectAllText();
    QCOMPARE(text1.SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    QCOMPARE(text1.SelFontSize(), std::optional<double>(10));
    QCOMPARE(text1.SelBold(), std::optional<bool>(false));
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor(255, 255, 255)));
}

// With text selected, no question is asked and only the selected range loses its formatting. The
// caret then goes to 0, and the two paragraphs stay apart.
void TestCaseChange::clearFormattingOfSelectionOnly()
{
    RichTextBox text1, txtInsert;
    text1.setText(QStringLiteral("keep THIS\r\nand this"));
    text1.selectAllText();
    text1.setSelBold(true);
    // The selection (5, 9) spans "THIS", the "\r\n" counted as two characters, and "and".
    text1.setSelection(5, 9); // "THIS\r\nand"
    ScriptedDialogs dialogs;
    ClearFormatting(text1, txtInsert, dialogs, nullptr);
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(text1.Text(), QStringLiteral("keep THIS\r\nand this"));
    QCOMPARE(text1.document()->blockCount(), 2);
    QCOMPARE(text1.SelStart(), 0);
    text1.setSelection(0, 4);
    QCOMPARE(text1.SelBold(), std::optional<bool>(true));
    text1.setSelection(5, 9);
    QCOMPARE(text1.SelBold(), std::optional<bool>(false));
    QCOMPARE(text1.SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    // The range 15..18 is "this" in the second paragraph, outside the selection, so it keeps its
    // bold.
    text1.setSelection(15, 4);
    QCOMPARE(text1.SelBold(), std::optional<bool>(true));
}

QTEST_MAIN(TestCaseChange)
#include "tst_casechange.moc"
