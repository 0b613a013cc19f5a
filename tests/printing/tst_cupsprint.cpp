// Prints through a real CUPS queue, "QuilletTestPDF" (CUPS-PDF), by the program's
// own path: the main window's printer over CUPS and the Print command. The output
// is read back where cups-pdf.conf's Out points. scripts/cups-test-queue.sh makes
// the queue (./test.sh runs it); without it the test skips and says what is missing.

#include "../common/TestWindow.h"
#include "PdfProbe.h"

#include "app/frmMainText.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "printing/PrintCommands.h"
#include "printing/modPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

class tst_CupsPrint : public QObject
{
    Q_OBJECT
private slots:
    void printsThroughTheQueue();
    void cancelledJobIsNeverSent();
    void landscapeJobLikeQtsOwn();
};

static const QString kQueue = QStringLiteral("QuilletTestPDF");

// Why the queue is not there, in words.
static QString missingReason()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty()
        && !QFileInfo::exists(QStringLiteral("/usr/bin/lpstat")))
        return QStringLiteral("CUPS is not installed (no lpstat)");
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    p.waitForFinished(10000);
    const QString scheduler = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (!scheduler.contains(QLatin1String("is running")))
        return QStringLiteral("no CUPS scheduler runs (%1); scripts/cups-test-queue.sh start needs root or sudo -n")
            .arg(scheduler.isEmpty() ? QStringLiteral("lpstat -r gave nothing") : scheduler);
    return QStringLiteral("the queue %1 is not installed; run scripts/cups-test-queue.sh start").arg(kQueue);
}

// cups-pdf.conf's Out, ${HOME} and ${USER} filled in for this user.
static QString cupsPdfOut()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : conf.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (line.startsWith(QLatin1String("Out ")) || line.startsWith(QLatin1String("Out\t")))
                out = line.mid(4).trimmed();
        }
    }
    // cups-pdf takes the job owner's home and name from the user database, not the environment.
    const passwd *user = getpwuid(getuid());
    out.replace(QLatin1String("${HOME}"), user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath());
    out.replace(QLatin1String("${USER}"), user ? QString::fromLocal8Bit(user->pw_name) : QString());
    return out;
}

static QStringList pdfsIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

void tst_CupsPrint::printsThroughTheQueue()
{
    if (!QPrinterInfo::availablePrinterNames().contains(kQueue)) QSKIP(qPrintable(missingReason()));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing (package poppler-utils)");

    TestWindow tw; // sounds, themes and dialogs as every test window has them
    tw.dir->setAutoRemove(qEnvironmentVariableIsEmpty("KEEPPDF"));
    ScriptedDialogs &dialogs = tw.dialogs;
    frmMainText::Environment env = tw.environment();
    env.printers = nullptr; // the real printers
    frmMainText w(env);
    w.Load(QString());

    QVERIFY(w.printer().printerList().contains(kQueue));
    QVERIFY(w.printer().select(kQueue));
    QCOMPARE(w.printer().DeviceName(), std::optional<QString>(kQueue));

    const QString token = QStringLiteral("q%1").arg(QCoreApplication::applicationPid());
    QStringList lines;
    for (int i = 1; i <= 80; ++i) lines << QStringLiteral("%1line%2").arg(token).arg(i);
    w.Text1->setText(lines.join(QLatin1Char('\n')));

    // The same document through "PDF file" first: what the queue's pages must look like.
    QVERIFY(w.printer().select(PdfFilePrinterName));
    const QString reference = tw.path(QStringLiteral("reference.pdf"));
    dialogs.fileAnswers = {reference};
    PrintCommand(w);
    QVERIFY(QFile::exists(reference));
    QVERIFY(w.printer().select(kQueue));

    const QString out = cupsPdfOut();
    // cups-pdf names the file after the job's title, so an older run's file may be overwritten.
    const QDateTime sent = QDateTime::currentDateTime().addSecs(-1);
    PrintCommand(w);
    QVERIFY2(dialogs.asked.isEmpty(), dialogs.asked.isEmpty() ? "" : qPrintable(dialogs.asked[0].text));
    QCOMPARE(w.printer().jobCount(), 2);

    // CUPS converts and cups-pdf writes in the background; the file is done once pdfinfo reads it.
    QString made;
    QElapsedTimer t;
    t.start();
    while (made.isEmpty() && t.elapsed() < 90000) {
        for (const QString &f : pdfsIn(out)) {
            const QString path = QDir(out).filePath(f);
            if (QFileInfo(path).lastModified() >= sent && pdfprobe::pageCount(path) > 0) made = path;
        }
        if (made.isEmpty()) QTest::qWait(250);
    }
    QVERIFY2(!made.isEmpty(), qPrintable(QStringLiteral("no PDF of the job appeared in ") + out));
    const auto cleanup = qScopeGuard([made] { if (qEnvironmentVariableIsEmpty("KEEPPDF")) QFile::remove(made); });

    // Pages and lines as the program laid them out. CUPS-PDF goes through PostScript,
    // which loses the fonts' character names and moves the page by a few points: the
    // lines are compared by page, order and spacing, and by text where it survived.
    QCOMPARE(pdfprobe::pageCount(made), pdfprobe::pageCount(reference));
    QVERIFY(pdfprobe::pageCount(made) >= 2);
    const QList<pdfprobe::Word> ref = pdfprobe::words(reference);
    const QList<pdfprobe::Word> got = pdfprobe::words(made);
    QCOMPARE(ref.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) QCOMPARE(ref[i].text, lines[i]);
    QCOMPARE(got.size(), ref.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].page, ref[i].page);
        QVERIFY2(qAbs(got[i].xMin - got[0].xMin) < 0.5, qPrintable(QStringLiteral("line %1 indented").arg(i + 1)));
        if (i > 0 && got[i].page == got[i - 1].page) {
            const double pitch = got[i].yMax - got[i - 1].yMax, refPitch = ref[i].yMax - ref[i - 1].yMax;
            QVERIFY2(qAbs(pitch - refPitch) < refPitch * 0.02,
                     qPrintable(QStringLiteral("line %1: %2 pt below the last, not %3").arg(i + 1).arg(pitch).arg(refPitch)));
        }
        if (got[i].text.startsWith(token)) QCOMPARE(got[i].text, lines[i]);
    }
}

// Jobs the queue has had, finished or not.
static int jobsOfTheQueue()
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), kQueue});
    p.waitForFinished(10000);
    return int(QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Cancel on page 2 of 3: nothing reaches the queue, and the printer is as it was.
void tst_CupsPrint::cancelledJobIsNeverSent()
{
    if (!QPrinterInfo::availablePrinterNames().contains(kQueue)) QSKIP(qPrintable(missingReason()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(kQueue);
    QCOMPARE(printer.printerName(), kQueue);
    printer.setCopyCount(2);
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) {
            QTextBlockFormat breakBefore;
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(breakBefore);
        }
        c.insertText(QStringLiteral("Cancelled page %1").arg(i));
    }
    QWidget window;
    window.show();
    modPrinter::PrintJob job = modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("Cancelled"));
    job.window = &window;
    job.progressAfterMs = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &window, [&window] {
        QProgressDialog *d = window.findChild<QProgressDialog *>(QStringLiteral("PrintProgress"));
        if (d && d->findChild<QLabel *>()->text() == QLatin1String("Printing page 2 of 3")) d->cancel();
    });
    watch.start();

    const QStringList spoolsBefore = QDir::temp().entryList({QStringLiteral("quillet-print-*")}, QDir::Files);
    const int before = jobsOfTheQueue();
    const modPrinter::PrintResult r = modPrinter::PrintRichText(printer, doc, job);
    QVERIFY(r.cancelled);
    QVERIFY(r.pages < 3);
    QCOMPARE(jobsOfTheQueue(), before);
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    QVERIFY(printer.outputFileName().isEmpty());
    QCOMPARE(printer.printerName(), kQueue);
    QCOMPARE(printer.copyCount(), 2);
    QCOMPARE(QDir::temp().entryList({QStringLiteral("quillet-print-*")}, QDir::Files), spoolsBefore);
}

// The PDF cups-pdf makes of the job titled title, once it is complete; empty after 90 s.
static QString waitForOutput(const QString &title)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 90000) {
        for (const QString &f : pdfsIn(cupsPdfOut()))
            if (f.contains(title) && pdfprobe::pageCount(QDir(cupsPdfOut()).filePath(f)) > 0)
                return QDir(cupsPdfOut()).filePath(f);
        QTest::qWait(250);
    }
    return {};
}

// pdfinfo's page size and rotation.
static QString pageShape(const QString &pdf)
{
    const QString info = pdfprobe::run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Page (size|rot):\\s+([^\\n]+)"));
    QStringList shape;
    for (auto it = re.globalMatch(info); it.hasNext();) shape << it.next().captured(2).trimmed();
    return shape.join(QLatin1String(", "));
}

// A landscape job handed over by the spool reaches the queue as Qt's own job does.
void tst_CupsPrint::landscapeJobLikeQtsOwn()
{
    if (!QPrinterInfo::availablePrinterNames().contains(kQueue)) QSKIP(qPrintable(missingReason()));
    const QString token = QStringLiteral("land%1").arg(QCoreApplication::applicationPid());
    {
        QPrinter qts(QPrinter::HighResolution);
        qts.setPrinterName(kQueue);
        qts.setPageSize(QPageSize(QPageSize::Letter));   // the page setup's default paper
        qts.setPageOrientation(QPageLayout::Landscape);
        qts.setDocName(token + QLatin1String("qt"));
        QPainter p;
        QVERIFY(p.begin(&qts));
        p.drawText(QPointF(600, 600), QStringLiteral("Landscape"));
        QVERIFY(p.end());
    }
    QPrinter ours(QPrinter::HighResolution);
    ours.setPrinterName(kQueue);
    ours.setDocName(token + QLatin1String("ours"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Landscape"));
    modPrinter::PrintJob job = modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("Landscape"));
    job.orientation = 2;
    const modPrinter::PrintResult r = modPrinter::PrintRichText(ours, doc, job);
    QVERIFY2(r.ok, qPrintable(r.reason));

    const QString fromQt = waitForOutput(token + QLatin1String("qt"));
    const QString fromUs = waitForOutput(token + QLatin1String("ours"));
    const auto cleanup = qScopeGuard([&] {
        if (!qEnvironmentVariableIsEmpty("KEEPPDF")) return;
        QFile::remove(fromQt);
        QFile::remove(fromUs);
    });
    QVERIFY2(!fromQt.isEmpty() && !fromUs.isEmpty(), qPrintable(QStringLiteral("no output in ") + cupsPdfOut()));
    QVERIFY(!pageShape(fromQt).isEmpty());
    QCOMPARE(pageShape(fromUs), pageShape(fromQt));
}

QTEST_MAIN(tst_CupsPrint)
#include "tst_cupsprint.moc"
