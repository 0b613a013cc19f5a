/*
 * Checks FastCompression, a scope object that, while at least one instance lives, gives zlib
 * streams that ask for the default level a faster level instead. One test writes the same page
 * with QPdfWriter outside and inside a scope and compares the text and the file size. The other
 * runs deflate directly for several requested levels, inside nested scopes and outside them, and
 * checks which level each stream really used by comparing its bytes with a stream made at a known
 * level.
 */
#include "printing/FastCompression.h"

#include "PdfProbe.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

class TestPrintCompression : public QObject
{
    Q_OBJECT
private slots:
    void pdfWriterTakesTheFastLevel();
    void onlyDefaultLevelStreams_data();
    void onlyDefaultLevelStreams();
};

namespace {

// Sixty lines of nearly identical text, so the compression level has a visible effect on the file
// size while the words stay easy to compare.
void writeLines(const QString &file)
{
    QPdfWriter writer(file);
    QPainter p(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    p.setFont(font);
    const int step = p.fontMetrics().height();
    for (int i = 0; i < 60; ++i)
        p.drawText(QPoint(0, step * (i + 1)), QStringLiteral("Line %1 of the same quiet sentence, again").arg(i));
}

QString allText(const QString &pdf)
{
    QStringList out;
    // Joins the words in the order pdfprobe returns them, so two PDFs with the same text in the
    // same order give equal strings.
    for (const auto &w : pdfprobe::words(pdf)) out << w.text;
    return out.join(QLatin1Char(' '));
}

// One whole deflate stream of data at level.
QByteArray deflateAll(const QByteArray &data, int level)
{
    // deflateBound sizes the output for the worst case, so a single deflate call with Z_FINISH
    // ends the stream. Any failure returns an empty array, which the caller's isEmpty and QCOMPARE
    // checks catch.
    z_stream s{};
    if (deflateInit(&s, level) != Z_OK) return {};
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray sample()
{
    QByteArray text;
    // 2000 short, repetitive lines shaped like PDF content operators. The changing i % 97 keeps
    // the data from being purely periodic, so different levels give different bytes.
    for (int i = 0; i < 2000; ++i) text += "0.5 -12 Td <0041> Tj\n" + QByteArray::number(i % 97) + " w\n";
    return text;
}

} // namespace

// Qt's own writer, through the dynamic linker: a page written inside a scope is
// compressed differently (the fast level) and reads back the same.
void TestPrintCompression::pdfWriterTakesTheFastLevel()
{
    QTemporaryDir dir;
    const QString normal = dir.filePath(QStringLiteral("normal.pdf"));
    const QString fast = dir.filePath(QStringLiteral("fast.pdf"));
    QVERIFY(!FastCompression::active());
    writeLines(normal);
    {
        const FastCompression scope;
        QVERIFY(FastCompression::active());
        writeLines(fast);
    }
    QVERIFY(!FastCompression::active());
    QCOMPARE(pdfprobe::pageCount(fast), 1);
    QCOMPARE(allText(fast), allText(normal));
    QVERIFY(allText(fast).contains(QLatin1String("Line 59 of the same quiet sentence")));
    // The fast level compresses less, so a larger file shows that the scope reached the writer's
    // own deflate calls.
    QVERIFY2(QFileInfo(fast).size() > QFileInfo(normal).size(), "the page was not written at the fast level");
}

void TestPrintCompression::onlyDefaultLevelStreams_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("inScope");       // the level a stream asking for `asked` gets in a scope
    // Only Z_DEFAULT_COMPRESSION is remapped, to level 1. Levels asked for explicitly, including 0
    // (stored) and 6, come out unchanged.
    QTest::newRow("default") << int(Z_DEFAULT_COMPRESSION) << 1;
    QTest::newRow("best") << 9 << 9;
    QTest::newRow("stored") << 0 << 0;
    QTest::newRow("six") << 6 << 6;
}

void TestPrintCompression::onlyDefaultLevelStreams()
{
    QFETCH(int, asked);
    QFETCH(int, inScope);
    const QByteArray data = sample();
    const QByteArray outside = deflateAll(data, asked);
    QByteArray inside;
    {
        // Two nested scopes. Both must close before the level is restored, which the comparisons
        // after the block check.
        const FastCompression scope;
        const FastCompression nested;
        inside = deflateAll(data, asked);
    }
    QVERIFY(!inside.isEmpty());
    QCOMPARE(inside, deflateAll(data, inScope));
    // Outside a scope, and after nested scopes close, the default level is zlib's own.
    QCOMPARE(outside, deflateAll(data, asked == Z_DEFAULT_COMPRESSION ? 6 : asked));
    // Run again after both scopes have closed, to prove the nested scopes left no lasting change.
    QCOMPARE(deflateAll(data, asked), outside);
}

QTEST_MAIN(TestPrintCompression)
#include "tst_printcompression.moc"
