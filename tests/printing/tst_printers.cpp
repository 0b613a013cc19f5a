// The printer layer over scripted printers: paper codes, refused papers, offsets,
// the printer list, the start-up printer, a printer that disappears, and the
// "PDF file" printer's file handling.

#include "../common/Files.h"
#include "../common/ScriptedDialogs.h"
#include "../common/ScriptedPrinters.h"
#include "../common/TestWindow.h"

#include "platform/Printers.h"
#include "printing/PageSetupRules.h"

#include <QPainter>
#include <QPrinter>
#include <QtTest>

// Each slot builds its own ScriptedPrinters and CurrentPrinter, so nothing carries over between
// tests. The scripted list can be changed after the CurrentPrinter exists, which mimics printers
// that are added or removed while the program runs.
class tst_Printers : public QObject
{
    Q_OBJECT
private slots:
    void paperCodes_data();
    void paperCodes();
    void refusedPaperKeepsTheOld();
    void offsetsComeFromMinimumMargins();
    void pdfFileIsListedLast();
    void startUpPrinter_data();
    void startUpPrinter();
    void noPrintSystemQueryAtStartUp();
    void vanishedPrinterFailsAndFallsBack();
    void pdfJobWritesTheChosenFile();
    void pdfJobCancelAndFailureKeepTheOldFile();
    void pdfFileMakesOneCopy();
};

// Each row pairs a numeric paper code with the QPageSize id it must map to in both directions.
void tst_Printers::paperCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::newRow("Letter") << 1 << int(QPageSize::Letter);
    QTest::newRow("Legal") << 5 << int(QPageSize::Legal);
    QTest::newRow("A3") << 8 << int(QPageSize::A3);
    QTest::newRow("A4") << 9 << int(QPageSize::A4);
    QTest::newRow("Envelope #10") << 20 << int(QPageSize::Comm10E);
    QTest::newRow("Envelope DL") << 27 << int(QPageSize::DLE);
    QTest::newRow("Envelope C5") << 28 << int(QPageSize::C5E);
    QTest::newRow("Envelope B5") << 34 << int(QPageSize::EnvelopeB5);
    QTest::newRow("Envelope Monarch") << 37 << int(QPageSize::EnvelopeMonarch);
}

void tst_Printers::paperCodes()
{
    QFETCH(int, code);
    QFETCH(int, id);
    // pageSizeForCode and codeForPageSize must round-trip: code 9 gives QPageSize::A4, and A4
    // gives 9 again.
    const QPageSize size = pageSizeForCode(code);
    QVERIFY(size.isValid());
    QCOMPARE(int(size.id()), id);
    QCOMPARE(codeForPageSize(size), code);
    // The papers the page setup lists come back with their own code.
    const int index = pagesetup::paperIndexForCode(code);
    // A negative index means the page-setup list lacks the code. Otherwise the listed entry's own
    // code is round-tripped too.
    if (index >= 0) {
        const auto &entry = pagesetup::paperList()[std::size_t(index)];
        QCOMPARE(codeForPageSize(pageSizeForCode(entry.code)), entry.code);
    } else {
        QCOMPARE(code, 8); // only A3 is missing from the list
    }
    // Codes 0 and 999 give an invalid size, so a caller must check isValid before using the
    // result.
    QVERIFY(!pageSizeForCode(0).isValid());
    QVERIFY(!pageSizeForCode(999).isValid());
}

void tst_Printers::refusedPaperKeepsTheOld()
{
    // Office takes only A4 and Letter, so Legal is refused here while the PDF file printer later
    // takes A3.
    ScriptedPrinters printers;
    printers.installed = {{QStringLiteral("Office"), {QPageSize::A4, QPageSize::Letter}, {}}};
    printers.defaultName = QStringLiteral("Office");
    CurrentPrinter p(printers);
    // A4 is set first so that there is a known paper for each refused call to leave in place. A
    // refused or unknown code returns false rather than falling back to some other size.
    QVERIFY(p.setPaperSize(9));
    QCOMPARE(p.PaperSize(), 9);
    QVERIFY(!p.setPaperSize(5));     // Legal: refused
    QCOMPARE(p.PaperSize(), 9);
    QVERIFY(!p.setPaperSize(12345)); // unknown code
    QCOMPARE(p.PaperSize(), 9);
    // The PDF file takes any paper, A3 included.
    QVERIFY(p.select(PdfFilePrinterName));
    QVERIFY(p.setPaperSize(8));
    QCOMPARE(p.PaperSize(), 8);
}

void tst_Printers::offsetsComeFromMinimumMargins()
{
    ScriptedPrinters printers;
    // 18 pt = 360 twips left, 36 pt = 720 twips top, 9 pt right and bottom.
    printers.installed = {{QStringLiteral("Laser"), {}, QMarginsF(18, 36, 9, 9)}};
    printers.defaultName = QStringLiteral("Laser");
    CurrentPrinter p(printers);
    // Code 1 with orientation 1 gives 8.5 × 1440 = 12240 twips across and 11 × 1440 = 15840 twips
    // down.
    QVERIFY(p.setPaperSize(1));
    QVERIFY(p.setOrientation(1));
    QCOMPARE(p.Width(), 12240);
    QCOMPARE(p.Height(), 15840);
    // Offsets come from the left and top minimum margins at 20 twips a point: 18 × 20 = 360 and 36
    // × 20 = 720.
    QCOMPARE(p.PhysicalOffsetX(), 360);
    QCOMPARE(p.PhysicalOffsetY(), 720);
    // The printable size loses both margins of an axis: 12240 - 360 - 180 = 11700 across and 15840
    // - 720 - 180 = 14940 down, because 9 pt is 180 twips.
    QCOMPARE(p.ScaleWidth(), 12240 - 360 - 180);
    QCOMPARE(p.ScaleHeight(), 15840 - 720 - 180);
    // A painter on the device starts at the printable area: 1440 twips is 1 inch of device pixels.
    QCOMPARE(p.device().pageRect(QPrinter::Point).left(), 18.0);

    // Orientation 2 swaps width and height, and Orientation() reports back the code that was set.
    QVERIFY(p.setOrientation(2));
    QCOMPARE(p.Orientation(), 2);
    QCOMPARE(p.Width(), 15840);
    QCOMPARE(p.Height(), 12240);

    // On the PDF file the minimum margins drop to zero and the device uses PdfFileResolution.
    QVERIFY(p.select(PdfFilePrinterName));
    QCOMPARE(p.PhysicalOffsetX(), 0);
    QCOMPARE(p.PhysicalOffsetY(), 0);
    QCOMPARE(p.device().resolution(), PdfFileResolution);
    QCOMPARE(p.Width(), 15840); // the paper and orientation go with the choice
}

void tst_Printers::pdfFileIsListedLast()
{
    // With "b" installed before "a", the expected list shows that the installed order is kept
    // rather than sorted.
    ScriptedPrinters printers;
    printers.installed = {{QStringLiteral("b"), {}, {}}, {QStringLiteral("a"), {}, {}}};
    CurrentPrinter p(printers);
    QCOMPARE(p.printerList(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), PdfFilePrinterName}));
    // printerList reads the installed printers on each call, so after the clear only the appended
    // PDF file entry is left.
    printers.installed.clear();
    QCOMPARE(p.printerList(), QStringList{PdfFilePrinterName});
}

void tst_Printers::startUpPrinter_data()
{
    // The start-up printer is the system default only when that name is installed. Otherwise it is
    // the PDF file, never the first installed printer.
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("system default") << QStringLiteral("Second") << QStringLiteral("Second");
    QTest::newRow("no default") << QString() << PdfFilePrinterName;
    QTest::newRow("default not installed") << QStringLiteral("Gone") << PdfFilePrinterName;
}

void tst_Printers::startUpPrinter()
{
    QFETCH(QString, defaultName);
    QFETCH(QString, expected);
    ScriptedPrinters printers;
    printers.installed = {{QStringLiteral("First"), {}, {}}, {QStringLiteral("Second"), {}, {}}};
    printers.defaultName = defaultName;
    CurrentPrinter p(printers);
    // DeviceName() with no error argument returns the chosen name wrapped in an optional.
    QCOMPARE(p.DeviceName(), std::optional<QString>(expected));
}

void tst_Printers::noPrintSystemQueryAtStartUp()
{
    // TestWindow counts printer listings in printers.listed. Building the main window must leave
    // the count at 0, so the first listing happens only when something asks for the printer, here
    // name().
    TestWindow tw;
    tw.printers.installed = {{QStringLiteral("Net"), {}, {}}};
    tw.printers.defaultName = QStringLiteral("Net");
    auto w = tw.make();
    QCOMPARE(tw.printers.listed, 0);
    QCOMPARE(w->printer().name(), QStringLiteral("Net"));
    QVERIFY(tw.printers.listed > 0);
}

void tst_Printers::vanishedPrinterFailsAndFallsBack()
{
    ScriptedPrinters printers;
    printers.installed = {{QStringLiteral("Desk"), {}, {}}, {QStringLiteral("Hall"), {}, {}}};
    printers.defaultName = QStringLiteral("Hall");
    CurrentPrinter p(printers);
    // Desk is chosen over the default so that its removal shows the fallback moving to Hall.
    QVERIFY(p.select(QStringLiteral("Desk")));
    printers.remove(QStringLiteral("Desk"));
    PrinterError e;
    // The first query after the removal fails with PrinterGone and a description that names the
    // printer in quotes. The next plain query already answers Hall, so the failing call has
    // switched to the default.
    QVERIFY(!p.DeviceName(&e));
    QCOMPARE(e.number, printererror::PrinterGone);
    QVERIFY(e.description.contains(QStringLiteral("\"Desk\"")));
    QCOMPARE(p.DeviceName(), std::optional<QString>(QStringLiteral("Hall")));

    // With the default gone too, "PDF file" is left, and it never fails.
    printers.installed.clear();
    // Hall is gone too, so one more call fails before the PDF file takes over. Selecting a missing
    // printer then fails and keeps the PDF file.
    QVERIFY(!p.DeviceName(&e));
    QCOMPARE(p.DeviceName(), std::optional<QString>(PdfFilePrinterName));
    QVERIFY(!p.select(QStringLiteral("Desk")));
    QCOMPARE(p.name(), PdfFilePrinterName);

    ScriptedDialogs dialogs;
    // ShowPrintError turns the last error into one critical message whose text is a number, a
    // space and the description.
    ShowPrintError(dialogs, nullptr, e);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Critical);
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("3001 ") + e.description);
}

// Returns false if the painter cannot begin on the device; otherwise it returns the result of
// end().
static bool paintOnePage(QPrinter &device)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.drawText(100, 100, QStringLiteral("page"));
    return painter.end();
}

void tst_Printers::pdfJobWritesTheChosenFile()
{
    QTemporaryDir dir;
    ScriptedPrinters printers;
    ScriptedDialogs dialogs;
    // No printer is installed, so the CurrentPrinter starts on the PDF file and beginJob asks the
    // scripted dialogs for a file name.
    CurrentPrinter p(printers);
    // The document path is never created; it only seeds the suggested name, with the suffix
    // changed to .pdf.
    const QString doc = dir.filePath(QStringLiteral("Letter to Ann.rtf"));
    const QString target = dir.filePath(QStringLiteral("Letter to Ann.pdf"));
    dialogs.fileAnswers = {target};
    PrinterError e;
    // Ready comes after exactly one file request, whose title, filter and suggested name are
    // checked below.
    QCOMPARE(p.beginJob(dialogs, nullptr, doc, &e), CurrentPrinter::JobStart::Ready);
    QCOMPARE(dialogs.fileRequests.size(), 1);
    QCOMPARE(dialogs.fileRequests[0].title, QStringLiteral("Print to PDF"));
    QCOMPARE(dialogs.fileRequests[0].filter, QStringLiteral("PDF Files (*.pdf)"));
    QCOMPARE(dialogs.fileRequests[0].fileName, target);
    QVERIFY(!QFile::exists(target)); // written under another name until the end
    QVERIFY(paintOnePage(p.device()));
    // finishJob(true) puts the written PDF under the chosen name. The folder then holds that one
    // file, hidden ones counted, and lastPdfFile keeps its absolute path.
    QVERIFY(p.finishJob(true, &e));
    QVERIFY(testfiles::read(target).startsWith("%PDF"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(p.lastPdfFile(), QFileInfo(target).absoluteFilePath());

    // Untitled documents are offered Untitled.pdf.
    dialogs.fileAnswers.clear();
    // With no scripted answer the dialog counts as cancelled, but the request still records the
    // name suggested for a document called Untitled.
    QCOMPARE(p.beginJob(dialogs, nullptr, QStringLiteral("Untitled"), &e), CurrentPrinter::JobStart::Cancelled);
    QCOMPARE(QFileInfo(dialogs.fileRequests.last().fileName).fileName(), QStringLiteral("Untitled.pdf"));
}

void tst_Printers::pdfJobCancelAndFailureKeepTheOldFile()
{
    QTemporaryDir dir;
    ScriptedPrinters printers;
    ScriptedDialogs dialogs;
    CurrentPrinter p(printers);
    const QString target = dir.filePath(QStringLiteral("old.pdf"));
    // target already holds known bytes, so each case below can check that they survive.
    testfiles::write(target, "old contents");
    PrinterError e;

    // Cancel in the file dialog: nothing happens.
    QCOMPARE(p.beginJob(dialogs, nullptr, target, &e), CurrentPrinter::JobStart::Cancelled);

    // A job that fails half-way leaves the old file and no temporary one.
    dialogs.fileAnswers = {target};
    // finishJob(false) marks the job as failed, yet the call still returns true. The old file
    // keeps its bytes and the folder holds nothing else.
    QCOMPARE(p.beginJob(dialogs, nullptr, target, &e), CurrentPrinter::JobStart::Ready);
    QVERIFY(paintOnePage(p.device()));
    QVERIFY(p.finishJob(false, &e));
    QCOMPARE(testfiles::read(target), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder that is not there cannot take the file.
    dialogs.fileAnswers = {dir.filePath(QStringLiteral("missing/new.pdf"))};
    // A missing folder fails at beginJob, before any output is opened, and leaves NoFolder in e.
    QCOMPARE(p.beginJob(dialogs, nullptr, target, &e), CurrentPrinter::JobStart::Failed);
    QCOMPARE(e.number, printererror::NoFolder);

    // A finished file that cannot take its name (a folder holds it) is reported and removed.
    const QString blocked = dir.filePath(QStringLiteral("blocked.pdf"));
    // mkpath makes blocked.pdf a folder with a child folder, so the finished PDF cannot take that
    // name.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blocked.pdf/inside")));
    dialogs.fileAnswers = {blocked};
    QCOMPARE(p.beginJob(dialogs, nullptr, target, &e), CurrentPrinter::JobStart::Ready);
    QVERIFY(paintOnePage(p.device()));
    // finishJob returns false with NotReplaced. The folder is untouched, and since QDir::Files
    // counts only target, the written PDF has been removed.
    QVERIFY(!p.finishJob(true, &e));
    QCOMPARE(e.number, printererror::NotReplaced);
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(testfiles::read(target), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_Printers::pdfFileMakesOneCopy()
{
    ScriptedPrinters printers;
    printers.installed = {{QStringLiteral("Copier"), {}, {}}};
    printers.defaultName = QStringLiteral("Copier");
    CurrentPrinter p(printers);
    // An ordinary printer keeps three copies. After the switch to the PDF file, the same request
    // is held at one.
    p.setCopies(3);
    QCOMPARE(p.Copies(), 3);
    QVERIFY(p.select(PdfFilePrinterName));
    p.setCopies(3);
    QCOMPARE(p.Copies(), 1);
}

QTEST_MAIN(tst_Printers)
#include "tst_printers.moc"
