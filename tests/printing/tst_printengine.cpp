#include "platform/FormatRange.h"
#include "printing/modPrinter.h"

#include "PdfProbe.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

class TestPrintEngine : public QObject
{
    Q_OBJECT
private slots:
    void numberedLinesOnceInOrder();
    void marginsAndIndents();
    void headerAndFooter();
    void pageBreak();
    void emptyDocument();
    void paperAndOrientation_data();
    void paperAndOrientation();
    void boldKept();
    void endsOnOversizedContent_data();
    void endsOnOversizedContent();
    void noRoomIsReported_data();
    void noRoomIsReported();
    void unwritableFileIsReported();

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    QString nextPdf() { return m_dir.filePath(QStringLiteral("out%1.pdf").arg(++m_files)); }
};

namespace {

QTextCharFormat arial(double points, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

void numberedLines(QTextDocument &doc, int count, double points = 12)
{
    QTextCursor c(&doc);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) c.insertBlock();
        c.insertText(QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0')), arial(points));
    }
}

// Letter, portrait, one-inch margins: the page setup's defaults.
modPrinter::PrintJob letterJob()
{
    return modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("Untitled"));
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(file);
    return p;
}

// The numbers of every "Line nnnn" in the PDF, in reading order.
QList<int> lineNumbers(const QList<pdfprobe::Word> &words)
{
    QList<int> out;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == QLatin1String("Line")) out << words[i + 1].text.toInt();
    return out;
}

const pdfprobe::Word *find(const QList<pdfprobe::Word> &words, const QString &text, int page = 0)
{
    for (const pdfprobe::Word &w : words)
        if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
}

} // namespace

void TestPrintEngine::numberedLinesOnceInOrder()
{
    QTextDocument doc;
    numberedLines(doc, 300);
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, letterJob());
    QVERIFY2(r.ok, qPrintable(r.reason));
    QCOMPARE(pdfprobe::pageCount(pdf), r.pages);
    QVERIFY(r.pages > 4);
    QList<int> expected;
    for (int i = 1; i <= 300; ++i) expected << i;
    QCOMPARE(lineNumbers(pdfprobe::words(pdf)), expected);
    // The formatter's own page table agrees with the job.
    richedit::RichTextFormatter f(doc);
    const modPrinter::PageGeometry g = modPrinter::PageGeometryFor(*printer, 1440, 1440, 1440, 1440);
    richedit::FormatRangeRecord rec;
    rec.hdcTarget = printer.get();
    rec.rc = g.drawRect;
    f.formatRange(false, &rec);
    QCOMPARE(f.pageCount(), r.pages);
    QVERIFY(doc.toPlainText().startsWith(QLatin1String("Line 0001")));
}

void TestPrintEngine::marginsAndIndents()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Alpha"), arial(12));
    QTextBlockFormat indented;
    indented.setLeftMargin(48);   // 720 twips in layout pixels
    c.insertBlock(indented);
    c.insertText(QStringLiteral("Beta"), arial(12));
    QTextBlockFormat spaced;
    spaced.setTopMargin(24);      // 18 pt above
    c.insertBlock(spaced);
    c.insertText(QStringLiteral("Gamma"), arial(12));
    modPrinter::PrintJob job = letterJob();
    job.left = 2160;
    job.top = 2880;
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    QVERIFY(modPrinter::PrintRichText(*printer, doc, job).ok);
    const auto words = pdfprobe::words(pdf);
    const pdfprobe::Word *alpha = find(words, QStringLiteral("Alpha"));
    const pdfprobe::Word *beta = find(words, QStringLiteral("Beta"));
    QVERIFY(alpha && beta);
    QVERIFY2(qAbs(alpha->xMin - 108) <= 1, qPrintable(QString::number(alpha->xMin)));
    QVERIFY2(qAbs(beta->xMin - 144) <= 1, qPrintable(QString::number(beta->xMin)));
    QVERIFY2(qAbs(alpha->yMin - 144) <= 1, qPrintable(QString::number(alpha->yMin)));
    const pdfprobe::Word *gamma = find(words, QStringLiteral("Gamma"));
    QVERIFY(gamma);
    const double lineStep = beta->yMin - alpha->yMin;
    QVERIFY2(qAbs(gamma->yMin - beta->yMin - lineStep - 18) <= 1, qPrintable(QString::number(gamma->yMin)));
}

void TestPrintEngine::headerAndFooter()
{
    QTextDocument doc;
    numberedLines(doc, 120);
    modPrinter::PrintJob job = letterJob();
    job.header = QStringLiteral("Page &p&l");
    job.footer = QStringLiteral("&f&r");
    job.documentName = QStringLiteral("report.rtf");
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, job);
    QVERIFY(r.ok);
    QVERIFY(r.pages >= 3);
    const auto words = pdfprobe::words(pdf);
    for (int page = 1; page <= r.pages; ++page) {
        const pdfprobe::Word *label = find(words, QStringLiteral("Page"), page);
        const pdfprobe::Word *number = find(words, QString::number(page), page);
        const pdfprobe::Word *name = find(words, QStringLiteral("report.rtf"), page);
        QVERIFY(label && number && name);
        QVERIFY2(qAbs(label->xMin - 72) <= 1, qPrintable(QString::number(label->xMin)));
        QVERIFY(qAbs(label->yMin - 54) <= 1);       // a quarter inch above the text
        QVERIFY2(qAbs(name->xMax - 540) <= 1, qPrintable(QString::number(name->xMax)));
        QVERIFY(qAbs(name->yMin - 738) <= 1);       // a quarter inch below it
    }
    // Centred in the text's column.
    job.header = QStringLiteral("&cMiddle");
    job.footer.clear();
    const QString centred = nextPdf();
    auto printer2 = pdfPrinter(centred);
    QVERIFY(modPrinter::PrintRichText(*printer2, doc, job).ok);
    const auto words2 = pdfprobe::words(centred);
    const pdfprobe::Word *middle = find(words2, QStringLiteral("Middle"), 1);
    QVERIFY(middle);
    QVERIFY(qAbs((middle->xMin + middle->xMax) / 2 - 306) <= 1);
    QVERIFY(!find(words2, QStringLiteral("report.rtf")));
}

void TestPrintEngine::pageBreak()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before"), arial(12));
    QTextBlockFormat breaking;
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(breaking);
    c.insertText(QStringLiteral("after"), arial(12));
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    QCOMPARE(modPrinter::PrintRichText(*printer, doc, letterJob()).pages, 2);
    const auto words = pdfprobe::words(pdf);
    QVERIFY(find(words, QStringLiteral("before"), 1));
    QVERIFY(find(words, QStringLiteral("after"), 2));
}

void TestPrintEngine::emptyDocument()
{
    QTextDocument doc;
    modPrinter::PrintJob job = letterJob();
    job.header = QStringLiteral("Sheet&p");
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, job);
    QVERIFY(r.ok);
    QCOMPARE(r.pages, 1);
    QCOMPARE(pdfprobe::pageCount(pdf), 1);
    QVERIFY(find(pdfprobe::words(pdf), QStringLiteral("Sheet")));
}

void TestPrintEngine::paperAndOrientation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("points");
    QTest::newRow("A4 landscape") << 9 << 2 << QSizeF(841.89, 595.28);
    QTest::newRow("Legal") << 5 << 1 << QSizeF(612, 1008);
    QTest::newRow("Envelope Monarch landscape") << 37 << 2 << QSizeF(540, 279);
    QTest::newRow("unknown code: custom paper") << 999 << 1 << QSizeF(432, 648);   // 6 x 9 inches
}

void TestPrintEngine::paperAndOrientation()
{
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(QSizeF, points);
    QTextDocument doc;
    numberedLines(doc, 3);
    modPrinter::PrintJob job = letterJob();
    job.left = job.right = job.top = job.bottom = 720;
    job.paperSize = qint16(code);
    job.paperWidth = 6;
    job.paperHeight = 9;
    job.orientation = qint16(orientation);
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    QVERIFY(modPrinter::PrintRichText(*printer, doc, job).ok);
    const QSizeF size = pdfprobe::pageSize(pdf);
    QVERIFY2(qAbs(size.width() - points.width()) < 1.5 && qAbs(size.height() - points.height()) < 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(lineNumbers(pdfprobe::words(pdf)), (QList<int>{1, 2, 3}));
}

void TestPrintEngine::boldKept()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("plain "), arial(12));
    c.insertText(QStringLiteral("strong"), arial(12, true));
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    QVERIFY(modPrinter::PrintRichText(*printer, doc, letterJob()).ok);
    QVERIFY(pdfprobe::fonts(pdf).contains(QLatin1String("Bold")));
}

void TestPrintEngine::endsOnOversizedContent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture three pages tall") << "picture";
    QTest::newRow("1000-point character on a small envelope") << "character";
    QTest::newRow("table row taller than a page") << "table";
}

// Each prints everything once and ends, whatever does not fit a page.
void TestPrintEngine::endsOnOversizedContent()
{
    QFETCH(QString, kind);
    QTextDocument doc;
    QTextCursor c(&doc);
    modPrinter::PrintJob job = letterJob();
    int lines = 0;
    QTextImageFormat picture;
    if (kind == QLatin1String("picture")) {
        QImage tall(200, 3000, QImage::Format_RGB32);
        tall.fill(Qt::darkBlue);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfimage://tall")), tall);
        picture.setName(QStringLiteral("rtfimage://tall"));
        picture.setWidth(200);
        picture.setHeight(3000);
        c.insertImage(picture);
        c.insertBlock();
        c.insertText(QStringLiteral("Line 0001"), arial(12));
        lines = 1;
    } else if (kind == QLatin1String("character")) {
        c.insertText(QStringLiteral("W"), arial(1000));
        c.insertBlock();
        c.insertText(QStringLiteral("Line 0001"), arial(12));
        lines = 1;
        job.paperSize = 37;
        job.orientation = 2;
        job.left = job.right = job.top = job.bottom = 2160;
    } else {
        QTextTable *table = c.insertTable(1, 2);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        for (int i = 1; i <= 150; ++i) {
            if (i > 1) cell.insertBlock();
            cell.insertText(QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0')), arial(12));
        }
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("beside"), arial(12));
        lines = 150;
    }
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, job);
    QVERIFY2(r.ok, qPrintable(r.reason));
    QVERIFY(r.pages >= 1 && r.pages <= 10);
    QList<int> expected;
    for (int i = 1; i <= lines; ++i) expected << i;
    QCOMPARE(lineNumbers(pdfprobe::words(pdf)), expected);
    if (kind == QLatin1String("picture")) {
        QCOMPARE(r.pages, 2);   // scaled to one page; the text follows
        // The document itself keeps the picture's size.
        QTextBlock first = doc.begin();
        QCOMPARE(first.begin().fragment().charFormat().toImageFormat().height(), 3000.0);
    }
}

void TestPrintEngine::noRoomIsReported_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::newRow("zero height") << 1440 << 7920 << 1440 << 7920;
    QTest::newRow("negative width") << 9000 << 1440 << 9000 << 1440;
    QTest::newRow("past 32 bits") << 2147483647 << 1440 << 2147483647 << 1440;
}

void TestPrintEngine::noRoomIsReported()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QTextDocument doc;
    numberedLines(doc, 10);
    modPrinter::PrintJob job = letterJob();
    job.left = left;
    job.top = top;
    job.right = right;
    job.bottom = bottom;
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, job);
    QVERIFY(!r.ok);
    QCOMPARE(r.errorNumber, modPrinter::kErrNoRoom);
    QCOMPARE(r.reason, QStringLiteral("The margins leave no room for text on this paper."));
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintEngine::unwritableFileIsReported()
{
    QTextDocument doc;
    numberedLines(doc, 2);
    auto printer = pdfPrinter(m_dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, letterJob());
    QVERIFY(!r.ok);
    QCOMPARE(r.errorNumber, modPrinter::kErrJobNotStarted);
    QVERIFY(r.reason.contains(QLatin1String("x.pdf")));
}

QTEST_MAIN(TestPrintEngine)
#include "tst_printengine.moc"
