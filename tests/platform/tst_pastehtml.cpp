// Rich text from outside names pictures and style sheets; the document control
// must read none of them. A named FIFO proves it: opening one for reading
// blocks until a writer comes, and none ever does, so any read hangs the test.

#include "platform/RichTextBox.h"
#include "platform/SafeResources.h"

#include "../common/Files.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Paste sends the HTML through the clipboard and pasteClip, and SetHtml hands it to setHtml; only
// Paste rows go on to check the remaining text and pictures.
enum Route { Paste, SetHtml };

// A solid 16 by 16 square of pure red; hasRed looks for exactly that colour, so red in a grab
// means this picture was decoded and drawn.
QImage redSquare()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}

// Encodes in memory through a QBuffer over the returned array, so no file is written.
QByteArray pngOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// For mime "image/png" the result starts "data:image/png;base64," followed by the base64 of the
// bytes.
QString dataUrl(const char *mime, const QByteArray &bytes)
{
    return QStringLiteral("data:%1;base64,").arg(QLatin1String(mime)) + QString::fromLatin1(bytes.toBase64());
}

// Converting to RGB32 makes pixel() return opaque values directly comparable with qRgb(255, 0, 0);
// a null image has no rows and yields false.
bool hasRed(const QImage &img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) == qRgb(255, 0, 0)) return true;
    return false;
}

// One entry per image character in the document: its resource name, the pixels the document holds
// under that name, and its set size.
struct PictureInfo {
    QString name;
    QImage image;
    QSizeF size; // negative where the format gives none
};

QList<PictureInfo> pictures(const QTextDocument *doc)
{
    QList<PictureInfo> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat()) continue;
            const QTextImageFormat img = f.charFormat().toImageFormat();
            const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(img.name()));
            // The resource is either a QPixmap or a QImage; with neither, value<QImage>() gives a
            // null image, which hasRed reports as having no red.
            const QImage pixels = res.typeId() == QMetaType::QPixmap ? res.value<QPixmap>().toImage() : res.value<QImage>();
            // A dimension the image format does not set becomes -1, so an img tag without width
            // and height reads back as (-1, -1).
            const QSizeF size(img.hasProperty(QTextFormat::ImageWidth) ? img.width() : -1,
                              img.hasProperty(QTextFormat::ImageHeight) ? img.height() : -1);
            // Neighbouring characters with the same format share one fragment, so two copies of
            // one picture side by side form a fragment of length 2; one entry per character counts
            // each.
            for (int i = 0; i < f.length(); ++i) found.append({img.name(), pixels, size});
        }
    return found;
}

// Laid out and painted: every picture the document shows has been asked for.
QImage shown(RichTextBox &box)
{
    return box.viewport()->grab().toImage();
}

// The clipboard takes ownership of the QMimeData, so callers create it with new and never delete
// it.
void paste(RichTextBox &box, QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
    box.pasteClip();
}

} // namespace

// m_dir holds the picture file and the FIFO for the whole run; the other paths and the SVG text
// are set once in initTestCase and read by the data functions.
class TestPasteHtml : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_red is a PNG of redSquare, m_fifo the FIFO, and m_svgNamingRed an SVG whose only content
    // is an image element naming m_red by its absolute path.
    QString m_red, m_fifo, m_svgNamingRed;
    QString m_oldCurrent;

    QString fileUrl(const QString &path) const { return QUrl::fromLocalFile(path).toString(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void namedThingsAreNeverRead_data();
    void namedThingsAreNeverRead();
    void markdownNamesNothing_data();
    void markdownNamesNothing();
    void clipboardPictures_data();
    void clipboardPictures();
    void dataUrlLimits_data();
    void dataUrlLimits();
};

void TestPasteHtml::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_red = m_dir.filePath(QStringLiteral("red.png"));
    testfiles::write(m_red, pngOf(redSquare()));
    m_fifo = m_dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; a failure here, such as a name already taken, stops every test
    // function of this class.
    QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    // The SVG can only look red if whatever renders it opens red.png; as text it holds just a
    // path.
    m_svgNamingRed = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                    "width='16' height='16'><image xlink:href='%1' width='16' height='16'/></svg>")
                         .arg(m_red);
    // Relative names resolve against the working folder.
    m_oldCurrent = QDir::currentPath();
    // The relative-name row names "red.png" alone, which finds the picture only once the temporary
    // folder is the working folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestPasteHtml::cleanupTestCase()
{
    QDir::setCurrent(m_oldCurrent);
}

void TestPasteHtml::namedThingsAreNeverRead_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("redShown");
    // After a paste only: text the document holds, and the pictures left with their sizes.
    QTest::addColumn<QString>("pastedText");
    QTest::addColumn<QList<QSizeF>>("pastedBoxes");

    // A PNG followed by padding: a real picture, too long to be taken.
    QByteArray oversized = pngOf(redSquare());
    // 75 MiB of zero bytes after a valid PNG; base64 turns each 3 bytes into 4 characters, so the
    // URL below is about 100 MiB of text.
    oversized.append(QByteArray(75 * 1024 * 1024, '\0'));
    // The padding does not stop the PNG from decoding, so a refusal of this row comes from its
    // size and not from broken data.
    QVERIFY(!saferes::rasterImage(oversized).isNull());
    const QString hugeUrl = dataUrl("image/png", oversized);
    oversized.clear();

    // Every case becomes two rows, one per Route, with the same expectations; text and boxes are
    // compared only for Paste.
    auto add = [](const char *name, const QString &html, bool red, const QString &text, const QList<QSizeF> &boxes) {
        QTest::addRow("paste: %s", name) << int(Paste) << html << red << text << boxes;
        QTest::addRow("setHtml: %s", name) << int(SetHtml) << html << red << text << boxes;
    };
    const QString red = fileUrl(m_red), fifo = fileUrl(m_fifo);
    // U+FFFC is the character QTextDocument holds for an inline image: a picture with a given size
    // stays as a placeholder of that size, with no red.
    add("file URL of /dev/zero, sized", "<img src=\"file:///dev/zero\" width=\"50\" height=\"50\">", false, "\uFFFC",
        {{50, 50}});
    // With alt text and no size, the picture gives way to its alt text and no picture is left.
    add("file URL of a picture, with alt text", "<p>before <img src=\"" + red + "\" alt=\"Red square\"> after</p>",
        false, "before Red square after", {});
    add("plain path of a picture, sized", "<img src=\"" + m_red + "\" width=\"16\" height=\"20\">", false, "\uFFFC",
        {{16, 20}});
    // Neither size nor alt: the picture leaves nothing behind, so "x" and "y" join.
    add("relative name, neither size nor alt", "<p>x<img src=\"red.png\">y</p>", false, "xy", {});
    add("FIFO picture", "<img src=\"" + fifo + "\" width=\"10\" height=\"12\">", false, "\uFFFC", {{10, 12}});
    // The style sheet is named by plain path here and by file URL in the @import row.
    add("FIFO style sheet", "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + m_fifo + "\" /><p>styled</p>",
        false, "styled", {});
    add("FIFO style sheet import", "<style>@import url(\"" + fifo + "\");</style><p>styled</p>", false, "styled", {});
    add("table background", "<table background=\"" + red + "\"><tr><td>cell</td></tr></table>", false, "cell", {});
    add("CSS background image", "<p style=\"background-image: url(" + red + ")\">bg</p>", false, "bg", {});
    add("http picture with alt text", "<img src=\"http://127.0.0.1:9/p.png\" alt=\"remote picture\">", false,
        "remote picture", {});
    // The only row that must show red: data: PNG bytes are decoded inline, and the tag sets no
    // size, so the box reads (-1, -1).
    add("data: PNG", "<p>a<img src=\"" + dataUrl("image/png", pngOf(redSquare())) + "\">b</p>", true, "a\uFFFCb",
        {{-1, -1}});
    // The SVG's bytes arrive inline, but its red lies only in the file it names, so no red may
    // show.
    add("data: SVG naming a file", "<img src=\"" + dataUrl("image/svg+xml", m_svgNamingRed.toUtf8())
                                       + "\" width=\"16\" height=\"16\">",
        false, "\uFFFC", {{16, 16}});
    add("data: PNG of 100 MB", "<img src=\"" + hugeUrl + "\" width=\"30\" height=\"30\">", false, "\uFFFC", {{30, 30}});
}

void TestPasteHtml::namedThingsAreNeverRead()
{
    QFETCH(int, route);
    QFETCH(QString, html);
    QFETCH(bool, redShown);
    QFETCH(QString, pastedText);
    QFETCH(QList<QSizeF>, pastedBoxes);

    RichTextBox box;
    box.resize(300, 200);
    box.show();
    // Waiting for exposure makes the later grab paint real output.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (route == Paste) {
        auto *data = new QMimeData;
        data->setHtml(html);
        paste(box, data);
    } else {
        box.setHtml(html);
    }
    html.clear();

    // Red is looked for both on screen and in every picture the document holds, so a picture
    // loaded but not painted is caught too.
    QCOMPARE(hasRed(shown(box)), redShown);
    const QList<PictureInfo> found = pictures(box.document());
    for (const PictureInfo &p : found)
        QCOMPARE(hasRed(p.image), redShown);
    if (route != Paste) return;

    // A paste keeps nothing that names a place outside the document.
    QCOMPARE(box.document()->toPlainText().trimmed(), pastedText);
    QList<QSizeF> sizes;
    for (const PictureInfo &p : found) {
        // Every picture a paste keeps is renamed under the "pasted" scheme, and even a placeholder
        // carries pixels, just none red.
        QCOMPARE(QUrl(p.name).scheme(), QStringLiteral("pasted"));
        QVERIFY(!p.image.isNull());
        sizes.append(p.size);
    }
    // Sizes are compared in document order, the order of the boxes in each row.
    QCOMPARE(sizes, pastedBoxes);
}

void TestPasteHtml::markdownNamesNothing_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("text");
    // The alt text stands in for the picture, so only text remains.
    QTest::newRow("picture by file URL") << "a ![Red square](" + fileUrl(m_red) + ") b" << "a Red square b";
    QTest::newRow("FIFO picture") << "![pipe](" + fileUrl(m_fifo) + ")" << "pipe";
}

void TestPasteHtml::markdownNamesNothing()
{
    QFETCH(QString, markdown);
    QFETCH(QString, text);
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *data = new QMimeData;
    // The data carries only a text/markdown entry, with no HTML or plain text beside it.
    data->setData(QStringLiteral("text/markdown"), markdown.toUtf8());
    paste(box, data);
    QVERIFY(!hasRed(shown(box)));
    QCOMPARE(box.document()->toPlainText().trimmed(), text);
}

// Pictures the program puts in the document itself keep showing; a picture
// on the clipboard is decoded here, raster formats only.
void TestPasteHtml::clipboardPictures_data()
{
    QTest::addColumn<QString>("format");   // empty: a QImage handed over in this process
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("viaClipboard"); // false: loaded with setTextRTF
    QTest::addColumn<bool>("redShown");

    const QByteArray png = pngOf(redSquare());
    // A minimal RTF with one \pict group holding the PNG as hex; picw and pich give 16 pixels,
    // picwgoal and pichgoal 240 twips, a sixth of an inch.
    const QByteArray rtf = "{\\rtf1\\ansi{\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal240 " + png.toHex()
                           + "}}";
    const QByteArray svg = m_svgNamingRed.toUtf8();
    QTest::newRow("bitmap handed over in this process") << QString() << QByteArray() << true << true;
    QTest::newRow("PNG on the clipboard") << "image/png" << png << true << true;
    // PNG bytes under the BMP type must still show.
    QTest::newRow("PNG under another picture type") << "image/bmp" << png << true << true;
    QTest::newRow("RTF with a picture on the clipboard") << "text/rtf" << rtf << true << true;
    QTest::newRow("RTF with a picture loaded") << QString() << rtf << false << true;
    // Whether named as SVG or offered as PNG, these SVG bytes must not show red, since their red
    // lies in a file they name.
    QTest::newRow("SVG naming a file") << "image/svg+xml" << svg << true << false;
    QTest::newRow("SVG offered as PNG") << "image/png" << svg << true << false;
}

void TestPasteHtml::clipboardPictures()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, viaClipboard);
    QFETCH(bool, redShown);

    RichTextBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (!viaClipboard) {
        QVERIFY(box.setTextRTF(bytes));
    } else {
        auto *data = new QMimeData;
        if (format.isEmpty())
            data->setImageData(redSquare());
        else
            data->setData(format, bytes);
        paste(box, data);
    }
    QCOMPARE(hasRed(shown(box)), redShown);
    // Exactly one picture when red is expected, none otherwise.
    QCOMPARE(pictures(box.document()).size(), redShown ? 1 : 0);
}

void TestPasteHtml::dataUrlLimits_data()
{
    QTest::addColumn<QString>("url");
    // maxBytes is compared with the decoded size: the PNG's own size passes and one byte less
    // fails, in both base64 and percent-encoded form.
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("decoded");

    const QByteArray png = pngOf(redSquare());
    const int size = int(png.size());
    const QString base64 = dataUrl("image/png", png);
    QTest::newRow("base64 PNG") << base64 << size << true;
    QTest::newRow("base64 PNG, one byte over") << base64 << size - 1 << false;
    // A CR LF after the 60th character falls inside the base64 payload, which must still decode.
    QTest::newRow("base64 with line breaks") << base64.left(60) + "\r\n" + base64.mid(60) << size << true;
    // Scheme and encoding marker are matched without regard to case.
    QTest::newRow("upper-case scheme and encoding") << "DATA:image/png;BASE64," + QString::fromLatin1(png.toBase64())
                                                    << size << true;
    // Without ";base64" the payload is percent-encoded bytes.
    QTest::newRow("percent-encoded bytes") << "data:image/png," + QString::fromLatin1(png.toPercentEncoding()) << size
                                           << true;
    QTest::newRow("percent-encoded, one byte over")
        << "data:image/png," + QString::fromLatin1(png.toPercentEncoding()) << size - 1 << false;
    QTest::newRow("no comma") << "data:image/png;base64" << size << false;
    // Base64 of "hello" decodes to bytes that are no picture.
    QTest::newRow("not a picture") << dataUrl("image/png", "hello") << size << false;
    QTest::newRow("SVG") << dataUrl("image/svg+xml", m_svgNamingRed.toUtf8()) << 4096 << false;
    // Only data: URLs are taken; a file: URL gives a null image even for a real PNG.
    QTest::newRow("not a data: URL") << fileUrl(m_red) << size << false;
}

void TestPasteHtml::dataUrlLimits()
{
    QFETCH(QString, url);
    QFETCH(int, maxBytes);
    QFETCH(bool, decoded);
    const QImage img = saferes::dataUrlImage(url, maxBytes);
    // A refused URL gives a null image; an accepted one must hold the red square.
    QCOMPARE(!img.isNull(), decoded);
    if (decoded) QVERIFY(hasRed(img));
}

QTEST_MAIN(TestPasteHtml)
#include "tst_pastehtml.moc"
