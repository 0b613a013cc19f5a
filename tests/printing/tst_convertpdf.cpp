/*
 * Drives convertFiles with "--convert-to pdf" and checks what it makes with pdfprobe: the text,
 * page size and count, fonts and where the header sits. Every test works inside temporary folders,
 * and the programDir argument is the folder where a Configuration.ini is looked up; only
 * pageSetupFromConfiguration writes one there. The exit codes checked are 0 for success, 1 when an
 * input fails and 2 when no input file is given at all.
 */
#include "document/ConvertFiles.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "settings/ModIniSettings.h"

#include "../common/Files.h"
#include "PdfProbe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestConvertPdf : public QObject
{
    Q_OBJECT
private slots:
    void fromRichAndPlainText_data();
    void fromRichAndPlainText();
    void pageSetupFromConfiguration();
    void badInputLeavesOldFile();
};

namespace {

// Puts "--convert-to pdf" in front of args and gathers everything written to the error stream into
// messages when asked.
int convert(const QStringList &args, const QString &programDir, QString *messages = nullptr)
{
    QString text;
    QTextStream err(&text);
    const int code = convertFiles(QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf")} + args, err, programDir);
    if (messages) *messages = text;
    return code;
}

// Words are joined by single spaces, so line breaks vanish: the two lines "Dear Ann" and "See you"
// become "Dear Ann See you".
QString allText(const QList<pdfprobe::Word> &words)
{
    QStringList out;
    for (const auto &w : words) out << w.text;
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestConvertPdf::fromRichAndPlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The RTF makes Ann bold and breaks the page with \page; the plain text uses a form feed
    // instead.
    QTest::newRow("rtf") << "letter.rtf" << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear \\b Ann\\b0\\par "
                                                       "See you\\page Second page\\par}");
    QTest::newRow("txt") << "notes.txt" << QByteArray("Dear Ann\r\nSee you\r\n\fSecond page\r\n");
}

void TestConvertPdf::fromRichAndPlainText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    testfiles::write(dir.filePath(name), content);
    const QString out = dir.filePath(QStringLiteral("pdfs"));
    // The output folder "pdfs" does not exist beforehand; the PDF inside it takes the input's
    // complete base name, so letter.rtf becomes letter.pdf.
    QCOMPARE(convert({QStringLiteral("--outdir"), out, dir.filePath(name)}, dir.path()), 0);
    const QString pdf = QDir(out).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));
    const QString text = allText(pdfprobe::words(pdf));
    QVERIFY2(text.contains(QLatin1String("Dear Ann See you")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Second page")));
    // Defaults without a Configuration.ini: Letter, portrait.
    const QSizeF size = pdfprobe::pageSize(pdf);
    // 612 x 792 pt is 8.5 x 11 in, within 1 pt.
    QVERIFY(qAbs(size.width() - 612) < 1 && qAbs(size.height() - 792) < 1);
    // Page count and a bold font are checked for the RTF only.
    if (name.endsWith(QLatin1String(".rtf"))) {
        QCOMPARE(pdfprobe::pageCount(pdf), 2);
        QVERIFY(pdfprobe::fonts(pdf).contains(QLatin1String("Bold")));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Landscape A4 with a header naming the input file, from Configuration.ini beside the program.
void TestConvertPdf::pageSetupFromConfiguration()
{
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Configuration"));
    ModIniSettings::PrintOptions setup;
    setup.PrintPaperSize = 9;
    setup.PaperWidth = 8.2;
    setup.PaperHeight = 11.7;
    setup.PrintOrientation = 2;
    setup.PrintHeader = QStringLiteral("&f&r");
    setup.PrintFooter = QStringLiteral("Page&p&c");
    // The ini is written where configurationFile puts it for a program root of this temporary
    // folder.
    IniFile ini(configurationFile(ProgramRoots{program.path(), {}, {}}));
    QVERIFY(ModIniSettings::WritePrintOptions(ini, setup));
    QTemporaryDir docs;
    testfiles::write(docs.filePath(QStringLiteral("memo.txt")), "Hello\n");
    // Without --outdir the PDF lands beside its input, as docs/memo.pdf.
    QCOMPARE(convert({docs.filePath(QStringLiteral("memo.txt"))}, program.path()), 0);
    const QString pdf = docs.filePath(QStringLiteral("memo.pdf"));
    const QSizeF size = pdfprobe::pageSize(pdf);
    // A4 with width and height swapped: 841.89 x 595.28 pt.
    QVERIFY2(qAbs(size.width() - 841.89) < 1 && qAbs(size.height() - 595.28) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    const auto words = pdfprobe::words(pdf);
    const auto header = std::find_if(words.begin(), words.end(), [](const auto &w) { return w.text == QLatin1String("memo.txt"); });
    QVERIFY(header != words.end());
    // The header's file name must end 72 pt from the right edge, at 769.89 pt, within 1 pt.
    QVERIFY(qAbs(header->xMax - (841.89 - 72)) <= 1);
    // The footer must come out as the words "Page 1".
    QVERIFY(allText(words).contains(QLatin1String("Page 1")));
}

void TestConvertPdf::badInputLeavesOldFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("gone.pdf"));
    testfiles::write(pdf, "old");
    QString messages;
    // A missing input fails with code 1, names the file in the messages and leaves an existing
    // gone.pdf untouched.
    QCOMPARE(convert({dir.filePath(QStringLiteral("gone.rtf"))}, dir.path(), &messages), 1);
    QVERIFY(messages.contains(QLatin1String("gone.rtf")));
    QCOMPARE(testfiles::read(pdf), QByteArray("old"));
    // Not RTF at all although named so.
    testfiles::write(dir.filePath(QStringLiteral("bad.rtf")), "plain words");
    // Content that is not RTF also fails with 1 and writes no bad.pdf.
    QCOMPARE(convert({dir.filePath(QStringLiteral("bad.rtf"))}, dir.path()), 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.pdf"))));
    // A folder that cannot be written: nothing is made, the run says so.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkdir(locked);
    testfiles::write(dir.filePath(QStringLiteral("ok.txt")), "fine\n");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A folder without write permission still counts as writable for root, so the check is skipped
    // then.
    const bool root = QFileInfo(locked).isWritable();
    if (!root) {
        QCOMPARE(convert({QStringLiteral("--outdir"), locked, dir.filePath(QStringLiteral("ok.txt"))}, dir.path()), 1);
        QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    // Write permission comes back so the temporary folder can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Options without any input file give code 2.
    QCOMPARE(convert({QStringLiteral("--convert-to"), QStringLiteral("pdf")}, dir.path()), 2);
}

QTEST_MAIN(TestConvertPdf)
#include "tst_convertpdf.moc"
