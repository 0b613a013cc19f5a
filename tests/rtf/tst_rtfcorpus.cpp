// Real RTF files written by other programs: each loads (files that are not RTF
// are refused), its words, list labels included, are those LibreOffice extracts
// from it, and reading it as plain text gives the document's text.

#include "rtf/RtfModel.h"
#include "rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

const QString kCorpus = QStringLiteral(QUILLET_TEST_DATA "/rtf");
const QString kOracle = QStringLiteral(QUILLET_TEST_DATA "/rtf/oracle");

// Not RTF at all: refused with a message.
const QStringList kNotRtf = {
    QStringLiteral("pandoc-tables-fragment.rtf"),      // a fragment without {\rtf
    QStringLiteral("rtfpipe-fail0-leading-junk.rtf"),  // a byte before {\rtf
    QStringLiteral("rtfpipe-fail4-empty.rtf"),
    QStringLiteral("rtfpipe-fail5-not-rtf.rtf"),
};

// Files whose text rightly differs from the reference, each with words only our
// reading has. Keep this list short: a difference that is our fault gets fixed.
struct Difference {
    const char *file;
    const char *ours;
};
const Difference kDifferences[] = {
    // The font's \cpg65001 makes its bytes UTF-8; the reference ignores \cpg.
    {"rpk-japanese-utf8.rtf", "中國"},
    // \pn numbering whose \ls names no list table: the numbers stay, the reference drops them.
    {"pandoc-list-legacy-pn.rtf", "1. A 2. Numbered"},
    // Table levels skipped by \itap: the text stays, the reference shows none of it.
    {"pandoc-table-nested-bad-itap.rtf", "Child at skipped level"},
    // Footnotes and endnotes number on through the document; the reference shows 0
    // for the notes it puts in frames.
    {"phprtflite-footnotes.rtf", "tempus.3"},
    // \upr: only the Unicode half is read; the reference shows both halves.
    {"r2l-interp2-txrtf32-greek.rtf", "\"[Γ]\""},
    // \fcharset1 is the document's code page (\'94 a quote); the reference shows U+FFFD.
    {"tika-hyperlink-styles-wptools.rtf", "10\u201DFlour"},
};

QStringList words(QString text)
{
    text.remove(QChar(0xFEFF));
    text.replace(QChar(QChar::ObjectReplacementCharacter), QLatin1Char(' '));
    // Bullets are drawn by whatever glyph a writer chose; any of them is a bullet.
    static const QRegularExpression bullets(QStringLiteral("[•◦▪■□●○‣⁃\uF0B7\uF0A7\uF076\uF0D8]"));
    text.replace(bullets, QStringLiteral("•"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The document's text with each list item's label in front, as a text export shows it.
QString labelledText(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList *l = b.textList()) {
            out += rtf::fromQtListStyle(l->format().style()) == rtf::ListKind::Bullet ? QStringLiteral("•")
                                                                                        : l->itemText(b);
            out += QLatin1Char(' ');
        }
        out += b.text() + QLatin1Char('\n');
    }
    return out;
}

QString firstDifference(const QStringList &ours, const QStringList &ref)
{
    qsizetype i = 0;
    while (i < ours.size() && i < ref.size() && ours.at(i) == ref.at(i))
        ++i;
    return QStringLiteral("word %1: ours \"%2\", reference \"%3\"")
        .arg(i)
        .arg(ours.mid(std::max<qsizetype>(i - 2, 0), 8).join(QLatin1Char(' ')),
             ref.mid(std::max<qsizetype>(i - 2, 0), 8).join(QLatin1Char(' ')));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void file_data();
    void file();
};

void TstRtfCorpus::file_data()
{
    QTest::addColumn<QString>("name");
    const QStringList files = QDir(kCorpus).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 60, qPrintable(kCorpus));
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f;
}

void TstRtfCorpus::file()
{
    QFETCH(QString, name);
    const QByteArray data = readFile(kCorpus + QLatin1Char('/') + name);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    const rtf::ReadResult r = rtf::readDocument(data, &doc);

    if (kNotRtf.contains(name)) {
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(doc.toPlainText(), QStringLiteral("before"));
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rtf::plainText(data), rtf::documentText(doc)); // the text-only reading agrees

    const QString oracle = kOracle + QLatin1Char('/') + name + QStringLiteral(".lo.txt");
    if (!QFile::exists(oracle)) { // the reference program could not read it
        QVERIFY(!doc.isEmpty());
        return;
    }
    const QStringList ours = words(labelledText(doc));
    const QStringList ref = words(QString::fromUtf8(readFile(oracle)));
    for (const Difference &d : kDifferences) {
        if (name != QLatin1String(d.file))
            continue;
        QVERIFY2(ours != ref, "matches the reference now: drop it from the differences");
        QVERIFY2(ours.join(QLatin1Char(' ')).contains(QString::fromUtf8(d.ours)),
                 qPrintable(firstDifference(ours, ref)));
        return;
    }
    QVERIFY2(ours == ref, qPrintable(firstDifference(ours, ref)));
}

QTEST_GUILESS_MAIN(TstRtfCorpus)
#include "tst_rtfcorpus.moc"
