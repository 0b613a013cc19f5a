/*
 * Holds a table's rows, columns and cells as owned objects, turns them into an RTF table fragment
 * and splices that fragment into a rich-text box. The setters recreate the row or column objects
 * together with the cell grid, and Row, Column and Cell give 1-based access to them. tableText
 * writes the row definition with cumulative cell edges and each cell's escaped contents.
 * InsertTable wraps that text in a small RTF document carrying the caret's character format and
 * hands it to setSelRTF.
 */
#include "insertion/clsRTFtable.h"

#include "platform/RichTextBox.h"
#include "rtf/RtfWriterOut.h"
#include "settings/NumberText.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

clsRTFtable::clsRTFtable() = default;
clsRTFtable::clsRTFtable(clsRTFtable &&) noexcept = default;
clsRTFtable &clsRTFtable::operator=(clsRTFtable &&) noexcept = default;
clsRTFtable::~clsRTFtable()
{
    // Cells first, then columns and rows.
    m_cells.clear();
    m_columnObjects.clear();
    m_rowObjects.clear();
}

void clsRTFtable::setRows(qint16 rows)
{
    // Negative counts become 0. All row objects are recreated, so anything stored on the old ones
    // is lost.
    m_rows = std::max<qint16>(rows, 0);
    m_rowObjects.clear();
    for (int i = 0; i < m_rows; ++i) m_rowObjects.push_back(std::make_unique<clsRow>());
    rebuildCells();
}

void clsRTFtable::setColumns(qint16 columns)
{
    m_columns = std::max<qint16>(columns, 0);
    m_columnObjects.clear();
    for (int i = 0; i < m_columns; ++i) m_columnObjects.push_back(std::make_unique<clsColumn>());
    rebuildCells();
}

void clsRTFtable::rebuildCells()
{
    // With either count at zero the grid is left as it was; otherwise every cell is recreated
    // empty.
    if (m_rows == 0 || m_columns == 0) return;
    m_cells.clear();
    const std::size_t n = std::size_t(m_rows) * std::size_t(m_columns);
    m_cells.reserve(n);
    for (std::size_t i = 0; i < n; ++i) m_cells.push_back(std::make_unique<clsCell>());
}

clsRow *clsRTFtable::Row(int index)
{
    // Indexes are 1-based: index 1 is the first row, and 0 or an index past the end gives null.
    return index >= 1 && index <= int(m_rowObjects.size()) ? m_rowObjects[std::size_t(index - 1)].get() : nullptr;
}

clsColumn *clsRTFtable::Column(int index)
{
    return index >= 1 && index <= int(m_columnObjects.size()) ? m_columnObjects[std::size_t(index - 1)].get()
                                                              : nullptr;
}

clsCell *clsRTFtable::Cell(int row, int column)
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns) return nullptr;
    // Cells are stored row by row, so with 3 columns, row 2 column 1 is index 1 * 3 + 0 = 3.
    const std::size_t i = std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    return i < m_cells.size() ? m_cells[i].get() : nullptr;
}

namespace {

// A cell's contents as RTF text: numbers in C-locale digits, text escaped as the
// writer escapes it so a brace or backslash cannot break the document.
QByteArray cellText(const QVariant &v)
{
    // Invalid or null values give an empty cell.
    if (!v.isValid() || v.isNull()) return {};
    QString s;
    switch (v.typeId()) {
    case QMetaType::Double:
    // Floating-point values go through formatShortest rather than toString, so their digits do not
    // depend on the user's locale.
    case QMetaType::Float: s = numbertext::formatShortest(v.toDouble()); break;
    default: s = v.toString(); break;
    }
    rtf::wr::Out out;
    out.text(s);
    return out.take();
}

} // namespace

QByteArray clsRTFtable::tableText() const
{
    if (m_rows <= 0 || m_columns <= 0) return {};
    // The leading \par starts the table on a new paragraph; it is the break that InsertChosenTable
    // steps over.
    QByteArray t = "\\par \\trowd";
    if (isCentered) t += "\\trqc";
    t += "\\trgaph108\\trleft" + QByteArray::number(xLeft);
    // Each \cellx is a right edge, the running sum from xLeft. With xLeft 0 and two widths of
    // 1440, the edges are \cellx1440 and \cellx2880.
    qint64 edge = xLeft;
    for (const auto &col : m_columnObjects) {
        edge += col->xWidth;
        t += "\\cellx" + QByteArray::number(edge);
    }
    t += "\\pard";
    for (int r = 0; r < m_rows; ++r) {
        t += "\\intbl";
        for (int c = 0; c < m_columns; ++c) {
            // Cells are read row by row, in the same order Cell uses.
            const clsCell *cell = m_cells[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)].get();
            t += ' ' + cellText(cell->Contents) + "\\cell";
        }
        t += "\\row\r\n";
    }
    // \pard ends the table's paragraph settings, and the final \par leaves an ordinary paragraph
    // after the table.
    t += "\\pard\r\n\\par\r\n";
    return t;
}

namespace {

// A minimal document around the table whose text takes the caret's character format.
QByteArray wrapInCaretFormat(const QByteArray &body, const QTextCharFormat &f, const QFont &fallback)
{
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty()) family = fallback.family();
    // An unset family or size takes the document's default font.
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : fallback.pointSizeF();
    rtf::wr::Out name;
    name.text(family);

    QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil " + name.take() + ";}}";
    // RTF sizes are in half points, so 11 points give \fs22. Anything below 1 point is raised to
    // 1, giving \fs2.
    QByteArray words = "\\f0\\fs" + QByteArray::number(qRound(std::max(points, 1.0) * 2));
    // A colour table is written only when the caret has a foreground brush. Its first entry is
    // empty, so the caret's colour is index 1, used by \cf1.
    if (f.foreground().style() != Qt::NoBrush) {
        const QColor c = f.foreground().color();
        head += "{\\colortbl;\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                + "\\blue" + QByteArray::number(c.blue()) + ";}";
        words += "\\cf1";
    }
    // DemiBold or heavier counts as bold.
    if (f.fontWeight() >= QFont::DemiBold) words += "\\b";
    if (f.fontItalic()) words += "\\i";
    if (f.fontUnderline()) words += "\\ul";
    if (f.fontStrikeOut()) words += "\\strike";
    // \plain resets the character formatting before the caret's attributes are applied.
    return head + "\\plain" + words + ' ' + body + '}';
}

} // namespace

void clsRTFtable::InsertTable(RichTextBox &target) const
{
    const QByteArray body = tableText();
    // Nothing is inserted for a table with no rows or no columns.
    if (body.isEmpty()) return;
    // Spliced in at the caret through the reader: nothing else of the document is
    // rewritten, and the insertion is one undo step.
    target.setSelRTF(wrapInCaretFormat(body, target.textCursor().charFormat(), target.document()->defaultFont()));
}
