/*
 * Prints QTextDocuments through modPrinter::PrintRichText to PDF QPrinters, then reads each PDF
 * back with pdfprobe (words with page and position, fonts, page size) and checks pagination,
 * geometry and errors. Job margins are in twips, 1440 per inch, while pdfprobe positions are in
 * points, 72 per inch, measured from the top left of the page. So the expected coordinates below
 * come from dividing twips by 20. One test also drives richedit::RichTextFormatter directly,
 * rendering each page two ways onto paper and an image, and requires identical results.
 */
#include "platform/FormatRange.h"
#include "printing/modPrinter.h"

#include "PdfProbe.h"

#include <QPainter>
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
    void splitParagraphOnceInOrder_data();
    void splitParagraphOnceInOrder();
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
    void plainPagesDrawnAlikeBothWays();

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    // Each call numbers a new file in the shared temporary folder, so the PDFs of one run never
    // overwrite each other.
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
        // Zero-padded to four digits, so "Line" and the number read back as two separate words
        // that lineNumbers can pair.
        c.insertText(QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0')), arial(points));
    }
}

// Letter, portrait, one-inch margins: the page setup's defaults.
modPrinter::PrintJob letterJob()
{
    // The header and footer default here to empty, so only tests that set them see page text
    // beyond the body.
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
    // The i + 1 bound keeps the look-ahead inside the list when "Line" is the last word.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == QLatin1String("Line")) out << words[i + 1].text.toInt();
    return out;
}

// Page 0 means any page. Returns the first match in reading order, or null.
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
    // 300 lines at 12 points cannot fit four Letter pages, so this is a real multi-page job.
    QVERIFY(r.pages > 4);
    QList<int> expected;
    for (int i = 1; i <= 300; ++i) expected << i;
    QCOMPARE(lineNumbers(pdfprobe::words(pdf)), expected);
    // The formatter's own page table agrees with the job.
    richedit::RichTextFormatter f(doc);
    // A separate formatter with the same one-inch margins (1440 twips) must paginate into the same
    // page count as the job.
    const modPrinter::PageGeometry g = modPrinter::PageGeometryFor(*printer, 1440, 1440, 1440, 1440);
    richedit::FormatRangeRecord rec;
    rec.hdcTarget = printer.get();
    rec.rc = g.drawRect;
    f.formatRange(false, &rec);
    QCOMPARE(f.pageCount(), r.pages);
    // Printing must leave the document's own text unchanged.
    QVERIFY(doc.toPlainText().startsWith(QLatin1String("Line 0001")));
}

void TestPrintEngine::splitParagraphOnceInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("plain pages") << "plain" << 700;
    QTest::newRow("list item") << "list" << 700;
    QTest::newRow("table below it on the next page") << "table" << 700;
    QTest::newRow("longer than a page") << "plain" << 2500;
}

// A paragraph carried over to the next page prints each of its words once: the PDF's text
// holds no copy of the line above the page, even where the clip hides it.
void TestPrintEngine::splitParagraphOnceInOrder()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QTextDocument doc;
    numberedLines(doc, 20);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    if (kind == QLatin1String("list")) {
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        c.createList(bullets);
    }
    QString text;
    // Every word is "w" plus four digits, so a word repeated across a page break shows up as a
    // duplicate number.
    for (int i = 1; i <= count; ++i) text += QStringLiteral("w%1 ").arg(i, 4, 10, QLatin1Char('0'));
    c.insertText(text, arial(12));
    if (kind == QLatin1String("table")) {
        c.insertBlock(QTextBlockFormat());
        QTextTable *table = c.insertTable(2, 2);
        table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("Cell"), arial(12));
    }
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    const modPrinter::PrintResult r = modPrinter::PrintRichText(*printer, doc, letterJob());
    QVERIFY2(r.ok, qPrintable(r.reason));
    QVERIFY(r.pages >= 2);
    QList<int> numbers, expected;
    // Anchored at both ends, so only whole words are counted.
    static const QRegularExpression word(QStringLiteral("^w(\\d{4})$"));
    for (const pdfprobe::Word &w : pdfprobe::words(pdf))
        if (const QRegularExpressionMatch m = word.match(w.text); m.hasMatch()) numbers << m.captured(1).toInt();
    for (int i = 1; i <= count; ++i) expected << i;
    QCOMPARE(numbers, expected);
    // The 20 numbered lines above the paragraph also print once each.
    QCOMPARE(lineNumbers(pdfprobe::words(pdf)).size(), 20);
}

void TestPrintEngine::marginsAndIndents()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Alpha"), arial(12));
    QTextBlockFormat indented;
    // At 96 layout pixels per inch, 48 pixels is half an inch, 720 twips or 36 points.
    indented.setLeftMargin(48);   // 720 twips in layout pixels
    c.insertBlock(indented);
    c.insertText(QStringLiteral("Beta"), arial(12));
    QTextBlockFormat spaced;
    spaced.setTopMargin(24);      // 18 pt above
    c.insertBlock(spaced);
    c.insertText(QStringLiteral("Gamma"), arial(12));
    modPrinter::PrintJob job = letterJob();
    // 2160 twips is 108 points from the left, and 2880 twips is 144 points from the top.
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
    // 108 points of margin plus 36 points of indent puts Beta at 144.
    QVERIFY2(qAbs(beta->xMin - 144) <= 1, qPrintable(QString::number(beta->xMin)));
    QVERIFY2(qAbs(alpha->yMin - 144) <= 1, qPrintable(QString::number(alpha->yMin)));
    const pdfprobe::Word *gamma = find(words, QStringLiteral("Gamma"));
    QVERIFY(gamma);
    const double lineStep = beta->yMin - alpha->yMin;
    // Gamma sits one normal line step below Beta, plus the 18 points of its top margin.
    QVERIFY2(qAbs(gamma->yMin - beta->yMin - lineStep - 18) <= 1, qPrintable(QString::number(gamma->yMin)));
}

void TestPrintEngine::headerAndFooter()
{
    QTextDocument doc;
    numberedLines(doc, 120);
    modPrinter::PrintJob job = letterJob();
    // "&p" prints the page number, "&l" and "&r" place parts at the left and right, and "&f"
    // prints the document name.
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
        // The text starts at 72 points, so 54 points is a quarter inch (18 points) above it.
        QVERIFY(qAbs(label->yMin - 54) <= 1);       // a quarter inch above the text
        QVERIFY2(qAbs(name->xMax - 540) <= 1, qPrintable(QString::number(name->xMax)));
        // The text ends at 792 − 72 = 720 points, so 738 is 18 points below it. The right edge is
        // 612 − 72 = 540.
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
    // The column runs from 72 to 540 points, so its centre is 306.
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
    // An empty document still makes one page, with its header.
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
    // An unknown code falls back to the job's custom size of 6 x 9 inches, which is 432 x 648
    // points.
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
    // 720 twips is half-inch margins, leaving room for text even on the small envelope.
    job.left = job.right = job.top = job.bottom = 720;
    job.paperSize = qint16(code);
    job.paperWidth = 6;
    job.paperHeight = 9;
    job.orientation = qint16(orientation);
    const QString pdf = nextPdf();
    auto printer = pdfPrinter(pdf);
    QVERIFY(modPrinter::PrintRichText(*printer, doc, job).ok);
    const QSizeF size = pdfprobe::pageSize(pdf);
    // A tolerance of 1.5 points covers rounding in the paper sizes.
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
        // Envelope 37 in landscape is 540 x 279 points. With 108-point margins on every side, the
        // text area is 324 x 63 points, far smaller than a 1000-point glyph.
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
    // Ten pages is the ceiling that proves the job ended rather than paging forever on content
    // that never fits.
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
    // 7920 + 7920 twips is 11 inches, the whole height of the Letter page.
    QTest::newRow("zero height") << 1440 << 7920 << 1440 << 7920;
    QTest::newRow("negative width") << 9000 << 1440 << 9000 << 1440;
    // Each margin is INT_MAX, so adding the two overflows a 32-bit int.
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
    // No room is found before the job starts, so no file is created.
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
    // The reason names the file that could not be opened.
    QVERIFY(r.reason.contains(QLatin1String("x.pdf")));
}

namespace {

// Plain pages (styled runs, an indent, justified text, a picture), then pages with a list,
// a table and a shaded paragraph, then plain pages again.
void mixedDocument(QTextDocument &doc)
{
    QImage square(120, 90, QImage::Format_RGB32);
    square.fill(Qt::darkGreen);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfimage://square")), square);
    QTextCursor c(&doc);
    auto plainRun = [&c](int from, int to) {
        for (int i = from; i <= to; ++i) {
            if (i > 1) c.insertBlock();
            QTextBlockFormat b;
            // Coprime step numbers mix indents, justification, bold, underline and colour in
            // different combinations on every line.
            if (i % 7 == 0) b.setLeftMargin(300);
            if (i % 5 == 0) b.setAlignment(Qt::AlignJustify);
            c.setBlockFormat(b);
            QTextCharFormat styled = arial(11, i % 3 == 0);
            if (i % 4 == 0) styled.setFontUnderline(true);
            if (i % 6 == 0) styled.setForeground(Qt::darkRed);
            // The line label keeps plain formatting, so lineNumbers finds it whatever style the
            // rest of the paragraph has.
            c.insertText(QStringLiteral("Line %1 ").arg(i, 4, 10, QLatin1Char('0')), arial(11));
            c.insertText(QStringLiteral("with words enough to wrap once the column is full, and then some more words "
                                        "to fill a second line of the paragraph"),
                         styled);
            if (i == 9) {
                QTextImageFormat pic;
                pic.setName(QStringLiteral("rtfimage://square"));
                c.insertImage(pic);
            }
        }
    };
    plainRun(1, 70);
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("First bullet"), arial(11));
    c.insertBlock();
    c.insertText(QStringLiteral("Second bullet"), arial(11));
    c.insertBlock();
    QTextBlockFormat normal;
    c.setBlockFormat(normal);
    QTextTable *table = c.insertTable(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 2; ++k)
            table->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("Cell%1%2").arg(r).arg(k), arial(11));
    c.movePosition(QTextCursor::End);
    QTextBlockFormat shaded;
    shaded.setBackground(Qt::yellow);
    c.setBlockFormat(shaded);
    c.insertText(QStringLiteral("Shaded paragraph"), arial(11));
    c.insertBlock();
    c.setBlockFormat(normal);
    plainRun(71, 160);
}

} // namespace

// Pages drawn paragraph by paragraph look exactly like the document layout's own drawing,
// on paper (the PDF's words and boxes) and on screen (every pixel).
void TestPrintEngine::plainPagesDrawnAlikeBothWays()
{
    QTextDocument doc;
    mixedDocument(doc);
    const QString pdfs[2] = {nextPdf(), nextPdf()};
    QList<QImage> screens[2];
    int plain = 0, other = 0;
    for (int way = 0; way < 2; ++way) {
        auto printer = pdfPrinter(pdfs[way]);
        const modPrinter::PageGeometry g = modPrinter::PageGeometryFor(*printer, 1440, 1440, 1440, 1440);
        richedit::RichTextFormatter f(doc);
        // The first pass draws plain pages directly, and the second always uses the layout's full
        // drawing. Every other input is the same.
        f.setDrawPlainPagesDirectly(way == 0);
        richedit::FormatRangeRecord rec;
        rec.hdcTarget = printer.get();
        rec.rc = g.drawRect;
        rec.rcPage = g.pageRect;
        f.formatRange(false, &rec);
        QPainter p(printer.get());
        rec.hdc = &p;
        for (int page = 0; page < f.pageCount(); ++page) {
            if (page > 0) printer->newPage();
            f.renderPage(page, rec);
            // Counted only on the first pass, to prove that both kinds of page were reached.
            if (way == 0) ++(f.isPlainPage(page) ? plain : other);
            // 8.5 x 11 inches at 50 dots per inch is 425 x 550 pixels. The scale maps printer dots
            // to that resolution.
            QImage screen(425, 550, QImage::Format_RGB32);
            screen.fill(Qt::white);
            QPainter sp(&screen);
            sp.scale(50.0 / printer->logicalDpiX(), 50.0 / printer->logicalDpiY());
            // A copy that keeps the target and rectangles but draws on the screen image.
            richedit::FormatRangeRecord onScreen = rec;
            onScreen.hdc = &sp;
            f.renderPage(page, onScreen);
            screens[way] << screen;
        }
        // end() returns false if the PDF could not be finished.
        QVERIFY(p.end());
    }
    // At least four plain pages and one other page, so both drawing paths really ran.
    QVERIFY2(plain >= 4 && other >= 1, qPrintable(QStringLiteral("%1 plain, %2 other pages").arg(plain).arg(other)));
    QCOMPARE(screens[0].size(), screens[1].size());
    for (qsizetype i = 0; i < screens[0].size(); ++i) QVERIFY2(screens[0][i] == screens[1][i], qPrintable(QString::number(i)));
    const QList<pdfprobe::Word> direct = pdfprobe::words(pdfs[0]), full = pdfprobe::words(pdfs[1]);
    QCOMPARE(direct.size(), full.size());
    for (qsizetype i = 0; i < direct.size(); ++i) {
        QCOMPARE(direct[i].page, full[i].page);
        QCOMPARE(direct[i].text, full[i].text);
        QCOMPARE(direct[i].xMin, full[i].xMin);
        // Positions are compared exactly, not within a tolerance, since both passes must emit
        // identical coordinates.
        QCOMPARE(direct[i].yMin, full[i].yMin);
    }
    const QList<int> numbers = lineNumbers(direct);
    QList<int> expected;
    for (int i = 1; i <= 160; ++i) expected << i;
    QCOMPARE(numbers, expected);
    QVERIFY(find(direct, QStringLiteral("Cell21")) && find(direct, QStringLiteral("Shaded")));
}

QTEST_MAIN(TestPrintEngine)
#include "tst_printengine.moc"
