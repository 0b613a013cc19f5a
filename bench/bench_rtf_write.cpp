// Speed of the RTF writer: reads each RTF file given into a QTextDocument, then writes it back several times and prints the
// throughput and the process's peak memory.
//
//   bench_rtf_write [--runs N] [FILE...]

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>


namespace {

// Peak resident memory of the process in MB (VmHWM), 0 when unknown.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // /proc/self/status is read, so the figure exists on Linux; anywhere the file cannot be
    // opened, 0 is returned.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int runs = 5;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    // The run count is held to at least 1, and a trailing "--runs" with no value is taken as a
    // file name.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_rtf_write [--runs N] FILE...  (bench/gen_bigdoc.py makes documents)\n");
        return 2;
    }

    std::printf("%-22s %9s %9s %9s %9s %10s %9s\n", "file", "in MB", "out MB", "read s", "write s", "write MB/s",
                "peak MB");
    for (const QString &path : files) {
        QFile f(path);
        // An unreadable or non-RTF file ends the whole program with 1; files after it are not
        // measured.
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray data = f.readAll();
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        if (!rtf::readDocument(data, &doc).ok) {
            std::fprintf(stderr, "not RTF: %s\n", qPrintable(path));
            return 1;
        }
        // Reading is timed once, not as a median.
        const double readSeconds = timer.nsecsElapsed() / 1e9;

        std::vector<double> times;
        qsizetype outSize = 0;
        for (int r = 0; r < runs; ++r) {
            timer.restart();
            const QByteArray out = rtf::writeDocument(&doc);
            times.push_back(timer.nsecsElapsed() / 1e9);
            // Every run writes the same document, so the size from the last run stands for all of
            // them.
            outSize = out.size();
        }
        std::sort(times.begin(), times.end());
        // runs is at least 1, so times is never empty. With 5 runs the third-fastest is taken.
        const double median = times[times.size() / 2];
        // Throughput is output MB over the median seconds, e.g. 12 MB in 0.4 s gives 30 MB/s. The
        // peak covers the whole process so far, so it includes the files before this one.
        std::printf("%-22s %9.2f %9.2f %9.3f %9.3f %10.1f %9.1f\n", qPrintable(QFileInfo(path).fileName()),
                    data.size() / 1e6, outSize / 1e6, readSeconds, median, outSize / 1e6 / median, peakMb());
    }
    return 0;
}
