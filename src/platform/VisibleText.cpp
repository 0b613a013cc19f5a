#include "platform/VisibleText.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace {

// Cells of a table row stand side by side, so block tops rise only roughly: after
// bisection, neighbours are searched this far for one that still meets the edge.
constexpr int kNeighbours = 64;

struct Probe {
    QTextDocument *doc;
    QAbstractTextDocumentLayout *layout;
    // A block not laid out yet counts as below everything: asking for its place would
    // have Qt lay out the whole document down to it, and Qt lays out from the top, so
    // what is on screen is laid out already.
    QRectF rect(int number) const
    {
        const QTextBlock b = doc->findBlockByNumber(number);
        if (!b.layout() || b.layout()->lineCount() == 0) {
            constexpr qreal below = 1e300;
            return QRectF(0, below, 0, 0);
        }
        return layout->blockBoundingRect(b);
    }
};

// First block reaching below y.
int firstBlockReaching(const Probe &p, qreal y)
{
    int lo = 0, hi = p.doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (p.rect(mid).bottom() <= y) lo = mid + 1;
        else hi = mid;
    }
    for (int i = lo - 1, n = 0; i >= 0 && n < kNeighbours; --i, ++n)
        if (p.rect(i).bottom() > y) lo = i;
    return lo;
}

// Last block starting above y.
int lastBlockStartingBefore(const Probe &p, qreal y)
{
    const int count = p.doc->blockCount();
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (p.rect(mid).top() >= y) hi = mid - 1;
        else lo = mid;
    }
    for (int i = lo + 1, n = 0; i < count && n < kNeighbours; ++i, ++n)
        if (p.rect(i).top() < y) lo = i;
    return lo;
}

// In block b: the start of the first line reaching below y, or the last character of
// the last line starting above y.
int positionInBlock(const Probe &p, const QTextBlock &b, qreal y, bool lineEnd)
{
    const QTextLayout *tl = b.layout();
    const int lines = tl ? tl->lineCount() : 0;
    if (lines == 0) return lineEnd ? b.position() + std::max(0, b.length() - 1) : b.position();
    const qreal origin = p.layout->blockBoundingRect(b).top();
    int lo = 0, hi = lines - 1;
    if (!lineEnd) {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const QTextLine line = tl->lineAt(mid);
            if (origin + line.y() + line.height() <= y) lo = mid + 1;
            else hi = mid;
        }
        return b.position() + tl->lineAt(lo).textStart();
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (origin + tl->lineAt(mid).y() >= y) hi = mid - 1;
        else lo = mid;
    }
    const QTextLine line = tl->lineAt(lo);
    // A wrapped line's end is where the next one starts; its own last character is one before.
    const int end = line.textStart() + line.textLength() - (lo + 1 < lines ? 1 : 0);
    return b.position() + std::max(line.textStart(), end);
}

} // namespace

std::pair<int, int> visibleTextRange(const QTextEdit &view)
{
    QTextDocument *doc = view.document();
    const Probe p{doc, doc->documentLayout()};
    const qreal top = view.verticalScrollBar()->value();
    const qreal bottom = top + view.viewport()->height();
    const QTextBlock first = doc->findBlockByNumber(firstBlockReaching(p, top));
    const QTextBlock last = doc->findBlockByNumber(lastBlockStartingBefore(p, bottom));
    int from = positionInBlock(p, first, top, false);
    int to = positionInBlock(p, last, bottom, true);
    if (to < from) std::swap(from, to);
    return {from, to};
}
