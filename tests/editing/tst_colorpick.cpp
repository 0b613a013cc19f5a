/*
 * Tests the colour picker dialogs. A data table checks `swatchColor` and `swatchRectTwips` by
 * index, including indexes past each end. The rest drives `frmColorPick` (text colour or
 * highlight, chosen by its bool argument) and `frmColorPickBack` (document background) against a
 * real `RichTextBox`. Each test chooses a colour by mouse click, by `chooseSwatch`, or through the
 * More button, whose colour dialog is replaced by the `chooseColor` hook. Each then checks
 * `result()`, `chosenColor()` and what the box shows.
 */
#include "editing/frmColorPick.h"
#include "platform/RichTextBox.h"

#include <QAbstractButton>
#include <QtTest>

using namespace colorpick;

class TestColorPick : public QObject
{
    Q_OBJECT
private slots:
    void swatchTable_data();
    void swatchTable();
    void swatchesShowTheirColours();
    void swatchAsHighlightKeepsTextColour();
    void swatchAsTextColour();
    void swatchAsBackgroundAfterHighlight();
    void moreAppliesPickedColour();
    void moreCancelledKeepsWindowOpen();
    void cancelAppliesNothing();
};

void TestColorPick::swatchTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    // Swatches sit four to a row, 480 twips apart from an origin of (240, 180). Index 9 is row 2,
    // column 1, which gives (240 + 480, 180 + 2 × 480) = (720, 1140). Index 14 is row 3, column 2,
    // which gives (1200, 1620).
    QTest::addColumn<QRect>("twips");
    QTest::newRow("0 black, top left") << 0 << QColor(0, 0, 0) << QRect(240, 180, 315, 315);
    QTest::newRow("3 teal, end of first row") << 3 << QColor(0, 128, 128) << QRect(1680, 180, 315, 315);
    QTest::newRow("7 silver") << 7 << QColor(192, 192, 192) << QRect(1680, 660, 315, 315);
    QTest::newRow("9 blue, second column") << 9 << QColor(0, 0, 255) << QRect(720, 1140, 315, 315);
    QTest::newRow("14 yellow") << 14 << QColor(255, 255, 0) << QRect(1200, 1620, 315, 315);
    QTest::newRow("15 white, bottom right") << 15 << QColor(255, 255, 255) << QRect(1680, 1620, 315, 315);
    // Indexes outside 0..15 return an invalid QColor and a null QRect instead of a swatch.
    QTest::newRow("past the end") << 16 << QColor() << QRect();
    QTest::newRow("negative") << -1 << QColor() << QRect();
}

void TestColorPick::swatchTable()
{
    QFETCH(int, index);
    QTEST(swatchColor(index), "color");
    QTEST(swatchRectTwips(index), "twips");
}

void TestColorPick::swatchesShowTheirColours()
{
    RichTextBox text1;
    // False makes this picker set the text colour; with true, as in the next tests, it sets the
    // highlight.
    frmColorPick dlg(text1, false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("    Color Selection Tool"));
    QCOMPARE(dlg.cmdCustom->text(), QStringLiteral("       More..."));
    QVERIFY(dlg.cmdCustom->font().bold());
    QCOMPARE(dlg.cmdCancel->text(), QStringLiteral("Cancel"));
    // The dialog is rendered once, and the centre pixel of each swatch must match the colour from
    // the table.
    const QImage shot = dlg.grab().toImage();
    for (int i = 0; i < kSwatchCount; ++i) {
        QWidget *s = dlg.swatch(i);
        QVERIFY(s);
        QVERIFY2(dlg.rect().contains(s->geometry()), qPrintable(QString::number(i)));
        QCOMPARE(QColor(shot.pixel(s->geometry().center())), swatchColor(i));
    }
    QVERIFY(dlg.rect().contains(dlg.cmdCancel->geometry()));
    // The point (1900, 1050) is returned unchanged as the picker's top-left.
    QCOMPARE(pickerTopLeft(QPoint(1900, 1050)), QPoint(1900, 1050));
}

// Swatch 14 from the highlight button: yellow behind the text, the text colour stays.
void TestColorPick::swatchAsHighlightKeepsTextColour()
{
    RichTextBox text1;
    text1.setText(QStringLiteral("mark this word"));
    text1.setSelection(5, 4);
    text1.setSelColor(QColor(0, 0, 128));
    frmColorPick dlg(text1, true);
    // A click on a swatch both applies the colour and accepts the dialog.
    QTest::mouseClick(dlg.swatch(14), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.chosenColor(), std::optional<QColor>(QColor(255, 255, 0)));
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor(255, 255, 0)));
    // The text colour set before the highlight is still there afterwards.
    QCOMPARE(text1.SelColor(), std::optional<QColor>(QColor(0, 0, 128)));
    text1.setSelection(0, 4);
    // Outside the selection the highlight reads as an invalid QColor, meaning none was applied
    // there.
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor()));
}

void TestColorPick::swatchAsTextColour()
{
    RichTextBox text1;
    text1.setText(QStringLiteral("colour me"));
    text1.setSelection(0, 6);
    frmColorPick dlg(text1, false);
    // `chooseSwatch` applies a swatch without a mouse click; index 12 is red.
    dlg.chooseSwatch(12);
    QCOMPARE(text1.SelColor(), std::optional<QColor>(QColor(255, 0, 0)));
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor()));
}

// Right after a highlight, the background picker recolours the document, not the selection.
void TestColorPick::swatchAsBackgroundAfterHighlight()
{
    RichTextBox text1;
    text1.setText(QStringLiteral("some text"));
    text1.setSelection(0, 4);
    // This temporary picker applies the yellow highlight first, then the background picker runs.
    frmColorPick(text1, true).chooseSwatch(14);
    frmColorPickBack back(text1);
    QTest::mouseClick(back.swatch(11), Qt::LeftButton);
    QCOMPARE(back.result(), int(QDialog::Accepted));
    // The swatch changes the document's `BackColor`. The highlight on the selection and the
    // absence of highlight elsewhere stay as they were.
    QCOMPARE(text1.BackColor(), QColor(0, 255, 255));
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor(255, 255, 0)));
    text1.setSelection(5, 4);
    QCOMPARE(text1.SelHighlight(), std::optional<QColor>(QColor()));
}

void TestColorPick::moreAppliesPickedColour()
{
    RichTextBox text1;
    text1.setText(QStringLiteral("custom"));
    text1.selectAllText();
    frmColorPick dlg(text1, false);
    int asked = 0;
    // The hook stands in for the colour dialog and must be called with the picker as parent. The
    // colour it returns is applied as the text colour.
    dlg.chooseColor = [&](QWidget *parent, const QColor &) -> std::optional<QColor> {
        ++asked;
        Q_ASSERT(parent == &dlg);
        return QColor(12, 34, 56);
    };
    dlg.cmdCustom->click();
    QCOMPARE(asked, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(text1.SelColor(), std::optional<QColor>(QColor(12, 34, 56)));
}

void TestColorPick::moreCancelledKeepsWindowOpen()
{
    RichTextBox text1;
    const QColor before = text1.BackColor();
    frmColorPickBack dlg(text1);
    dlg.show();
    // Returning nullopt acts as a cancelled colour dialog: nothing is chosen and the picker stays
    // on screen.
    dlg.chooseColor = [](QWidget *, const QColor &) { return std::optional<QColor>(); };
    dlg.More();
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.chosenColor(), std::nullopt);
    QCOMPARE(text1.BackColor(), before);
    // A swatch can still be chosen afterwards.
    dlg.chooseSwatch(0);
    // Choosing a swatch afterwards still works, and it closes the dialog.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(text1.BackColor(), QColor(0, 0, 0));
}

void TestColorPick::cancelAppliesNothing()
{
    RichTextBox text1;
    text1.setText(QStringLiteral("text"));
    text1.selectAllText();
    // The RTF bytes and the background are captured so that both cancels can be shown to leave
    // them unchanged.
    const QByteArray before = text1.TextRTF();
    const QColor back = text1.BackColor();
    frmColorPick pick(text1, true);
    pick.show();
    pick.cmdCancel->click();
    QCOMPARE(pick.result(), int(QDialog::Rejected));
    QVERIFY(!pick.isVisible());
    QCOMPARE(pick.chosenColor(), std::nullopt);
    frmColorPickBack pickBack(text1);
    pickBack.cmdCancel->click();
    QCOMPARE(text1.TextRTF(), before);
    QCOMPARE(text1.BackColor(), back);
}

QTEST_MAIN(TestColorPick)
#include "tst_colorpick.moc"
