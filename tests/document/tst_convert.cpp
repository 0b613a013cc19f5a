/*
 * Tests the command-line conversion entry point, convertFiles, which takes an argument list and a
 * stream for error text and returns an exit code. Converted files go to the --outdir folder under
 * the input's stem with the new extension, and the test checks them against what fileio writes for
 * the same document read by the RTF reader. Missing output folders, including their parents, are
 * created. Failures give exit code 1 when a file cannot be read, converted or written, and 2 for a
 * bad command line; in each case a message with the program's prefix goes to the error stream.
 */
#include "document/ConvertFiles.h"
#include "document/FileIO.h"
#include "rtf/RtfReader.h"

#include "../common/Files.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

class TestConvert : public QObject
{
    Q_OBJECT
private slots:
    void convertsRichText();
    void makesOutputFolder_data();
    void makesOutputFolder();
    void failuresAreReported_data();
    void failuresAreReported();
};

namespace {
void writeFile(const QString &path, const QByteArray &data) { testfiles::write(path, data); }
QByteArray readFile(const QString &path) { return testfiles::read(path); }
} // namespace

// Text from the fast pass equals what saving the loaded document as text writes.
void TestConvert::convertsRichText()
{
    QTemporaryDir dir;
    // The RTF mixes escaped characters, a non-breaking space, bold, a tab and a table, so the fast
    // text pass has to agree with the full reader on all of them.
    const QByteArray rtfBytes = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9\\~au\\par\\b lait\\b0\\tab x"
                                "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard end\\par}";
    writeFile(dir.filePath(QStringLiteral("in.rtf")), rtfBytes);
    QString errors;
    QTextStream err(&errors);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkdir(out);
    // Exit code 0 means every file converted.
    QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QStringLiteral("txt"), QStringLiteral("--outdir"), out,
                           dir.filePath(QStringLiteral("in.rtf"))},
                          err),
             0);
    QTextDocument doc;
    QVERIFY(rtf::readDocument(rtfBytes, &doc).ok);
    // The text written must match the bytes fileio produces for the document the RTF reader
    // builds, with the platform line break.
    QCOMPARE(readFile(out + QStringLiteral("/in.txt")),
             fileio::documentBytes(doc, fileio::FileType::PlainText, fileio::kPlatformLineBreak));
    // The escaped characters come out as their UTF-8 bytes, the non-breaking space included.
    QVERIFY(readFile(out + QStringLiteral("/in.txt")).contains("caf\xc3\xa9\xc2\xa0" "au"));

    QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"), out,
                           dir.filePath(QStringLiteral("in.rtf"))},
                          err),
             0);
    QTextDocument again;
    QVERIFY(rtf::readDocument(readFile(out + QStringLiteral("/in.rtf")), &again).ok);
    // Converting to RTF must keep the same plain text when it is read back.
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QVERIFY(errors.isEmpty());
}

void TestConvert::makesOutputFolder_data()
{
    QTest::addColumn<QString>("outDir"); // under the test folder
    QTest::newRow("existing") << "out";
    QTest::newRow("missing") << "new";
    // Rows 2 and 3 need several missing parents created; row 3 also ends in a slash.
    QTest::newRow("missing parents") << "a/b/c";
    QTest::newRow("trailing slash") << "d/e/";
}

void TestConvert::makesOutputFolder()
{
    QFETCH(QString, outDir);
    QTemporaryDir dir;
    // Made in advance so the "existing" row finds its folder already there.
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    writeFile(dir.filePath(QStringLiteral("in.rtf")), "{\\rtf1 one\\par two}");
    const QString out = dir.filePath(outDir);
    QString errors;
    QTextStream err(&errors);
    QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QStringLiteral("txt"), QStringLiteral("--outdir"), out,
                           dir.filePath(QStringLiteral("in.rtf"))},
                          err),
             0);
    QCOMPARE(errors, QString());
    // \par becomes a single newline, with none after the last line.
    QCOMPARE(readFile(QDir(out).filePath(QStringLiteral("in.txt"))), QByteArray("one\ntwo"));
}

void TestConvert::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("args"); // %1 = the folder
    QTest::addColumn<int>("exitCode");
    // Exit 1 rows fail on one file; exit 2 rows fail on the command line itself.
    QTest::newRow("not rich text") << QStringList{"--convert-to", "txt", "%1/bad.rtf"} << 1;
    QTest::newRow("missing file") << QStringList{"--convert-to", "rtf", "%1/none.rtf"} << 1;
    QTest::newRow("word document") << QStringList{"--convert-to", "txt", "%1/w.doc"} << 1;
    QTest::newRow("unknown format") << QStringList{"--convert-to", "wpd", "%1/bad.rtf"} << 2;
    QTest::newRow("no files") << QStringList{"--convert-to", "txt"} << 2;
    // w.doc is a regular file, so no folder can be made beneath it.
    QTest::newRow("output folder under a file")
        << QStringList{"--convert-to", "rtf", "--outdir", "%1/w.doc/out", "%1/bad.rtf"} << 1;
}

void TestConvert::failuresAreReported()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("bad.rtf")), "plain words");
    writeFile(dir.filePath(QStringLiteral("w.doc")), "binary");
    // Puts the temporary folder in place of every %1.
    for (QString &a : args) a = a.arg(dir.path());
    QString errors;
    QTextStream err(&errors);
    // The Word document fails for want of LibreOffice: soffice is kept off PATH.
    const QByteArray path = qgetenv("PATH");
    // PATH names a folder that does not exist, so no external converter is found.
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("no-programs"))));
    const int code = convertFiles(args, err);
    // Restored before any check, so a failing comparison cannot leave PATH changed for later
    // tests.
    qputenv("PATH", path);
    QCOMPARE(code, exitCode);
    QVERIFY(errors.startsWith(QStringLiteral("quillet: ")));
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
