// The ruler's share of a selection change in the real main window: the caret
// moves line by line through the document, and Select All, and each time the
// ruler places its markers from a selection summary read afresh (the summary
// is the ruler's to pay for: it reads the selection first). Prints p50, p99
// and the maximum in milliseconds, and the marker widgets made on the way.
//
//   QT_QPA_PLATFORM=offscreen bench_ruler [--lines N] FILE
//   (python3 bench/gen_bigdoc.py --mb 10 -o doc.rtf makes the 10 MB document;
//    its tab blocks carry stops)

#include "BenchSupport.h"
#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"
#include "ruler/RulerBar.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::SilentDialogs;
using bench::drain;

void report(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    std::printf("%-34s %6zu %9.4f %9.4f %9.4f\n", what, v.size(), at(0.5), at(0.99), v.back());
    std::fflush(stdout);
}

// The ruler's work for the selection as it stands, with the control's summary read afresh.
double rulerShare(frmMainText &w)
{
    emit w.Text1->cursorPositionChanged(); // drops the cached summary; the selection itself is unchanged
    QElapsedTimer t;
    t.start();
    w.PlaceRulerMarkers();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int lines = 3000;
    QString file;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = std::max(10, args[++i].toInt());
        else
            file = args[i];
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: bench_ruler [--lines N] FILE\n");
        return 2;
    }

    SilentDialogs dialogs;
    bench::BenchWindow made(dialogs);
    frmMainText &w = *made.window;
    w.show();
    DocumentCommands::LoadDocumentFile(w, LoadRoute::CommandLine, file);
    RichTextBox *t = w.Text1;
    t->setFocus();
    drain();

    auto markerWidgets = [&w] { return w.picRuler->findChildren<ruler::RulerMarker *>().size(); };
    std::printf("%s: %d characters, %d paragraphs\n", qPrintable(QFileInfo(file).fileName()), t->textLength(),
                t->document()->blockCount());
    std::printf("%-34s %6s %9s %9s %9s\n", "ruler share per selection change", "n", "p50 ms", "p99 ms", "max ms");

    // Line by line from three places; the stops of the tab blocks come and go.
    std::vector<double> down, withStops;
    qsizetype widgetsBefore = 0;
    for (int part = 0; part < 3; ++part) {
        t->setSelStart(int(qint64(t->textLength()) * part / 3));
        drain();
        if (part == 0) widgetsBefore = markerWidgets();
        for (int i = 0; i < lines / 3; ++i) {
            t->moveCursor(QTextCursor::Down);
            const double ms = rulerShare(w);
            down.push_back(ms);
            if (w.TabMarkerCount() > 0) withStops.push_back(ms);
        }
    }
    const qsizetype widgetsAfterFirstStops = markerWidgets();
    report("caret down, line by line", down);
    if (!withStops.empty()) report("  of which in paragraphs with stops", withStops);

    std::vector<double> all;
    for (int i = 0; i < 5; ++i) {
        t->selectAllText();
        all.push_back(rulerShare(w));
        t->setSelStart(0);
    }
    report("Select All", all);

    // Back over the same lines: the stops are the ones already shown, so no widget is made.
    t->setSelStart(0);
    for (int i = 0; i < lines / 3; ++i) {
        t->moveCursor(QTextCursor::Down);
        rulerShare(w);
    }
    std::printf("marker widgets: %lld at start, %lld after the first tab blocks, %lld at the end\n",
                qlonglong(widgetsBefore), qlonglong(widgetsAfterFirstStops), qlonglong(markerWidgets()));
    t->setDataChanged(false);
    return 0;
}
