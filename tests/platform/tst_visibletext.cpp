// The on-screen stretch of a text edit, found by bisection, against Qt's own hit test
// at the viewport's corners: it must hold what Qt finds there and little more.

#include "platform/VisibleText.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QtTest>

class tst_VisibleText : public QObject
{
    Q_OBJECT
private slots:
    void coversWhatQtFinds_data();
    void coversWhatQtFinds();
    void laysNothingOutBelowTheScreen();
};

namespace {

// Short paragraphs, a table, a paragraph of many lines, then short paragraphs again.
void fill(QTextEdit &e)
{
    QTextCursor c(e.document());
    for (int i = 0; i < 300; ++i) c.insertText(QStringLiteral("Paragraph %1 of the opening part.\n").arg(i));
    QTextTable *t = c.insertTable(20, 3);
    for (int r = 0; r < 20; ++r)
        for (int col = 0; col < 3; ++col) {
            QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
            cell.insertText(col == 1 ? QStringLiteral("a taller cell\nwith two lines") : QStringLiteral("cell %1").arg(r));
        }
    c.movePosition(QTextCursor::End);
    QString longText;
    for (int i = 0; i < 3000; ++i) longText += QStringLiteral("word%1 ").arg(i);
    c.insertText(QStringLiteral("\n") + longText + QStringLiteral("\n"));
    for (int i = 0; i < 300; ++i) c.insertText(QStringLiteral("Closing paragraph %1.\n").arg(i));
}

} // namespace

void tst_VisibleText::coversWhatQtFinds_data()
{
    QTest::addColumn<double>("at");   // scroll position, share of the range
    QTest::addColumn<int>("row");     // or, from 0: the top just under the first line of this table row
    for (double at : {0.0, 0.1, 0.33, 0.42, 0.5, 0.6, 0.75, 0.9, 1.0})
        QTest::newRow(qPrintable(QString::number(at))) << at << -1;
    // There only the middle cell's second paragraph shows of the row: block tops and
    // bottoms do not rise in the document's order inside a table.
    for (int row = 0; row < 20; ++row) QTest::newRow(qPrintable(QStringLiteral("row %1").arg(row))) << 0.0 << row;
}

void tst_VisibleText::coversWhatQtFinds()
{
    QFETCH(double, at);
    QFETCH(int, row);
    QTextEdit e;
    e.resize(500, 300);
    fill(e);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.document()->documentLayout()->documentSize(); // everything laid out
    QScrollBar *bar = e.verticalScrollBar();
    bar->setValue(int(bar->maximum() * at));
    if (row >= 0) {
        QTextTable *table = nullptr;
        for (QTextBlock b = e.document()->begin(); b.isValid() && !table; b = b.next())
            table = QTextCursor(b).currentTable();
        QVERIFY(table);
        const QTextBlock second = table->cellAt(row, 1).firstCursorPosition().block().next();
        bar->setValue(int(e.document()->documentLayout()->blockBoundingRect(second).top()) + 2);
    }
    QCoreApplication::processEvents();

    const auto [from, to] = visibleTextRange(e);
    // Every line that shows in the viewport lies in the range, and the range's ends are
    // on lines that show.
    const int height = e.viewport()->height();
    QAbstractTextDocumentLayout *layout = e.document()->documentLayout();
    auto shows = [&](const QTextBlock &b, const QTextLine &line) {
        const double top = layout->blockBoundingRect(b).top() + line.y() - bar->value();
        return top < height && top + line.height() > 0;
    };
    int shown = 0;
    bool fromShows = false, toShows = false;
    for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            const int first = b.position() + line.textStart();
            const int last = first + std::max(0, line.textLength() - 1);
            if (!shows(b, line)) continue;
            ++shown;
            QVERIFY2(first >= from && last <= to,
                     qPrintable(QStringLiteral("line %1..%2 outside %3..%4").arg(first).arg(last).arg(from).arg(to)));
            fromShows = fromShows || (from >= first && from <= last);
            toShows = toShows || (to >= first && to <= last + 1);
        }
    QVERIFY(shown > 5);
    QVERIFY2(fromShows && toShows, qPrintable(QStringLiteral("%1..%2").arg(from).arg(to)));
}

// Right after a long text goes in, Qt has laid out the first screen only; finding what
// is on screen must not lay out the rest.
void tst_VisibleText::laysNothingOutBelowTheScreen()
{
    QTextEdit e;
    e.resize(500, 300);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("Line %1 of a long text.\n").arg(i);
    e.setPlainText(text);
    // Bisection looks at the middle first.
    const QTextBlock middle = e.document()->findBlockByNumber(e.document()->blockCount() / 2);
    QCOMPARE(middle.layout()->lineCount(), 0);
    const auto [from, to] = visibleTextRange(e);
    QCOMPARE(from, 0);
    QVERIFY(to > 0 && to < 2000);
    QCOMPARE(middle.layout()->lineCount(), 0);
}

QTEST_MAIN(tst_VisibleText)
#include "tst_visibletext.moc"
