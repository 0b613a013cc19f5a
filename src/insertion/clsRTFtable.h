#pragma once
// The table builder: rows, columns with their widths and a grid of cells, written
// as a piece of RTF and spliced in at the caret of a document control.

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <vector>

class RichTextBox;

class clsRow
{
};

class clsColumn
{
public:
    qint32 xWidth = 1600; // twips
};

class clsCell
{
public:
    QVariant Contents; // text, a number or nothing
};

class clsRTFtable
{
public:
    clsRTFtable();
    ~clsRTFtable();
    clsRTFtable(clsRTFtable &&) noexcept;
    clsRTFtable &operator=(clsRTFtable &&) noexcept;

    qint16 Rows() const { return m_rows; }
    void setRows(qint16 rows);           // fresh rows; a fresh grid when both counts are set
    qint16 Columns() const { return m_columns; }
    void setColumns(qint16 columns);     // fresh columns (1600 wide); a fresh grid likewise
    qint32 xLeft = 36;                   // twips: the row's left offset and first cell's start
    bool isCentered = false;

    // 1-based; nullptr outside the table.
    clsRow *Row(int index);
    clsColumn *Column(int index);
    clsCell *Cell(int row, int column);

    // The table as RTF body text (no header): one row definition, the rows, then an
    // empty paragraph. Empty when there are no rows or columns.
    QByteArray tableText() const;

    // Replaces target's selection by the table and an empty paragraph, in the
    // character format at the caret; one undo step. Nothing without rows or columns.
    void InsertTable(RichTextBox &target) const;

private:
    void rebuildCells();

    qint16 m_rows = 0;
    qint16 m_columns = 0;
    std::vector<std::unique_ptr<clsRow>> m_rowObjects;
    std::vector<std::unique_ptr<clsColumn>> m_columnObjects;
    std::vector<std::unique_ptr<clsCell>> m_cells; // row-major
};
