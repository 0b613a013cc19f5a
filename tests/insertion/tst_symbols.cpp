// The symbol map: the grid's characters and keystrokes, and Insert on a document.

#include "insertion/frmSymbols.h"
#include "platform/RichTextBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QtTest>

class TestSymbols : public QObject
{
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void keystrokes_data();
    void keystrokes();
    void insertTwiceInChosenFont();
    void mixedFontsOpenWithFirst();
    void emptyCellChangesNothing();
};

// Cell (row, column) holds code 32 + 10 × row + column. So (9,3) is 125, (9,6) is 128, (11,4) is
// 146 and (22,3) is 255. Codes past 255 have no item. The expected characters are the decoder's
// output, so 127 and 129 appear as U+007F and U+0081.
void TestSymbols::cells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("first cell blank") << 0 << 0 << " ";
    QTest::newRow("closing brace") << 9 << 3 << "}";
    QTest::newRow("127 as the decoder reads it") << 9 << 5 << QString(QChar(0x7f));
    QTest::newRow("euro") << 9 << 6 << QString::fromUtf8("€");
    QTest::newRow("undefined 129") << 9 << 7 << QString(QChar(0x81));
    QTest::newRow("right quote 146") << 11 << 4 << QString::fromUtf8("’");
    QTest::newRow("last filled") << 22 << 3 << QString::fromUtf8("ÿ");
    QTest::newRow("past 255") << 22 << 4 << "";
    QTest::newRow("last row") << 23 << 9 << "";
}

void TestSymbols::cells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    RichTextBox box;
    frmSymbols dlg(box);
    QCOMPARE(dlg.Grid1->rowCount(), 24);
    QCOMPARE(dlg.Grid1->columnCount(), 10);
    const QTableWidgetItem *item = dlg.Grid1->item(row, column);
    // A cell with no item reads as empty. Every filled cell must be read-only.
    QCOMPARE(item ? item->text() : QString(), text);
    if (item) QVERIFY(!(item->flags() & Qt::ItemIsEditable));
}

// Codes below 127 show as plain "Alt+n". From 127 up, the code shows with a leading zero in four
// digits. Every label has a space on each side.
void TestSymbols::keystrokes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("A") << 65 << " Alt+65 ";
    QTest::newRow("tilde") << 126 << " Alt+126 ";
    QTest::newRow("127") << 127 << " Alt+0127 ";
    QTest::newRow("registered") << 174 << " Alt+0174 ";
}

void TestSymbols::keystrokes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(symbolrules::keystrokeText(code), text);
    RichTextBox box;
    frmSymbols dlg(box);
    QCOMPARE(dlg.lblKeyStroke->text(), QString());
    // Reverses the grid layout: code 174 gives row 14, column 2.
    const int row = (code - 32) / 10, column = (code - 32) % 10;
    // Clicks at the cell's centre in viewport coordinates, so the label is updated through the
    // grid's own click handling.
    QTest::mouseClick(dlg.Grid1->viewport(), Qt::LeftButton, {},
                      dlg.Grid1->visualRect(dlg.Grid1->model()->index(row, column)).center());
    QCOMPARE(dlg.lblKeyStroke->text(), text);
}

void TestSymbols::insertTwiceInChosenFont()
{
    RichTextBox box;
    box.setText(QStringLiteral("ab"));
    box.setSelection(1, 0);
    frmSymbols dlg(box);
    // Takes the first installed family so the test runs on any machine. Both the combo box and
    // PickFont are set, and the grid must switch to that family.
    const QString family = QFontDatabase::families().value(0);
    QVERIFY(!family.isEmpty());
    dlg.cboFont->setCurrentIndex(dlg.cboFont->findText(family));
    dlg.PickFont(family);
    QCOMPARE(dlg.Grid1->font().family(), family);
    dlg.Grid1->setCurrentCell(9, 6);
    // Two clicks insert the euro sign twice at the caret. Each insert leaves the caret after its
    // character, so the result is "a€€b" and both characters carry the family.
    dlg.cmdInsert->click();
    dlg.cmdInsert->click();
    QCOMPARE(box.Text(), QString::fromUtf8("a€€b"));
    box.setSelection(1, 2);
    QCOMPARE(box.SelFontName().value_or(QString()), family);
}

// The two halves get different, made-up families, so SelFontName gives nothing over the whole
// selection. The dialog still opens with the first character's family.
void TestSymbols::mixedFontsOpenWithFirst()
{
    RichTextBox box;
    box.setText(QStringLiteral("abcd"));
    QTextCursor c(box.document());
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat first;
    first.setFontFamilies({QStringLiteral("Alias Nobody Has")});
    c.mergeCharFormat(first);
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat second;
    second.setFontFamilies({QStringLiteral("Another Alias")});
    c.mergeCharFormat(second);
    box.setSelection(0, 4);
    QVERIFY(!box.SelFontName());
    frmSymbols dlg(box);
    QCOMPARE(dlg.cboFont->currentText(), QStringLiteral("Alias Nobody Has"));
    // Insert keeps that font even though the list had no such name.
    dlg.Grid1->setCurrentCell(3, 3);
    // Cell (3,3) is code 65. The insertion replaces the whole four-character selection, leaving
    // only "A".
    dlg.InsertCurrent();
    QCOMPARE(box.Text(), QStringLiteral("A"));
    box.setSelection(0, 1);
    QCOMPARE(box.SelFontName().value_or(QString()), QStringLiteral("Alias Nobody Has"));
}

void TestSymbols::emptyCellChangesNothing()
{
    RichTextBox box;
    box.setText(QStringLiteral("keep this"));
    box.setSelection(0, 4);
    box.setDataChanged(false);
    frmSymbols dlg(box);
    dlg.Grid1->setCurrentCell(3, 3);
    QCOMPARE(dlg.lblKeyStroke->text(), QStringLiteral(" Alt+65 "));
    // Cell (22,5) has no item. Clicking it leaves the label showing the earlier keystroke.
    QTest::mouseClick(dlg.Grid1->viewport(), Qt::LeftButton, {},
                      dlg.Grid1->visualRect(dlg.Grid1->model()->index(22, 5)).center());
    QCOMPARE(dlg.lblKeyStroke->text(), QStringLiteral(" Alt+65 "));
    // Insert then leaves the text and the modified flag as they were, even though the label still
    // shows " Alt+65 ".
    dlg.cmdInsert->click();
    QCOMPARE(box.Text(), QStringLiteral("keep this"));
    QVERIFY(!box.DataChanged());
}

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
