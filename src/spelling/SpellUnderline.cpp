/*
 * Keeps red wavy underlines on the misspelled words of the visible text as one decoration layer of
 * the document control, driven by three timers. Small edits restart a typing-pause timer;
 * scrolling, resizing, showing, large edits and word-list changes restart a short view timer. Both
 * timers end in refreshNow, which checks the words of the blocks on screen and replaces the whole
 * layer in one call. After a large edit, the repeating warm timer walks the document in short
 * slices, asking the spelling control about each word. misspelledAt and underlined answer queries
 * for menus and checks.
 */
#include "spelling/SpellUnderline.h"

#include "platform/RichTextBox.h"
#include "platform/SpellWords.h"
#include "platform/WSpell.h"

#include "platform/VisibleText.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr int kLongParagraph = 4000;  // beyond this only the words on screen are looked at
constexpr int kWarmSliceMs = 2;
// Rest between slices, so the warming never holds the thread back to back while
// the user types or moves the caret.
constexpr int kWarmGapMs = 20;
// Warming stops once this many words have been looked up. The count is reset only by a large edit.
constexpr int kWarmWordLimit = 300000;

// Ranges are widened only up to whitespace, so a checked range never starts or ends inside a word.
bool blank(QChar c) { return c.isSpace(); }

} // namespace

SpellUnderline::SpellUnderline(RichTextBox &text, WSpell &spell, QObject *parent)
    : QObject(parent)
    , m_text(text)
    , m_spell(spell)
{
    m_editTimer.setSingleShot(true);
    m_editTimer.setInterval(kTypingPauseMs);
    m_viewTimer.setSingleShot(true);
    // A 30 ms single shot folds a burst of scroll or resize events into one refresh.
    m_viewTimer.setInterval(30);
    // This timer is not single-shot: a slice runs every kWarmGapMs until warmSlice stops it.
    m_warmTimer.setInterval(kWarmGapMs);
    connect(&m_editTimer, &QTimer::timeout, this, &SpellUnderline::refreshNow);
    connect(&m_viewTimer, &QTimer::timeout, this, &SpellUnderline::refreshNow);
    connect(&m_warmTimer, &QTimer::timeout, this, &SpellUnderline::warmSlice);
    connect(m_text.document(), &QTextDocument::contentsChange, this, &SpellUnderline::contentsChanged);
    connect(m_text.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { if (m_on) m_viewTimer.start(); });
    connect(m_text.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { if (m_on) m_viewTimer.start(); });
    connect(&m_spell, &WSpell::wordsChanged, this, [this] {
        // A change of words or language clears the no-dictionary verdict, so the next refresh
        // tries to load a dictionary again.
        m_unusable = false;
        if (m_on) m_viewTimer.start(0);
    });
    m_viewport = m_text.viewport();
    m_viewport->installEventFilter(this);
}

bool SpellUnderline::eventFilter(QObject *watched, QEvent *event)
{
    // A resized or newly shown viewport can expose other blocks, so it counts like a scroll.
    if (watched == m_viewport && m_on && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_viewTimer.start();
    return QObject::eventFilter(watched, event);
}

void SpellUnderline::setEnabled(bool on)
{
    m_on = on;
    if (!on) {
        m_editTimer.stop();
        m_viewTimer.stop();
        m_warmTimer.stop();
        // An empty list removes every underline of this layer.
        m_text.setOverlay(kLayer, {});
    } else {
        m_viewTimer.start(0);
    }
}

void SpellUnderline::contentsChanged(int position, int removed, int added)
{
    if (!m_on || (!removed && !added)) return;
    // A new document or a large paste is shown underlined as soon as it is on screen.
    if (added > 200 || removed > 200) {
        // No word is being typed. Warming restarts from the document's start with a fresh count,
        // so the new text is warmed from the top.
        m_typedAt = -1;
        m_viewTimer.start();
        m_warmFrom = 0;
        m_warmed = 0;
        return;
    }
    // The end of the insertion is where the caret sits after typing. For example, typing one
    // letter at position 10 gives 11, and refreshNow then leaves the word ending at 11 alone.
    m_typedAt = position + added;
    // Warming pauses while the user types; refreshNow restarts it. Each edit pushes the refresh
    // back to kTypingPauseMs after the last key.
    m_warmTimer.stop();
    m_editTimer.start();
}

bool SpellUnderline::usable()
{
    // Once loading has failed, no new load is tried until wordsChanged clears the flag.
    if (m_unusable) return false;
    if (m_spell.isLoaded()) return true;
    if (m_text.document()->isEmpty()) return false;   // nothing to check: no need for a dictionary yet
    if (!m_spell.ensureLoaded()) {
        m_unusable = true;   // said once, by the spell check command
        return false;
    }
    return true;
}

void SpellUnderline::refreshNow()
{
    // Both timers are stopped so a refresh pending on the other one does not run a second time.
    m_viewTimer.stop();
    m_editTimer.stop();
    if (!m_on) return;
    if (!usable()) {
        m_text.setOverlay(kLayer, {});
        return;
    }
    QTextDocument *doc = m_text.document();
    const auto [top, bottom] = visibleTextRange(m_text);
    const int caret = m_text.textCursor().position();
    // The word at the caret is spared only while the caret still sits where the last small edit
    // ended and the control has focus. Moving away, or leaving the control, lets it be underlined.
    const bool typing = m_typedAt >= 0 && m_text.hasFocus() && caret == m_typedAt;

    QTextCharFormat look;
    look.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    look.setUnderlineColor(QColor(Qt::red));
    QList<QTextEdit::ExtraSelection> marks;
    // Every block from the one holding the top visible position through the last one starting at
    // or before the bottom.
    for (QTextBlock b = doc->findBlock(top); b.isValid() && b.position() <= bottom; b = b.next()) {
        const QString text = b.text();
        const int base = b.position();
        int from = 0, to = -1;
        if (text.size() > kLongParagraph) {
            // Only the visible span plus 200 characters on each side, widened outward to
            // whitespace. For example, with base 0, top 10000 and bottom 12000, the range starts
            // at 9800 and ends at 12200, then moves to word edges.
            from = std::max(0, top - base - 200);
            to = std::min(int(text.size()), bottom - base + 200);
            while (from > 0 && !blank(text[from - 1])) --from;
            while (to < text.size() && !blank(text[to])) ++to;
        }
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, from, to)) {
            const int at = base + w.start;
            if (typing && at + w.length == caret) continue;   // still being typed
            if (!m_spell.isMisspelled(QStringView(text).mid(w.start, w.length))) continue;
            QTextEdit::ExtraSelection s;
            s.cursor = QTextCursor(doc);
            s.cursor.setPosition(at);
            s.cursor.setPosition(at + w.length, QTextCursor::KeepAnchor);
            s.format = look;
            marks.append(s);
        }
    }
    // The typed-word exception lasts for one refresh only.
    m_typedAt = -1;
    m_text.setOverlay(kLayer, marks);
    // Warming resumes after each refresh while a position is still pending.
    if (m_warmFrom >= 0) m_warmTimer.start();
}

// A few milliseconds at a time through the whole document, so scrolling finds the verdicts ready.
void SpellUnderline::warmSlice()
{
    QTextDocument *doc = m_text.document();
    // The warming ends when the feature is off, nothing is pending, no dictionary is loaded, or
    // the position is past the document.
    if (!m_on || m_warmFrom < 0 || !m_spell.isLoaded() || m_warmFrom >= doc->characterCount()) {
        m_warmTimer.stop();
        m_warmFrom = -1;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTextBlock b = doc->findBlock(m_warmFrom);
    for (; b.isValid(); b = b.next()) {
        const QString text = b.text();
        // Long paragraphs are warmed in pieces from where the last slice stopped.
        const int from = std::max(0, m_warmFrom - b.position());
        // At most kLongParagraph characters per block per slice, extended to the end of a word.
        // For example, a 10000-character paragraph takes three slices.
        const int to = std::min(int(text.size()), from + kLongParagraph);
        int end = to;
        while (end < text.size() && !blank(text[end])) ++end;
        for (const spellwords::Word &w : spellwords::wordsToCheck(text, from, end)) {
            m_spell.isMisspelled(QStringView(text).mid(w.start, w.length));
            ++m_warmed;
        }
        m_warmFrom = b.position() + end;
        if (end < text.size()) break;                 // the rest of this paragraph next time
        // A block's length includes its separator, so this is the next block's first position.
        m_warmFrom = b.position() + b.length();
        // The clock is read only after a whole block, so a slice can overrun kWarmSliceMs by one
        // block's work.
        if (clock.elapsed() >= kWarmSliceMs) break;
    }
    if (!b.isValid() || m_warmed > kWarmWordLimit || m_warmFrom >= doc->characterCount()) {
        m_warmTimer.stop();
        m_warmFrom = -1;
    }
}

std::optional<std::pair<int, int>> SpellUnderline::misspelledAt(int position)
{
    if (!m_on || !usable()) return std::nullopt;
    const QTextBlock b = m_text.document()->findBlock(position);
    if (!b.isValid()) return std::nullopt;
    const QString text = b.text();
    const int rel = position - b.position();
    // Looks at 200 characters on each side of the position, widened to whole words, and returns
    // the first misspelled word holding it. A position right after a word's last letter (rel equal
    // to start plus length) still counts as on that word.
    int from = std::max(0, rel - 200), to = std::min(int(text.size()), rel + 200);
    while (from > 0 && !blank(text[from - 1])) --from;
    while (to < text.size() && !blank(text[to])) ++to;
    for (const spellwords::Word &w : spellwords::wordsToCheck(text, from, to)) {
        if (rel < w.start || rel > w.start + w.length) continue;
        if (m_spell.isMisspelled(QStringView(text).mid(w.start, w.length))) return std::make_pair(b.position() + w.start, w.length);
    }
    return std::nullopt;
}

QList<std::pair<int, int>> SpellUnderline::underlined() const
{
    QList<std::pair<int, int>> out;
    for (const QTextEdit::ExtraSelection &s : m_text.overlay(kLayer))
        out.append({s.cursor.selectionStart(), s.cursor.selectionEnd() - s.cursor.selectionStart()});
    return out;
}
