// The progress window of a print job over the main window: its page count, and
// its Cancel, which must leave neither output nor a stuck busy cursor.

#include "printing/modPrinter.h"

#include "PdfProbe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QtTest>

class tst_PrintProgress : public QObject
{
    Q_OBJECT
private slots:
    void countsThePages();
    void cancelLeavesNothing();
};

namespace {

// Builds a document of the given page count with forced breaks and points a high-resolution PDF
// printer at out.pdf in a temporary folder. It also shows the parent window for the progress
// window; progressAfterMs 0 lets that window appear from the first page.
struct Job {
    QTemporaryDir dir;
    QWidget window;
    QTextDocument doc;
    QPrinter printer{QPrinter::HighResolution};
    modPrinter::PrintJob job = modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("Untitled"));
    QStringList labels;   // the progress window's texts, as the job showed them
    QTimer watch;

    explicit Job(int pages)
    {
        QTextCursor c(&doc);
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                QTextBlockFormat breakBefore;
                breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                c.insertBlock(breakBefore);
            }
            c.insertText(QStringLiteral("Page text %1").arg(i + 1));
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        window.show();
        job.window = &window;
        job.progressAfterMs = 0;
        // The job lets events through between pages; watch what it shows then.
        watch.setInterval(0);
        // Each tick records the progress label only when it changes, so labels gets one entry per
        // page announced. It also hands the dialog to onLabel, so a test can act mid-job.
        QObject::connect(&watch, &QTimer::timeout, &window, [this] {
            if (QProgressDialog *d = progress()) {
                const QString text = d->findChild<QLabel *>()->text();
                if (labels.isEmpty() || labels.last() != text) labels << text;
                if (onLabel) onLabel(*d, text);
            }
        });
        watch.start();
    }
    // Finds the progress window by its object name; the result is null once the job has closed it.
    QProgressDialog *progress() { return window.findChild<QProgressDialog *>(QStringLiteral("PrintProgress")); }
    std::function<void(QProgressDialog &, const QString &)> onLabel;
};

} // namespace

void tst_PrintProgress::countsThePages()
{
    Job j(3);
    // The labels must announce each page of 3 in turn. Afterwards the busy cursor must be restored
    // and the progress window gone.
    const modPrinter::PrintResult r = modPrinter::PrintRichText(j.printer, j.doc, j.job);
    QVERIFY(r.ok);
    QCOMPARE(r.pages, 3);
    QCOMPARE(j.labels, (QStringList{QStringLiteral("Printing page 1 of 3"), QStringLiteral("Printing page 2 of 3"),
                                    QStringLiteral("Printing page 3 of 3")}));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!j.progress());
    QCOMPARE(pdfprobe::pageCount(j.printer.outputFileName()), 3);
}

void tst_PrintProgress::cancelLeavesNothing()
{
    Job j(3);
    // Cancelling when page 2 is announced stops the job part-way. The result is cancelled rather
    // than ok, fewer than three pages are reported, and out.pdf and every other file in the folder
    // must be gone.
    j.onLabel = [](QProgressDialog &d, const QString &text) {
        if (text == QLatin1String("Printing page 2 of 3")) d.cancel();
    };
    const modPrinter::PrintResult r = modPrinter::PrintRichText(j.printer, j.doc, j.job);
    QVERIFY(!r.ok);
    QVERIFY(r.cancelled);
    QVERIFY(r.pages < 3);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!j.progress());
    QVERIFY(!QFile::exists(j.printer.outputFileName()));
    QCOMPARE(QDir(j.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

QTEST_MAIN(tst_PrintProgress)
#include "tst_printprogress.moc"
