// Print, Printer Setup and printing the selection on a main window with scripted
// printers and dialogs; jobs are read back as PDF.

#include "../common/Files.h"
#include "../common/TestWindow.h"
#include "PdfProbe.h"

#include "app/ToolbarTable.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "printing/PrintCommands.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// Each slot builds its own main window through Fixture. The window's dialogs are scripted: they
// return queued answers and record each request. Tests check both what the user would have been
// asked and the PDF that came out.
class tst_PrintCommands : public QObject
{
    Q_OBJECT
private slots:
    void selectionQuestion_data();
    void selectionQuestion();
    void selectionKeepsItsFormatting();
    void toolbarAndShortcutReachPrint();
    void pdfDialogAndItsCancel();
    void failedJobLeavesTheOldFile();
    void missingFolderIsReported();
    void printerSetupCopiesAsOneJob();
    void printerSetupChoosesThePrinter();
    void printerSetupCancelIsSilent();
    void paperGoesThroughThePrinter();
    void vanishedPrinterInTheCommands_data();
    void vanishedPrinterInTheCommands();
};

namespace {

struct Fixture {
    // Declared before w, so w is destroyed first, while the scripted dialogs and printers it used
    // still exist.
    TestWindow tw;
    QTemporaryDir out;
    std::unique_ptr<frmMainText> w;
    Fixture()
    {
        w = tw.make();
        // Two lines of text. printed() collapses the line break, so a full print reads back as
        // "first line second line".
        w->Text1->setText(QStringLiteral("first line\nsecond line"));
    }
    QString pdf(const QString &name = QStringLiteral("out.pdf")) const { return out.filePath(name); }
    QString printed(const QString &file) const
    {
        // pdftotext writes to standard output when given "-". simplified() folds line breaks and
        // runs of spaces into single spaces, so each expected string is one line.
        return pdfprobe::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    }
};

} // namespace

void tst_PrintCommands::selectionQuestion_data()
{
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("printed"); // empty: nothing printed
    QTest::newRow("no selection") << 0 << int(MsgAnswer::Yes) << false << QStringLiteral("first line second line");
    // A one-character selection counts as no selection: no question is asked and the whole text
    // prints.
    QTest::newRow("one character") << 1 << int(MsgAnswer::Yes) << false << QStringLiteral("first line second line");
    QTest::newRow("Yes") << 5 << int(MsgAnswer::Yes) << true << QStringLiteral("first");
    QTest::newRow("No") << 5 << int(MsgAnswer::No) << true << QStringLiteral("first line second line");
    // Cancel expects an empty string, which the test reads as no job started and no file written.
    QTest::newRow("Cancel") << 5 << int(MsgAnswer::Cancel) << true << QString();
}

void tst_PrintCommands::selectionQuestion()
{
    QFETCH(int, selLength);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, printed);
    Fixture f;
    f.w->Text1->setSelStart(0);
    f.w->Text1->setSelLength(selLength);
    f.tw.dialogs.answers = {MsgAnswer(answer)};
    // Every row queues a file name, so the PDF dialog never cancels the job unless the answer
    // itself does.
    f.tw.dialogs.fileAnswers = {f.pdf()};
    PrintCommand(*f.w);
    QCOMPARE(f.tw.dialogs.asked.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.tw.dialogs.asked[0].text, QStringLiteral("Do you wish to print selected text only?"));
        QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Keswin's Quillet Print Text"));
        QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Question);
        QCOMPARE(f.tw.dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    }
    if (printed.isEmpty()) {
        QCOMPARE(f.w->printer().jobCount(), 0);
        QVERIFY(!QFile::exists(f.pdf()));
    } else {
        QCOMPARE(f.w->printer().jobCount(), 1);
        QCOMPARE(pdfprobe::pageCount(f.pdf()), 1);
        QCOMPARE(f.printed(f.pdf()), printed);
    }
    // No row leaves text behind in txtInsert, whatever the answer.
    QCOMPARE(f.w->txtInsert->Text(), QString());
}

void tst_PrintCommands::selectionKeepsItsFormatting()
{
    Fixture f;
    f.w->Text1->setText(QStringLiteral("plain BOLD plain"));
    f.w->Text1->setSelStart(6);
    // Characters 6 to 9 are "BOLD". Only they are made bold, then the font is set for all 16
    // characters.
    f.w->Text1->setSelLength(4);
    f.w->Text1->setSelBold(true);
    f.w->Text1->setSelStart(0);
    f.w->Text1->setSelLength(16);
    f.w->Text1->setSelFontName(QStringLiteral("DejaVu Sans"));
    f.w->Text1->setSelStart(6);
    // The bold word is reselected, so the Yes answer prints just "BOLD" with its bold face.
    f.w->Text1->setSelLength(4);
    f.tw.dialogs.answers = {MsgAnswer::Yes};
    f.tw.dialogs.fileAnswers = {f.pdf()};
    PrintCommand(*f.w);
    QCOMPARE(f.printed(f.pdf()), QStringLiteral("BOLD"));
    QVERIFY2(pdfprobe::fonts(f.pdf()).contains(QStringLiteral("Bold")), qPrintable(pdfprobe::fonts(f.pdf())));
}

void tst_PrintCommands::toolbarAndShortcutReachPrint()
{
    Fixture f;
    QAction *print = f.w->action(QStringLiteral("xxxmnuPrint"));
    QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    print->trigger();
    QCOMPARE(f.tw.dialogs.fileRequests.size(), 1);
    // The toolbar constant is offset by one to index actions(), which counts from zero.
    f.w->tbrMain->actions().at(toolbar::Print - 1)->trigger();
    QCOMPARE(f.tw.dialogs.fileRequests.size(), 2);
}

void tst_PrintCommands::pdfDialogAndItsCancel()
{
    Fixture f;
    // The suggested PDF name comes from the current file: notes.rtf in the same folder becomes
    // notes.pdf.
    f.w->CurrentFileName = f.out.filePath(QStringLiteral("notes.rtf"));
    // With no file answer queued, the scripted file dialog returns a cancel.
    PrintCommand(*f.w); // the file dialog is cancelled
    QCOMPARE(f.tw.dialogs.fileRequests.size(), 1);
    QCOMPARE(f.tw.dialogs.fileRequests[0].title, QStringLiteral("Print to PDF"));
    QCOMPARE(f.tw.dialogs.fileRequests[0].filter, QStringLiteral("PDF Files (*.pdf)"));
    QCOMPARE(f.tw.dialogs.fileRequests[0].fileName, f.pdf(QStringLiteral("notes.pdf")));
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    // Hidden files are listed too, so not even a temporary file may remain after the cancel.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    f.tw.dialogs.fileAnswers = {f.pdf(QStringLiteral("notes.pdf"))};
    PrintCommand(*f.w);
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    QCOMPARE(pdfprobe::pageCount(f.pdf(QStringLiteral("notes.pdf"))), 1);
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_PrintCommands::failedJobLeavesTheOldFile()
{
    Fixture f;
    // An earlier PDF under the same name, which a failed job must not overwrite or truncate.
    testfiles::write(f.pdf(), "older PDF");
    // Margins from a hand-edited file that leave no text area: the job fails.
    f.w->PageSetup.PrintLeft = 7000;
    f.w->PageSetup.PrintRight = 7000;
    f.tw.dialogs.fileAnswers = {f.pdf()};
    PrintCommand(*f.w);
    QCOMPARE(f.tw.dialogs.asked.size(), 1);
    QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    QCOMPARE(testfiles::read(f.pdf()), QByteArray("older PDF"));
    // Still one file: the failed job left no partial or temporary output beside it.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_PrintCommands::missingFolderIsReported()
{
    Fixture f;
    f.tw.dialogs.fileAnswers = {f.out.filePath(QStringLiteral("gone/out.pdf"))};
    PrintCommand(*f.w);
    QCOMPARE(f.tw.dialogs.asked.size(), 1);
    QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    // The error text begins with the error number and a space, then the description.
    QVERIFY(f.tw.dialogs.asked[0].text.startsWith(QString::number(printererror::NoFolder) + QLatin1Char(' ')));
}

void tst_PrintCommands::printerSetupCopiesAsOneJob()
{
    Fixture f;
    // Installed printers as name, accepted paper sizes and margins; empty lists and margins here.
    f.tw.printers.installed = {{QStringLiteral("Office"), {}, {}}, {QStringLiteral("Copier"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Office");
    f.tw.printers.outputFile = f.pdf();
    // The user picks Copier, with no file name, and three copies.
    f.tw.dialogs.printAnswers = {PrintSetupChoice{QStringLiteral("Copier"), QString(), 3}};
    PrinterSetupCommand(*f.w);
    QCOMPARE(f.tw.dialogs.printRequests.size(), 1);
    // The dialog opens on the current printer, which is the default, Office.
    QCOMPARE(f.tw.dialogs.printRequests[0].printerName, QStringLiteral("Office"));
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    QCOMPARE(f.w->printer().jobCount(), 1);
    // The three copies go out as one job that carries the copy count, not as three jobs.
    QCOMPARE(f.w->printer().lastJobCopies(), 3);
    QCOMPARE(pdfprobe::pageCount(f.pdf()), 1);
    // The choice stays current for the run; the next job is one copy again.
    QCOMPARE(f.w->printer().name(), QStringLiteral("Copier"));
    PrintCommand(*f.w);
    QCOMPARE(f.w->printer().jobCount(), 2);
    QCOMPARE(f.w->printer().lastJobCopies(), 1);
    // The wait cursor is put back once printing ends.
    QVERIFY(f.w->cursor().shape() == Qt::ArrowCursor);
}

void tst_PrintCommands::printerSetupChoosesThePrinter()
{
    Fixture f;
    f.tw.printers.installed = {{QStringLiteral("Office"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Office");
    // "Print to File (PDF)" in the dialog is "PDF file", with the file chosen there.
    f.tw.dialogs.printAnswers = {PrintSetupChoice{PdfFilePrinterName, f.pdf(QStringLiteral("chosen.pdf")), 2}};
    PrinterSetupCommand(*f.w);
    // The file name came from the setup dialog, so no separate Print to PDF dialog is shown.
    QVERIFY(f.tw.dialogs.fileRequests.isEmpty());
    QCOMPARE(f.w->printer().name(), PdfFilePrinterName);
    QCOMPARE(f.w->printer().lastJobCopies(), 1);
    QCOMPARE(f.printed(f.pdf(QStringLiteral("chosen.pdf"))), QStringLiteral("first line second line"));
}

void tst_PrintCommands::printerSetupCancelIsSilent()
{
    Fixture f;
    // No print answer is queued, so the dialog cancels. No printers are installed, so it opens on
    // the PDF printer.
    PrinterSetupCommand(*f.w);
    QCOMPARE(f.tw.dialogs.printRequests.size(), 1);
    QCOMPARE(f.tw.dialogs.printRequests[0].printerName, PdfFilePrinterName);
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    QCOMPARE(f.w->printer().jobCount(), 0);
}

// The job's paper is what the printer accepted of the page setup's, so printed pages
// match the preview's: A4 landscape where it is taken, the printer's Letter where not.
void tst_PrintCommands::paperGoesThroughThePrinter()
{
    Fixture f;
    f.tw.printers.installed = {{QStringLiteral("Letter only"), {QPageSize::Letter}, QMarginsF(18, 18, 18, 18)},
                               {QStringLiteral("Takes A4"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Letter only");
    f.tw.printers.outputFile = f.pdf();
    // The printer starts on paper code 1, while the page setup asks for A4 landscape.
    QVERIFY(f.w->printer().setPaperSize(1));
    f.w->PageSetup.PrintPaperSize = 9;   // A4
    f.w->PageSetup.PrintOrientation = 2;
    auto printedSize = [&f] {
        // The old PDF is removed first, so the size read back can only come from this job.
        QFile::remove(f.pdf());
        PrintCommand(*f.w);
        return pdfprobe::pageSize(f.pdf());
    };
    QSizeF size = printedSize();
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    // 792 x 612 points is 11 x 8.5 inches, landscape.
    QVERIFY2(qAbs(size.width() - 792) < 1 && qAbs(size.height() - 612) < 1, qPrintable(QString::number(size.width())));
    // The printer's own paper setting is left as it was when it refused A4.
    QCOMPARE(f.w->printer().PaperSize(), 1);
    QCOMPARE(f.printed(f.pdf()), QStringLiteral("first line second line"));

    QVERIFY(f.w->printer().select(QStringLiteral("Takes A4")));
    size = printedSize();
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    // 842 x 595 points is A4 landscape.
    QVERIFY2(qAbs(size.width() - 842) < 1 && qAbs(size.height() - 595) < 1, qPrintable(QString::number(size.width())));
    // A printer that takes A4 ends up holding the page setup's code 9.
    QCOMPARE(f.w->printer().PaperSize(), 9);
}

void tst_PrintCommands::vanishedPrinterInTheCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Page Setup") << QStringLiteral("xxxmnuPageSetup");
    QTest::newRow("Printer Setup") << QStringLiteral("xxxmnuPrinterSetup");
    QTest::newRow("Print") << QStringLiteral("xxxmnuPrint");
}

void tst_PrintCommands::vanishedPrinterInTheCommands()
{
    QFETCH(QString, command);
    Fixture f;
    f.tw.printers.installed = {{QStringLiteral("Desk"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Desk");
    // The window first selects Desk while it is installed. Clearing the list then makes the next
    // command find it gone.
    QCOMPARE(f.w->printer().name(), QStringLiteral("Desk"));
    f.tw.printers.installed.clear();
    f.tw.dialogs.fileAnswers = {f.pdf()};
    // After 2 seconds, any real modal dialog the command opens is closed, so the test cannot hang
    // waiting for input.
    QTimer::singleShot(2000, [] {
        if (QWidget *m = QApplication::activeModalWidget()) m->close();
    });
    f.w->action(command)->trigger();
    QCOMPARE(f.tw.dialogs.asked.size(), 1);
    QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Critical);
    // The gone-printer error is shown with its number, 3001, in front of the library's
    // description.
    QCOMPARE(f.tw.dialogs.asked[0].text, QStringLiteral("3001 ") + printererror::gone(QStringLiteral("Desk")).description);
    QVERIFY(f.tw.dialogs.printRequests.isEmpty());
    QCOMPARE(f.w->printer().jobCount(), 0);
    // After the error the window falls back to the PDF file printer, and no job is started.
    QCOMPARE(f.w->printer().name(), PdfFilePrinterName);
}

QTEST_MAIN(tst_PrintCommands)
#include "tst_printcommands.moc"
