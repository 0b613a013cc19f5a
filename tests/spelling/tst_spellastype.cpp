// Spelling as the user types: the underline on screen, which never reaches the
// document, the View menu's switch and languages, and the corrections a right
// click offers. Also F7 and toolbar button 18.

#include "../common/ScriptedSpellDialog.h"
#include "../common/TestWindow.h"

#include "platform/RichTextBox.h"
#include "platform/WSpell.h"
#include "spelling/SpellUnderline.h"
#include "spelling/SpellingCommands.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

namespace {

// Tests the live spelling underline and its menu wiring against the test dictionaries. Fixture
// builds a shown main window with the scripted spell dialog, the chosen dictionary folders and the
// language xx_XX. Its helpers turn underlined ranges into words, read stored settings and turn a
// text position into a screen point. Most tests set text, call refreshNow() to check at once, then
// compare the underlined words; where the underline follows other events, QTRY_ lets the event
// loop run first. The rest drive the on/off switch, the language submenu filled on aboutToShow,
// the right-click suggestions and the full check through F7 and toolbar button 18.
QString dictFolder() { return QStringLiteral(QUILLET_TEST_DATA "/spelling"); }

// Passing an empty folder gives a window with no dictionary. QVERIFY inside the constructor only
// returns from it, so a failed exposure is recorded while the test goes on.
struct Fixture {
    TestWindow tw;
    ScriptedSpellDialog dialog;
    std::unique_ptr<frmMainText> w;
    explicit Fixture(QStringList folders = {dictFolder()})
    {
        // Members are destroyed in reverse order, so the window goes before the dialog and the
        // TestWindow it refers to.
        tw.spellDialog = &dialog;
        tw.spellFolders = std::move(folders);
        w = tw.make();
        w->WSpell1->setLanguage(QStringLiteral("xx_XX"));
        w->resize(800, 600);
        // Showing the window and waiting for exposure gives real layout geometry, which cursorRect
        // in pointOf needs.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    SpellUnderline &u() { return *spelling::underline(*w); }
    QStringList underlinedWords()
    {
        QStringList out;
        const QString t = w->Text1->document()->toPlainText();
        // Each pair is a start and a length in the plain text; for kParagraph the first is (4, 3),
        // "cta".
        for (const auto &[start, length] : u().underlined()) out << t.mid(start, length);
        return out;
    }
    QString stored(const char *key)
    {
        UserSettings &s = w->userSettings();
        // "(unset)" tells a setting that was never written apart from one stored as an empty
        // string.
        return s.getSetting(s.programAppName(), "Settings", QLatin1String(key), QStringLiteral("(unset)"));
    }
    QPoint pointOf(int position)
    {
        QTextCursor c(w->Text1->document());
        c.setPosition(position);
        // The point 2 px right of the caret centre lies over the character after position. In
        // kParagraph, position 16 falls between "e" and "h" of "teh", so pointOf(16) hits the
        // word.
        return w->Text1->cursorRect(c).center() + QPoint(2, 0);
    }
};

// Only cta, teh and dnot may be underlined; the web address, the word with a digit and the
// typographic apostrophe in don’t must not be.
const QString kParagraph = QStringLiteral("the cta sat on teh mat, see www.exampel.org or zorp1 and don’t dnot");

} // namespace

class TestSpellAsType : public QObject
{
    Q_OBJECT
private slots:
    void underlinesMisspelledWordsOnly();
    void leavesNoTraceInTheDocument();
    void ignoreAddAndSwitchRemoveUnderlines();
    void pauseAfterTypingUnderlines();
    void languageMenu();
    void switchReadAtStart();
    void rightClickSuggestions();
    void f7AndToolbarButtonCheck();
};

void TestSpellAsType::underlinesMisspelledWordsOnly()
{
    Fixture f;
    f.w->Text1->setText(kParagraph);
    f.u().refreshNow();
    QCOMPARE(f.underlinedWords(), (QStringList{"cta", "teh", "dnot"}));
    QCOMPARE(f.u().underlined().first(), (std::pair<int, int>(4, 3)));
    // The look is the wavy red underline.
    const QTextCharFormat look = f.w->Text1->overlay(SpellUnderline::kLayer).first().format;
    QCOMPARE(look.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(look.underlineColor(), QColor(Qt::red));
}

void TestSpellAsType::leavesNoTraceInTheDocument()
{
    Fixture f;
    f.w->Text1->setText(kParagraph);
    // The flags are cleared first so that any change made by the underline would show up in the
    // checks below.
    f.w->Text1->setDataChanged(false);
    f.w->Text1->document()->clearUndoRedoStacks();
    const QByteArray rtf = f.w->Text1->TextRTF();
    QSignalSpy changes(f.w->Text1, &RichTextBox::Change);
    f.u().refreshNow();
    // The short wait lets queued Change signals arrive before they are counted.
    QTest::qWait(50);
    QVERIFY(!f.u().underlined().isEmpty());
    QCOMPARE(changes.count(), 0);
    QVERIFY(!f.w->Text1->DataChanged());
    QVERIFY(!f.w->Text1->canUndo());
    QCOMPARE(f.w->Text1->TextRTF(), rtf);
    // Nor in a copy of the text.
    f.w->Text1->selectAllText();
    QByteArray sel = f.w->Text1->SelRTF();
    QVERIFY(!sel.contains("\\ulwave"));
    // The layout may carry the link look, never the underline.
    for (const QTextLayout::FormatRange &r : f.w->Text1->document()->begin().layout()->formats())
        QVERIFY(r.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
}

void TestSpellAsType::ignoreAddAndSwitchRemoveUnderlines()
{
    Fixture f;
    f.w->Text1->setText(kParagraph);
    f.u().refreshNow();
    QCOMPARE(f.underlinedWords(), (QStringList{"cta", "teh", "dnot"}));

    f.w->WSpell1->ignoreAll(QStringLiteral("cta"));
    // QTRY_ allows the underline to be redone through the event loop after the word list changes.
    QTRY_COMPARE(f.underlinedWords(), (QStringList{"teh", "dnot"}));

    QString error;
    QVERIFY(f.w->WSpell1->addToUserDictionary(QStringLiteral("dnot"), &error));
    QTRY_COMPARE(f.underlinedWords(), (QStringList{"teh"}));
    // The user word list is written one word per line, each ending in a newline.
    QFile dic(f.tw.path("user/KESWINS-GREAT-QUILLETPRO-SOFT/userdic.txt"));
    QVERIFY(dic.open(QIODevice::ReadOnly));
    QCOMPARE(dic.readAll(), QByteArray("dnot\n"));

    QAction *sw = f.w->action(QStringLiteral("mnuSpellAsYouType"));
    QVERIFY(sw && sw->isChecked());
    // Switching off clears the underline at once and stores "False"; switching on stores "True"
    // and underlines again, possibly later.
    sw->trigger();
    QVERIFY(f.u().underlined().isEmpty());
    QCOMPARE(f.stored("Check Spelling As You Type"), QStringLiteral("False"));
    sw->trigger();
    QTRY_COMPARE(f.underlinedWords(), (QStringList{"teh"}));
    QCOMPARE(f.stored("Check Spelling As You Type"), QStringLiteral("True"));
}

// The word being typed waits for the pause; then the paragraph is looked at again.
void TestSpellAsType::pauseAfterTypingUnderlines()
{
    Fixture f;
    f.w->Text1->setText(QStringLiteral("the cat"));
    f.u().refreshNow();
    QVERIFY(f.u().underlined().isEmpty());
    f.w->Text1->setFocus();
    f.w->Text1->moveCursor(QTextCursor::End);
    // No pause yet, so the word at the caret is not checked.
    QTest::keyClicks(f.w->Text1, QStringLiteral(" zorp"));
    QVERIFY(f.u().underlined().isEmpty());   // nothing inside the keys
    // The space ends the word; after the pause the paragraph is checked again.
    QTest::keyClicks(f.w->Text1, QStringLiteral(" "));
    QTRY_COMPARE(f.underlinedWords(), (QStringList{"zorp"}));
}

void TestSpellAsType::languageMenu()
{
    Fixture f;
    QMenu *m = f.w->menus().menu(QStringLiteral("mnuSpellLanguage"));
    QVERIFY(m);
    // Emitting aboutToShow fills the menu as opening it would.
    emit m->aboutToShow();
    QStringList names;
    // A trailing * marks the checked language.
    for (QAction *a : m->actions()) names << a->text() + (a->isChecked() ? "*" : "");
    QCOMPARE(names, (QStringList{"xx_XX*", "yy_YY"}));
    m->actions()[1]->trigger();
    QCOMPARE(f.w->WSpell1->activeLanguage(), QStringLiteral("yy_YY"));
    QCOMPARE(f.stored("Spelling Language"), QStringLiteral("yy_YY"));

    QTemporaryDir none;
    // A second window whose only dictionary folder is empty.
    Fixture empty({none.path()});
    QMenu *m2 = empty.w->menus().menu(QStringLiteral("mnuSpellLanguage"));
    emit m2->aboutToShow();
    QCOMPARE(m2->actions().size(), 1);
    QCOMPARE(m2->actions()[0]->text(), QStringLiteral("(no dictionary installed)"));
    QVERIFY(!m2->actions()[0]->isEnabled());
    // No dictionary: no underline and no message while typing.
    empty.w->Text1->setText(kParagraph);
    empty.u().refreshNow();
    QVERIFY(empty.u().underlined().isEmpty());
    // With no dictionary, typing must not raise any message box.
    QVERIFY(empty.tw.dialogs.asked.isEmpty());
}

// One window saves the settings and is destroyed; a second window from the same TestWindow reads
// them. It must start switched off, on yy_YY, and with no dictionary loaded yet.
void TestSpellAsType::switchReadAtStart()
{
    TestWindow tw;
    tw.spellFolders = {dictFolder()};
    {
        auto w = tw.make();
        UserSettings &s = w->userSettings();
        QVERIFY(s.saveSetting(s.programAppName(), "Settings", "Check Spelling As You Type", "False"));
        QVERIFY(s.saveSetting(s.programAppName(), "Settings", "Spelling Language", "yy_YY"));
    }
    auto w = tw.make();
    QVERIFY(!w->action(QStringLiteral("mnuSpellAsYouType"))->isChecked());
    QVERIFY(!spelling::underline(*w)->isEnabled());
    QCOMPARE(w->WSpell1->activeLanguage(), QStringLiteral("yy_YY"));
    QVERIFY(!w->WSpell1->isLoaded());   // nothing loaded at start
}

void TestSpellAsType::rightClickSuggestions()
{
    Fixture f;
    f.w->Text1->setText(kParagraph);
    QMenu edit;
    QAction *undo = edit.addAction(QStringLiteral("Undo"));
    // On a correct word: the menu as it was.
    QVERIFY(spelling::addSuggestionItems(*f.w, edit, f.pointOf(1)).isEmpty());
    QCOMPARE(edit.actions().size(), 1);

    const QList<QAction *> added = spelling::addSuggestionItems(*f.w, edit, f.pointOf(16));   // in "teh"
    // Suggestions are followed by Ignore All, Add to Dictionary and a separator, so 4 to 8 items
    // mean one to five suggestions. All are inserted above the existing items, leaving Undo last.
    QVERIFY(added.size() >= 4 && added.size() <= 8);
    QCOMPARE(edit.actions().size(), added.size() + 1);
    QCOMPARE(edit.actions().last(), undo);
    QCOMPARE(added[added.size() - 3]->text(), QStringLiteral("Ignore All"));
    QCOMPARE(added[added.size() - 2]->text(), QStringLiteral("Add to Dictionary"));
    QVERIFY(added.last()->isSeparator());
    QAction *the = nullptr;
    for (QAction *a : added)
        if (a->text() == QStringLiteral("the")) the = a;
    QVERIFY(the);
    the->trigger();
    QVERIFY(f.w->Text1->Text().startsWith(QStringLiteral("the cta sat on the mat")));
    // One undo reverses the whole replacement.
    f.w->Text1->undoEdit();
    QVERIFY(f.w->Text1->Text().startsWith(QStringLiteral("the cta sat on teh mat")));
    // The caller owns the added actions; deleting them also removes them from the menu.
    qDeleteAll(added);
    QCOMPARE(edit.actions().size(), 1);

    // Switched off: no corrections.
    f.w->action(QStringLiteral("mnuSpellAsYouType"))->trigger();
    // With the switch off, a misspelled word gets no items.
    QVERIFY(spelling::addSuggestionItems(*f.w, edit, f.pointOf(16)).isEmpty());
}

void TestSpellAsType::f7AndToolbarButtonCheck()
{
    Fixture f;
    f.w->Text1->setText(QStringLiteral("zorp"));
    // The action keeps this name as it stands; F7 and toolbar button 18 must both start the same
    // check.
    QAction *check = f.w->action(QStringLiteral("xxxmnuSpellCheck"));
    QCOMPARE(check->shortcut(), QKeySequence(Qt::Key_F7));
    check->trigger();
    QCOMPARE(f.dialog.prompts.size(), 1);
    auto *button = f.w->findChild<QAction *>(QStringLiteral("tbrMain(18)"));
    QVERIFY(button);
    button->trigger();
    QCOMPARE(f.dialog.prompts.size(), 2);
    // Each run ends with exactly one message box, so two runs give two.
    QCOMPARE(f.tw.dialogs.asked.size(), 2);
}

QTEST_MAIN(TestSpellAsType)
#include "tst_spellastype.moc"
