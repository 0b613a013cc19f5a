/*
 * Runs an interactive spell check over a RichTextBox's document. Dictionaries are found lazily,
 * and the engine is loaded on first need with the user's word list added; verdicts are cached per
 * word. CheckSpelling walks the paragraphs from the top, asks the dialog driver about each
 * misspelled word and applies its answer. Replacements go through replaceAt, which records them in
 * m_edits only while a check runs, so words inside replaced text are skipped and, in selection
 * mode, each change can be mapped back to its original position. Selecting a word the background
 * layout has not reached yet is put off to a timer.
 */
#include "platform/WSpell.h"

#include "document/FileIO.h"
#include "platform/RichTextBox.h"
#include "platform/SpellWords.h"
#include "platform/UserDialogs.h"
#include "platform/VisibleText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

// A replacement made during the current check, where it stands now.
struct WSpell::Edit {
    // Position in the current text. replaceAt shifts it whenever an earlier replacement changes
    // length.
    int pos = 0;
    // oldLen and newLen differ by how far this edit moved the text after it; selection mode sums
    // these differences to map positions back.
    int oldLen = 0;
    int newLen = 0;
    QString oldText;
    QString newText;
};

namespace {

// The wait cursor while a dictionary loads, gone on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt's override cursors stack, so each restore removes only the cursor this object set.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Reads one word per line in UTF-8. Trimming also drops the CR of CR LF lines, blank lines are
// skipped, and duplicates are kept once in first-seen order. A file that cannot be opened gives an
// empty list, so a missing user dictionary is no error.
QStringList readWordList(const QString &path)
{
    QStringList words;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return words;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString w = QString::fromUtf8(line).trimmed();
        if (!w.isEmpty() && !words.contains(w)) words << w;
    }
    return words;
}

} // namespace

WSpell::WSpell(QStringList folders, QString userDictionary, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_userDicPath(std::move(userDictionary))
{
    // Every 20 ms revealStep checks whether the background layout has reached the pending
    // selection.
    m_reveal.setInterval(20);
    connect(&m_reveal, &QTimer::timeout, this, &WSpell::revealStep);
}

WSpell::~WSpell() = default;

// ---------------------------------------------------------------- dictionaries

const QList<SpellDictionary> &WSpell::dictionaries()
{
    // The list is searched once and cached until rescanDictionaries. With no folders given, the
    // system's dictionary folders are searched.
    if (!m_dicts)
        m_dicts = spellengine::findDictionaries(m_folders.isEmpty() ? spellengine::systemDictionaryFolders() : m_folders);
    return *m_dicts;
}

void WSpell::rescanDictionaries()
{
    // This only forgets the list; a loaded engine stays until the language changes.
    m_dicts.reset();
}

QString WSpell::activeLanguage()
{
    // The chosen name is used only while an installed dictionary has it. Otherwise the default for
    // the system locale is used, or an empty name when there is none.
    const QList<SpellDictionary> &d = dictionaries();
    for (const SpellDictionary &x : d)
        if (x.name == m_language) return x.name;
    const int i = spellengine::defaultDictionary(d, QLocale().name());
    return i < 0 ? QString() : d[i].name;
}

void WSpell::setLanguage(const QString &name)
{
    // Returns early only when the name is unchanged and no loaded engine disagrees with it.
    if (name == m_language && (!m_engine || m_engine->dictionary().name == name)) return;
    m_language = name;
    // The engine is dropped only when it no longer matches the resolved language, so choosing a
    // missing language keeps the engine if it is the fallback anyway. Verdicts belong to one
    // dictionary, so their cache goes with the engine.
    if (m_engine && m_engine->dictionary().name != activeLanguage()) {
        m_engine.reset();
        m_verdicts.clear();
    }
    emit languageChanged(name);
    emit wordsChanged();
}

bool WSpell::ensureLoaded()
{
    // The engine is loaded lazily. On failure m_error explains why and the engine stays empty, and
    // isMisspelled then reports every word as correct.
    if (m_engine) return true;
    const QList<SpellDictionary> &d = dictionaries();
    const QString name = activeLanguage();
    auto it = std::find_if(d.begin(), d.end(), [&](const SpellDictionary &x) { return x.name == name; });
    if (it == d.end()) {
        m_error = WSpellError{WSpellError::NoDictionary,
                              QStringLiteral("No spelling dictionary is installed. Install a Hunspell dictionary "
                                             "package such as hunspell-en-us.")};
        return false;
    }
    // The wait cursor lasts until this function returns, on the failure path as well.
    WaitCursor wait;
    QString unreadable;
    std::unique_ptr<SpellEngine> engine = SpellEngine::load(*it, &unreadable);
    if (!engine) {
        m_error = WSpellError{WSpellError::UnreadableDictionary,
                              QStringLiteral("The spelling dictionary ") + QDir::toNativeSeparators(unreadable)
                                  + QStringLiteral(" cannot be read.")};
        return false;
    }
    m_engine = std::move(engine);
    m_verdicts.clear();
    // A new engine knows only its dictionary, so the user words are read and fed to it.
    readUserDictionary();
    for (const QString &w : std::as_const(m_userWords)) m_engine->add(w);
    return true;
}

void WSpell::readUserDictionary()
{
    // Words of other windows or earlier runs join the ones this run already has.
    for (const QString &w : readWordList(m_userDicPath))
        if (!m_userWords.contains(w)) m_userWords << w;
}

bool WSpell::isMisspelled(QStringView word)
{
    // Without an engine every word passes. Ignored words are matched exactly as written.
    if (!m_engine || m_ignored.find(word) != m_ignored.end()) return false;
    // A word with a typographic apostrophe (U+2019) is normalized before the engine sees it and is
    // cached under its normalized form. Other words are cached as written.
    if (word.contains(QChar(0x2019))) {
        const QString n = spellwords::normalized(word);
        auto it = m_verdicts.find(n);
        if (it != m_verdicts.end()) return it->second;
        const bool bad = !m_engine->isCorrect(n);
        m_verdicts.emplace(n, bad);
        return bad;
    }
    auto it = m_verdicts.find(word);
    if (it != m_verdicts.end()) return it->second;
    const QString w = word.toString();
    const bool bad = !m_engine->isCorrect(w);
    m_verdicts.emplace(w, bad);
    return bad;
}

QStringList WSpell::suggestions(const QString &word)
{
    // Words longer than kMaxSuggestedLength get no suggestions at all.
    if (!m_engine || word.size() > spellwords::kMaxSuggestedLength) return {};
    QStringList s = m_engine->suggest(spellwords::normalized(word));
    // Keep the writer's apostrophe in what is offered.
    if (word.contains(QChar(0x2019)))
        for (QString &x : s) x.replace(QLatin1Char('\''), QChar(0x2019));
    return s;
}

void WSpell::ignoreAll(const QString &word)
{
    // The word is ignored for the life of this object only; nothing is written to disk.
    m_ignored.insert(word);
    emit wordsChanged();
}

bool WSpell::addToUserDictionary(const QString &word, QString *error)
{
    // A word that is empty after normalizing and trimming counts as added.
    const QString w = spellwords::normalized(word).trimmed();
    if (w.isEmpty()) return true;
    // The word is accepted in this run before the file is written, so a failed save still leaves
    // it accepted, as the error text tells the user.
    if (m_engine) m_engine->add(w);
    m_verdicts.insert_or_assign(w, false);
    readUserDictionary();   // another window may have added words meanwhile
    if (!m_userWords.contains(w)) m_userWords << w;
    emit wordsChanged();

    QByteArray data;
    // The whole list, merged with the file's current words, is written back one UTF-8 word per
    // line through fileio::atomicWrite.
    for (const QString &x : std::as_const(m_userWords)) data += x.toUtf8() + '\n';
    QString reason;
    if (!QDir().mkpath(QFileInfo(m_userDicPath).absolutePath())) {
        reason = QStringLiteral("the folder cannot be made");
    } else {
        const fileio::SaveResult r = fileio::atomicWrite(m_userDicPath, data);
        if (r.ok()) return true;
        // Without an error text, the error number is reported instead.
        reason = r.errorText.isEmpty() ? QStringLiteral("error %1").arg(r.errorNumber) : r.errorText;
    }
    if (error)
        *error = QStringLiteral("The word \"%1\" could not be added to the user dictionary %2: %3. It is accepted until "
                                "Quillet closes.")
                     .arg(w, QDir::toNativeSeparators(m_userDicPath), reason);
    return false;
}

// ---------------------------------------------------------------- the check

QString WSpell::sentenceAround(const QString &p, int start, int length, int *wordInSentence)
{
    // Looks at most 160 characters to either side. Backwards it stops just after a . ! or ? that
    // is followed by a space; forwards it stops just after the next . ! or ?. Example: in "Hi
    // there. Teh cat sat. Ok" with "Teh" at 10, from stops at 9 (p[8] is '.'), skips the space to
    // 10, and to ends at 22. That gives "Teh cat sat." with wordInSentence 0.
    constexpr int kReach = 160;
    int from = start;
    const int lowest = std::max(0, start - kReach);
    while (from > lowest) {
        const QChar c = p[from - 1];
        if ((c == u'.' || c == u'!' || c == u'?') && from < p.size() && p[from].isSpace()) break;
        --from;
    }
    while (from < start && p[from].isSpace()) ++from;
    int to = start + length;
    const int highest = std::min(int(p.size()), start + length + kReach);
    while (to < highest) {
        const QChar c = p[to++];
        if (c == u'.' || c == u'!' || c == u'?') break;
    }
    if (wordInSentence) *wordInSentence = start - from;
    return p.mid(from, to - from);
}

bool WSpell::inReplacedText(int position) const
{
    // m_edits is sorted by pos. upper_bound finds the first edit after position, and only the edit
    // before it can cover position. Example: with edits at 5 (new length 3) and 20, position 7 is
    // inside, and position 8 is not.
    if (!m_edits) return false;
    auto it = std::upper_bound(m_edits->begin(), m_edits->end(), position,
                               [](int p, const Edit &e) { return p < e.pos; });
    if (it == m_edits->begin()) return false;
    --it;
    return position < it->pos + it->newLen;
}

bool WSpell::replaceAt(int position, int length, const QString &replacement)
{
    QTextDocument *doc = m_target->document();
    QString newText = replacement;
    // Line and paragraph breaks in a replacement become spaces, so a replacement never splits a
    // paragraph under the paragraph-by-paragraph walk.
    for (QChar &c : newText)
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u' ';
    QTextCursor c(doc);
    // Inside an edit block the cursor does not lay its paragraph out to place itself.
    c.beginEditBlock();
    // charFormat reads the character left of the cursor, hence position + 1 for the word's first
    // character.
    c.setPosition(position + 1);
    const QTextCharFormat format = c.charFormat();   // the word's first character
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    const QString oldText = c.selectedText();
    // An empty replacement deletes the word.
    if (newText.isEmpty())
        c.removeSelectedText();
    else
        c.insertText(newText, format);
    c.endEditBlock();
    // While a check runs, edits after this one shift by the length change, and the new edit is
    // inserted in position order, keeping m_edits sorted for inReplacedText. Example: replacing 4
    // characters at 10 with 6 moves an edit at 30 to 32.
    if (m_edits) {
        const int delta = int(newText.size()) - length;
        for (Edit &e : *m_edits)
            if (e.pos > position) e.pos += delta;
        Edit e{position, length, int(newText.size()), oldText, newText};
        auto it = std::upper_bound(m_edits->begin(), m_edits->end(), position,
                                   [](int p, const Edit &x) { return p < x.pos; });
        m_edits->insert(it, e);
    }
    return true;
}

// False while the text is being laid out in the background and has not reached
// position yet: moving the view there now would hurry the layout along on the spot.
bool WSpell::laidOut(int position) const
{
    QTextDocument *doc = m_target->document();
    if (doc->pageSize().isNull()) return true;   // laid out when asked
    const QTextBlock b = doc->findBlock(position);
    // A position past the end counts as laid out. A paragraph that has a layout but no lines yet
    // has not been reached.
    return !b.isValid() || (b.layout() && b.layout()->lineCount() > 0);
}

// Selects [anchor, position) once the background layout has reached it: moving
// there now would lay out everything before it first. Even placing a QTextCursor
// there lays the paragraph out, so only the positions are kept, with the text's
// revision: an edit in between makes them stale, and the reveal is dropped.
void WSpell::revealWhenLaidOut(int anchor, int position)
{
    // Only one reveal is pending at a time, and a newer call replaces it. The selection as it
    // stands now is also kept: if the user moves it before the reveal, the reveal is dropped.
    m_revealAt = {anchor, position};
    m_revealTarget = m_target;
    m_revealRevision = m_target->document()->revision();
    const QTextCursor now = m_target->textCursor();
    m_revealLeftAt = {now.anchor(), now.position()};
    if (!m_reveal.isActive()) m_reveal.start();
}

void WSpell::revealStep()
{
    RichTextBox *t = m_revealTarget;
    const QTextCursor now = t ? t->textCursor() : QTextCursor();
    if (!t || t->document()->revision() != m_revealRevision
        || std::pair(now.anchor(), now.position()) != m_revealLeftAt) {
        m_reveal.stop();   // the text or the selection has moved on
        return;
    }
    QTextDocument *doc = t->document();
    const QTextBlock b = doc->findBlock(m_revealAt.second);
    // Still waiting: the paragraph has no lines yet while a background layout runs, so the timer
    // fires again.
    if (b.isValid() && b.layout() && b.layout()->lineCount() == 0 && !doc->pageSize().isNull()) return;
    m_reveal.stop();
    QTextCursor c(doc);
    // Both ends are clamped to characterCount() - 1, the last place a cursor can stand.
    c.setPosition(std::min(m_revealAt.first, doc->characterCount() - 1));
    c.setPosition(std::min(m_revealAt.second, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    t->setTextCursor(c);
    t->ensureCursorVisible();
}

std::vector<int> WSpell::occurrencesAfter(int from, const QString &word) const
{
    QTextDocument *doc = m_target->document();
    std::vector<int> hits;
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const int base = b.position();
        // Only the first paragraph starts partway, at from; for later paragraphs from - base is
        // negative, so they start at 0.
        const int start = std::max(0, from - base);
        // Only a paragraph holding the spelling is cut into words.
        if (text.indexOf(word, start) < 0) continue;
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, start)) {
            const int at = base + w.start;
            // Only whole words count: a hit must be a word the splitter yields, with the same
            // length and spelling. Words inside earlier replacements are left alone.
            if (at < from || w.length != word.size() || inReplacedText(at)) continue;
            if (QStringView(text).mid(w.start, w.length) == word) hits.push_back(at);
        }
    }
    return hits;
}

qint16 WSpell::CheckSpelling(SpellDialogDriver &dialog, UserDialogs &messages, QWidget *parent)
{
    // Returns 0 when the check ran to the end, or was cancelled after a change. Returns -1 for no
    // target, no dictionary, or a cancel with nothing changed; a failure's details are in m_error.
    m_error.reset();
    m_wordsChanged = 0;
    m_replacements.clear();
    if (!m_target) {
        m_error = WSpellError{WSpellError::NoTarget, QStringLiteral("There is no text to check.")};
        return -1;
    }
    if (!ensureLoaded()) return -1;

    // edits lives in this call, and m_edits points to it only until the function ends, so
    // replaceAt records nothing outside a check.
    std::vector<Edit> edits;
    m_edits = &edits;
    QTextDocument *doc = m_target->document();
    const QTextCursor caret = m_target->textCursor();   // follows the edits
    QSet<QString> skipped;                               // Change All to the same text
    bool asked = false;
    qint16 result = 0;
    // pos is the first document position still to check. Each answer moves it, and the walk
    // resumes from the paragraph that holds it.
    int pos = 0;
    QTextBlock block = doc->begin();
    while (block.isValid()) {
        const QString text = block.text();
        const int base = block.position();
        bool rescan = false;
        // Words before pos in the current paragraph are skipped, both by the splitter's start and
        // by the at < pos test.
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, std::max(0, pos - base))) {
            const int at = base + w.start;
            if (at < pos || inReplacedText(at)) continue;
            if (!isMisspelled(QStringView(text).mid(w.start, w.length))) continue;
            const QString word = text.mid(w.start, w.length);
            // skipped holds words whose Change All kept the same text; they are not asked about
            // again in this check.
            if (skipped.contains(word)) continue;

            SpellPrompt p;
            p.word = word;
            p.context = sentenceAround(text, w.start, w.length, &p.wordInContext);
            // Suggestions are computed only if the dialog asks for them.
            p.suggestions = [this, word] { return suggestions(word); };
            for (const SpellDictionary &d : dictionaries()) p.languages << d.name;
            // indexOf gives -1 when the active language is not among the listed dictionaries.
            p.language = int(p.languages.indexOf(activeLanguage()));
            p.changed = m_wordsChanged > 0;
            // In selection mode the text's selection is left alone. Otherwise the word is selected
            // and scrolled into view now if it is laid out, or later by the reveal timer.
            if (!m_selectionMode) {
                if (laidOut(at)) {
                    m_reveal.stop();
                    QTextCursor c(doc);
                    c.setPosition(at);
                    c.setPosition(at + w.length, QTextCursor::KeepAnchor);
                    m_target->setTextCursor(c);
                    m_target->ensureCursorVisible();
                    QTextCursor s(doc);
                    s.setPosition(at);
                    // avoid is the word's rectangle in global screen coordinates, united from the
                    // caret rectangles at its start and end.
                    const QRect r = m_target->cursorRect(s).united(m_target->cursorRect(c));
                    p.avoid = QRect(m_target->viewport()->mapToGlobal(r.topLeft()), r.size());
                } else {
                    revealWhenLaidOut(at, at + w.length);
                }
            }
            asked = true;
            const SpellAnswer a = dialog.ask(parent, p);
            switch (a.action) {
            // Ignore, Ignore All and Add all go on right after the word.
            case SpellAnswer::Ignore: pos = at + w.length; break;
            case SpellAnswer::IgnoreAll:
                ignoreAll(word);
                pos = at + w.length;
                break;
            case SpellAnswer::Add: {
                QString error;
                if (!addToUserDictionary(word, &error))
                    messages.message(parent, error, QStringLiteral("Spell Check"), MsgIcon::Exclamation);
                pos = at + w.length;
                break;
            }
            case SpellAnswer::Change:
                // Changing a word to the same text acts as Ignore and is not counted.
                if (a.changeTo == word) {
                    pos = at + w.length;
                    break;
                }
                // After a change, pos jumps past the new text. rescan restarts from the paragraph
                // holding pos, because this paragraph's text and word positions are now stale.
                replaceAt(at, w.length, a.changeTo);
                ++m_wordsChanged;
                pos = at + int(a.changeTo.size());
                rescan = true;
                break;
            case SpellAnswer::ChangeAll: {
                if (a.changeTo == word) {
                    skipped.insert(word);
                    pos = at + w.length;
                    break;
                }
                WaitCursor wait;
                // All later occurrences are collected before anything is replaced; the current
                // word, being the earliest, is replaced after them.
                const std::vector<int> hits = occurrencesAfter(at + w.length, word);
                // Qt lays out again, at once, every paragraph between the first and the
                // last replacement, seconds over a long document. Past a span of
                // kLaidOutLaterSpan the layout is set aside during the edit and done
                // again from the start in the background, as after a load.
                const bool layOutLater = !hits.empty() && hits.back() - at > kLaidOutLaterSpan;
                const QSizeF page = doc->pageSize();
                // What is on screen, by paragraph number: replacing words moves no paragraph.
                int shownFirst = 0, shownLast = 0;
                qreal shownOffset = 0;
                if (layOutLater) {
                    const auto [from, to] = visibleTextRange(*m_target);
                    const QTextBlock top = doc->findBlock(from);
                    shownFirst = top.blockNumber();
                    shownLast = std::max(shownFirst, doc->findBlock(to).blockNumber());
                    // shownOffset is how far the view's top lies below the top of the first shown
                    // paragraph, so that paragraph can be put back at the same place. Example:
                    // scroll value 1000 and paragraph top 980 give 20.
                    shownOffset = m_target->verticalScrollBar()->value()
                                  - doc->documentLayout()->blockBoundingRect(top).top();
                    doc->setPageSize(QSizeF());
                }
                QTextCursor group(doc);
                group.beginEditBlock();   // one undo step
                // From the last, so the positions found stay true.
                for (auto it = hits.rbegin(); it != hits.rend(); ++it) replaceAt(*it, int(word.size()), a.changeTo);
                replaceAt(at, w.length, a.changeTo);
                const int later = int(hits.size());
                group.endEditBlock();
                // Giving the page size back has Qt drop every paragraph's lines and lay
                // them out again from the top in the background; laidOut() follows it.
                if (layOutLater) {
                    doc->setPageSize(page);
                    // The text down to the screen's last line at once, so the view stays
                    // on the same lines instead of falling to the top meanwhile.
                    QAbstractTextDocumentLayout *layout = doc->documentLayout();
                    const QRectF last = layout->blockBoundingRect(doc->findBlockByNumber(shownLast));
                    // The editor takes its scroll range from this signal; Qt sends it only
                    // as the background layout goes on.
                    emit layout->documentSizeChanged(QSizeF(page.width(), last.bottom() + doc->documentMargin()));
                    // The view's top goes back to the first shown paragraph's new top plus the
                    // saved offset.
                    m_target->verticalScrollBar()->setValue(
                        int(layout->blockBoundingRect(doc->findBlockByNumber(shownFirst)).top() + shownOffset));
                }
                // The count covers the current word plus every later occurrence replaced.
                m_wordsChanged += 1 + later;
                pos = at + int(a.changeTo.size());
                rescan = true;
                break;
            }
            case SpellAnswer::Language: {
                // old is the language before the switch, so a failed load can return to it.
                const QString old = m_language;
                if (a.language >= 0 && a.language < p.languages.size()) {
                    setLanguage(p.languages[a.language]);
                    // If the new dictionary cannot load, its error is shown and cleared so the
                    // check can go on, and the previous language is loaded again.
                    if (!ensureLoaded()) {
                        const WSpellError e = *m_error;
                        m_error.reset();
                        messages.message(parent, e.description + QStringLiteral(" - ") + QString::number(e.number),
                                         QStringLiteral("Spell Check Error"), MsgIcon::None);
                        setLanguage(old);
                        ensureLoaded();
                    }
                }
                pos = at;   // the current word again, in the new language
                rescan = true;
                break;
            }
            case SpellAnswer::Cancel:
                // The invalid block ends the outer loop, and rescan breaks the inner one.
                result = m_wordsChanged > 0 ? 0 : -1;
                block = QTextBlock();
                rescan = true;
                break;
            }
            if (rescan) break;
        }
        // An invalid block here means Cancel or the end of the document.
        if (!block.isValid()) break;
        if (rescan) {
            block = doc->findBlock(pos);
            continue;
        }
        block = block.next();
        // pos moves to the next paragraph's start, so the at < pos test lets that whole paragraph
        // through.
        if (block.isValid()) pos = block.position();
    }
    // done() is called only if the dialog was asked at least once.
    if (asked) dialog.done();
    // Outside selection mode, the caret, carried along by the edits, is restored after the check
    // has moved the selection around.
    if (!m_selectionMode && asked) {
        if (laidOut(caret.position())) {
            m_reveal.stop();
            m_target->setTextCursor(caret);
            m_target->ensureCursorVisible();
        } else {
            revealWhenLaidOut(caret.anchor(), caret.position());
        }
    }
    // edits is in position order in the final text, and subtracting the length changes of all
    // earlier edits gives each edit's place in the original text. Example: edits at 10 (4 to 6
    // characters) and 30 give 10 and 28.
    if (m_selectionMode) {
        // Where each replacement stood before the check began.
        int delta = 0;
        for (const Edit &e : edits) {
            m_replacements.push_back({e.pos - delta, e.oldText, e.newText});
            delta += e.newLen - e.oldLen;
        }
    }
    // m_edits must not outlive the local vector it points to.
    m_edits = nullptr;
    return result;
}
