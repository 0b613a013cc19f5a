#include "search/FindScan.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVarLengthArray>

#include <algorithm>

namespace findscan {

QString shownText(const QTextBlock &block)
{
    QString t = block.text();
    if (t.contains(QChar::LineSeparator))
        t.replace(QChar::LineSeparator, QChar(0x0b));
    return t;
}

int interfaceStart(const QTextBlock &block)
{
    // Every block before this one ends in a separator that counts twice.
    return block.position() + block.blockNumber();
}

bool sameContainer(const QTextBlock &a, const QTextBlock &b)
{
    const QTextFrame *fa = QTextCursor(a).currentFrame();
    const QTextFrame *fb = QTextCursor(b).currentFrame();
    if (fa != fb)
        return false;
    if (auto *table = qobject_cast<const QTextTable *>(fa))
        return table->cellAt(a.position()) == table->cellAt(b.position());
    return true;
}

// One block's text, followed for a find text with line breaks by as many later
// blocks (joined by CR LF) as a match starting in the block can reach.
struct Scanner::Window {
    struct Segment {
        QTextBlock block;
        int offset;      // where the block's text starts in `text`
        int textLength;  // its length; the CR LF join follows
    };
    QString text;
    QVarLengthArray<Segment, 4> segments;
    int start = 0;           // interface position of text[0]
    int own = 0;             // matches starting in [0, own) belong to this block
    bool first = false;      // the document's first block
    bool reachesEnd = false; // nothing follows the last segment

    QChar charAt(int i) const
    {
        if (i < 0) return first ? QChar(u' ') : QChar(u'\n');
        if (i >= text.size()) return reachesEnd ? QChar(u' ') : QChar(u'\r');
        return text.at(i);
    }
    const Segment &segmentOf(int i) const
    {
        int k = int(segments.size()) - 1;
        while (k > 0 && segments[k].offset > i) --k;
        return segments[k];
    }
    // A place between characters as a Qt position; inside a CR LF join it is the paragraph's end.
    int qtPosition(int i) const
    {
        const Segment &s = segmentOf(i);
        return s.block.position() + std::min(i - s.offset, s.textLength);
    }
};

Scanner::Scanner(const QTextDocument *doc, const QString &needle, Qt::CaseSensitivity cs)
    : m_doc(doc)
    , m_needle(needle)
    , m_cs(cs)
    , m_multiLine(needle.contains(QLatin1Char('\r')) || needle.contains(QLatin1Char('\n')))
{
}

QTextBlock Scanner::blockAt(int pos) const
{
    int lo = 0, hi = m_doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m_doc->findBlockByNumber(mid).position() + mid <= pos) lo = mid; else hi = mid - 1;
    }
    return m_doc->findBlockByNumber(lo);
}

Scanner::Window Scanner::window(const QTextBlock &block) const
{
    Window w;
    w.text = shownText(block);
    w.segments.append({block, 0, int(w.text.size())});
    w.start = interfaceStart(block);
    w.own = int(w.text.size()) + (block.next().isValid() ? 2 : 0);
    w.first = !block.previous().isValid();
    QTextBlock last = block;
    if (m_multiLine) {
        while (last.next().isValid() && w.text.size() < w.own + m_needle.size()) {
            last = last.next();
            w.text += QLatin1String("\r\n");
            const QString t = shownText(last);
            w.segments.append({last, int(w.text.size()), int(t.size())});
            w.text += t;
        }
    }
    w.reachesEnd = !last.next().isValid();
    return w;
}

bool Scanner::occurrenceAt(const Window &w, int index, Occurrence *out) const
{
    const int end = index + int(m_needle.size());
    // A match never runs over the edge of a table cell or of a table.
    for (qsizetype k = 0; k + 1 < w.segments.size(); ++k) {
        const int joinStart = w.segments[k].offset + w.segments[k].textLength;
        const int joinEnd = w.segments[k + 1].offset;
        if (index < joinEnd && end > joinStart && !sameContainer(w.segments[k].block, w.segments[k + 1].block))
            return false;
    }
    out->start = w.start + index;
    out->qtStart = w.qtPosition(index);
    out->qtEnd = w.qtPosition(end);
    out->before = w.charAt(index - 1);
    out->after = w.charAt(end);
    return true;
}

void Scanner::forward(int from, const std::function<int(const Occurrence &)> &visit) const
{
    int pos = std::max(from, 0);
    QTextBlock b = blockAt(pos);
    while (b.isValid()) {
        const Window w = window(b);
        int local = pos - w.start;
        while (local < w.own) {
            const int idx = int(w.text.indexOf(m_needle, local, m_cs));
            if (idx < 0 || idx >= w.own)
                break;
            Occurrence o;
            if (!occurrenceAt(w, idx, &o)) {
                local = idx + 1;
                continue;
            }
            const int next = visit(o);
            if (next < 0)
                return;
            pos = next;
            local = pos - w.start;
        }
        // On to the block that holds pos, which a match over line breaks may have passed.
        int start = w.start + w.own;
        b = b.next();
        while (b.isValid() && b.next().isValid() && start + b.length() + 1 <= pos) {
            start += b.length() + 1;
            b = b.next();
        }
        pos = std::max(pos, start);
    }
}

void Scanner::backward(int lastEnd, const std::function<int(const Occurrence &)> &visit) const
{
    const int n = int(m_needle.size());
    int startMax = lastEnd - n;
    if (startMax < 0)
        return;
    QTextBlock b = blockAt(startMax);
    while (b.isValid()) {
        const Window w = window(b);
        int local = std::min(startMax - w.start, w.own - 1);
        while (true) {
            // lastIndexOf does not take a start past the last place a match fits.
            local = std::min<int>(local, int(w.text.size()) - n);
            if (local < 0)
                break;
            const int idx = int(w.text.lastIndexOf(m_needle, local, m_cs));
            if (idx < 0)
                break;
            Occurrence o;
            if (!occurrenceAt(w, idx, &o)) {
                local = idx - 1;
                continue;
            }
            const int next = visit(o);
            if (next < 0)
                return;
            startMax = next - n;
            if (startMax < 0)
                return;
            local = startMax - w.start;
        }
        if (startMax >= w.start) startMax = w.start - 1;
        if (startMax < 0)
            return;
        const QTextBlock previous = b.previous();
        b = previous.isValid() && interfaceStart(previous) <= startMax ? previous : blockAt(startMax);
    }
}

} // namespace findscan
