// The cost of a recovery copy to the window: making the RTF on the window's
// thread, the snapshot handed to the worker instead, and a whole copy through the
// window as its timer writes it (the window's share, and the time until the copy
// is on disk).
//
//   bench_recovery FILE...     (bench/gen_bigdoc.py makes documents; bench/recovery.sh runs it)

#include "BenchSupport.h"

#include "desktop/Recovery.h"
#include "document/DocumentCommands.h"
#include "platform/ProgramPaths.h"
#include "platform/RichTextBox.h"
#include "rtf/RtfWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F> double timeMs(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The record's time stamp changes with each copy that reaches the disk.
QDateTime newestRecord(const QString &folder)
{
    QDateTime newest;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({QStringLiteral("*.record")}, QDir::Files))
        newest = std::max(newest, fi.lastModified());
    return newest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_recovery FILE...\n");
        return 2;
    }
    std::printf("%-16s %8s %10s %12s %10s %12s %12s\n", "file", "MB", "chars", "RTF on UI ms", "clone ms",
                "window ms", "on disk ms");
    for (const QString &path : files) {
        bench::SilentDialogs dialogs;
        bench::BenchWindow bw(dialogs);
        frmMainText &w = *bw.window;
        w.show();
        DocumentCommands::LoadDocumentFile(w, LoadRoute::Open, path);
        bench::settle(300);
        w.Text1->setDataChanged(true);
        QTextDocument *doc = w.Text1->document();
        const int chars = doc->characterCount();

        std::vector<double> rtfMs, cloneMs, windowMs, diskMs;
        for (int run = 0; run < 5; ++run) {
            rtfMs.push_back(timeMs([&] { (void)rtf::writeDocument(doc); }));
            cloneMs.push_back(timeMs([&] { delete doc->clone(); }));
        }
        const QString folder = w.programFolder(ProgramFolder::Recovery);
        // The first copy goes by the first guess; the rest by what the last one cost.
        for (int run = 0; run < 4; ++run) {
            const QDateTime before = newestRecord(folder);
            QElapsedTimer t;
            t.start();
            windowMs.push_back(writeRecoveryCopyNow(w));
            while (newestRecord(folder) == before && t.elapsed() < 120000) {
                bench::drain();
                QTest::qWait(5);
            }
            diskMs.push_back(double(t.nsecsElapsed()) / 1e6);
            QTest::qWait(1100); // file times have a resolution of their own
        }
        std::printf("%-16s %8.1f %10d %12.1f %10.1f %12s %12.0f\n", qPrintable(QFileInfo(path).fileName()),
                    QFileInfo(path).size() / 1048576.0, chars, median(rtfMs), median(cloneMs),
                    qPrintable(QStringLiteral("%1/%2").arg(windowMs.front(), 0, 'f', 1).arg(median(windowMs), 0, 'f', 1)),
                    median(diskMs));
    }
    std::printf("window ms: the first copy / the median of the next ones (the window's thread only)\n");
    return 0;
}
