/*
 * Drives the print-preview window over QTextDocument content printed to a PDF QPrinter: scroll-bar
 * ranges, page count and navigation, zoom steps, agreement with a real print, far-page jumps, and
 * the main window's Print Preview command. The Preview helper sets up a high-resolution PDF
 * printer with zero margins and paper code 1 at 8.5 by 11. It builds a frmPrintPreview on that
 * printer with scripted dialogs, and each test calls Open() before reading the window's controls.
 * The shown picture is Pic[ZoomLevel - 1], as the checks at levels 4 and 1 bear out. The last two
 * tests go through TestWindow and use zero-delay timers to act inside the modal preview.
 */
#include "platform/FormatRange.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "printing/frmPrintPreview.h"

#include "../common/TestWindow.h"
#include "PdfProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

class TestPrintPreview : public QObject
{
    Q_OBJECT
private slots:
    void scrollBars_data();
    void scrollBars();
    void onePage();
    void threePagesNavigate();
    void zoomLimitsAndCentring();
    void pagesMatchThePrintedOnes();
    void farPageWithoutNewLayout();
    void commandOpensAndPrints();
    void vanishedPrinter();
};

namespace {

QTextCharFormat arial12()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(12);
    return f;
}

void numberedLines(QTextDocument &doc, int count)
{
    QTextCursor c(&doc);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) c.insertBlock();
        c.insertText(QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0')), arial12());
    }
}

// One page per paragraph: forced breaks.
void brokenPages(QTextDocument &doc, int pages)
{
    QTextCursor c(&doc);
    QTextBlockFormat breaking;
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int i = 1; i <= pages; ++i) {
        // The first block keeps the cursor's own format, so n sheets give n pages rather than a
        // blank first page.
        if (i > 1) c.insertBlock(breaking);
        c.insertText(QStringLiteral("Sheet %1").arg(i), arial12());
    }
}

// window is declared last, so it is destroyed before the printer and dialogs it was built on.
struct Preview {
    QPrinter printer{QPrinter::HighResolution};
    ScriptedDialogs dialogs;
    std::unique_ptr<frmPrintPreview> window;
    explicit Preview(const QTextDocument &doc, const QString &pdf = {})
    {
        // pdf stays empty unless a test wants the printed output on disk, as
        // pagesMatchThePrintedOnes does.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageMargins(QMarginsF());
        modPrinter::PrintJob job =
            modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("Untitled"));
        modPrinter::ApplyPaperAndOrientation(printer, 1, 8.5, 11, 1);
        window = std::make_unique<frmPrintPreview>(doc, printer, job, dialogs);
    }
};

} // namespace

void TestPrintPreview::scrollBars_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<QList<int>>("expected");   // h max, small, large, v max, small, large
    // When the picture fits an axis, the maximum is 0 and both changes are 1. Otherwise the
    // maximum is the overhang, e.g. 1000 - 600 = 400 across and 5000 - 400 = 4600 down. The large
    // change is a twentieth of the overhang (20 and 230) but not below 20, as the 30 and 20
    // overhangs show.
    QTest::newRow("wider than the viewport") << QSizeF(1000, 300) << QSizeF(600, 400) << QList<int>{400, 2, 20, 0, 1, 1};
    QTest::newRow("smaller picture") << QSizeF(200, 100) << QSizeF(600, 400) << QList<int>{0, 1, 1, 0, 1, 1};
    QTest::newRow("little over") << QSizeF(630, 420) << QSizeF(600, 400) << QList<int>{30, 20, 20, 20, 20, 20};
    QTest::newRow("far taller") << QSizeF(600, 5000) << QSizeF(600, 400) << QList<int>{0, 1, 1, 4600, 1, 230};
}

void TestPrintPreview::scrollBars()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, viewport);
    QFETCH(QList<int>, expected);
    const PreviewScrollBarRanges r = SetPreviewScrollBars(picture, viewport);
    QCOMPARE((QList<int>{r.horizontal.max, r.horizontal.smallChange, r.horizontal.largeChange, r.vertical.max,
                         r.vertical.smallChange, r.vertical.largeChange}),
             expected);
}

void TestPrintPreview::onePage()
{
    QTextDocument doc;
    numberedLines(doc, 3);
    Preview p(doc);
    // Three lines fit one page, so both page buttons start disabled and the page list has one
    // entry.
    QVERIFY(p.window->Open());
    QCOMPARE(p.window->PageCount, 1);
    QCOMPARE(p.window->lblTotalPages->text(), QStringLiteral("of 1 pages"));
    QCOMPARE(p.window->cboPageNo->count(), 1);
    QVERIFY(!p.window->cmdPrevPage->isEnabled());
    QVERIFY(!p.window->cmdNextPage->isEnabled());
    QCOMPARE(p.window->windowTitle(), QStringLiteral(" Untitled - Keswin's Quillet:  Print Preview"));
}

void TestPrintPreview::threePagesNavigate()
{
    QTextDocument doc;
    brokenPages(doc, 3);
    Preview p(doc);
    frmPrintPreview &w = *p.window;
    QVERIFY(w.Open());
    QCOMPARE(w.PageCount, 3);
    QCOMPARE(w.lblTotalPages->text(), QStringLiteral("of 3 pages"));
    // The preview opens at 40 per cent, which is zoom level 4.
    QCOMPARE(w.cboScale->currentText(), QStringLiteral("40"));
    QCOMPARE(w.ZoomLevel, 4);
    QVERIFY(!w.cmdPrevPage->isEnabled());
    QVERIFY(w.cmdNextPage->isEnabled());
    // The shown image is kept to prove that each page move redraws it and that returning to page 1
    // gives the same pixels.
    const QImage first = w.Pic[3]->image;
    w.cmdNextPage->click();
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(w.cmdPrevPage->isEnabled() && w.cmdNextPage->isEnabled());
    QVERIFY(w.Pic[3]->image != first);
    w.cmdNextPage->click();
    QCOMPARE(w.currentPage(), 3);
    QVERIFY(!w.cmdNextPage->isEnabled());
    // NextPage called directly on the last page leaves it there, though the disabled button could
    // not be clicked.
    w.NextPage();   // nothing past the last
    QCOMPARE(w.currentPage(), 3);
    w.cmdPrevPage->click();
    w.cmdPrevPage->click();
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.Pic[3]->image, first);
}

void TestPrintPreview::zoomLimitsAndCentring()
{
    QTextDocument doc;
    numberedLines(doc, 5);
    Preview p(doc);
    frmPrintPreview &w = *p.window;
    QVERIFY(w.Open());
    const PreviewPicture *box = w.Pic[3];
    QVERIFY(box->isVisibleTo(&w));
    // At the opening zoom the page is narrower than PicZ and is centred, so its x is half the free
    // width.
    QCOMPARE(box->x(), (w.PicZ->width() - box->width()) / 2);
    // Three zoom-ins from level 4 reach level 1, 100 per cent. The button then disables, and a
    // direct ZoomIn is ignored.
    for (int i = 0; i < 3; ++i) w.cmdZoomIn->click();
    QCOMPARE(w.ZoomLevel, 1);
    QCOMPARE(w.cboScale->currentText(), QStringLiteral("100"));
    QVERIFY(!w.cmdZoomIn->isEnabled());
    w.ZoomIn();
    QCOMPARE(w.ZoomLevel, 1);
    // At level 1, Pic[0] is shown at x 0 rather than centred, and Pic[3] is hidden.
    QCOMPARE(w.Pic[0]->x(), 0);
    QVERIFY(w.Pic[0]->isVisibleTo(&w) && !w.Pic[3]->isVisibleTo(&w));
    // A letter page at 100 per cent is taller than the viewport.
    QVERIFY(w.VScroll1->maximum() > 0);
    // cboScale index 4 selects level 5, one above the index and the farthest zoom out. At that
    // level the whole page fits, so the vertical maximum is 0.
    w.cboScale->setCurrentIndex(4);   // from code: the user's handler runs
    QCOMPARE(w.ZoomLevel, 5);
    QVERIFY(!w.cmdZoomOut->isEnabled() && w.cmdZoomIn->isEnabled());
    w.ZoomOut();
    QCOMPARE(w.ZoomLevel, 5);
    QCOMPARE(w.VScroll1->maximum(), 0);
    // Each zoom is drawn at its own size, not stretched from another.
    const qreal dpr = w.devicePixelRatioF();
    // Sizes are compared in device pixels: each picture's inner size times the device pixel ratio.
    for (int i = 0; i < 5; ++i) QCOMPARE(w.Pic[i]->image.size(), (QSizeF(w.Pic[i]->innerSize()) * dpr).toSize());
}

// Equal page counts from the job, the preview and the PDF; page n of the preview
// begins with the printed page n's first line.
void TestPrintPreview::pagesMatchThePrintedOnes()
{
    QTemporaryDir dir;
    QTextDocument doc;
    numberedLines(doc, 200);
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    // The same printer, with its PDF path, serves both the preview and PrintRichText, so both lay
    // out on one page setup.
    Preview p(doc, pdf);
    QVERIFY(p.window->Open());
    const modPrinter::PrintResult r = modPrinter::PrintRichText(
        p.printer, doc, modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("x")));
    QVERIFY(r.ok);
    QCOMPARE(p.window->PageCount, r.pages);
    QCOMPARE(pdfprobe::pageCount(pdf), r.pages);
    const auto words = pdfprobe::words(pdf);
    // pageStart(page - 1) gives the first character position of a zero-based page in formatted().
    const richedit::RichTextFormatter &f = p.window->formatter();
    for (int page = 1; page <= r.pages; ++page) {
        // A line's words come out of the PDF as "Line" and then its number, so the word after a
        // page's first "Line" names that page's first line.
        const auto firstOnPage = std::find_if(words.begin(), words.end(), [page](const pdfprobe::Word &w) {
            return w.page == page && w.text == QLatin1String("Line");
        });
        QVERIFY(firstOnPage != words.end());
        const QString number = (firstOnPage + 1)->text;
        const int start = f.pageStart(page - 1);
        const QTextBlock block = f.formatted()->findBlock(start);
        // The block, sliced from the page start, must read the whole "Line nnnn", so the preview's
        // page begins at the start of the same line as the printed page.
        QCOMPARE(block.text().mid(start - block.position()), QStringLiteral("Line ") + number);
    }
}

void TestPrintPreview::farPageWithoutNewLayout()
{
    QTextDocument doc;
    brokenPages(doc, 1005);
    Preview p(doc);
    frmPrintPreview &w = *p.window;
    QVERIFY(w.Open());
    QCOMPARE(w.PageCount, 1005);
    // layoutCount is a running total of layouts. It must not move on a far jump, so page 1000 is
    // drawn from the layout made at Open.
    const quint64 layouts = richedit::RichTextFormatter::layoutCount();
    // The combo is zero-based, so index 999 is page 1000.
    w.cboPageNo->setCurrentIndex(999);
    QCOMPARE(w.currentPage(), 1000);
    QCOMPARE(richedit::RichTextFormatter::layoutCount(), layouts);
    // The picture shows something: not a blank page.
    const QImage img = w.Pic[0]->image;
    bool ink = false;
    // Every second pixel in both directions is sampled, and any pixel with gray below 128 counts
    // as ink.
    for (int y = 0; y < img.height() && !ink; y += 2)
        for (int x = 0; x < img.width() && !ink; x += 2) ink = qGray(img.pixel(x, y)) < 128;
    QVERIFY(ink);
}

void TestPrintPreview::commandOpensAndPrints()
{
    TestWindow tw;
    auto w = tw.make();
    w->Text1->setText(QStringLiteral("Hello preview"));
    QAction *print = w->action(QStringLiteral("xxxmnuPrint"));
    QVERIFY(print);
    QSignalSpy printed(print, &QAction::triggered);
    QString caption;
    // trigger() below runs the preview modally, so this zero-delay timer fires inside its event
    // loop and finds it as the active modal widget.
    QTimer::singleShot(0, [&caption] {
        auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        if (!preview) return;
        caption = preview->windowTitle();
        // Print in the preview triggers the main window's Print action, which the spy counts.
        preview->cmdPrint->click();
    });
    w->action(QStringLiteral("xxxmnuPrintPreview"))->trigger();
    QCOMPARE(caption, QStringLiteral(" Untitled - Keswin's Quillet:  Print Preview"));
    QCOMPARE(printed.count(), 1);
    // Close: nothing printed.
    QTimer::singleShot(0, [] {
        if (auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget())) preview->cmdClose->click();
    });
    w->action(QStringLiteral("xxxmnuPrintPreview"))->trigger();
    QCOMPARE(printed.count(), 1);
}

void TestPrintPreview::vanishedPrinter()
{
    TestWindow tw;
    tw.printers.installed = {{QStringLiteral("Office"), {}, {}}};
    tw.printers.defaultName = QStringLiteral("Office");
    auto w = tw.make();
    // DeviceName is asked first, so Office has been listed before it is removed.
    QVERIFY(w->printer().DeviceName());
    tw.printers.remove(QStringLiteral("Office"));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget())) {
            opened = true;
            preview->close();
        }
    });
    // With Office gone, the command shows one critical print error that starts with the
    // PrinterGone number and never opens the preview. The timer finds no modal preview, so opened
    // stays false.
    w->action(QStringLiteral("xxxmnuPrintPreview"))->trigger();
    QVERIFY(!opened);
    QCOMPARE(tw.dialogs.asked.size(), 1);
    QCOMPARE(tw.dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    QCOMPARE(tw.dialogs.asked[0].icon, MsgIcon::Critical);
    QVERIFY(tw.dialogs.asked[0].text.startsWith(QString::number(printererror::PrinterGone) + QLatin1Char(' ')));
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
