// Opening a Word document: LibreOffice's own time beside Quillet's share (the
// copy into the conversion's folder, waiting for the process, reading the
// result back, and the reader filling the document).
//
//   bench_wordconvert FILE.rtf [runs]
//
// The .doc is made from the RTF through the converter first. Each open starts
// from a settled window: what the previous one left to do in the background (the
// layout past the first page, decorations) is finished before the next is timed.

#include "BenchSupport.h"

#include "platform/RichTextBox.h"
#include "platform/WordConverter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        out << "usage: bench_wordconvert FILE.rtf [runs]\n";
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        out << args[1] << ": " << in.errorString() << '\n';
        return 1;
    }
    const QByteArray rtf = in.readAll();

    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("bench.doc"));
    const wordconv::Result made = wordconv::fromRtf(rtf, wordconv::WordFormat::Doc);
    if (!made.ok()) {
        out << "making the .doc failed: " << wordconv::failureReason(made) << '\n';
        return 1;
    }
    QFile f(doc);
    if (!f.open(QIODevice::WriteOnly) || f.write(made.data) != made.data.size()) return 1;
    f.close();
    out << "input " << rtf.size() / 1024 << " KB RTF, .doc " << made.data.size() / 1024 << " KB\n";

    bench::SilentDialogs dialogs;
    bench::BenchWindow bw(dialogs);
    RichTextBox &text = *bw.window->Text1;
    double bestShare = 1e9;
    std::vector<double> shares;
    for (int i = 0; i < runs; ++i) {
        text.document()->documentLayout()->documentSize();
        bench::settle(300);
        QElapsedTimer total;
        total.start();
        const wordconv::Result r = wordconv::toRtf(doc, wordconv::NameKind::Doc);
        const qint64 convertNs = total.nsecsElapsed();
        if (!r.ok()) {
            out << "conversion failed: " << wordconv::failureReason(r) << '\n';
            return 1;
        }
        QElapsedTimer read;
        read.start();
        if (!text.setTextRTF(r.data)) return 1;
        const qint64 readNs = read.nsecsElapsed();
        const double soffice = r.converterNs / 1e9;
        const double overhead = (convertNs - r.converterNs) / 1e9;
        const double share = overhead + readNs / 1e9;
        bestShare = std::min(bestShare, share);
        shares.push_back(share);
        out << QStringLiteral("run %1: LibreOffice %2 s | Quillet: copy and wait %3 s, reading %4 s (%5 KB RTF), share %6 s\n")
                   .arg(i + 1)
                   .arg(soffice, 0, 'f', 3)
                   .arg(overhead, 0, 'f', 3)
                   .arg(readNs / 1e9, 0, 'f', 3)
                   .arg(r.data.size() / 1024)
                   .arg(share, 0, 'f', 3);
        out.flush();
    }
    std::sort(shares.begin(), shares.end());
    out << QStringLiteral("best Quillet share %1 s, median %2 s (target under 0.3 s)\n")
               .arg(bestShare, 0, 'f', 3)
               .arg(shares[shares.size() / 2], 0, 'f', 3);
    return 0;
}
