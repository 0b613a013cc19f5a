/*
 * Keeps the format ranges that a list of providers compute for each paragraph of a QTextEdit's
 * document, and draws them through each paragraph's layout. The ranges of a paragraph are stored
 * in BlockLooks with the generation they were made in; refresh bumps m_generation so that every
 * stored look goes stale at once, and decorateVisible redoes only paragraphs on screen.
 * contentsChange drives incremental work: an edit inside one paragraph rescans only the words
 * around it, larger changes redo whole paragraphs up to a character budget and leave the rest for
 * when they show. Scrolls, viewport resizes and shows, and layout size changes call
 * decorateVisible. linkRunsIn finds web and mail addresses in a paragraph.
 */
#include "platform/TextDecorations.h"
#include "platform/VisibleText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

using Ranges = QList<QTextLayout::FormatRange>;

// A paragraph's looks as the providers gave them, kept so that an edit only
// rescans the words around it. Nothing else in the program keeps block data.
struct BlockLooks : QTextBlockUserData {
    // Equal to m_generation when the looks are current; zero marks a paragraph that must be redone
    // before use.
    quint32 generation = 0;
    // One list per provider, in m_providers order; decorateEdit refuses looks whose count no
    // longer matches.
    std::vector<Ranges> perProvider;
};

BlockLooks *looksOf(const QTextBlock &b)
{
    // Null both when the block has no user data and when it holds some other type.
    return dynamic_cast<BlockLooks *>(b.userData());
}

// Past this many characters, the paragraphs a single change brought are
// decorated as they come on screen rather than at once (a large paste).
constexpr int kEagerChars = 20000;

} // namespace

TextDecorations::TextDecorations(QTextEdit *view)
    : QObject(view)
    , m_view(view)
{
    // A zero single shot folds several triggers in one event-loop pass into one decorateVisible,
    // run after the pending layout work.
    m_viewTimer.setSingleShot(true);
    m_viewTimer.setInterval(0);
    connect(&m_viewTimer, &QTimer::timeout, this, &TextDecorations::decorateVisible);
    // A scroll decorates at once, so the new lines are drawn with their looks.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TextDecorations::decorateVisible);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TextDecorations::decorateVisible);
    view->viewport()->installEventFilter(this);
}

bool TextDecorations::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_viewTimer.start();
    return QObject::eventFilter(watched, event);
}

int TextDecorations::addProvider(const Provider &provider)
{
    // A new provider starts enabled; its id is its index, and nothing here removes providers, so
    // ids stay valid.
    m_providers.push_back({provider, true});
    refresh();
    return int(m_providers.size()) - 1;
}

void TextDecorations::setProviderEnabled(int id, bool on)
{
    // An unknown id or an unchanged state does nothing, sparing a refresh.
    if (id < 0 || id >= int(m_providers.size()) || m_providers[size_t(id)].enabled == on) return;
    m_providers[size_t(id)].enabled = on;
    refresh();
}

bool TextDecorations::providerEnabled(int id) const
{
    return id >= 0 && id < int(m_providers.size()) && m_providers[size_t(id)].enabled;
}

void TextDecorations::detach()
{
    // Only pauses updates: stored looks and connections stay, and attach resumes.
    m_detached = true;
}

void TextDecorations::attach(QTextDocument *doc)
{
    // Connections are remade only for a different document; attaching the same one again just
    // resumes and refreshes.
    if (doc != m_doc) {
        if (m_doc) {
            disconnect(m_doc, nullptr, this, nullptr);
            if (QAbstractTextDocumentLayout *l = m_doc->documentLayout()) disconnect(l, nullptr, this, nullptr);
        }
        m_doc = doc;
        if (doc) {
            connect(doc, &QTextDocument::contentsChange, this, &TextDecorations::contentsChanged);
            // Lines laid out later, a zoom: other paragraphs may come on screen.
            connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, &m_viewTimer,
                    qOverload<>(&QTimer::start));
        }
    }
    m_detached = false;
    if (!doc) return;
    // The baseline lets contentsChanged tell an edit inside one paragraph from splits and joins.
    m_blockCount = doc->blockCount();
    refresh();
    m_viewTimer.start(); // again once the view has settled on the new content
}

void TextDecorations::refresh()
{
    // Bumping the generation makes every stored look stale without walking the document.
    ++m_generation;
    decorateVisible();
}

void TextDecorations::refreshBlock(const QTextBlock &block)
{
    if (!m_detached && m_doc && block.isValid() && block.document() == m_doc) decorateWhole(block);
}

bool TextDecorations::isDecorated(const QTextBlock &block) const
{
    const BlockLooks *d = looksOf(block);
    return d && d->generation == m_generation;
}

void TextDecorations::decorateVisible()
{
    // The view may already show another document; nothing is drawn then.
    if (m_detached || !m_doc || m_view->document() != m_doc) return;
    const auto [top, bottom] = visibleTextRange(*m_view);
    for (QTextBlock b = m_doc->findBlock(top); b.isValid(); b = b.next()) {
        if (!isDecorated(b)) decorateWhole(b);
        // The paragraph reaching past the bottom is decorated before the loop stops, so a partly
        // shown last line gets its looks.
        if (b.position() + b.length() > bottom) break;
    }
}

void TextDecorations::scan(QStringView text, int from, int to, std::vector<Ranges> &out) const
{
    // Disabled providers keep an empty list, so indexes stay aligned and their old looks vanish
    // when applied.
    out.assign(m_providers.size(), {});
    for (size_t i = 0; i < m_providers.size(); ++i) {
        if (!m_providers[i].enabled) continue;
        m_providers[i].provider(text, from, to, out[i]);
        // The tag lets apply tell its own ranges from other layout formats when replacing them.
        for (QTextLayout::FormatRange &r : out[i]) r.format.setProperty(kDecorationProperty, true);
    }
}

void TextDecorations::decorateWhole(const QTextBlock &block)
{
    const QString text = block.text();
    std::vector<Ranges> looks;
    scan(text, 0, int(text.size()), looks);
    apply(block, looks);
}

// An edit inside one paragraph: the looks before and after it are shifted, and
// only the words from the blank before the change to the blank after it (wider
// if a look crossed the change) are looked at again.
bool TextDecorations::decorateEdit(const QTextBlock &block, int at, int removed, int added)
{
    BlockLooks *d = looksOf(block);
    // False when there are no current looks to shift, or the provider count changed; the caller
    // then redoes the whole paragraph.
    if (!d || d->generation != m_generation || d->perProvider.size() != m_providers.size()) return false;
    const QString text = block.text();
    const int n = int(text.size());
    const int delta = added - removed;
    // Typing "x" at 4 in "the cat sat" gives "the xcat sat", n 12, from 4, to 5; the "cat" range
    // (4, 3) starts at the change, so it shifts to 5. Widening to blanks gives [4, 8), the
    // removeIf drops the shifted range, and "xcat" is scanned afresh.
    int from = std::clamp(at, 0, n);
    int to = std::clamp(at + added, 0, n);
    std::vector<Ranges> looks = d->perProvider;
    for (Ranges &list : looks) {
        for (QTextLayout::FormatRange &r : list) {
            const int end = r.start + r.length;
            // Ranges ending before the change stay; those starting after the removed text move by
            // delta.
            if (end <= at) continue;
            if (r.start >= at + removed) {
                r.start += delta;
                continue;
            }
            // Crossed the change: its words are looked at again whole.
            from = std::min(from, std::max(0, r.start));
            // A crossing range ending beyond the removed text keeps its shifted end; one ending
            // inside it is cut at the end of the inserted text.
            to = std::max(to, std::min(n, end > at + removed ? end + delta : at + added));
        }
    }
    while (from > 0 && !endsLink(text[from - 1])) --from;
    while (to < n && !endsLink(text[to])) ++to;

    std::vector<Ranges> fresh;
    // Providers get the whole paragraph as context but report only for [from, to).
    scan(text, from, to, fresh);
    for (size_t i = 0; i < looks.size(); ++i) {
        Ranges &list = looks[i];
        // Removes the old ranges over the rescanned stretch and any that the shift pushed outside
        // the paragraph.
        list.removeIf([&](const QTextLayout::FormatRange &r) {
            return (r.start < to && r.start + r.length > from) || r.start + r.length > n || r.start < 0;
        });
        if (fresh[i].isEmpty()) continue;
        // The fresh ranges go before the first kept range starting at or after from, so a list
        // stays in start order when the provider's ranges are.
        const qsizetype at = std::lower_bound(list.cbegin(), list.cend(), from,
                                              [](const QTextLayout::FormatRange &r, int p) { return r.start < p; })
                             - list.cbegin();
        list.insert(at, fresh[i].size(), QTextLayout::FormatRange());
        std::copy(fresh[i].cbegin(), fresh[i].cend(), list.begin() + at);
    }
    apply(block, looks);
    return true;
}

void TextDecorations::apply(const QTextBlock &block, const std::vector<Ranges> &looks)
{
    BlockLooks *d = looksOf(block);
    if (!d) {
        d = new BlockLooks;
        // The document owns the data from here on; the copy is needed because setUserData is not
        // const.
        QTextBlock(block).setUserData(d);
    }
    d->generation = m_generation;
    d->perProvider = looks;

    QTextLayout *layout = block.layout();
    // The looks are stored even without a layout, so a later edit can still shift them.
    if (!layout) return;
    const Ranges old = layout->formats();
    Ranges formats;
    for (const QTextLayout::FormatRange &r : old)
        if (!r.format.hasProperty(kDecorationProperty)) formats << r; // an input method's, say
    for (const Ranges &list : looks) formats += list;
    // An unchanged result skips the relayout and repaint that markContentsDirty asks for.
    if (formats == old) return;
    layout->setFormats(formats);
    m_doc->markContentsDirty(block.position(), block.length());
}

void TextDecorations::contentsChanged(int position, int removed, int added)
{
    if (m_detached || !m_doc) return;
    const int blocksBefore = m_blockCount;
    m_blockCount = m_doc->blockCount();
    const QTextBlock first = m_doc->findBlock(position);
    if (!first.isValid()) return;
    // Past the document's end, the last paragraph stands in.
    QTextBlock last = m_doc->findBlock(position + added);
    if (!last.isValid()) last = m_doc->lastBlock();
    // One paragraph and an unchanged block count: an edit inside that paragraph.
    if (first == last && blocksBefore == m_blockCount) {
        // Typing and the like: the words around the change only.
        if (!decorateEdit(first, position - first.position(), removed, added)) decorateWhole(first);
        return;
    }
    // Paragraphs split, joined or brought in: the ends of the change now, the
    // paragraphs between them too unless there are many, then as they show.
    int budget = kEagerChars;
    bool deferred = false;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        // The first and last are always redone, and those between only while the budget lasts:
        // pasting 100 paragraphs of 500 characters redoes about 40 at once and leaves the rest.
        if (b == first || b == last || budget > 0) {
            budget -= b.length();
            decorateWhole(b);
        } else {
            // Stale and with its old formats cleared, so looks made for earlier text are not drawn
            // over the new text.
            if (BlockLooks *d = looksOf(b)) d->generation = 0;
            if (QTextLayout *l = b.layout(); l && !l->formats().isEmpty()) l->clearFormats();
            deferred = true;
        }
        if (b == last) break;
    }
    // Deferred paragraphs are decorated once they come on screen.
    if (deferred) m_viewTimer.start();
}

bool endsLink(QChar c)
{
    // A no-break space ends an address as well.
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar::Nbsp;
}

QList<TextRun> linkRunsIn(QStringView paragraph, int from, int to)
{
    static const QLatin1String prefixes[] = {QLatin1String("http://"), QLatin1String("https://"),
                                             QLatin1String("ftp://"), QLatin1String("mailto:"),
                                             QLatin1String("www.")};
    QList<TextRun> runs;
    const int n = int(paragraph.size());
    if (to < 0 || to > n) to = n;
    const QChar *s = paragraph.data();
    for (int i = std::max(0, from); i < to; ++i) {
        const QChar c = s[i].toLower();
        // A quick test on the first letter of each prefix before comparing.
        if (c != u'h' && c != u'f' && c != u'm' && c != u'w') continue;
        if (i > 0 && (s[i - 1].isLetterOrNumber() || s[i - 1] == u'_')) continue;
        QLatin1String hit;
        for (const QLatin1String &p : prefixes) {
            // At least one character must follow the prefix.
            if (n - i > p.size() && paragraph.mid(i, p.size()).compare(p, Qt::CaseInsensitive) == 0) {
                hit = p;
                break;
            }
        }
        if (hit.isEmpty()) continue;
        int end = i;
        while (end < n && !endsLink(s[end])) ++end;
        int last = end;
        while (last > i && QStringView(u".,;:!?)'\"").contains(s[last - 1])) --last;
        if (last - i > hit.size()) runs.append({i, last - i});
        // Resumes after the run; the loop's increment then steps past the blank that ended it.
        i = end;
    }
    return runs;
}
