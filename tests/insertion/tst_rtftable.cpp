// The table builder: the exact table text, the model's rules, and the splice at the
// caret of a real document (neighbours, undo, format, nesting, save and reopen).

#include "insertion/InsertionCommands.h"
#include "insertion/clsRTFtable.h"
#include "platform/RichTextBox.h"
#include "rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

class TestRtfTable : public QObject
{
    Q_OBJECT
private slots:
    void tableText_data();
    void tableText();
    void cellContents_data();
    void cellContents();
    void escapedTextReadsBack();
    void modelRules();
    void emptyTableChangesNothing();
    void spliceKeepsNeighbours();
    void spliceReplacesSelection();
    void spliceIntoEmptyDocument();
    void cellsTakeCaretFormat();
    void nestedInsideCell();
    void saveAndReopen_data();
    void saveAndReopen();
};

namespace {

// Appends CRLF after every piece, the last one included, so lines({"a", "b"}) gives "a\r\nb\r\n"
// and each expected table text ends with "\par" and a line break.
QByteArray lines(std::initializer_list<const char *> ls)
{
    QByteArray out;
    for (const char *l : ls) out += QByteArray(l) + "\r\n";
    return out;
}

// Sets the columns before the rows and the widths last, because modelRules shows the grid exists
// only once both counts are set and setColumns resets every width to 1600. Columns are numbered
// from 1.
clsRTFtable table(int rows, const QList<int> &widths, bool centred = false)
{
    clsRTFtable t;
    t.setColumns(qint16(widths.size()));
    t.setRows(qint16(rows));
    t.isCentered = centred;
    for (int i = 0; i < widths.size(); ++i) t.Column(i + 1)->xWidth = widths[i];
    return t;
}

// Fills only the first `columns` width slots and leaves the rest unset. Widths are in the units
// the dialog stores, 1440 per inch as the dialog tests show.
TableValues values(int rows, int columns, double width, bool centred = false)
{
    TableValues v;
    v.rows = rows;
    v.columns = columns;
    v.centered = centred;
    for (int i = 0; i < columns; ++i) v.widths[std::size_t(i)] = width;
    return v;
}

// The document's blocks outside tables and the tables' shapes, in order.
QStringList outline(const QTextDocument &doc)
{
    QStringList out;
    // A table's cells are many blocks, so `last` holds the table of the previous block and a run
    // of blocks in one table yields a single "[table RxC]" entry.
    QTextTable *last = nullptr;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        if (QTextTable *t = c.currentTable()) {
            if (t != last) out << QStringLiteral("[table %1x%2]").arg(t->rows()).arg(t->columns());
            last = t;
            continue;
        }
        // Clearing `last` on an ordinary block lets a later, separate table add its own entry.
        last = nullptr;
        out << b.text();
    }
    return out;
}

} // namespace

// Each \cellx is the right edge so far: the 36 of \trleft plus the widths up to that column. For
// 1440, 720 and 2880 the edges are 1476, 2196 and 5076. Only the first row carries the row
// definition; later rows repeat just "\intbl" and the cells. Centring adds \trqc after \trowd.
void TestRtfTable::tableText_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("two by two") << 2 << QList<int>{1440, 1440} << false
                                << lines({"\\par \\trowd\\trgaph108\\trleft36\\cellx1476\\cellx2916\\pard\\intbl \\cell \\cell\\row",
                                          "\\intbl \\cell \\cell\\row", "\\pard", "\\par"});
    QTest::newRow("centred") << 2 << QList<int>{1440, 1440} << true
                             << lines({"\\par \\trowd\\trqc\\trgaph108\\trleft36\\cellx1476\\cellx2916\\pard\\intbl \\cell \\cell\\row",
                                       "\\intbl \\cell \\cell\\row", "\\pard", "\\par"});
    // 1600 is the width setColumns gives by default, so the single edge is 36 + 1600 = 1636.
    QTest::newRow("one by one, default width")
        << 1 << QList<int>{1600} << false
        << lines({"\\par \\trowd\\trgaph108\\trleft36\\cellx1636\\pard\\intbl \\cell\\row", "\\pard", "\\par"});
    // The two literals join with no line break, so the whole first row stays on one line.
    QTest::newRow("three widths") << 1 << QList<int>{1440, 720, 2880} << false
                                  << lines({"\\par \\trowd\\trgaph108\\trleft36\\cellx1476\\cellx2196\\cellx5076\\pard"
                                            "\\intbl \\cell \\cell \\cell\\row",
                                            "\\pard", "\\par"});
}

void TestRtfTable::tableText()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, widths);
    QFETCH(bool, centred);
    QFETCH(QByteArray, text);
    // Compares the bytes exactly, line breaks and spaces included.
    QCOMPARE(table(rows, widths, centred).tableText(), text);
}

// A cell writes a space, its contents as text, then \cell. An unset QVariant writes nothing
// between the space and \cell.
void TestRtfTable::cellContents_data()
{
    QTest::addColumn<QVariant>("contents");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("integer") << QVariant(5) << QByteArray(" 5\\cell");
    QTest::newRow("real") << QVariant(2.5) << QByteArray(" 2.5\\cell");
    QTest::newRow("text") << QVariant(QStringLiteral("Name")) << QByteArray(" Name\\cell");
    QTest::newRow("empty") << QVariant() << QByteArray(" \\cell");
}

void TestRtfTable::cellContents()
{
    QFETCH(QVariant, contents);
    QFETCH(QByteArray, written);
    clsRTFtable t = table(1, {1440});
    t.Cell(1, 1)->Contents = contents;
    // A one-by-one table has one cell per row, so the written cell sits between "\intbl" and
    // "\row". On failure the message shows the whole text.
    QVERIFY2(t.tableText().contains("\\intbl" + written + "\\row"), t.tableText().constData());
}

// Braces, a backslash and non-ASCII letters must be escaped so that reading the text back gives
// the same string. A second cell shows that an unescaped brace has not swallowed the cell
// boundary. The inserted text begins with \par, so the table's first cell is block 1, not block 0.
void TestRtfTable::escapedTextReadsBack()
{
    clsRTFtable t = table(1, {1440, 1440});
    const QString hostile = QString::fromUtf8("{a}\\b é€");
    t.Cell(1, 1)->Contents = hostile;
    t.Cell(1, 2)->Contents = QStringLiteral("next");
    RichTextBox box;
    t.InsertTable(box);
    QTextTable *tt = QTextCursor(box.document()->findBlockByNumber(1)).currentTable();
    QVERIFY(tt);
    QCOMPARE(tt->columns(), 2);
    QCOMPARE(tt->cellAt(0, 0).firstCursorPosition().block().text(), hostile);
    QCOMPARE(tt->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("next"));
}

// Rows, columns and cells are numbered from 1. Index 0 and anything past the counts give null.
// xLeft starts at 36, the \trleft value in the table text.
void TestRtfTable::modelRules()
{
    clsRTFtable t;
    QCOMPARE(t.xLeft, 36);
    QVERIFY(!t.Cell(1, 1));
    t.setColumns(3);
    QVERIFY(!t.Cell(1, 1)); // no rows yet: no grid
    t.setRows(2);
    t.Column(2)->xWidth = 720;
    t.Cell(2, 3)->Contents = 7;
    QVERIFY(t.Row(2));
    QVERIFY(!t.Row(3));
    QVERIFY(!t.Column(0));
    QVERIFY(!t.Column(4));
    QVERIFY(!t.Cell(3, 1));
    QVERIFY(!t.Cell(1, 4));
    QVERIFY(!t.Cell(0, 1));
    // Setting the columns again: fresh widths and a fresh, empty grid.
    t.setColumns(2);
    // Setting the columns again resets every width to 1600 and rebuilds the grid at the current
    // row count, two rows by two columns here, with every cell empty.
    QCOMPARE(t.Column(1)->xWidth, 1600);
    QCOMPARE(t.Column(2)->xWidth, 1600);
    QVERIFY(!t.Cell(2, 2)->Contents.isValid());
    QVERIFY(!t.Cell(2, 3));
}

// The undo stack and the modified flag are cleared first, so any change either insertion made
// would show. A table with zero rows or zero columns writes no text, and neither InsertTable nor
// InsertChosenTable touches the text, the flag, undo or the caret.
void TestRtfTable::emptyTableChangesNothing()
{
    RichTextBox box;
    box.setText(QStringLiteral("keep"));
    box.document()->clearUndoRedoStacks();
    box.setDataChanged(false);
    box.setSelStart(2);
    for (const auto &[rows, columns] : {std::pair{0, 2}, std::pair{2, 0}}) {
        clsRTFtable t;
        t.setColumns(qint16(columns));
        t.setRows(qint16(rows));
        QVERIFY(t.tableText().isEmpty());
        t.InsertTable(box);
        clsRTFtable kept;
        InsertChosenTable(box, kept, values(rows, columns, 1440));
    }
    QCOMPARE(box.Text(), QStringLiteral("keep"));
    QVERIFY(!box.DataChanged());
    QVERIFY(!box.canUndo());
    QCOMPARE(box.SelStart(), 2);
}

void TestRtfTable::spliceKeepsNeighbours()
{
    RichTextBox box;
    // The neighbouring text holds non-ASCII characters and a literal backslash sequence, so it
    // must survive the splice unaltered.
    const QString before = QString::fromUtf8("€1 abc"), after = QString::fromUtf8("def €2 \\'80");
    box.setText(before + after);
    box.document()->clearUndoRedoStacks();
    box.setSelStart(before.size());
    clsRTFtable t;
    InsertChosenTable(box, t, values(2, 2, 1440));
    // The table goes into its own place between the leading text and an empty paragraph, and the
    // trailing text follows after that.
    QCOMPARE(outline(*box.document()), (QStringList{before, QStringLiteral("[table 2x2]"), QString(), after}));
    // The caret stands in the first cell.
    const QTextCursor caret = box.textCursor();
    QTextTable *tt = caret.currentTable();
    QVERIFY(tt);
    QCOMPARE(caret.position(), tt->cellAt(0, 0).firstPosition());
    // SelStart uses the box's own positions. With six leading characters the caret in the first
    // cell is expected at 8.
    QCOMPARE(box.SelStart(), before.size() + 2);
    // One undo brings the document back.
    box.undoEdit();
    QCOMPARE(box.Text(), before + after);
    QVERIFY(!box.canUndo());
}

void TestRtfTable::spliceReplacesSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("one GONE two"));
    // Selects "GONE " (start 4, length 5). The table replaces it and leaves "one " before and
    // "two" after.
    box.setSelection(4, 5);
    clsRTFtable t;
    InsertChosenTable(box, t, values(1, 3, 720));
    QCOMPARE(outline(*box.document()),
             (QStringList{QStringLiteral("one "), QStringLiteral("[table 1x3]"), QString(), QStringLiteral("two")}));
}

void TestRtfTable::spliceIntoEmptyDocument()
{
    RichTextBox box;
    clsRTFtable t;
    InsertChosenTable(box, t, values(2, 2, 1440));
    // Even with no text, the table gets an empty paragraph before it and one after it, and the
    // caret ends inside the table.
    QCOMPARE(outline(*box.document()), (QStringList{QString(), QStringLiteral("[table 2x2]"), QString(), QString()}));
    QVERIFY(box.textCursor().currentTable());
}

// The format covers both characters with the caret between them. The x typed into the new cell
// must carry the same font, size and weight.
void TestRtfTable::cellsTakeCaretFormat()
{
    RichTextBox box;
    box.setText(QStringLiteral("ab"));
    box.setSelStart(1);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    f.setFontWeight(QFont::Bold);
    QTextCursor c = box.textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
    // The caret goes back to position 1 because the format was applied through a separate cursor.
    box.setSelStart(1);
    clsRTFtable t;
    InsertChosenTable(box, t, values(1, 1, 1440));
    box.setSelText(QStringLiteral("x"));
    // Selects the x that was just typed. Each value_or default would fail its comparison if the
    // property were absent.
    box.setSelection(box.SelStart() - 1, 1);
    QCOMPARE(box.SelFontName().value_or(QString()), QStringLiteral("Arial"));
    QCOMPARE(box.SelFontSize().value_or(0), 10.0);
    QCOMPARE(box.SelBold().value_or(false), true);
}

// The second insertion runs with the caret in the outer table's first cell, so the new table must
// be a child frame of the outer one.
void TestRtfTable::nestedInsideCell()
{
    RichTextBox box;
    clsRTFtable t;
    InsertChosenTable(box, t, values(2, 2, 1440));
    QTextTable *outer = box.textCursor().currentTable();
    QVERIFY(outer);
    InsertChosenTable(box, t, values(1, 2, 720));
    QTextTable *inner = box.textCursor().currentTable();
    QVERIFY(inner && inner != outer);
    QCOMPARE(inner->parentFrame() ? qobject_cast<QTextTable *>(inner->parentFrame()) : nullptr, outer);

    RichTextBox reopened;
    QVERIFY(reopened.setTextRTF(box.TextRTF()));
    int nested = 0;
    // After a save and reopen, any block whose table has a table as its parent frame shows that
    // the nesting survived.
    for (QTextBlock b = reopened.document()->begin(); b.isValid(); b = b.next()) {
        QTextTable *tt = QTextCursor(b).currentTable();
        if (tt && qobject_cast<QTextTable *>(tt->parentFrame())) ++nested;
    }
    QVERIFY(nested > 0);
}

// lastEdge is 36 + columns × width. Two one-inch columns give 36 + 2 × 1440 = 2916. The largest
// case, 22 columns of 12 inches (17280), gives 36 + 380160 = 380196.
void TestRtfTable::saveAndReopen_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("lastEdge");
    QTest::newRow("two inches wide") << 2 << 1440.0 << 2916;
    QTest::newRow("the widest the dialog allows") << 22 << 17280.0 << 380196;
}

void TestRtfTable::saveAndReopen()
{
    QFETCH(int, columns);
    QFETCH(double, width);
    QFETCH(int, lastEdge);
    RichTextBox box;
    clsRTFtable t;
    // The text is saved, reopened and saved again. Every edge must survive both passes.
    InsertChosenTable(box, t, values(2, columns, width));
    RichTextBox reopened;
    QVERIFY(reopened.setTextRTF(box.TextRTF()));
    const QByteArray again = reopened.TextRTF();
    for (int c = 1; c <= columns; ++c) {
        // The double product is truncated to a whole number. The widths here are whole, so no
        // rounding is involved.
        const QByteArray edge = "\\cellx" + QByteArray::number(36 + qint64(c * width));
        QVERIFY2(again.contains(edge), edge.constData());
    }
    QVERIFY(again.contains("\\cellx" + QByteArray::number(lastEdge)));
    // Rules out an edge that came out one unit too wide.
    QVERIFY(!again.contains("\\cellx" + QByteArray::number(lastEdge + 1)));
}

QTEST_MAIN(TestRtfTable)
#include "tst_rtftable.moc"
