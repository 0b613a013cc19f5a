/*
 * Connects the main window's spelling: it creates the spelling control and the underliner, keeps
 * the language and the as-you-type switch in user settings, runs the full check, and adds
 * suggestions to the context menu. A check with no real selection lets the control work on Text1
 * directly. A checked selection is copied into the txtInsert work area and checked there; the
 * recorded replacements are then played back onto the original selection word by word. The helper
 * object named spellingParts holds the dialog driver and the underliner. dialogOf reaches it
 * through parts() and dereferences the result when the environment gives no dialog, so
 * connectSpellingCommands must run first.
 */
#include "spelling/SpellingCommands.h"

#include "app/frmMainText.h"
#include "platform/RichTextBox.h"
#include "platform/SpellWords.h"
#include "platform/UserDialogs.h"
#include "platform/WSpell.h"
#include "spelling/SpellUnderline.h"
#include "spelling/frmSpell.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace spelling {

namespace {

// What the window keeps for spelling besides the control itself.
class SpellingParts : public QObject
{
public:
    using QObject::QObject;
    // This dialog is used only when the environment supplies none.
    frmSpellDriver dialog;
    SpellUnderline *underline = nullptr;
};

SpellingParts *parts(frmMainText &w)
{
    // The result is null until connectSpellingCommands has made the object with this name.
    return w.findChild<SpellingParts *>(QStringLiteral("spellingParts"), Qt::FindDirectChildrenOnly);
}

QString setting(frmMainText &w, const char *key, const QString &fallback)
{
    UserSettings &u = w.userSettings();
    // The fallback comes back when the key was never stored.
    return u.getSetting(u.programAppName(), UserSettings::SettingsSection, QLatin1String(key), fallback);
}

void store(frmMainText &w, const char *key, const QString &value)
{
    UserSettings &u = w.userSettings();
    u.saveSetting(u.programAppName(), UserSettings::SettingsSection, QLatin1String(key), value);
}

// Where a word of the text stands, as the word rules cut it, from position `from` on.
int findWord(QTextDocument *doc, int from, int to, const QString &word)
{
    // Returns the first position at or after `from` of a whole word equal to `word` lying inside
    // [from, to), or -1 if there is none.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const QString text = b.text();
        const int base = b.position();
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, std::max(0, from - base))) {
            const int at = base + w.start;
            if (at >= from && at + w.length <= to && QStringView(text).mid(w.start, w.length) == word) return at;
        }
    }
    return -1;
}

QString textAt(QTextDocument *doc, int position, int length)
{
    QTextCursor c(doc);
    c.setPosition(position);
    // The end is clamped to the position before the document's final separator, so a length
    // reaching past the end gives shorter text rather than an invalid cursor.
    c.setPosition(std::min(position + length, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The selection as one range of positions; a range of table cells reaches from the
// first cell's start to the last cell's end.
std::pair<int, int> selectionRange(const QTextCursor &sel)
{
    // A selection of table cells is complex, and its start and end do not cover the cells, so the
    // range is built from the corner cells.
    if (sel.hasComplexSelection()) {
        if (QTextTable *table = sel.currentTable()) {
            int row = 0, rows = 0, col = 0, cols = 0;
            sel.selectedTableCells(&row, &rows, &col, &cols);
            if (rows > 0 && cols > 0)
                return {table->cellAt(row, col).firstPosition(), table->cellAt(row + rows - 1, col + cols - 1).lastPosition()};
        }
    }
    return {sel.selectionStart(), sel.selectionEnd()};
}

// The word's replacement in the format of its first character.
void replaceWord(QTextDocument *doc, int position, int length, const QString &newText)
{
    QTextCursor c(doc);
    // A cursor's charFormat belongs to the character before it, so standing at position + 1 reads
    // the word's first character.
    c.setPosition(position + 1);
    const QTextCharFormat format = c.charFormat();
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    // An empty replacement deletes the word.
    if (newText.isEmpty())
        c.removeSelectedText();
    else
        c.insertText(newText, format);
}

// The work area's replacements made in the selection itself, word by word, so its
// lists, tables, pictures and formats come through as they were. One undo step.
void writeBack(RichTextBox &text1, const std::vector<WSpell::Replacement> &replacements)
{
    if (replacements.empty()) return;
    QTextDocument *doc = text1.document();
    const auto [start, end] = selectionRange(text1.textCursor());
    std::vector<int> found;
    int from = start;
    for (const WSpell::Replacement &r : replacements) {
        // Replacement positions count from the start of the work area, which matches the
        // selection's start.
        int p = start + r.position;
        // The work area's text can sit at other positions than the selection's (a table
        // cut short, a list); then the word is the next one of that spelling.
        if (p < from || p + r.oldText.size() > end || textAt(doc, p, int(r.oldText.size())) != r.oldText)
            p = findWord(doc, from, end, r.oldText);
        found.push_back(p);
        // The next search begins after this word, so two replacements of one spelling land on
        // successive occurrences. A word not found stays -1, does not move the search, and is
        // skipped below.
        if (p >= 0) from = p + int(r.oldText.size());
    }
    int delta = 0;
    QTextCursor group(doc);
    // Replacing from last to first keeps earlier positions valid when a replacement changes
    // length. The edit block makes all of them one undo step.
    group.beginEditBlock();
    for (std::size_t i = found.size(); i-- > 0;) {
        if (found[i] < 0) continue;
        const WSpell::Replacement &r = replacements[i];
        replaceWord(doc, found[i], int(r.oldText.size()), r.newText);
        // delta is the total change in length. For example, "alot" to "a lot" adds 1, so the new
        // selection ends one position later.
        delta += int(r.newText.size() - r.oldText.size());
    }
    group.endEditBlock();
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end + delta, QTextCursor::KeepAnchor);
    // The changed range is selected again.
    text1.setTextCursor(c);
}

// The checked words of [start, end) of a document, in order.
QStringList wordsIn(QTextDocument *doc, int start, int end)
{
    QStringList words;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        const QString text = b.text();
        const int base = b.position();
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, std::max(0, start - base), end - base))
            words << text.mid(w.start, w.length);
    }
    return words;
}

// The selection with its formatting into the work area. Rich text cannot carry
// every selection (a range of table cells comes out cut short); then the
// selection's own fragment goes there, so no word of it escapes the check.
void copySelectionToWorkArea(RichTextBox &text1, RichTextBox &work)
{
    // The RTF copy is kept only when it yields the same checked words as the selection. A complex
    // selection always takes the fragment.
    work.setTextRTF(text1.SelRTF());
    const QTextCursor sel = text1.textCursor();
    QTextDocument *workDoc = work.document();
    const auto [start, end] = selectionRange(sel);
    if (!sel.hasComplexSelection() && wordsIn(text1.document(), start, end) == wordsIn(workDoc, 0, workDoc->characterCount()))
        return;
    work.clear();
    QTextCursor(workDoc).insertFragment(sel.selection());
}

SpellDialogDriver &dialogOf(frmMainText &w)
{
    if (SpellDialogDriver *d = w.environment().spellDialog) return *d;
    return parts(w)->dialog;
}

void fillLanguageMenu(frmMainText &w, QMenu *menu)
{
    menu->clear();
    // The folders are read again on each opening, so newly installed dictionaries appear.
    w.WSpell1->rescanDictionaries();
    const QList<SpellDictionary> &dicts = w.WSpell1->dictionaries();
    if (dicts.isEmpty()) {
        QAction *none = menu->addAction(QStringLiteral("(no dictionary installed)"));
        none->setEnabled(false);
        return;
    }
    const QString active = w.WSpell1->activeLanguage();
    // The group makes the language items exclusive, so only one stays checked.
    auto *group = new QActionGroup(menu);
    for (const SpellDictionary &d : dicts) {
        QAction *a = menu->addAction(d.name);
        a->setCheckable(true);
        a->setChecked(d.name == active);
        group->addAction(a);
        // The settings are not written here; the languageChanged connection stores the name.
        QObject::connect(a, &QAction::triggered, &w, [&w, name = d.name] { w.WSpell1->setLanguage(name); });
    }
}

} // namespace

void SpellCheck(frmMainText &w)
{
    RichTextBox &text1 = *w.Text1;
    WSpell &spell = *w.WSpell1;
    qint16 result = 0;
    // Fewer than two selected characters counts as no selection, and the whole document is checked
    // in place.
    if (text1.SelLength() < 2) {
        spell.setSelectionMode(false);
        spell.setTarget(&text1);
        result = spell.CheckSpelling(dialogOf(w), w.dialogs(), &w);
    } else {
        copySelectionToWorkArea(text1, *w.txtInsert);
        spell.setTarget(w.txtInsert);
        spell.setSelectionMode(true);
        spell.setText(text1.SelText());
        result = spell.CheckSpelling(dialogOf(w), w.dialogs(), &w);
        // Replacements are written back only after a check that ended without an error and with a
        // result that is not negative.
        if (!spell.lastError() && result >= 0) writeBack(text1, spell.replacements());
    }
    if (const std::optional<WSpellError> &e = spell.lastError()) {
        w.dialogs().message(&w, e->description + QStringLiteral(" - ") + QString::number(e->number),
                            QStringLiteral("Spell Check Error"), MsgIcon::None, MsgButtons::Ok);
        // Both endings turn Text1's updates back on, and only the successful one returns focus to
        // it.
        text1.setUpdatesEnabled(true);
        return;
    }
    w.dialogs().message(&w,
                        QStringLiteral("Spell Check Is Completed.\r\nWords Replaced: ")
                            + QString::number(spell.WordsChanged()) + QStringLiteral(".  "),
                        QStringLiteral("Quillet!"), MsgIcon::Information, MsgButtons::Ok);
    text1.setUpdatesEnabled(true);
    text1.setFocus();
}

SpellUnderline *underline(frmMainText &w)
{
    SpellingParts *p = parts(w);
    return p ? p->underline : nullptr;
}

void connectSpellingCommands(frmMainText &w)
{
    auto *p = new SpellingParts(&w);
    p->setObjectName(QStringLiteral("spellingParts"));
    // The user dictionary is userdic.txt in a folder, under the settings root, named by CompanyKey
    // without its last character.
    const QString userDic = QDir(w.userSettings().rootDir())
                                .filePath(UserSettings::CompanyKey.chopped(1) + QStringLiteral("/userdic.txt"));
    w.WSpell1 = new WSpell(w.environment().spellFolders, userDic, &w);
    w.WSpell1->setObjectName(QStringLiteral("WSpell1"));
    w.WSpell1->setLanguage(setting(w, LanguageKey, QString()));
    // Every language change is stored, so the next start picks the same dictionary.
    QObject::connect(w.WSpell1, &WSpell::languageChanged, &w,
                     [&w](const QString &name) { store(w, LanguageKey, name); });

    // The underliner is a child of the parts object and is found again through underline().
    p->underline = new SpellUnderline(*w.Text1, *w.WSpell1, p);
    QAction *asYouType = w.action(QStringLiteral("mnuSpellAsYouType"));
    // The switch defaults to on when the setting is missing or cannot be parsed.
    const bool on = UserSettings::parseBool(setting(w, AsYouTypeKey, QStringLiteral("True"))).value_or(true);
    p->underline->setEnabled(on);
    if (asYouType) {
        asYouType->setChecked(on);
        QObject::connect(asYouType, &QAction::triggered, &w, [&w](bool checked) {
            underline(w)->setEnabled(checked);
            store(w, AsYouTypeKey, checked ? QStringLiteral("True") : QStringLiteral("False"));
        });
    }
    if (QMenu *languages = w.menus().menu(QStringLiteral("mnuSpellLanguage"))) {
        // Filled when opened: dictionaries installed meanwhile show up, and start-up reads no folder.
        QObject::connect(languages, &QMenu::aboutToShow, &w, [&w, languages] { fillLanguageMenu(w, languages); });
    }
    if (QAction *check = w.action(QStringLiteral("xxxmnuSpellCheck")))
        QObject::connect(check, &QAction::triggered, &w, [&w] { SpellCheck(w); });
}

QList<QAction *> addSuggestionItems(frmMainText &w, QMenu &menu, const QPoint &viewportPos)
{
    QList<QAction *> added;
    SpellUnderline *u = underline(w);
    if (!u || !u->isEnabled()) return added;
    // The viewport point becomes a document position.
    const int position = w.Text1->cursorForPosition(viewportPos).position();
    const std::optional<std::pair<int, int>> hit = u->misspelledAt(position);
    if (!hit) return added;
    QTextDocument *doc = w.Text1->document();
    const QString word = textAt(doc, hit->first, hit->second);
    // The word's place follows edits made while the menu is up.
    QTextCursor place(doc);
    place.setPosition(hit->first);
    place.setPosition(hit->first + hit->second, QTextCursor::KeepAnchor);

    // Each new item goes before the menu's original first item, so all added items sit above it in
    // order. A menu with no items simply gets them appended.
    QAction *before = menu.actions().isEmpty() ? nullptr : menu.actions().first();
    auto add = [&](QAction *a) {
        menu.insertAction(before, a);
        added << a;
    };
    const QStringList suggestions = w.WSpell1->suggestions(word).mid(0, 5);
    for (const QString &s : suggestions) {
        auto *a = new QAction(s, &menu);
        QObject::connect(a, &QAction::triggered, &w, [&w, place, word, s] {
            // The replacement is dropped if the word under the cursor no longer reads the same.
            if (place.selectedText() != word) return;
            replaceWord(w.Text1->document(), place.selectionStart(), int(word.size()), s);
        });
        add(a);
    }
    auto *ignore = new QAction(QStringLiteral("Ignore All"), &menu);
    QObject::connect(ignore, &QAction::triggered, &w, [&w, word] { w.WSpell1->ignoreAll(word); });
    add(ignore);
    auto *addWord = new QAction(QStringLiteral("Add to Dictionary"), &menu);
    QObject::connect(addWord, &QAction::triggered, &w, [&w, word] {
        QString error;
        // A failed addition shows the control's error text.
        if (!w.WSpell1->addToUserDictionary(word, &error))
            w.dialogs().message(&w, error, QStringLiteral("Spell Check"), MsgIcon::Exclamation);
    });
    add(addWord);
    auto *sep = new QAction(&menu);
    sep->setSeparator(true);
    add(sep);
    return added;
}

} // namespace spelling
