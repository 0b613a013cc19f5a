// Print Preview on a large document: time until page 1 shows (copy, layout for the
// printer, page table, five zoom pictures) and the time of page changes, every zoom
// picture included. Wall and CPU time, median of the runs.
//
//   bench_preview [--runs N] [--grab DIR] FILE.rtf
//
// --grab also writes the window at 40 and 100 per cent as PNG files into DIR.

#include "BenchSupport.h"
#include "printing/frmPrintPreview.h"
#include "rtf/RtfReader.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// One measured call in milliseconds: wall time from a monotonic timer and CPU time from the C
// clock, kept side by side so the median can be taken per field.
struct Timing {
    double wallMs = 0, cpuMs = 0;
};

// std::clock() counts processor time for the whole process, all threads together. For example,
// 2,500,000 ticks at a CLOCKS_PER_SEC of 1,000,000 gives 2500 ms.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

template <typename F> Timing timed(F &&f)
{
    QElapsedTimer t;
    // The CPU reading is taken before the wall timer starts and after it stops, so both spans
    // cover the whole call to f.
    const double c0 = cpuMs();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - c0};
}

// Wall and CPU are sorted apart, so the two medians may come from different runs. With 3 runs
// index 1 is taken; with 4 it is index 2, the upper of the middle pair.
Timing median(std::vector<Timing> v)
{
    auto mid = [&v](auto key) {
        std::vector<double> x;
        for (const Timing &t : v) x.push_back(key(t));
        std::sort(x.begin(), x.end());
        return x[x.size() / 2];
    };
    return {mid([](const Timing &t) { return t.wallMs; }), mid([](const Timing &t) { return t.cpuMs; })};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    QString grab, file;
    for (int i = 0; i < args.size(); ++i) {
        // The run count is held to at least 1, so "--runs 0" or a non-number gives one run. A
        // "--runs" or "--grab" with nothing after it falls through and is taken as the file name.
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--grab") && i + 1 < args.size()) grab = args[++i];
        else file = args[i];
    }
    QTextStream out(stdout);
    QFile f(file);
    // Either no file was named or it cannot be read; both print the usage and exit with 2.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        out << "usage: bench_preview [--runs N] [--grab DIR] FILE.rtf\n";
        return 2;
    }
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    // The document is read once and shared by every run; each run's preview lays it out for the
    // printer again.
    if (!rtf::readDocument(f.readAll(), &doc).ok) {
        out << "not RTF: " << file << '\n';
        return 1;
    }
    // The "PDF file" printer: 1200 dpi, no unprintable edge, Letter portrait.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF());
    const modPrinter::PrintJob job =
        modPrinter::JobFromPageSetup(ModIniSettings::PrintOptions{}, QStringLiteral("bench.rtf"));
    modPrinter::ApplyPaperAndOrientation(printer, 1, 8.5, 11, 1);
    bench::SilentDialogs dialogs;

    std::vector<Timing> open;
    std::vector<std::vector<Timing>> changes(3);
    // Pages 2, 1000 and 2000, each held to the page count at the change. A 1500-page document
    // gives 2, 1000 and 1500.
    const int targets[3] = {2, 1000, 2000};
    qint32 pages = 0;
    for (int run = 0; run < runs; ++run) {
        // A new preview per run, so each Open starts from no page table and no zoom pictures.
        frmPrintPreview preview(doc, printer, job, dialogs);
        bool ok = false;
        open.push_back(timed([&] { ok = preview.Open(); }));
        if (!ok) {
            out << "the preview did not open: " << dialogs.last << '\n';
            return 1;
        }
        // The count printed in the report is the one from the last run.
        pages = preview.PageCount;
        for (int i = 0; i < 3; ++i) {
            const int page = std::min<qint32>(targets[i], pages);
            // The page combo is indexed from zero, hence page - 1; the timing covers what the
            // combo's change sets off.
            changes[size_t(i)].push_back(timed([&] { preview.cboPageNo->setCurrentIndex(page - 1); }));
        }
        // Pictures are taken in the first run only, back on page 1, with 300 ms for the window to
        // paint before each grab; scale index 0 gives the 100 per cent picture.
        if (run == 0 && !grab.isEmpty()) {
            preview.cboPageNo->setCurrentIndex(0);
            preview.show();
            bench::settle(300);
            preview.grab().save(grab + QStringLiteral("/preview-40.png"));
            preview.cboScale->setCurrentIndex(0);
            bench::settle(300);
            preview.grab().save(grab + QStringLiteral("/preview-100.png"));
            preview.hide();
        }
    }
    const Timing o = median(open);
    out << file << ": " << pages << " pages\n";
    // Open is printed to whole milliseconds and page changes to one decimal.
    out << QStringLiteral("  open, page 1 shown: %1 ms wall, %2 ms CPU\n").arg(o.wallMs, 0, 'f', 0).arg(o.cpuMs, 0, 'f', 0);
    for (int i = 0; i < 3; ++i) {
        const Timing t = median(changes[size_t(i)]);
        out << QStringLiteral("  to page %1: %2 ms wall, %3 ms CPU\n")
                   .arg(std::min<qint32>(targets[i], pages))
                   .arg(t.wallMs, 0, 'f', 1)
                   .arg(t.cpuMs, 0, 'f', 1);
    }
    out << "  peak memory: " << bench::peakRssKb() / 1024 << " MB\n";
    return 0;
}
