#include "platform/LineIndex.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace {

// The outermost frame below the root that holds `position`, or null in the root's own flow.
// Text in a table can change its column widths, so all of its cells' lines go with it.
const QTextFrame *outerFrameAt(const QTextDocument *doc, int position)
{
    QTextCursor c(const_cast<QTextDocument *>(doc));
    c.setPosition(std::clamp(position, 0, std::max(0, doc->characterCount() - 1)));
    const QTextFrame *root = doc->rootFrame();
    const QTextFrame *f = c.currentFrame();
    if (!f || f == root) return nullptr;
    while (f->parentFrame() && f->parentFrame() != root) f = f->parentFrame();
    return f;
}

} // namespace

int LineIndex::linesOf(const QTextBlock &block) const
{
    if (!block.isValid()) return 1;
    // The layout works lazily; asking for a block's rectangle lays it out, and every block before it.
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        m_doc->documentLayout()->blockBoundingRect(block);
        layout = block.layout();
    }
    return std::max(1, layout ? layout->lineCount() : 1);
}

void LineIndex::init()
{
    const int n = m_doc->blockCount();
    m_counts.assign(size_t(n), 0);
    m_tree.assign(size_t(n) + 1, 0);
    m_dirty.clear();
    m_knownUpTo = 0;
    m_width = m_doc->pageSize().width();
    m_valid = true;
}

int LineIndex::prefix(int blocks) const
{
    int sum = 0;
    for (int i = std::min<int>(blocks, int(m_counts.size())); i > 0; i -= i & -i) sum += m_tree[size_t(i)];
    return sum;
}

void LineIndex::set(int block, int count)
{
    const int diff = count - m_counts[size_t(block)];
    if (diff == 0) return;
    m_counts[size_t(block)] = count;
    for (size_t i = size_t(block) + 1; i < m_tree.size(); i += i & (~i + 1)) m_tree[i] += diff;
}

void LineIndex::rebuildTree()
{
    // Linear build: each node takes its own count, then passes its sum to its parent.
    const size_t n = m_counts.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_counts[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n) m_tree[parent] += m_tree[i];
    }
}

void LineIndex::resolve(int block)
{
    set(block, linesOf(m_doc->findBlockByNumber(block)));
}

int LineIndex::linesBefore(int block)
{
    if (m_valid && m_doc->pageSize().width() != m_width) m_valid = false;
    if (!m_valid) init();
    block = std::clamp(block, 0, int(m_counts.size()));
    if (m_knownUpTo < block) {
        // Counted once after a load or a new width; edits later only touch their own blocks.
        QTextBlock b = m_doc->findBlockByNumber(m_knownUpTo);
        for (; m_knownUpTo < block && b.isValid(); ++m_knownUpTo, b = b.next()) {
            m_dirty.erase(m_knownUpTo);
            set(m_knownUpTo, linesOf(b));
        }
    }
    for (auto it = m_dirty.begin(); it != m_dirty.end() && *it < block;) {
        resolve(*it);
        it = m_dirty.erase(it);
    }
    return prefix(block);
}

int LineIndex::total()
{
    return linesBefore(m_doc->blockCount());
}

bool LineIndex::findLine(int line, int *block, int *local)
{
    const int all = total();
    if (line < 0 || line >= all) return false;
    // Fenwick descent: the last block whose running sum stays at or below `line`.
    int pos = 0, rest = line;
    int step = 1;
    while (step * 2 <= int(m_counts.size())) step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step <= int(m_counts.size()) && m_tree[size_t(pos + step)] <= rest) {
            pos += step;
            rest -= m_tree[size_t(pos)];
        }
    }
    *block = pos;
    *local = rest;
    return true;
}

void LineIndex::markDirty(int first, int last)
{
    for (int b = first; b <= last && b < m_knownUpTo; ++b) {
        set(b, 0);
        m_dirty.insert(b);
    }
}

void LineIndex::contentsChanged(int position, int /*removed*/, int added)
{
    if (!m_valid) return;
    const int oldCount = int(m_counts.size());
    const int newCount = m_doc->blockCount();
    const int delta = newCount - oldCount;
    const int last = std::max(0, m_doc->characterCount() - 1);
    int first = m_doc->findBlock(std::min(position, last)).blockNumber();
    int lastNew = m_doc->findBlock(std::min(position + added, last)).blockNumber();
    if (first < 0 || lastNew < first || lastNew - delta < first || lastNew - delta >= oldCount) {
        m_valid = false;
        return;
    }
    if (delta != 0) {
        const int lastOld = lastNew - delta;
        m_counts.erase(m_counts.begin() + first, m_counts.begin() + lastOld + 1);
        m_counts.insert(m_counts.begin() + first, size_t(lastNew - first + 1), 0);
        rebuildTree();
        std::set<int> moved;
        for (int b : m_dirty) {
            if (b < first) moved.insert(b);
            else if (b > lastOld) moved.insert(b + delta);
        }
        m_dirty.swap(moved);
        if (m_knownUpTo > lastOld) m_knownUpTo += delta;
        else m_knownUpTo = std::min(m_knownUpTo, first);
    }
    // An edit in a table can move every cell of it.
    for (int pos : {position, position + added}) {
        if (const QTextFrame *f = outerFrameAt(m_doc, std::min(pos, last))) {
            first = std::min(first, m_doc->findBlock(f->firstPosition()).blockNumber());
            lastNew = std::max(lastNew, m_doc->findBlock(std::min(f->lastPosition(), last)).blockNumber());
        }
    }
    markDirty(first, lastNew);
}
