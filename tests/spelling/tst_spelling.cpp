// The spelling control and the Spell Check command, checked with a tiny
// dictionary and a scripted dialog; the real dialog is driven once.

#include "../common/ScriptedSpellDialog.h"
#include "../common/TestWindow.h"

#include "platform/RichTextBox.h"
#include "platform/SpellEngine.h"
#include "platform/SpellWords.h"
#include "platform/WSpell.h"
#include "spelling/SpellingCommands.h"
#include "spelling/frmSpell.h"

#include <QScrollBar>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using A = SpellAnswer::Action;
// Exercises the word splitter, dictionary discovery and loading, and the whole Spell Check command
// against the xx_XX and yy_YY test dictionaries and a ScriptedSpellDialog. That dialog answers
// each prompt from a list or a per-word function and records every prompt it gets. Most tests
// build a SpellWindow, set text, script answers, call spelling::SpellCheck, then compare the
// resulting text, the prompted words and the closing message recorded by TestWindow. The long-text
// tests size their input from WSpell::kLaidOutLaterSpan so that Change All runs past the point
// where layout is deferred, and they read line counts and scroll positions from inside the
// prompts. The last test drives the real frmSpell through timers, because SpellCheck blocks while
// the dialog is open.
Q_DECLARE_METATYPE(QList<SpellAnswer>)

namespace {

// The data macro is a string literal, so "/spelling" is joined to it at compile time.
QString dictFolder() { return QStringLiteral(QUILLET_TEST_DATA "/spelling"); }

// Unlike the underline tests' fixture, this window is not shown unless a test shows it; the
// language is fixed to xx_XX.
struct SpellWindow {
    TestWindow tw;
    ScriptedSpellDialog dialog;
    std::unique_ptr<frmMainText> w;
    explicit SpellWindow(QStringList folders = {dictFolder()})
    {
        tw.spellDialog = &dialog;
        tw.spellFolders = std::move(folders);
        w = tw.make();
        w->WSpell1->setLanguage(QStringLiteral("xx_XX"));
    }
    // Empty when no message box was raised.
    QString lastMessage() const { return tw.dialogs.asked.isEmpty() ? QString() : tw.dialogs.asked.last().text; }
};

QString completed(int n)
{
    // Note the two trailing spaces; for example, completed(2) ends with "Words Replaced: 2.  ".
    return QStringLiteral("Spell Check Is Completed.\r\nWords Replaced: %1.  ").arg(n);
}

// A text of spans x the length Change All lays out later, plus some: "teh" first in
// paragraph count / part (the first when part is 0) and at the very end, "zorp" 200
// paragraphs before the end. Returns the count of paragraphs.
int setLongText(RichTextBox &t, int spans, int part)
{
    const QString line = QStringLiteral("the cat sat on the mat and the dog is here, the quick brown fox is here");
    // The line is 71 characters long, so the paragraphs cover spans × kLaidOutLaterSpan characters
    // even without separators, and the 500 extra paragraphs go beyond that.
    const int count = int(spans * WSpell::kLaidOutLaterSpan / line.size()) + 500;
    QStringList paragraphs(count, line);
    // part 3 puts the first "teh" at paragraph count / 3; part 0 puts it in the first paragraph.
    paragraphs[part ? count / part : 0].prepend(QStringLiteral("teh "));
    // "zorp" follows every "teh" but the last, so Change All at the first "teh" leaves it as the
    // next stop.
    paragraphs[count - 200].append(QStringLiteral(" zorp"));
    paragraphs.last().append(QStringLiteral(" teh"));
    t.setText(paragraphs.join(QStringLiteral("\r\n")));
    return count;
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void wordRules_data();
    void wordRules();
    void wordCutMatchesUnicodeRules();
    void dictionariesFoundOnceAndDefaultChosen();
    void legacyEncodingDictionary();
    void actions_data();
    void actions();
    void cancelAndClose_data();
    void cancelAndClose();
    void wholeDocumentKeepsCaretAndFormat();
    void changeAllOverLongTextLaysOutLater();
    void changeAllOverLongTextKeepsTheView();
    void selectionWriteBack_data();
    void selectionWriteBack();
    void oneCharacterAndEmptyDocument();
    void languageChangeRechecksWord();
    void noDictionaryIsAnError();
    void userDictionarySurvivesRestartAndMerges();
    void userDictionaryWriteFailureIsSaid();
    void realDialogDrivenByClicks();
};

void TestSpelling::wordRules_data()
{
    // The rows fix the rules: quotes around a word are dropped and inner apostrophes kept, and
    // words with digits, addresses and over-long words are skipped.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "The cat sat." << QStringList{"The", "cat", "sat"};
    QTest::newRow("apostrophes") << "don't 'quoted' it’s" << QStringList{"don't", "quoted", "it’s"};
    QTest::newRow("digits skipped") << "abc1 2nd x86 fine" << QStringList{"fine"};
    QTest::newRow("addresses skipped")
        << "see www.example.org or <http://a.b/c> and me@host.com then https://x.y/z mailto:a ftp://q"
        << QStringList{"see", "or", "and", "then"};
    // 101 letters is expected to exceed spellwords::kMaxCheckedLength.
    QTest::newRow("long word skipped") << QString(QString(101, QLatin1Char('a')) + QStringLiteral(" ok"))
                                       << QStringList{"ok"};
    QTest::newRow("accents and other scripts") << "naïve Straße слово" << QStringList{"naïve", "Straße", "слово"};
    QTest::newRow("punctuation only") << "-- ... !!" << QStringList{};
}

void TestSpelling::wordRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList got;
    // Each Word is a start and length into text.
    for (const spellwords::Word &w : spellwords::wordsToCheck(text)) got << text.mid(w.start, w.length);
    QCOMPARE(got, words);
}

// The quick cut of plain ASCII must give the words Qt's Unicode word finder gives, for
// any mix of letters, digits, joiners, blanks and other scripts, and any window.
void TestSpelling::wordCutMatchesUnicodeRules()
{
    // Expected result built with Qt's word boundaries inside the window. It keeps pieces that have
    // a letter, no digit and length within the limit, unless the whitespace-delimited token around
    // them in the whole text looks like an address. Entries read "start:word", so positions are
    // compared as well as words.
    const auto reference = [](const QString &text, int from, int to) {
        QStringList out;
        const QString chunk = text.mid(from, to - from);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, chunk);
        // Consecutive boundaries bound each piece; toNextBoundary() returns −1 after the last.
        for (int prev = 0, next = int(finder.toNextBoundary()); next >= 0; prev = next, next = int(finder.toNextBoundary())) {
            const QString piece = chunk.mid(prev, next - prev);
            bool letter = false, digit = false;
            for (QChar c : piece) {
                letter = letter || c.isLetter();
                digit = digit || c.isDigit();
            }
            if (!letter || digit || piece.size() > spellwords::kMaxCheckedLength) continue;
            // a and b grow outward over the full text, not only the window, so an address cut by
            // the window still counts as one.
            int a = from + prev, b = a;
            while (a > 0 && !text[a - 1].isSpace()) --a;
            while (b < text.size() && !text[b].isSpace()) ++b;
            if (!spellwords::looksLikeAddress(QStringView(text).mid(a, b - a)))
                out << QString::number(from + prev) + QLatin1Char(':') + piece;
        }
        return out;
    };
    const auto cut = [](const QString &text, int from, int to) {
        QStringList out;
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, from, to))
            out << QString::number(w.start) + QLatin1Char(':') + text.mid(w.start, w.length);
        return out;
    };
    // Hand-made edge cases: joiners between letters and digits, quotes, brackets, combining marks,
    // a middle dot and the typographic apostrophe next to addresses.
    QStringList texts{QStringLiteral("e.g. i.e: don't 'tis rock'n'roll a:b a.b. 3.14 1,000 a,b x;y a_b _a_ 9_a a__b"),
                      QStringLiteral("end. Next,word;then:colon 'quote' \"dq\" (paren) [x] {y} a-b a/b a'.b a.'b"),
                      QStringLiteral("\tTabbed\tword  two  spaces a'' ''a a.. ..a 1.a a.1 1'2 a:1 1:a"),
                      QStringLiteral("café’s naïve·word e\u0301tude x\u0301 \u0301y www.site.org x@y.z http://a.b ok")};
    // A fixed seed, so a failure can be reproduced.
    QRandomGenerator random(1729);
    // Letters, digits, punctuation that may join words, blanks, and a few non-ASCII characters,
    // including a combining mark.
    const QString alphabet = QStringLiteral("abXY09_:.',;-!@( )\t\u00e9\u2019\u00b7\u0301\u0416");
    for (int i = 0; i < 3000; ++i) {
        QString t;
        // Each random text has 1 to 30 characters.
        const int n = 1 + int(random.bounded(30));
        for (int j = 0; j < n; ++j) t += alphabet[int(random.bounded(int(alphabet.size())))];
        texts << t;
    }
    for (const QString &t : std::as_const(texts)) {
        const int n = int(t.size());
        QCOMPARE(cut(t, 0, n), reference(t, 0, n));
        const int from = int(random.bounded(n + 1));
        // 0 ≤ from ≤ to ≤ n; with n = 10, from is drawn from 0..10 and to from from..10, so empty
        // windows occur too.
        const int to = from + int(random.bounded(n - from + 1));
        QCOMPARE(cut(t, from, to), reference(t, from, to));
    }
}

void TestSpelling::dictionariesFoundOnceAndDefaultChosen()
{
    QTemporaryDir tmp;
    QVERIFY(QFile::link(dictFolder() + "/xx_XX.dic", tmp.filePath("xx_XX.dic")));
    QVERIFY(QFile::link(dictFolder() + "/xx_XX.aff", tmp.filePath("xx_XX.aff")));
    QFile lone(tmp.filePath("zz_ZZ.aff"));   // no .dic beside it: not a dictionary
    QVERIFY(lone.open(QIODevice::WriteOnly));
    lone.close();
    // The same folder is listed twice and tmp holds links with the same names, yet each name must
    // appear once; the lone .aff must not appear at all.
    const QList<SpellDictionary> d = spellengine::findDictionaries({dictFolder(), tmp.path(), dictFolder()});
    QStringList names;
    for (const SpellDictionary &x : d) names << x.name;
    QCOMPARE(names, (QStringList{"xx_XX", "yy_YY"}));

    // Builds dictionaries that carry only names and returns the chosen name, or an empty string
    // when the index is negative.
    auto pick = [](const QStringList &names, const QString &locale) {
        QList<SpellDictionary> l;
        for (const QString &n : names) l.append({n, {}, {}});
        const int i = spellengine::defaultDictionary(l, locale);
        return i < 0 ? QString() : names[i];
    };
    // The cases in order: an exact match ignoring the encoding suffix, then another region of the
    // same language, then en_US, then the first entry, and nothing for an empty list.
    QCOMPARE(pick({"de_AT", "de_DE", "en_US"}, "de_DE.UTF-8"), QString("de_DE"));
    QCOMPARE(pick({"de_AT", "en_US"}, "de_DE"), QString("de_AT"));
    QCOMPARE(pick({"fr_FR", "en_US"}, "de_DE"), QString("en_US"));
    QCOMPARE(pick({"fr_FR", "nl_NL"}, "C"), QString("fr_FR"));
    QCOMPARE(pick({}, "C"), QString());
}

void TestSpelling::legacyEncodingDictionary()
{
    QString bad;
    // yy_YY is stored in a legacy 8-bit encoding; words that encoding cannot hold count as
    // correct.
    auto e = SpellEngine::load({"yy_YY", dictFolder() + "/yy_YY.aff", dictFolder() + "/yy_YY.dic"}, &bad);
    QVERIFY(e);
    QVERIFY(e->isCorrect(QStringLiteral("café")));
    QVERIFY(!e->isCorrect(QStringLiteral("cafe")));
    QVERIFY(e->suggest(QStringLiteral("cafe")).contains(QStringLiteral("café")));
    QVERIFY(e->isCorrect(QStringLiteral("Ωmega")));   // Latin-1 cannot hold it: not flagged
    // Fails to load when the word list is missing, and the error names the missing path.
    auto missing = SpellEngine::load({"qq", dictFolder() + "/yy_YY.aff", dictFolder() + "/none.dic"}, &bad);
    QVERIFY(!missing);
    QVERIFY(bad.endsWith("none.dic"));
}

void TestSpelling::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<SpellAnswer>>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QStringList>("asked");
    using S = ScriptedSpellDialog;
    // "teh" appears three times and "zorp" once.
    const QString t = QStringLiteral("teh cat sat on teh mat with zorp and teh dog");
    QTest::newRow("all correct, no dialog") << "the cat sat" << QList<SpellAnswer>{} << "the cat sat" << 0 << QStringList{};
    QTest::newRow("ignore each") << t << QList<SpellAnswer>{S::act(A::Ignore), S::act(A::Ignore), S::act(A::Ignore), S::act(A::Ignore)}
                                 << t << 0 << QStringList{"teh", "teh", "zorp", "teh"};
    QTest::newRow("ignore all") << t << QList<SpellAnswer>{S::act(A::IgnoreAll), S::act(A::Ignore)} << t << 0
                                << QStringList{"teh", "zorp"};
    QTest::newRow("change one, then all")
        << t << QList<SpellAnswer>{S::act(A::Change, "the"), S::act(A::ChangeAll, "the"), S::act(A::Change, "")}
        << "the cat sat on the mat with  and the dog" << 4 << QStringList{"teh", "teh", "zorp"};
    QTest::newRow("change all at once")
        << t << QList<SpellAnswer>{S::act(A::ChangeAll, "the"), S::act(A::Ignore)} << "the cat sat on the mat with zorp and the dog"
        << 3 << QStringList{"teh", "zorp"};
    QTest::newRow("change to itself is ignore")
        << "zorp zorp" << QList<SpellAnswer>{S::act(A::Change, "zorp"), S::act(A::Ignore)} << "zorp zorp" << 0
        << QStringList{"zorp", "zorp"};
    QTest::newRow("replacement not checked again")
        << "zorp cat" << QList<SpellAnswer>{S::act(A::Change, "blah blah")} << "blah blah cat" << 1 << QStringList{"zorp"};
    QTest::newRow("add")
        << "zorp cat zorp" << QList<SpellAnswer>{S::act(A::Add)} << "zorp cat zorp" << 0 << QStringList{"zorp"};
    QTest::newRow("across paragraphs")
        << "cat teh\r\nthe dgo" << QList<SpellAnswer>{S::act(A::Change, "the"), S::act(A::Change, "dog")}
        << "cat the\r\nthe dog" << 2 << QStringList{"teh", "dgo"};
    QTest::newRow("typographic apostrophe") << "don’t dont" << QList<SpellAnswer>{S::act(A::Ignore)} << "don’t dont" << 0
                                            << QStringList{"dont"};
}

void TestSpelling::actions()
{
    QFETCH(QString, text);
    QFETCH(QList<SpellAnswer>, answers);
    QFETCH(QString, result);
    QFETCH(int, replaced);
    QFETCH(QStringList, asked);
    SpellWindow s;
    s.w->Text1->setText(text);
    s.w->Text1->setDataChanged(false);
    s.dialog.answers = answers;
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.w->Text1->Text(), result);
    QStringList words;
    for (const SpellPrompt &p : s.dialog.prompts) words << p.word;
    QCOMPARE(words, asked);
    // The dialog is closed once, and only if it was opened.
    QCOMPARE(s.dialog.doneCalls, asked.isEmpty() ? 0 : 1);
    // A run raises exactly one message box, the completion notice.
    QCOMPARE(s.tw.dialogs.asked.size(), 1);
    QCOMPARE(s.lastMessage(), completed(replaced));
    QCOMPARE(s.tw.dialogs.asked.last().title, QStringLiteral("Quillet!"));
    QCOMPARE(s.tw.dialogs.asked.last().icon, MsgIcon::Information);
    // The modified flag is set only when the text really differs.
    QCOMPARE(s.w->Text1->DataChanged(), result != text);
}

void TestSpelling::cancelAndClose_data()
{
    QTest::addColumn<bool>("selection");
    QTest::newRow("whole document") << false;
    QTest::newRow("selection") << true;
}

// Cancel before any change leaves everything; Close after a change keeps it.
void TestSpelling::cancelAndClose()
{
    QFETCH(bool, selection);
    const QString text = QStringLiteral("cat teh zorp dgo");
    using S = ScriptedSpellDialog;
    {
        SpellWindow s;
        s.w->Text1->setText(text);
        s.w->Text1->setDataChanged(false);
        // Characters 0..12 are "cat teh zorp", leaving "dgo" outside.
        if (selection) s.w->Text1->setSelection(0, 12);
        // Ignoring "teh" and then cancelling at "zorp" must leave no change and no undo step.
        s.dialog.answers = {S::act(A::Ignore), S::act(A::Cancel)};
        spelling::SpellCheck(*s.w);
        QCOMPARE(s.w->Text1->Text(), text);
        QVERIFY(!s.w->Text1->DataChanged());
        QVERIFY(!s.w->Text1->canUndo());
        QCOMPARE(s.lastMessage(), completed(0));
        // The button reads Cancel until something has been changed.
        QVERIFY(!s.dialog.prompts[1].changed);   // the button still reads Cancel
    }
    {
        SpellWindow s;
        s.w->Text1->setText(text);
        if (selection) s.w->Text1->setSelection(0, 12);
        // A change made before Cancel stays, and the second prompt reports the button as Close.
        s.dialog.answers = {S::act(A::Change, "the"), S::act(A::Cancel)};
        spelling::SpellCheck(*s.w);
        QCOMPARE(s.w->Text1->Text(), QStringLiteral("cat the zorp dgo"));
        QVERIFY(s.dialog.prompts[1].changed);    // now Close
        QCOMPARE(s.dialog.prompts.size(), 2);
        QCOMPARE(s.lastMessage(), completed(1));
        // The selection comes back over the changed text; "the" has the same length as "teh".
        if (selection) QCOMPARE(s.w->Text1->SelText(), QStringLiteral("cat the zorp"));
    }
}

void TestSpelling::wholeDocumentKeepsCaretAndFormat()
{
    SpellWindow s;
    RichTextBox &t = *s.w->Text1;
    t.setText(QStringLiteral("zorp cat dgo end"));
    // "zorp" is made bold and red to prove the replacement keeps the format of the word it
    // replaces.
    t.setSelection(0, 4);
    t.setSelBold(true);
    t.setSelColor(QColor(200, 0, 0));
    t.setSelStart(13);   // before "end"
    using S = ScriptedSpellDialog;
    s.dialog.answers = {S::act(A::Change, "hello"), S::act(A::ChangeAll, "dog")};
    spelling::SpellCheck(*s.w);
    QCOMPARE(t.Text(), QStringLiteral("hello cat dog end"));
    // The caret was at 13. "zorp" to "hello" adds one character and "dgo" to "dog" adds none, so
    // it ends at 14.
    QCOMPARE(t.SelStart(), 14);   // moved with the edits
    QCOMPARE(t.SelLength(), 0);
    t.setSelection(0, 5);
    QCOMPARE(t.SelBold(), std::optional<bool>(true));
    QCOMPARE(t.SelColor(), std::optional<QColor>(QColor(200, 0, 0)));
    // The first prompt carries a non-empty avoid area.
    QVERIFY(!s.dialog.prompts[0].avoid.isEmpty());
    QCOMPARE(s.dialog.prompts[0].context, QStringLiteral("zorp cat dgo end"));
    // The context is the updated text: in "hello cat dgo end", "dgo" starts at 10.
    QCOMPARE(s.dialog.prompts[1].wordInContext, 10);
    // Change All was one step: one undo brings back "dgo" only.
    t.undoEdit();
    QCOMPARE(t.Text(), QStringLiteral("hello cat dgo end"));
}

// Change All across a long text leaves the layout to the event loop: the next stop
// does not wait for it, the caret comes back once it is done, and one undo step
// takes every replacement back.
void TestSpelling::changeAllOverLongTextLaysOutLater()
{
    SpellWindow s;
    s.w->show();
    RichTextBox &t = *s.w->Text1;
    QTextDocument *doc = t.document();
    setLongText(t, 1, 0);
    // Waits up to 60 s for the full layout, so a later line count of 0 can only come from the
    // Change All edit.
    QTRY_VERIFY_WITH_TIMEOUT(doc->lastBlock().layout()->lineCount() > 0, 60000);
    const QString before = t.Text();
    const int caret = int(before.size()) - 10;
    t.setSelStart(caret);

    int linesAtEndWhenAsked = -1;
    // Change All for "teh"; any other word records the last paragraph's line count at the moment
    // it is asked.
    s.dialog.byWord = [&](const SpellPrompt &p) {
        if (p.word == QLatin1String("teh")) return ScriptedSpellDialog::act(A::ChangeAll, QStringLiteral("the"));
        linesAtEndWhenAsked = doc->lastBlock().layout()->lineCount();
        return ScriptedSpellDialog::act(A::Ignore);
    };
    spelling::SpellCheck(*s.w);
    QStringList asked;
    for (const SpellPrompt &p : s.dialog.prompts) asked << p.word;
    // The closing "teh" is covered by Change All, so only "zorp" follows; 2 replaced, the first
    // and the last "teh".
    QCOMPARE(asked, (QStringList{"teh", "zorp"}));
    QCOMPARE(s.lastMessage(), completed(2));
    // 0 lines means the last paragraph had not been laid out again when "zorp" was asked.
    QCOMPARE(linesAtEndWhenAsked, 0);               // the stop did not lay the text out
    QVERIFY(s.dialog.prompts[1].avoid.isEmpty());   // nor was the word shown yet
    QString changed = before;
    changed.replace(QStringLiteral("teh"), QStringLiteral("the"));
    QCOMPARE(t.Text(), changed);
    // Layout finishes later through the event loop, and then the caret returns to where it was.
    QTRY_VERIFY_WITH_TIMEOUT(doc->lastBlock().layout()->lineCount() > 0, 60000);
    QTRY_COMPARE(t.SelStart(), caret);
    QCOMPARE(t.SelLength(), 0);
    // A single undo brings back both replacements.
    t.undoEdit();
    QCOMPARE(t.Text(), before);
}

// The same from the middle of the text: the view stays on the lines it showed.
void TestSpelling::changeAllOverLongTextKeepsTheView()
{
    SpellWindow s;
    s.w->show();
    RichTextBox &t = *s.w->Text1;
    QTextDocument *doc = t.document();
    // spans 2 and part 3 put the first "teh" one third of the way in, and the caret is placed at
    // that paragraph.
    const int count = setLongText(t, 2, 3);
    QTRY_VERIFY_WITH_TIMEOUT(doc->lastBlock().layout()->lineCount() > 0, 60000);
    t.setSelStart(doc->findBlockByNumber(count / 3).position());

    int shownAtFirst = -1, shownAtSecond = -1;
    s.dialog.byWord = [&](const SpellPrompt &p) {
        if (p.word == QLatin1String("teh")) {
            shownAtFirst = t.verticalScrollBar()->value();
            return ScriptedSpellDialog::act(A::ChangeAll, QStringLiteral("the"));
        }
        shownAtSecond = t.verticalScrollBar()->value();
        return ScriptedSpellDialog::act(A::Ignore);
    };
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.lastMessage(), completed(2));
    // The view had already scrolled past its first screen when "teh" was asked.
    QVERIFY(shownAtFirst > t.viewport()->height());
    // The second prompt must show the same lines, within 2 pixels.
    QVERIFY2(qAbs(shownAtSecond - shownAtFirst) <= 2,
             qPrintable(QStringLiteral("%1 then %2").arg(shownAtFirst).arg(shownAtSecond)));
}

void TestSpelling::selectionWriteBack_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("inside a paragraph") << "inside";
    QTest::newRow("across paragraphs and list items") << "list";
    QTest::newRow("over part of a table") << "table";
    QTest::newRow("over a picture") << "picture";
}

// The selection comes back with the words changed and everything else as it was.
void TestSpelling::selectionWriteBack()
{
    QFETCH(QString, shape);
    SpellWindow s;
    RichTextBox &t = *s.w->Text1;
    QTextDocument *doc = t.document();
    QTextCursor c(doc);
    int selStart = 0, selEnd = 0;
    // Text "first teh bold dgo end". The selection runs from 6 to characterCount − 5 = 23 − 5 =
    // 18, exactly "teh bold dgo"; characterCount counts the final paragraph separator.
    if (shape == "inside") {
        c.insertText(QStringLiteral("first teh "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("bold"), bold);
        c.insertText(QStringLiteral(" dgo end"), QTextCharFormat());
        selStart = 6;
        selEnd = doc->characterCount() - 5;
    } else if (shape == "list") {
        c.insertText(QStringLiteral("first teh"));
        c.insertBlock();
        c.createList(QTextListFormat::ListDecimal);
        c.insertText(QStringLiteral("item one dgo"));
        c.insertBlock();
        c.insertText(QStringLiteral("item two teh"));
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("end"));
        selStart = 6;
        selEnd = doc->characterCount() - 3;
    } else if (shape == "table") {
        c.insertText(QStringLiteral("first teh"));
        QTextTable *table = c.insertTable(2, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell teh"));
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("dgo cell"));
        table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
        table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("teh"));
        // The selection runs from "teh" in cell (0,0) to the end of "dgo" in cell (0,1), leaving
        // "first teh" and cell (1,1) outside.
        selStart = table->cellAt(0, 0).firstCursorPosition().position() + 5;
        selEnd = table->cellAt(0, 1).firstCursorPosition().position() + 3;
    } else {
        c.insertText(QStringLiteral("teh "));
        QTextImageFormat img;
        img.setName(QStringLiteral("x.png"));
        img.setWidth(10);
        img.setHeight(10);
        c.insertImage(img);
        c.insertText(QStringLiteral(" dgo picture"));
        // "teh ", the image and " dgo picture" give 17 characters and a characterCount of 18, so
        // the end at 9 stops right after "dgo".
        selStart = 0;
        selEnd = doc->characterCount() - 9;
    }
    QTextCursor sel(doc);
    sel.setPosition(selStart);
    sel.setPosition(selEnd, QTextCursor::KeepAnchor);
    t.setTextCursor(sel);

    // Nothing replaced: the document is not touched at all.
    const QByteArray before = t.TextRTF();
    t.setDataChanged(false);
    // No answers are scripted, so the check runs without replacing anything.
    s.dialog.answers = {};
    spelling::SpellCheck(*s.w);
    QVERIFY(!s.dialog.prompts.isEmpty());
    QCOMPARE(t.TextRTF(), before);
    QVERIFY(!t.DataChanged());

    // Every misspelling in the selection changed.
    t.setTextCursor(sel);
    // Built from the whole text, so it holds only where no misspelling lies outside the selection;
    // the table case is skipped below for that reason.
    const QString expected = t.Text().replace(QStringLiteral("teh"), QStringLiteral("the")).replace(QStringLiteral("dgo"), QStringLiteral("dog"));
    const int blocks = doc->blockCount();
    s.dialog.prompts.clear();
    // Scripted answers in document order.
    s.dialog.byWord = [](const SpellPrompt &p) {
        if (p.word != "teh" && p.word != "dgo") return ScriptedSpellDialog::act(A::Ignore);
        return ScriptedSpellDialog::act(A::Change, p.word == "teh" ? "the" : "dog");
    };
    spelling::SpellCheck(*s.w);
    QStringList words;
    for (const SpellPrompt &p : s.dialog.prompts) words << p.word;
    // Every "teh" or "dgo" prompt is answered with Change, so the prompt count is the replacement
    // count.
    const int changes = int(words.count("teh") + words.count("dgo"));
    QVERIFY2(changes >= 2, qPrintable(words.join(',')));
    QCOMPARE(s.lastMessage(), completed(changes));
    if (shape != "table") QCOMPARE(t.Text(), expected);
    // Writing the selection back must not split or merge paragraphs.
    QCOMPARE(doc->blockCount(), blocks);
    QVERIFY(t.DataChanged());
    if (shape == "inside") {
        QCOMPARE(t.Text(), QStringLiteral("first the bold dog end"));
        // In "first the bold dog end", "bold" is at 10 with length 4 and "dog" at 15 with length
        // 3.
        t.setSelection(10, 4);
        QCOMPARE(t.SelBold(), std::optional<bool>(true));
        t.setSelection(15, 3);
        QCOMPARE(t.SelBold(), std::optional<bool>(false));
    } else if (shape == "list") {
        QVERIFY(doc->findBlockByNumber(1).textList());
        QVERIFY(doc->findBlockByNumber(2).textList());
        QVERIFY(!doc->findBlockByNumber(3).textList());
        QVERIFY(!doc->findBlockByNumber(0).textList());
    } else if (shape == "table") {
        QTextTable *table = qobject_cast<QTextTable *>(doc->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("cell the"));
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("dog cell"));
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("first teh"));   // outside
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("teh"));   // outside
    } else {
        QVERIFY(t.Text().contains(QChar::ObjectReplacementCharacter));
        QCOMPARE(t.Text(), QStringLiteral("the ") + QChar::ObjectReplacementCharacter + QStringLiteral(" dog picture"));
    }
    // All replacements in the selection undo as a single step.
    t.undoEdit();   // one step
    QCOMPARE(t.TextRTF(), before);
}

void TestSpelling::oneCharacterAndEmptyDocument()
{
    SpellWindow s;
    spelling::SpellCheck(*s.w);
    QVERIFY(s.dialog.prompts.isEmpty());
    QCOMPARE(s.lastMessage(), completed(0));

    s.w->Text1->setText(QStringLiteral("zorp cat dgo"));
    // A one-character selection counts as none, so "zorp" outside it is still asked.
    s.w->Text1->setSelection(5, 1);   // one character: the whole document
    s.dialog.answers = {ScriptedSpellDialog::act(A::Ignore), ScriptedSpellDialog::act(A::Change, "dog")};
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.dialog.prompts.size(), 2);
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("zorp cat dog"));
    QCOMPARE(s.lastMessage(), completed(1));
}

void TestSpelling::languageChangeRechecksWord()
{
    SpellWindow s;
    s.w->Text1->setText(QStringLiteral("café cat"));
    SpellAnswer lang;
    lang.action = A::Language;
    // The index points into the prompt's languages list, where 1 is yy_YY.
    lang.language = 1;   // yy_YY knows "café" but not "cat"
    s.dialog.answers = {lang, ScriptedSpellDialog::act(A::Ignore)};
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.dialog.prompts.size(), 2);
    QCOMPARE(s.dialog.prompts[0].word, QStringLiteral("café"));
    QCOMPARE(s.dialog.prompts[0].languages, (QStringList{"xx_XX", "yy_YY"}));
    QCOMPARE(s.dialog.prompts[1].word, QStringLiteral("cat"));
    // After the switch "café" is accepted, and "cat" is asked under language 1.
    QCOMPARE(s.dialog.prompts[1].language, 1);
    // Remembered for the user.
    UserSettings &u = s.w->userSettings();
    QCOMPARE(u.getSetting(u.programAppName(), "Settings", "Spelling Language", {}), QStringLiteral("yy_YY"));
}

void TestSpelling::noDictionaryIsAnError()
{
    QTemporaryDir empty;
    SpellWindow s({empty.path()});
    s.w->Text1->setText(QStringLiteral("zorp"));
    // Updates are off before the run, so the checks below show the command turns them back on and
    // leaves no override cursor after the error.
    s.w->Text1->setUpdatesEnabled(false);
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.tw.dialogs.asked.size(), 1);
    const AskedMessage &m = s.tw.dialogs.asked.first();
    QCOMPARE(m.text, QStringLiteral("No spelling dictionary is installed. Install a Hunspell dictionary package such as "
                                    "hunspell-en-us. - 1001"));
    QCOMPARE(m.title, QStringLiteral("Spell Check Error"));
    QCOMPARE(m.icon, MsgIcon::None);
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QVERIFY(s.w->Text1->updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(s.dialog.prompts.isEmpty());

    // A dictionary that cannot be read is named (a folder where the word list should be).
    QVERIFY(QFile::copy(dictFolder() + "/xx_XX.aff", empty.filePath("xx_XX.aff")));
    // A folder named like the word list makes the dictionary unreadable; rescanning makes it
    // visible to the next run.
    QVERIFY(QDir(empty.path()).mkdir("xx_XX.dic"));
    s.w->WSpell1->rescanDictionaries();
    spelling::SpellCheck(*s.w);
    QCOMPARE(s.lastMessage(), QStringLiteral("The spelling dictionary ") + empty.filePath("xx_XX.dic")
                                  + QStringLiteral(" cannot be read. - 1002"));
}

void TestSpelling::userDictionarySurvivesRestartAndMerges()
{
    TestWindow tw;
    ScriptedSpellDialog dialog;
    tw.spellDialog = &dialog;
    tw.spellFolders = {dictFolder()};
    const QString file = tw.path("user/KESWINS-GREAT-QUILLETPRO-SOFT/userdic.txt");
    {
        auto w = tw.make();
        w->WSpell1->setLanguage("xx_XX");
        w->Text1->setText(QStringLiteral("zorp blick"));
        dialog.answers = {ScriptedSpellDialog::act(A::Add), ScriptedSpellDialog::act(A::Ignore)};
        // Another window added a word meanwhile.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile other(file);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("quillet\n");
        other.close();
        spelling::SpellCheck(*w);
        QCOMPARE(dialog.prompts.size(), 2);
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Existing words stay first and the new word is appended.
    QCOMPARE(f.readAll(), QByteArray("quillet\nzorp\n"));
    dialog.prompts.clear();
    auto w = tw.make();
    w->WSpell1->setLanguage("xx_XX");
    w->Text1->setText(QStringLiteral("zorp quillet blick"));
    spelling::SpellCheck(*w);
    // A new window reads the merged list, so only "blick" is asked.
    QCOMPARE(dialog.prompts.size(), 1);
    QCOMPARE(dialog.prompts[0].word, QStringLiteral("blick"));
}

void TestSpelling::userDictionaryWriteFailureIsSaid()
{
    SpellWindow s;
    // A folder where the word list should be.
    QVERIFY(QDir().mkpath(s.tw.path("user/KESWINS-GREAT-QUILLETPRO-SOFT/userdic.txt")));
    s.w->Text1->setText(QStringLiteral("zorp cat zorp"));
    s.dialog.answers = {ScriptedSpellDialog::act(A::Add)};
    spelling::SpellCheck(*s.w);
    // The word is accepted for the rest of the run even though saving failed.
    QCOMPARE(s.dialog.prompts.size(), 1);   // accepted for the run: the second zorp passes
    // Two messages: the write error naming the file, then the completion notice.
    QCOMPARE(s.tw.dialogs.asked.size(), 2);
    QVERIFY(s.tw.dialogs.asked[0].text.contains(QStringLiteral("userdic.txt")));
    QCOMPARE(s.lastMessage(), completed(0));
}

void TestSpelling::realDialogDrivenByClicks()
{
    TestWindow tw;
    tw.spellFolders = {dictFolder()};
    auto w = tw.make();
    w->WSpell1->setLanguage("xx_XX");
    w->show();
    w->Text1->setText(QStringLiteral("the cta sat on teh mat"));
    QStringList seen;
    std::function<void()> step;
    int round = 0;
    // SpellCheck blocks inside the modal dialog, so step re-posts itself every 10 ms until the
    // dialog is visible. Round 0 types "cat" and clicks Change; round 1 checks the Close label and
    // the first suggestion, then presses Escape.
    step = [&] {
        auto *dlg = qobject_cast<frmSpell *>(QApplication::activeModalWidget());
        // Falls back to searching the window's children when no modal widget is active.
        if (!dlg) dlg = w->findChild<frmSpell *>();
        if (!dlg || !dlg->isVisible()) {
            QTimer::singleShot(10, step);
            return;
        }
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Spell Check"));
        seen << dlg->lblNotInDictionary->text();
        if (round++ == 0) {
            QCOMPARE(dlg->cmdCancel->text(), QStringLiteral("Cancel"));
            dlg->txtChangeTo->setText(QStringLiteral("cat"));
            QTest::mouseClick(dlg->cmdChange, Qt::LeftButton);
            QTimer::singleShot(10, step);
        } else {
            QCOMPARE(dlg->cmdCancel->text(), QStringLiteral("Close"));
            QVERIFY(dlg->lstSuggestions->count() > 0);
            QCOMPARE(dlg->txtChangeTo->text(), dlg->lstSuggestions->item(0)->text());
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    };
    QTimer::singleShot(10, step);
    spelling::SpellCheck(*w);
    QCOMPARE(round, 2);
    QVERIFY(seen[0].contains(QStringLiteral("cta")));
    QVERIFY(seen[1].contains(QStringLiteral("teh")));
    // Only "cta" changed; Escape at "teh" left it as it was.
    QCOMPARE(w->Text1->Text(), QStringLiteral("the cat sat on teh mat"));
    QCOMPARE(tw.dialogs.asked.last().text, completed(1));
    // After the run the dialog is gone or hidden.
    QVERIFY(!w->findChild<frmSpell *>() || !w->findChild<frmSpell *>()->isVisible());
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
