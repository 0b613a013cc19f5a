// Replace All and Find Next on large documents, with peak memory.
//   bench_find_replace [--needle WORD] [--presses N] [--replace-only] FILE...
//   --replace-only times Replace All on the control alone, for profiling.
//   (bench/find_replace.sh generates the needle documents and runs it)
//
// Replace All is timed on the document control loaded but not shown, from the call
// to its return, and again in a shown main window including Qt's layout of the
// changed range. Find Next is timed in the shown window with events processed after
// each press: N presses down from the top, N up from the end, and one downward
// search from the top for a word that is not there.

#include "BenchSupport.h"
#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"
#include "search/modFindReplace.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::SilentDialogs;
using bench::drain;
using bench::settle;
using bench::peakRssKb;

double msOf(const std::function<void()> &action)
{
    QElapsedTimer t;
    t.start();
    action();
    return double(t.nsecsElapsed()) / 1e6;
}

void reportPresses(const char *doc, const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    std::printf("%-22s %-34s n %5zu  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", doc, what, v.size(), at(0.5),
                at(0.99), v.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString needle = QStringLiteral("zebrafind");
    const QString replacement = QStringLiteral("gnu"); // another length
    int presses = 2000;
    bool replaceOnly = false;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--needle") && i + 1 < args.size())
            needle = args[++i];
        else if (args[i] == QLatin1String("--replace-only"))
            replaceOnly = true;
        else if (args[i] == QLatin1String("--presses") && i + 1 < args.size())
            presses = std::max(10, args[++i].toInt());
        else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_find_replace [--needle WORD] [--presses N] FILE...\n");
        return 2;
    }

    for (const QString &path : files) {
        const QByteArray name = QFileInfo(path).fileName().toLocal8Bit();
        SilentDialogs dialogs;

        {
            // Replace All on the control alone, not shown.
            RichTextBox box;
            box.resize(800, 600);
            if (!box.LoadFile(path).ok) {
                std::fprintf(stderr, "%s: cannot load\n", name.constData());
                return 1;
            }
            int changes = 0;
            QObject::connect(box.document(), &QTextDocument::contentsChange, &box, [&] { ++changes; });
            int count = 0;
            const double ms = msOf([&] { count = modFindReplace::ReplaceAllMatches(box, dialogs, needle, replacement, 0); });
            const int changeSignals = changes;
            const double undoMs = msOf([&] { box.undoEdit(); });
            std::printf("%-22s Replace All, control not shown:  %8.1f ms  %d replacements  %d change signal(s)  "
                        "undo %.1f ms  peak %ld MB\n",
                        name.constData(), ms, count, changeSignals, undoMs, peakRssKb() / 1024);
            std::fflush(stdout);
        }
        if (replaceOnly)
            continue;

        bench::BenchWindow made(dialogs);
        frmMainText &w = *made.window;
        w.show();
        DocumentCommands::LoadDocumentFile(w, LoadRoute::CommandLine, path);
        RichTextBox *t = w.Text1;
        t->setFocus();
        settle(1500);

        std::vector<double> down, up;
        t->setSelStart(0);
        drain();
        for (int i = 0; i < presses; ++i)
            down.push_back(msOf([&] {
                modFindReplace::HandleFindReplace(*t, dialogs, FR_FINDNEXT | FR_DOWN, needle, QString());
                drain();
            }));
        reportPresses(name.constData(), "Find Next down from the top", down);
        t->setSelStart(t->textLength());
        drain();
        for (int i = 0; i < presses; ++i)
            up.push_back(msOf([&] {
                modFindReplace::HandleFindReplace(*t, dialogs, FR_FINDNEXT, needle, QString());
                drain();
            }));
        reportPresses(name.constData(), "Find Next up from the end", up);

        t->setSelStart(0);
        drain();
        dialogs.last.clear();
        const double missMs = msOf([&] {
            modFindReplace::HandleFindReplace(*t, dialogs, FR_FINDNEXT | FR_DOWN, QStringLiteral("qqxqqz"), QString());
            drain();
        });
        std::printf("%-22s Find Next over the whole document: %8.1f ms  (%s)\n", name.constData(), missMs,
                    qPrintable(dialogs.last));

        int layouts = 0;
        QObject::connect(t->document()->documentLayout(), &QAbstractTextDocumentLayout::update, t,
                         [&] { ++layouts; });
        int count = 0;
        double callMs = 0;
        const double shownMs = msOf([&] {
            callMs = msOf([&] { count = modFindReplace::ReplaceAllMatches(*t, dialogs, needle, replacement, 0); });
            drain();
        });
        std::printf("%-22s Replace All, shown window:         %8.1f ms  (call %.1f ms)  %d replacements  "
                    "%d layout update(s)  peak %ld MB\n",
                    name.constData(), shownMs, callMs, count, layouts, peakRssKb() / 1024);
        std::fflush(stdout);
        t->setDataChanged(false);
        w.hide();
    }
    return 0;
}
