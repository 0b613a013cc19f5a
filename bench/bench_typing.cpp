// Keystroke latency in the real main window: opens each document given, then sends
// keys to the document with QTest and times each one from the key event until the
// event loop has nothing left to do (layout, painting and our own handlers included).
// Prints p50, p99 and the maximum in milliseconds of the GUI thread's CPU time per action.
//
//   QT_QPA_PLATFORM=offscreen bench_typing [--reps N] [--only ACTION] [--control-only] FILE...
//   --control-only times the document control alone, outside the main window: Qt's own share.
//   (bench/typing.sh generates the 0.1, 1 and 10 MB documents and runs it)

#include "BenchSupport.h"
#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::SilentDialogs;
using bench::drain;
using bench::settle;

struct Figures {
    double p50, p99, max;
};

Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}

// CPU time of the GUI thread, where all of this work happens: steady on a busy machine,
// where wall time would count other programs too.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double timed(const std::function<void()> &action)
{
    const double start = threadCpuMs();
    action();
    drain();
    return threadCpuMs() - start;
}

void report(const char *doc, const char *what, const std::vector<double> &ms)
{
    const Figures f = figures(ms);
    std::printf("%-16s %-28s %6zu %9.2f %9.2f %9.2f\n", doc, what, ms.size(), f.p50, f.p99, f.max);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int reps = 200;
    QString only; // one action by name, for profiling
    bool controlOnly = false;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(5, args[++i].toInt());
        else if (args[i] == QLatin1String("--control-only"))
            controlOnly = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_typing [--reps N] FILE...  (bench/typing.sh runs it on generated documents)\n");
        return 2;
    }

    std::printf("%-16s %-28s %6s %9s %9s %9s\n", "document", "action", "n", "p50 ms", "p99 ms", "max ms");
    for (const QString &path : files) {
        SilentDialogs dialogs;
        bench::BenchWindow made(dialogs);
        frmMainText &w = *made.window;
        RichTextBox bare; // the document control alone: what Qt's editing and layout cost without our handlers
        RichTextBox *t = w.Text1;
        w.show(); // lays the window out, so the bare control gets the document's real size
        QCoreApplication::processEvents();
        if (controlOnly) {
            w.hide();
            bare.resize(w.Text1->size());
            bare.setRightMargin(w.Text1->RightMargin());
            bare.show();
            bare.LoadFile(path);
            t = &bare;
        } else {
            DocumentCommands::LoadDocumentFile(w, LoadRoute::CommandLine, path);
        }
        t->setFocus();
        settle(1500);
        const QByteArray name = QFileInfo(path).fileName().toLocal8Bit();

        auto skip = [&](const char *label) { return !only.isEmpty() && only != QLatin1String(label); };
        auto typeAt = [&](const char *label, int pos) {
            if (skip(label)) return;
            t->setSelStart(pos);
            drain();
            std::vector<double> ms;
            for (int i = 0; i < reps; ++i)
                ms.push_back(timed([&] { QTest::keyClick(t, Qt::Key(Qt::Key_A + i % 26), Qt::NoModifier); }));
            report(name.constData(), label, ms);
        };
        auto keys = [&](const char *label, Qt::Key key, int pos, int n) {
            if (skip(label)) return;
            t->setSelStart(pos);
            drain();
            std::vector<double> ms;
            for (int i = 0; i < n; ++i) ms.push_back(timed([&] { QTest::keyClick(t, key); }));
            report(name.constData(), label, ms);
        };

        const int length = t->textLength();
        typeAt("type at start", 0);
        typeAt("type in the middle", length / 2);
        typeAt("type at the end", t->textLength());
        keys("Backspace (middle)", Qt::Key_Backspace, length / 2, reps);
        keys("Enter (middle)", Qt::Key_Return, length / 2, reps);
        keys("Right arrow", Qt::Key_Right, length / 2, reps);
        keys("Down arrow", Qt::Key_Down, length / 2, reps);
        keys("Page Down", Qt::Key_PageDown, length / 3, std::min(reps, 100));

        // A fast typist: 20 keys already queued when the first is handled.
        if (!skip("20 queued keys at start")) {
            t->setSelStart(0);
            drain();
            std::vector<double> ms;
            for (int i = 0; i < std::max(3, reps / 20); ++i)
                ms.push_back(timed([&] {
                    for (int k = 0; k < 20; ++k) {
                        const QString text(QChar(u'a' + k));
                        QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + k, Qt::NoModifier, text));
                        QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A + k, Qt::NoModifier, text));
                    }
                }));
            report(name.constData(), "20 queued keys at start", ms);
        }

        std::vector<double> selectAll, erase, undo;
        for (int i = 0; i < 3 && !skip("Select All"); ++i) {
            t->setSelStart(0);
            drain();
            selectAll.push_back(timed([&] { QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier); }));
            erase.push_back(timed([&] { QTest::keyClick(t, Qt::Key_Backspace); }));
            undo.push_back(timed([&] { QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier); }));
        }
        if (!selectAll.empty()) {
            report(name.constData(), "Select All", selectAll);
            report(name.constData(), "Select All, Backspace", erase);
            report(name.constData(), "Undo of that", undo);
        }
        t->document()->setModified(false);
        t->setDataChanged(false);
        w.hide();
    }
    return 0;
}
