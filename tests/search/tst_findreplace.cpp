// Find, Replace and Replace All on the document control, and the modeless dialog
// in a real main window.

#include "../common/ScriptedDialogs.h"
#include "../common/TestWindow.h"

#include "app/ToolbarTable.h"
#include "platform/RichTextBox.h"
#include "search/frmFindReplace.h"
#include "search/modFindReplace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>
#include <QtTest>

using namespace modFindReplace;

namespace {

// Exercises find, replace and replace-all on a bare RichTextBox, then the modeless frmFindReplace
// dialog inside a real main window. The routine-level tests call the modFindReplace functions
// directly, with ScriptedDialogs recording every message asked for in its `asked` list, so
// wording, titles and icons can be compared. The data-driven search test turns a string of button
// letters into HandleFindReplace calls and records the selection as "start:length" after each
// press. The dialog tests build a shown window through the Shown fixture, trigger menu actions by
// object name, and use OpenDialog() to get the one open dialog, or null when none is open.
QString state(const RichTextBox &box)
{
    // A selection of 3 characters starting at 4 gives "4:3"; every expected entry in the search
    // rows' states column uses this form.
    return QStringLiteral("%1:%2").arg(box.SelStart()).arg(box.SelLength());
}

// N Find Next (direction from the flags), R Replace, A Replace All.
int buttonFlag(QChar action)
{
    // Any letter other than R or A counts as Find Next; search() ORs this with the row's flags, so
    // the direction and option bits come from the row.
    return action == u'R' ? FR_REPLACE : action == u'A' ? FR_REPLACEALL : FR_FINDNEXT;
}

// Keeps only the wording, in the order the messages were asked, so the search rows need not spell
// out titles, icons or buttons.
QStringList messageTexts(const ScriptedDialogs &d)
{
    QStringList out;
    for (const AskedMessage &m : d.asked) out << m.text;
    return out;
}

} // namespace

// Slots up to limitKeepsSurrogatePairs call the search routines on a standalone RichTextBox; the
// rest drive the dialog through a shown main window.
class TestFindReplace : public QObject
{
    Q_OBJECT
private slots:
    void wholeWord_data();
    void wholeWord();
    void search_data();
    void search();
    void messagesAndIcons();
    void tableCellsAreEdges();
    void replaceAllKeepsFormats();
    void replaceAllNotifiesOnce();
    void replaceAllAgainAfterUndoSaves();
    void replaceAllWithinOneRun_data();
    void replaceAllWithinOneRun();
    void replaceFormatsFromFirstCharacter();
    void limitKeepsSurrogatePairs();

    void commandOpensModelessDialog();
    void secondCommandIgnored();
    void buttonsNeedFindText();
    void focusAfterFindNextAndCancel();
    void newDialogStartsFresh();
    void longSelectionSeeds255();
    void dialogNotifications();
    void toolbarButtonOpensReplace();
    void closingMainWindowClosesDialog();
};

// Each row gives the characters on either side of a candidate match; blanks, underscore, an
// accented letter, U+FFFC and a vertical tab count as separators, while a digit after the match or
// a letter on either side joins it to a word.
void TestFindReplace::wholeWord_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("whole");
    QTest::newRow("blanks") << " " << " " << true;
    QTest::newRow("underscore") << "_" << "_" << true;
    QTest::newRow("accented letter") << " " << QString::fromUtf8("é") << true;
    QTest::newRow("picture") << QString(QChar(0xfffc)) << "\v" << true;
    QTest::newRow("digit after") << " " << "9" << false;
    QTest::newRow("letter before") << "Z" << "." << false;
    QTest::newRow("q and r") << "q" << "r" << false;
}

void TestFindReplace::wholeWord()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, whole);
    // Only the first character of each column reaches IsWholeWordMatch.
    QCOMPARE(IsWholeWordMatch(before.at(0), after.at(0)), whole);
}

// One row is a whole scenario: the starting text and selection, the find and replacement strings,
// the flags, and one letter per button press. It also holds one state per press, the final text
// and every message recorded during the row.
void TestFindReplace::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("states");   // SelStart:SelLength after each action
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("messages");

    const QString none = QStringLiteral("No matches found");
    auto count = [](int n) { return QStringLiteral("Text has been searched. %1 replacements were made.").arg(n); };
    // Rows that pass 0 or options without FR_DOWN search upward.
    const int down = FR_DOWN;

    // The presses find 0, then "Cat" at 4 because case is ignored, then 8; the fourth fails,
    // leaves 8:3 selected and produces the only message.
    QTest::newRow("successive finds, any case") << "cat Cat cat" << 0 << 0 << "cat" << "" << down << "NNNN"
        << QStringList{"0:3", "4:3", "8:3", "8:3"} << "cat Cat cat" << QStringList{none};
    // With match case the capitalised "Cat" at 4 is skipped, so the second press already reaches
    // 8.
    QTest::newRow("successive finds, match case") << "cat Cat cat" << 0 << 0 << "cat" << "" << (down | FR_MATCHCASE)
        << "NNN" << QStringList{"0:3", "8:3", "8:3"} << "cat Cat cat" << QStringList{none};
    // "cat" inside "cats" at 0 is rejected because 's' follows it; the match at 5 has nothing
    // after it and still counts as whole, and no message is asked.
    QTest::newRow("whole word skips cats, ends at text end") << "cats cat" << 0 << 0 << "cat" << ""
        << (down | FR_WHOLEWORD) << "N" << QStringList{"5:3"} << "cats cat" << QStringList{};
    // From the caret at 5, the "ab" at 3 ends exactly at the caret and is passed over, so the
    // search upward lands on 0.
    QTest::newRow("upward never ends just before the caret") << "ab ab" << 5 << 0 << "ab" << "" << 0 << "N"
        << QStringList{"0:2"} << "ab ab" << QStringList{};
    // Upward from 8, the "cat" at the start of "cats" is rejected as part of a word, and the
    // search goes on to 0.
    QTest::newRow("upward whole word passes cats") << "cat cats" << 8 << 0 << "cat" << "" << int(FR_WHOLEWORD) << "N"
        << QStringList{"0:3"} << "cat cats" << QStringList{};
    // There is nothing before offset 0, so the selection stays 0:0 and "No matches found" is
    // asked.
    QTest::newRow("upward from the start") << "ab" << 0 << 0 << "ab" << "" << 0 << "N"
        << QStringList{"0:0"} << "ab" << QStringList{none};
    // The 1:1 selection does not limit Replace All: all three "a" become "aa", the inserted text
    // is not searched again (3 replacements), and the caret ends at 6, the new end.
    QTest::newRow("replace all grows each match") << "aaa" << 1 << 1 << "a" << "aa" << down << "A"
        << QStringList{"6:0"} << "aaaaaa" << QStringList{count(3)};
    // With no match the selection still collapses to 0:0, and the message is "No matches found"
    // rather than a count.
    QTest::newRow("replace all without a match") << "abc" << 1 << 2 << "x" << "y" << down << "A"
        << QStringList{"0:0"} << "abc" << QStringList{none};
    // Find Next ignores case and selects "Cat", but Replace leaves it because it differs from
    // "cat"; the single message comes from that Replace press.
    QTest::newRow("replace needs the exact case") << "Cat" << 0 << 0 << "cat" << "dog" << down << "NR"
        << QStringList{"0:3", "0:3"} << "Cat" << QStringList{none};
    // The preselected "cat" is replaced and the next match at 4 is selected; the second press
    // replaces that one, finds nothing more and leaves the caret at 7.
    QTest::newRow("replace then find the next") << "cat cat" << 0 << 3 << "cat" << "dog" << down << "RR"
        << QStringList{"4:3", "7:0"} << "dog dog" << QStringList{none};
    // The selected "aa" at 0 is skipped, and the overlapping "aa" starting at 1 is found.
    QTest::newRow("a selected match is not found again") << "aaa" << 0 << 2 << "aa" << "" << down << "N"
        << QStringList{"1:2"} << "aaa" << QStringList{};
    QTest::newRow("underscores separate words") << "_cat_" << 0 << 0 << "cat" << "" << (down | FR_WHOLEWORD) << "N"
        << QStringList{"1:3"} << "_cat_" << QStringList{};
    QTest::newRow("an accented letter separates words") << QString::fromUtf8("café") << 0 << 0 << "caf" << ""
        << (down | FR_WHOLEWORD) << "N" << QStringList{"0:3"} << QString::fromUtf8("café") << QStringList{};
    QTest::newRow("a digit joins a word") << "cat9" << 0 << 0 << "cat" << "" << (down | FR_WHOLEWORD) << "N"
        << QStringList{"0:0"} << "cat9" << QStringList{none};
    QTest::newRow("a line break separates words") << "x\vcat" << 0 << 0 << "cat" << "" << (down | FR_WHOLEWORD)
        << "N" << QStringList{"2:3"} << "x\vcat" << QStringList{};
    // After the first "-" becomes "x", the second "-" has the letter 'x' before it and no longer
    // counts as whole, so only 1 replacement is made.
    QTest::newRow("whole word sees the replacement before") << "--" << 0 << 0 << "-" << "x" << (down | FR_WHOLEWORD)
        << "A" << QStringList{"1:0"} << "x-" << QStringList{count(1)};
    // With an empty replacement the second "-" moves to offset 0 with nothing before it, so it
    // still counts as whole: 2 replacements and an empty text.
    QTest::newRow("whole word after empty replacements") << "--" << 0 << 0 << "-" << "" << (down | FR_WHOLEWORD)
        << "A" << QStringList{"0:0"} << "" << QStringList{count(2)};
    QTest::newRow("whole word, the rest untouched") << "cat cats cat" << 0 << 0 << "cat" << "dog"
        << (down | FR_WHOLEWORD) << "A" << QStringList{"12:0"} << "dog cats dog" << QStringList{count(2)};
    // "aXa" contains the find text but is not searched again, so 1 replacement; the caret stops at
    // 3, just after it.
    QTest::newRow("replacement holding the find text") << "a b" << 0 << 0 << "a" << "aXa" << down << "A"
        << QStringList{"3:0"} << "aXa b" << QStringList{count(1)};
    // "Καλημέρα " is 9 characters and "Κόσμος" is 6, which puts the final caret at 15.
    QTest::newRow("greek, any case") << QString::fromUtf8("Καλημέρα κόσμε") << 0 << 0 << QString::fromUtf8("ΚΌΣΜΕ")
        << QString::fromUtf8("Κόσμος") << down << "A" << QStringList{"15:0"}
        << QString::fromUtf8("Καλημέρα Κόσμος") << QStringList{count(1)};
    // Text() reports the paragraph break as "\r\n", so the match starting at 4 has length 3 + 2 +
    // 5 = 10.
    QTest::newRow("found across a paragraph break") << "one two\r\nthree four" << 0 << 0 << "two\r\nthree" << ""
        << down << "N" << QStringList{"4:10"} << "one two\r\nthree four" << QStringList{};
    // Replacing the break joins the two paragraphs; the caret ends at 4 + 3 = 7.
    QTest::newRow("replace all merges the paragraphs") << "one two\r\nthree four" << 0 << 0 << "two\r\nthree"
        << "2-3" << down << "A" << QStringList{"7:0"} << "one 2-3 four" << QStringList{count(1)};
    QTest::newRow("upward across a paragraph break") << "one two\r\nthree four" << 20 << 0 << "two\r\nthree" << ""
        << 0 << "N" << QStringList{"4:10"} << "one two\r\nthree four" << QStringList{};
    // An empty find string matches nothing: Find Next leaves 1:0 as it was, while Replace All
    // collapses to 0:0, and both presses ask "No matches found".
    QTest::newRow("empty find text finds nothing") << "abc" << 1 << 0 << "" << "x" << down << "NA"
        << QStringList{"1:0", "0:0"} << "abc" << QStringList{none, none};
}

void TestFindReplace::search()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(int, flags);
    QFETCH(QString, actions);
    QFETCH(QStringList, states);
    QFETCH(QString, result);
    QFETCH(QStringList, messages);

    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(text);
    box.setSelection(selStart, selLength);
    QStringList seen;
    // Each press runs one HandleFindReplace call, and the selection is read right after it, so
    // states line up one to one with the letters in actions.
    for (QChar a : actions) {
        HandleFindReplace(box, dialogs, flags | buttonFlag(a), find, replacement);
        seen << state(box);
    }
    QCOMPARE(seen, states);
    QCOMPARE(box.Text(), result);
    QCOMPARE(messageTexts(dialogs), messages);
}

// Passing false to FindDownward suppresses the failure message; the count message and the upward
// failure are then checked for title, icon and buttons.
void TestFindReplace::messagesAndIcons()
{
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(QStringLiteral("one"));
    QVERIFY(!FindDownward(box, dialogs, QStringLiteral("two"), FR_DOWN, false));
    QVERIFY(dialogs.asked.isEmpty());
    // "one" holds one 'o', so the count is 1 and an Information message reports it.
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("o"), QStringLiteral("0"), 0), 1);
    QVERIFY(!FindUpward(box, dialogs, QStringLiteral("two"), 0));
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Find/Replace"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Information);
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("Text has been searched. 1 replacements were made."));
    QCOMPARE(dialogs.asked[1].title, QStringLiteral("Find/Replace"));
    QCOMPARE(dialogs.asked[1].icon, MsgIcon::Exclamation);
    QCOMPARE(dialogs.asked[1].buttons, MsgButtons::Ok);
}

void TestFindReplace::tableCellsAreEdges()
{
    // "ab" and "cd" in two cells of a table: "b\r\nc" is in `Text` but runs over the cell edge.
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(QStringLiteral("before"));
    // A 1×2 table is appended after the "before" paragraph, and each cell gets its own text.
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("ab"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("cd"));
    // Text() joins the two cells with "\r\n", so the plain text contains "b\r\nc" even though it
    // crosses a cell boundary.
    const QString text = box.Text();
    const QString across = QStringLiteral("b\r\nc");
    QVERIFY(text.contains(across));
    // The RTF snapshot shows that the failed replacement below changes no formatting either, not
    // just no characters.
    const QByteArray rtf = box.TextRTF();

    box.setSelStart(0);
    QVERIFY(!FindDownward(box, dialogs, across, FR_DOWN, true));
    QCOMPARE(ReplaceAllMatches(box, dialogs, across, QStringLiteral("X"), FR_DOWN), 0);
    // Into the table from the text before it is over a table's edge as well.
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("before\r\na"), QStringLiteral("X"), FR_DOWN), 0);
    // A selection over the edge with the find text's length is not replaced either.
    box.setSelection(int(text.indexOf(across)), int(across.size()));
    // The selection is exactly "b\r\nc", and its own text is passed as the find string, so only
    // the cell boundary keeps it from being replaced.
    ReplaceSelection(box, dialogs, box.SelText(), QStringLiteral("X"), FR_DOWN);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.TextRTF(), rtf);
    // Inside one cell everything works.
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("cd"), QStringLiteral("X"), FR_DOWN), 1);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("X"));
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("ab"));
}

// Bold "c" at the start of the first "cat", italic "the", and a red third "cat" (colour table
// entry 1); the second paragraph is centred (\qc) and holds "Cat" in Courier New.
static const char kFormatted[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\f0\\fs20 {\\b c}at and {\\i the} {\\cf1 cat}\\par\\qc {\\f1 Cat} sat\\par}";

void TestFindReplace::replaceAllKeepsFormats()
{
    RichTextBox box;
    ScriptedDialogs dialogs;
    QVERIFY(box.setTextRTF(kFormatted));
    // The flag is cleared here so that the DataChanged() check after the replacement proves
    // Replace All sets it.
    box.setDataChanged(false);
    const QByteArray before = box.TextRTF();

    // Flags of 0 still replace all three, capitalised "Cat" included, because Replace All ignores
    // case unless FR_MATCHCASE is given.
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("cat"), QStringLiteral("mouse"), 0), 3);
    QCOMPARE(box.Text(), QStringLiteral("mouse and the mouse\r\nmouse sat"));
    QVERIFY(box.DataChanged());
    // Each replacement looks like its first replaced character.
    box.setSelection(0, 5);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    box.setSelection(14, 5);
    QCOMPARE(box.SelColor(), std::optional<QColor>(QColor(255, 0, 0)));
    box.setSelection(21, 5);
    QCOMPARE(box.SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
    // Text between the matches keeps its own.
    box.setSelection(10, 3);
    QCOMPARE(box.SelItalic(), std::optional<bool>(true));
    box.setSelection(6, 3);
    QCOMPARE(box.SelBold(), std::optional<bool>(false));
    QCOMPARE(box.SelAlignment(), std::optional<int>(0));
    box.setSelection(27, 3);
    QCOMPARE(box.SelAlignment(), std::optional<int>(2));

    // One undo restores the exact RTF, and nothing is left to undo, so the three replacements form
    // a single undo step.
    box.undoEdit();
    QVERIFY(!box.canUndo());
    QCOMPARE(box.TextRTF(), before);
}

// Runs Replace All, undoes it and runs it again, then saves and reloads the file, checking that
// text and formats come back intact.
void TestFindReplace::replaceAllAgainAfterUndoSaves()
{
    RichTextBox box;
    ScriptedDialogs dialogs;
    QVERIFY(box.setTextRTF(kFormatted));
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("cat"), QStringLiteral("mouse"), 0), 3);
    box.undoEdit();
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("cat"), QStringLiteral("mouse"), 0), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.rtf"));
    QVERIFY(box.SaveFile(path).ok());
    RichTextBox reopened;
    QVERIFY(reopened.LoadFile(path).ok);
    QCOMPARE(reopened.Text(), QStringLiteral("mouse and the mouse\r\nmouse sat"));
    reopened.setSelection(0, 5);
    QCOMPARE(reopened.SelBold(), std::optional<bool>(true));
    reopened.setSelection(21, 5);
    QCOMPARE(reopened.SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
}

void TestFindReplace::replaceAllWithinOneRun_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("longer") << "mouse" << "mouse, mouse and mouse\vx mousemouse";
    QTest::newRow("empty") << "" << ",  and \vx ";
}

// Five matches: three in an italic run that also holds a \line break and "x", then a bold "cat"
// and a plain "cat".
void TestFindReplace::replaceAllWithinOneRun()
{
    // Several matches in one italic run, a line break among them, then a bold one and a plain one.
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    RichTextBox box;
    ScriptedDialogs dialogs;
    QVERIFY(box.setTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\i cat, cat and cat\\line x} {\\b cat}cat\\par}"));
    const QByteArray before = box.TextRTF();
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("cat"), replacement, 0), 5);
    QCOMPARE(box.Text(), result);
    // Replace All leaves a collapsed caret at the end of the new text.
    QCOMPARE(state(box), QStringLiteral("%1:0").arg(result.size()));
    const int n = int(replacement.size());
    // For "mouse" the 'x' is at 23, so the italic run ends at 24; the space at 24 is skipped,
    // which puts the bold replacement at 25..29 and the plain one at 30..34.
    const int italicEnd = int(result.indexOf(u'x')) + 1;
    box.setSelection(0, italicEnd);
    QCOMPARE(box.SelItalic(), std::optional<bool>(true));
    QCOMPARE(box.SelBold(), std::optional<bool>(false));
    // With an empty replacement no replaced characters are left to check.
    if (n > 0) {
        box.setSelection(italicEnd + 1, n);
        QCOMPARE(box.SelBold(), std::optional<bool>(true));
        box.setSelection(italicEnd + 1 + n, n);
        QCOMPARE(box.SelBold(), std::optional<bool>(false));
        QCOMPARE(box.SelItalic(), std::optional<bool>(false));
    }
    box.undoEdit();
    QCOMPARE(box.TextRTF(), before);
}

// "xa xa\r\nxa" becomes "xbc xbc\r\nxbc", which is 12 characters. Change and SelChange each fire
// once for all three replacements, and the caret ends at 12.
void TestFindReplace::replaceAllNotifiesOnce()
{
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(QStringLiteral("xa xa\r\nxa"));
    box.setDataChanged(false);
    box.setSelection(8, 1);
    QSignalSpy changes(&box, &RichTextBox::Change);
    QSignalSpy selChanges(&box, &RichTextBox::SelChange);
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("a"), QStringLiteral("bc"), 0), 3);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(selChanges.size(), 1);
    QCOMPARE(state(box), QStringLiteral("12:0"));

    // Nothing found: nothing changed, not even the flag.
    box.setDataChanged(false);
    changes.clear();
    QCOMPARE(ReplaceAllMatches(box, dialogs, QStringLiteral("zz"), QStringLiteral("y"), 0), 0);
    QCOMPARE(changes.size(), 0);
    QVERIFY(!box.DataChanged());
    QCOMPARE(state(box), QStringLiteral("0:0"));

    // Find Next moves the selection once per press.
    selChanges.clear();
    // From 0 the search finds "bc" at 1, and the selection moves with a single SelChange.
    QVERIFY(FindDownward(box, dialogs, QStringLiteral("bc"), FR_DOWN, true));
    QCOMPARE(selChanges.size(), 1);
}

// Only "c" is bold, so the whole of "dog" turns bold, including "og" at 1..2, which replaced plain
// "at". The next "cat" at 4 is then selected.
void TestFindReplace::replaceFormatsFromFirstCharacter()
{
    // Replace (one match) and Replace All share the rule: bold "c" of "cat" makes the word bold.
    RichTextBox box;
    ScriptedDialogs dialogs;
    QVERIFY(box.setTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b c}at {\\b c}at\\par}"));
    box.setSelection(0, 3);
    ReplaceSelection(box, dialogs, QStringLiteral("cat"), QStringLiteral("dog"), FR_DOWN);
    QCOMPARE(box.Text(), QStringLiteral("dog cat"));
    QCOMPARE(state(box), QStringLiteral("4:3"));
    box.setSelection(0, 3);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    box.setSelection(1, 2);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
}

// limitFindText cuts to 255 UTF-16 units but never keeps half of a two-unit character: 254 'a'
// plus the two-unit character drops it entirely, while 253 'a' plus it fits in 255 and only 'b' is
// cut.
void TestFindReplace::limitKeepsSurrogatePairs()
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    QCOMPARE(limitFindText(QString(300, u'a')).size(), 255);
    QCOMPARE(limitFindText(QString(254, u'a') + emoji), QString(254, u'a'));
    QCOMPARE(limitFindText(QString(253, u'a') + emoji + u'b'), QString(253, u'a') + emoji);
    QCOMPARE(limitFindText(QStringLiteral("short")), QStringLiteral("short"));
}

// ---------------------------------------------------------------- the dialog

namespace {

// Fixture for the dialog tests: a shown main window whose document holds the given text, with its
// changed flag cleared and keyboard focus on it.
struct Shown {
    TestWindow env;
    std::unique_ptr<frmMainText> w;
    Shown(const QString &text = QStringLiteral("cat dog cat"))
    {
        w = env.make();
        w->show();
        w->Text1->setText(text);
        w->Text1->setDataChanged(false);
        w->Text1->setFocus();
    }
    // A dialog left open by the test is deleted here, so OpenDialog() starts empty in the next
    // test.
    ~Shown()
    {
        if (frmFindReplace *d = OpenDialog()) delete d;
        if (w) w->Text1->setDataChanged(false);
    }
    // Looks the action up by object name and triggers it, as the menu or a shortcut would.
    void command(const char *name) { w->action(QLatin1String(name))->trigger(); }
};

} // namespace

// In "cat dog cat" the selection 4:3 is "dog", which seeds the find field; the Find variant
// creates no replace widgets, so those pointers are null.
void TestFindReplace::commandOpensModelessDialog()
{
    Shown s;
    s.w->Text1->setSelection(4, 3);
    s.command("xxxmnuFind");
    frmFindReplace *d = OpenDialog();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->parentWidget(), s.w.get());
    QCOMPARE(d->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(d->txtFind->text(), QStringLiteral("dog"));
    QVERIFY(!d->txtReplace && !d->cmdReplace && !d->cmdReplaceAll);
    QVERIFY(d->optDown->isChecked() && !d->chkWholeWord->isChecked() && !d->chkMatchCase->isChecked());
    QVERIFY(d->cmdFindNext->isDefault());

    // The document goes on taking typing while the dialog is open.
    s.w->Text1->setSelStart(0);
    QTest::keyClicks(s.w->Text1, QStringLiteral("big "));
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("big cat dog cat"));
    QCOMPARE(OpenDialog(), d);
}

// Once Replace is open, later Find or Replace commands neither rebuild, retitle nor reseed it:
// "typed" survives even though "cat" is now selected, and the window has one dialog child.
void TestFindReplace::secondCommandIgnored()
{
    Shown s;
    s.command("xxxmnuReplace");
    frmFindReplace *d = OpenDialog();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Replace"));
    QVERIFY(d->txtReplace && d->cmdReplace && d->cmdReplaceAll && !d->fraDirection);
    d->txtFind->setText(QStringLiteral("typed"));
    s.w->Text1->setSelection(0, 3);
    s.command("xxxmnuFind");
    s.command("xxxmnuReplace");
    QCOMPARE(OpenDialog(), d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(d->txtFind->text(), QStringLiteral("typed"));
    const auto dialogs = s.w->findChildren<frmFindReplace *>();
    QCOMPARE(dialogs.size(), 1);
}

// The three action buttons are enabled only while the find field is non-empty; Cancel is enabled
// throughout.
void TestFindReplace::buttonsNeedFindText()
{
    Shown s;
    s.command("xxxmnuReplace");
    frmFindReplace *d = OpenDialog();
    QVERIFY(d->txtFind->text().isEmpty());
    for (QPushButton *b : {d->cmdFindNext, d->cmdReplace, d->cmdReplaceAll})
        QVERIFY(!b->isEnabled());
    QVERIFY(d->cmdCancel->isEnabled());
    QTest::keyClicks(d->txtFind, QStringLiteral("c"));
    for (QPushButton *b : {d->cmdFindNext, d->cmdReplace, d->cmdReplaceAll})
        QVERIFY(b->isEnabled());
    QTest::keyClick(d->txtFind, Qt::Key_Backspace);
    QVERIFY(!d->cmdFindNext->isEnabled());
}

// Enter in the field runs Find Next and keeps focus there. The first press moves from the selected
// "cat" at 0 to 8; the second finds nothing, asks one message and leaves the document text
// untouched.
void TestFindReplace::focusAfterFindNextAndCancel()
{
    Shown s;
    s.w->Text1->setSelection(0, 3);
    s.command("xxxmnuFind");
    frmFindReplace *d = OpenDialog();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(QApplication::focusWidget(), d->txtFind);
    QCOMPARE(d->txtFind->selectedText(), QStringLiteral("cat"));
    // Enter presses Find Next; the focus stays, so a second Enter finds again instead of typing.
    QTest::keyClick(d->txtFind, Qt::Key_Return);
    QCOMPARE(s.w->Text1->SelStart(), 8);
    QCOMPARE(QApplication::focusWidget(), d->txtFind);
    QTest::keyClick(d->txtFind, Qt::Key_Return);
    QCOMPARE(s.env.dialogs.asked.size(), 1);
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("cat dog cat"));

    QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    QVERIFY(!OpenDialog());
    QVERIFY(QTest::qWaitForWindowActive(s.w.get()));
    // Polled, because focus may return to the document only after the main window becomes active
    // again.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.w->Text1));

    // Escape closes as well.
    s.command("xxxmnuFind");
    d = OpenDialog();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QTest::keyClick(d->txtFind, Qt::Key_Escape);
    QVERIFY(!OpenDialog());
}

// Closing discards the dialog's state. The next Replace is seeded again from the selection "dog",
// with an empty replacement and match case off, and a collapsed caret seeds an empty find field.
void TestFindReplace::newDialogStartsFresh()
{
    Shown s;
    s.w->Text1->setSelection(0, 3);
    s.command("xxxmnuReplace");
    frmFindReplace *d = OpenDialog();
    d->txtFind->setText(QStringLiteral("other"));
    d->txtReplace->setText(QStringLiteral("mouse"));
    d->chkMatchCase->setChecked(true);
    d->reject();
    QVERIFY(!OpenDialog());

    s.w->Text1->setSelection(4, 3);
    s.command("xxxmnuReplace");
    d = OpenDialog();
    QVERIFY(d);
    QCOMPARE(d->txtFind->text(), QStringLiteral("dog"));
    QVERIFY(d->txtReplace->text().isEmpty());
    QVERIFY(!d->chkMatchCase->isChecked());
    d->reject();

    s.w->Text1->setSelStart(2);
    s.command("xxxmnuFind");
    QVERIFY(OpenDialog()->txtFind->text().isEmpty());
}

// A 300-character selection seeds only the first 255 characters, which matches the field's maximum
// length.
void TestFindReplace::longSelectionSeeds255()
{
    Shown s(QString(300, u'x'));
    s.w->Text1->setSelection(0, 300);
    s.command("xxxmnuFind");
    frmFindReplace *d = OpenDialog();
    QCOMPARE(d->txtFind->text(), QString(255, u'x'));
    QCOMPARE(d->txtFind->maxLength(), 255);
}

// From the end of "Cat cat CAT", Up plus Match Case yields flags of just FR_MATCHCASE, since Up
// adds no bit. Find Next skips "CAT" at 8 and selects "cat" at 4.
void TestFindReplace::dialogNotifications()
{
    // The buttons reach the document through the one handler, with the dialog's flags.
    Shown s(QStringLiteral("Cat cat CAT"));
    s.w->Text1->setSelStart(11);
    s.command("xxxmnuFind");
    frmFindReplace *d = OpenDialog();
    d->txtFind->setText(QStringLiteral("cat"));
    d->optUp->setChecked(true);
    d->chkMatchCase->setChecked(true);
    QCOMPARE(d->currentFlags(), FR_MATCHCASE);
    d->cmdFindNext->click();
    QCOMPARE(state(*s.w->Text1), QStringLiteral("4:3"));
    d->reject();

    // The Replace dialog has no direction frame, and its flags are FR_DOWN alone.
    s.command("xxxmnuReplace");
    d = OpenDialog();
    QCOMPARE(d->currentFlags(), int(FR_DOWN));
    d->txtFind->setText(QStringLiteral("cat"));
    d->txtReplace->setText(QStringLiteral("dog"));
    d->cmdReplaceAll->click();
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("dog dog dog"));
    QCOMPARE(s.env.dialogs.asked.last().text, QStringLiteral("Text has been searched. 3 replacements were made."));
    // New leaves the dialog working on the emptied document.
    s.command("xxxmnuNew");
    QCOMPARE(OpenDialog(), d);
    QTest::keyClicks(s.w->Text1, QStringLiteral("a cat"));
    s.w->Text1->setSelStart(0);
    d->cmdFindNext->click();
    QCOMPARE(state(*s.w->Text1), QStringLiteral("2:3"));
    d->cmdReplace->click();
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("a dog"));
}

void TestFindReplace::toolbarButtonOpensReplace()
{
    Shown s;
    s.w->tbrMain->actions().at(toolbar::FindReplace - 1)->trigger();
    QVERIFY(OpenDialog());
    QCOMPARE(OpenDialog()->windowTitle(), QStringLiteral("Replace"));
}

// The QPointer becomes null once the dialog object is destroyed. Closing the window hides or
// removes the dialog, and destroying the window destroys the dialog, which is its child.
void TestFindReplace::closingMainWindowClosesDialog()
{
    Shown s;
    s.command("xxxmnuReplace");
    QPointer<frmFindReplace> d = OpenDialog();
    QVERIFY(d);
    QVERIFY(s.w->close());
    QVERIFY(!OpenDialog());
    QVERIFY(!d || !d->isVisible());
    s.w.reset();
    QVERIFY(!d);
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
