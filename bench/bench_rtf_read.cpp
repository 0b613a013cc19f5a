// Reading speed of the RTF reader: for each file on the command line, the time
// to read it into a fresh QTextDocument (median of --repeat runs, default 3),
// the speed in MB/s, the time QTextDocument::toPlainText() then takes, the time
// of the text-only reading (rtf::plainText, for conversion to text), and the
// process's peak memory so far (VmHWM) with what it was before the first file.
// "window ms" is the same reading into the main window's text box through
// setTextRTF (what opening a file waits for: the first page is laid out, the rest
// in the background), "laid out ms" that reading with the whole document laid out.
//   bench_rtf_read [--repeat N] FILE...

#include "BenchSupport.h"

#include "platform/RichTextBox.h"
#include "rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 3;
    if (args.size() >= 2 && args.first() == QLatin1String("--repeat")) {
        repeat = std::max(1, args.at(1).toInt());
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_rtf_read [--repeat N] FILE...\n");
        return 2;
    }
    const double baseline = peakRssMb();
    bench::SilentDialogs dialogs;
    bench::BenchWindow bw(dialogs);
    RichTextBox &box = *bw.window->Text1;
    std::printf("%-20s %7s %9s %7s %9s %10s %10s %12s %9s %8s\n", "file", "MB", "read ms", "MB/s", "text ms",
                "plain ms", "window ms", "laid out ms", "peak MB", "peak/MB");
    int status = 0;
    for (const QString &path : args) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot open\n", qPrintable(path));
            status = 1;
            continue;
        }
        const QByteArray data = f.readAll();
        const double mb = data.size() / 1e6;
        std::vector<double> times, plainTimes, windowTimes, laidOutTimes;
        double textMs = 0;
        for (int i = 0; i < repeat; ++i) {
            QTextDocument doc;
            QElapsedTimer t;
            t.start();
            const rtf::ReadResult r = rtf::readDocument(data, &doc);
            times.push_back(t.nsecsElapsed() / 1e6);
            if (!r.ok) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(r.error));
                status = 1;
                break;
            }
            t.restart();
            const QString text = doc.toPlainText();
            textMs = t.nsecsElapsed() / 1e6;
            t.restart();
            const QString plain = rtf::plainText(data);
            plainTimes.push_back(t.nsecsElapsed() / 1e6);
            // toPlainText() turns no-break spaces into spaces; the text-only reading keeps them.
            if (plain != rtf::documentText(doc)) {
                std::fprintf(stderr, "%s: the text-only reading differs from the document\n", qPrintable(path));
                status = 1;
            }
            // The window's document is emptied first, outside the timing, as a fresh
            // window's would be.
            box.setText(QString());
            bench::drain();
            t.restart();
            box.setTextRTF(data);
            windowTimes.push_back(t.nsecsElapsed() / 1e6);
            box.document()->documentLayout()->documentSize();
            laidOutTimes.push_back(t.nsecsElapsed() / 1e6);
            bench::drain();
        }
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        std::sort(plainTimes.begin(), plainTimes.end());
        std::sort(windowTimes.begin(), windowTimes.end());
        std::sort(laidOutTimes.begin(), laidOutTimes.end());
        const double ms = times[times.size() / 2];
        const double plainMs = plainTimes.empty() ? 0 : plainTimes[plainTimes.size() / 2];
        const double windowMs = windowTimes.empty() ? 0 : windowTimes[windowTimes.size() / 2];
        const double laidOutMs = laidOutTimes.empty() ? 0 : laidOutTimes[laidOutTimes.size() / 2];
        const double peak = peakRssMb();
        std::printf("%-20s %7.2f %9.1f %7.1f %9.1f %10.1f %10.1f %12.1f %9.1f %8.1f\n",
                    qPrintable(QFileInfo(path).fileName()), mb, ms, mb / (ms / 1000.0), textMs, plainMs, windowMs,
                    laidOutMs, peak, mb > 0 ? peak / mb : 0.0);
    }
    std::printf("peak before reading: %.1f MB\n", baseline);
    return status;
}
