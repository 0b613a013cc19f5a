// Tables: the rows read are laid on a grid of columns (cells spanning several
// where rows cut it differently, merged cells joined), then put into a
// QTextTable, or into plain text exactly as the QTextTable would give it.

#include "rtf/RtfDocBuilder.h"

#include <QTextBlock>
#include <QTextTable>

#include <algorithm>

namespace rtf::detail {

namespace {

// One cell laid on the grid; contents starts with the cell's own buffer and then gathers the
// buffers of cells merged into it.
struct Placed {
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    const CellDef *def = nullptr;
    std::vector<CellBuf *> contents;
    bool dropped = false; // its place was taken: the content went to the cell there
};

// rows holds only the rows that have cells; owner is row-major, rows.size() by cols.
struct Layout {
    std::vector<RowBuf *> rows;
    int cols = 0;
    int tableLeft = 0;
    std::vector<int> grid; // right edges of the columns, twips; empty when too many
    std::vector<Placed> placed;
    std::vector<int> owner; // rows * cols: index into placed, -1 for an empty cell
};

// Stands in for cells beyond a row's definitions; being static, pointers to it stay valid after
// layOut returns.
const CellDef kNoDef;
constexpr int kTolerance = 10; // twips; writers round cell edges differently

// Lays the rows on one grid of column edges and records where each cell goes. Every distinct right
// edge (within kTolerance) becomes a column, and each cell covers the columns between its left and
// right edges. Merges are then resolved, and the grid is claimed in reading order.
Layout layOut(TableBuf &t)
{
    Layout l;
    for (RowBuf &r : t.rows)
        if (!r.cells.empty())
            l.rows.push_back(&r);
    if (l.rows.empty())
        return l;

    std::vector<std::vector<int>> edges(l.rows.size());
    l.tableLeft = l.rows.front()->def.left;
    std::vector<int> bounds;
    int maxCells = 0;
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
        RowBuf &row = *l.rows[r];
        // A row has as many cells as it read or defined, whichever is more, capped at 63; the
        // resize gives every defined cell a buffer.
        const std::size_t n = std::min<std::size_t>(std::max(row.cells.size(), row.def.cells.size()),
                                                    kMaxTableColumns);
        row.cells.resize(n);
        maxCells = std::max(maxCells, int(n));
        l.tableLeft = std::min(l.tableLeft, row.def.left);
        int prev = row.def.left;
        for (std::size_t i = 0; i < n; ++i) {
            // A cell without a definition is 1440 twips (one inch) wider than the one before it.
            int e = i < row.def.cells.size() ? row.def.cells[i].right : prev + 1440;
            // Edges are forced to rise by at least kTolerance, so no cell has zero or negative
            // width.
            e = std::max(e, prev + kTolerance);
            edges[r].push_back(e);
            bounds.push_back(e);
            prev = e;
        }
    }
    std::sort(bounds.begin(), bounds.end());
    // Edges closer than kTolerance to the last kept edge merge into it: 1440, 1449, 1458, 2880
    // give the grid 1440, 1458, 2880.
    for (int b : bounds)
        if (l.grid.empty() || b - l.grid.back() >= kTolerance)
            l.grid.push_back(b);
    if (int(l.grid.size()) > kMaxTableColumns)
        l.grid.clear(); // too ragged: one column per cell
    l.cols = l.grid.empty() ? maxCells : int(l.grid.size());
    // Index of the first grid edge at or right of edge - 9, the column whose right edge matches:
    // with grid {1440, 2880}, colOf(1445) is 0 and colOf(2875) is 1; clamped to the last column.
    auto colOf = [&](int edge) {
        auto it = std::lower_bound(l.grid.begin(), l.grid.end(), edge - kTolerance + 1);
        return std::min(int(it - l.grid.begin()), l.cols - 1);
    };

    // Cells on the grid; merged cells hand their content to the cell they join.
    std::vector<Placed> &placed = l.placed;
    std::vector<int> vAnchor(std::size_t(l.cols), -1);
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
        RowBuf &row = *l.rows[r];
        const int rowStart = int(placed.size());
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const CellDef &def = i < row.def.cells.size() ? row.def.cells[i] : kNoDef;
            int start = std::min(int(i), l.cols - 1), span = 1;
            if (!l.grid.empty()) {
                // Example with grid {1440, 2880, 4320} and row edges {1440, 4320}: the second cell
                // starts at colOf(1440) + 1 = 1 and spans colOf(4320) - 1 + 1 = 2 columns.
                start = i == 0 ? 0 : std::min(colOf(edges[r][i - 1]) + 1, l.cols - 1);
                span = std::max(1, colOf(edges[r][i]) - start + 1);
            }
            // With hmerge 2 the cell widens the previous cell of the same row to its own right
            // edge and hands it its content; rowStart keeps it from joining a cell of the row
            // above.
            if (def.hmerge == 2 && int(placed.size()) > rowStart) {
                Placed &prev = placed.back();
                prev.colSpan = std::max(prev.colSpan, start + span - prev.col);
                prev.contents.push_back(&row.cells[i]);
                continue;
            }
            // With vmerge 2 the cell joins the anchor in its start column only when the spans
            // match and the anchor ends right above this row; otherwise it is placed as a cell of
            // its own.
            if (def.vmerge == 2 && vAnchor[std::size_t(start)] >= 0) {
                Placed &anchor = placed[std::size_t(vAnchor[std::size_t(start)])];
                if (anchor.colSpan == span && anchor.row + anchor.rowSpan == int(r)) {
                    anchor.rowSpan++;
                    anchor.contents.push_back(&row.cells[i]);
                    continue;
                }
            }
            Placed p;
            p.row = int(r);
            p.col = start;
            p.colSpan = span;
            p.def = &def;
            p.contents.push_back(&row.cells[i]);
            placed.push_back(p);
            // Only a cell with vmerge 1 becomes an anchor; any other cell starting in this column
            // clears it.
            vAnchor[std::size_t(start)] = def.vmerge == 1 ? int(placed.size()) - 1 : -1;
        }
    }

    // Claim the grid in order; a cell whose place is taken joins the cell there,
    // a span that would overlap another shrinks to one cell.
    const int rows = int(l.rows.size());
    l.owner.assign(std::size_t(rows) * std::size_t(l.cols), -1);
    auto at = [&](int r, int c) -> int & { return l.owner[std::size_t(r) * std::size_t(l.cols) + std::size_t(c)]; };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        Placed &p = placed[i];
        // Spans are clamped to the grid so the claim loops stay inside owner.
        p.colSpan = std::min(p.colSpan, l.cols - p.col);
        p.rowSpan = std::min(p.rowSpan, rows - p.row);
        // Two cells starting on the same slot: the later one's content goes to the earlier, and it
        // is marked dropped so emitters skip it.
        if (at(p.row, p.col) >= 0) {
            Placed &there = placed[std::size_t(at(p.row, p.col))];
            there.contents.insert(there.contents.end(), p.contents.begin(), p.contents.end());
            p.dropped = true;
            continue;
        }
        bool free = true;
        for (int r = p.row; r < p.row + p.rowSpan && free; ++r)
            for (int c = p.col; c < p.col + p.colSpan && free; ++c)
                free = at(r, c) < 0;
        // A span that would cover a slot already claimed falls back to one slot, which the check
        // above has shown to be free.
        if (!free)
            p.rowSpan = p.colSpan = 1;
        for (int r = p.row; r < p.row + p.rowSpan; ++r)
            for (int c = p.col; c < p.col + p.colSpan; ++c)
                at(r, c) = int(i);
    }
    return l;
}

// A merged-away cell that holds only an empty paragraph adds nothing.
bool addsNothing(const CellBuf &c)
{
    // True only for exactly one item that is an empty Para.
    return c.items.size() == 1 && std::holds_alternative<Para>(c.items.front())
        && std::get<Para>(c.items.front()).empty();
}

// Every border is drawn solid.
QTextFrameFormat::BorderStyle borderStyle() { return QTextFrameFormat::BorderStyle_Solid; }

// Word draws its thinnest lines (a half point is 10 twips) one pixel wide.
qreal borderPx(int twips) { return twips > 0 ? std::max<qreal>(1.0, twipsToPx(twips)) : 0.0; }

} // namespace

// Colour index 0, an index outside the table or an invalid colour all give black.
QBrush DocBuilder::borderBrush(const BorderSide &side) const
{
    if (m_colors && side.color > 0 && side.color < int(m_colors->size())
        && (*m_colors)[std::size_t(side.color)].isValid())
        return QBrush((*m_colors)[std::size_t(side.color)]);
    return QBrush(Qt::black);
}

void DocBuilder::emitTable(QTextCursor &cursor, TableBuf &t, int &slot)
{
    // Builds the QTextTable from layOut's grid: one table format, then one merge, cell format and
    // content pass per placed cell, and finally leaves the cursor after the table.
    Layout l = layOut(t);
    if (l.rows.empty())
        return;

    const RowDef &first = l.rows.front()->def;
    QTextTableFormat tf;
    // Most tables draw every cell side alike: then the table's border says it
    // once and the cells need no formats of their own.
    bool anyBorder = false, uniform = true;
    // placed is never empty here, since the first cell of the first row always starts its own
    // entry. uniform means every side of every placed cell, dropped ones included, matches this
    // side's width and colour.
    const BorderSide &firstSide = l.placed.front().def->borders[0];
    for (const Placed &p : l.placed) {
        for (const BorderSide &b : p.def->borders) {
            anyBorder = anyBorder || b.width > 0;
            uniform = uniform && b.width == firstSide.width && b.color == firstSide.color;
        }
    }
    const bool cellBorders = anyBorder && !uniform;
    tf.setBorderCollapse(true);
    // A uniform table uses the shared width; a mixed one gets a 1 px table border and per-cell
    // borders below.
    tf.setBorder(anyBorder ? (uniform ? borderPx(firstSide.width) : 1) : 0);
    tf.setBorderStyle(borderStyle());
    if (anyBorder && uniform)
        tf.setBorderBrush(borderBrush(firstSide));
    tf.setCellSpacing(0);
    // Cell padding comes from the first row's gap, clamped to 0..1440 twips.
    tf.setCellPadding(twipsToPx(std::clamp(first.gap, 0, 1440)));
    if (first.align == quint8(Align::Center))
        tf.setAlignment(Qt::AlignHCenter);
    else if (first.align == quint8(Align::Right))
        tf.setAlignment(Qt::AlignRight);
    else if (l.tableLeft > 0)
        tf.setLeftMargin(twipsToPx(l.tableLeft));
    // Column widths are the gaps between grid edges, the first measured from tableLeft; each is at
    // least 1 twip.
    if (!l.grid.empty()) {
        QList<QTextLength> widths;
        int prev = l.tableLeft;
        for (int g : l.grid) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(std::max(g - prev, 1))));
            prev = g;
        }
        tf.setColumnWidthConstraints(widths);
    }
    int headerRows = 0;
    while (headerRows < int(l.rows.size()) && l.rows[std::size_t(headerRows)]->def.header)
        ++headerRows;
    // Set only when some rows follow the header rows; a table made only of header rows gets no
    // header count.
    if (headerRows > 0 && headerRows < int(l.rows.size()))
        tf.setHeaderRowCount(headerRows);

    QTextTable *table = cursor.insertTable(int(l.rows.size()), l.cols, tf);
    for (const Placed &p : l.placed) {
        if (p.dropped)
            continue;
        if (p.rowSpan > 1 || p.colSpan > 1)
            table->mergeCells(p.row, p.col, p.rowSpan, p.colSpan);
        QTextTableCell cell = table->cellAt(p.row, p.col);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        bool changed = false;
        if (p.def->shading > 0 && m_colors && p.def->shading < int(m_colors->size())
            && (*m_colors)[std::size_t(p.def->shading)].isValid()) {
            cf.setBackground((*m_colors)[std::size_t(p.def->shading)]);
            changed = true;
        }
        if (p.def->valign == 1 || p.def->valign == 2) {
            cf.setVerticalAlignment(p.def->valign == 1 ? QTextCharFormat::AlignMiddle : QTextCharFormat::AlignBottom);
            changed = true;
        }
        if (cellBorders) {
            const BorderSide *b = p.def->borders;
            cf.setTopBorder(borderPx(b[0].width));
            cf.setLeftBorder(borderPx(b[1].width));
            cf.setBottomBorder(borderPx(b[2].width));
            cf.setRightBorder(borderPx(b[3].width));
            cf.setTopBorderStyle(borderStyle());
            cf.setLeftBorderStyle(borderStyle());
            cf.setBottomBorderStyle(borderStyle());
            cf.setRightBorderStyle(borderStyle());
            cf.setTopBorderBrush(borderBrush(b[0]));
            cf.setLeftBorderBrush(borderBrush(b[1]));
            cf.setBottomBorderBrush(borderBrush(b[2]));
            cf.setRightBorderBrush(borderBrush(b[3]));
            changed = true;
        }
        if (changed)
            cell.setFormat(cf);

        QTextCursor cc = cell.firstCursorPosition();
        // FreshCell lets the first item use the empty block every new cell already has.
        int cellSlot = FreshCell;
        for (CellBuf *content : p.contents) {
            // The cell's own content is always emitted; merged-in buffers holding only an empty
            // paragraph are skipped.
            if (content != p.contents.front() && addsNothing(*content))
                continue;
            for (Item &item : content->items)
                emitItem(cc, item, cellSlot);
        }
    }
    // lastCursorPosition is inside the last cell; NextBlock moves to the block after the table,
    // and a length of 1 (just the block end) means it is empty and can take the next paragraph.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    slot = cursor.block().length() <= 1 ? Fresh : Inline;
}

// Writes the same cells as emitTable in row-major order, one line break per block so the text
// matches the QTextTable's toPlainText.
void DocBuilder::emitTableText(TableBuf &t, int &slot)
{
    Layout l = layOut(t);
    if (l.rows.empty())
        return;
    // The block the table follows stays; every cell starts a block, and so does
    // the block after the table.
    m_text->append(QLatin1Char('\n'));
    bool firstCell = true;
    for (int r = 0; r < int(l.rows.size()); ++r) {
        for (int c = 0; c < l.cols; ++c) {
            const int owner = l.owner[std::size_t(r) * std::size_t(l.cols) + std::size_t(c)];
            if (owner >= 0) {
                const Placed &p = l.placed[std::size_t(owner)];
                // Slots covered by a merged cell add nothing; only the cell's top-left slot
                // writes.
                if (p.row != r || p.col != c)
                    continue; // covered by a merged cell
            }
            // Empty slots (owner -1) still get their break, because the QTextTable would still
            // have a cell block there.
            if (!firstCell)
                m_text->append(QLatin1Char('\n'));
            firstCell = false;
            if (owner < 0)
                continue;
            const Placed &p = l.placed[std::size_t(owner)];
            int cellSlot = Fresh;
            for (CellBuf *content : p.contents) {
                if (content != p.contents.front() && addsNothing(*content))
                    continue;
                for (Item &item : content->items)
                    emitItemText(item, cellSlot);
            }
        }
    }
    // The break before the block that follows the table; that block is empty, so the slot is
    // Fresh.
    m_text->append(QLatin1Char('\n'));
    slot = Fresh;
}

} // namespace rtf::detail
