#pragma once
// Laid-out line numbers for a QTextDocument without walking it on every change.
// Qt's rich-text layout keeps no line numbers, so the index keeps each block's
// line count with running sums (a Fenwick tree) and learns of edits from
// contentsChange: an edit costs the blocks it touched, a query reads only the
// blocks whose count is not known yet. A change of the layout width forgets
// everything; the next query counts again up to the block it needs.

#include <set>
#include <vector>

class QTextBlock;
class QTextDocument;

class LineIndex
{
public:
    explicit LineIndex(const QTextDocument *doc) : m_doc(doc) {}

    // Laid-out lines before the block numbered `block`.
    int linesBefore(int block);
    // Lines of one block (at least 1), laid out first if need be.
    int linesOf(const QTextBlock &block) const;
    // Every line of the document: lays out and counts all of it.
    int total();
    // The block holding laid-out line `line` (0-based) and the line's number inside
    // it, or false when the document has fewer lines.
    bool findLine(int line, int *block, int *local);

    void contentsChanged(int position, int removed, int added);
    void reset() { m_valid = false; }

private:
    void init();
    void set(int block, int count);
    void resolve(int block);
    void markDirty(int first, int last);
    int prefix(int blocks) const;
    void rebuildTree();

    const QTextDocument *m_doc;
    bool m_valid = false;
    double m_width = -1;          // layout width the counts were taken at
    std::vector<int> m_counts;    // per block; 0 while unknown
    std::vector<int> m_tree;      // Fenwick tree over m_counts
    int m_knownUpTo = 0;          // blocks from here on are not counted yet
    std::set<int> m_dirty;        // blocks below m_knownUpTo to count again
};
