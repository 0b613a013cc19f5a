// Spelling on a large document. Usage: bench_spelling FILE.rtf [NEEDLE] [--runs N] [--checks-only]
// Make the file with: bench/gen_bigdoc.py --mb 10 --needle zebrafind --needle-every 1000 -o doc.rtf
// Prints the two figures that matter first, each the median of N runs (3 unless told)
// on a freshly loaded window: a whole-document check answering Ignore All at every stop,
// and one answering Ignore All at every stop but Change All at the needle. Then what
// the dialog adds at each stop to fetch the suggestions it shows. Then, unless
// --checks-only: the load with the underline off and on, and the first screen's check
// after the load.

#include "BenchSupport.h"

#include "platform/RichTextBox.h"
#include "platform/SpellDialogDriver.h"
#include "platform/WSpell.h"
#include "spelling/SpellUnderline.h"
#include "spelling/SpellingCommands.h"

#include <QAction>
#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

struct AnsweringDialog : SpellDialogDriver {
    QString needle;
    bool changeNeedle = false;
    int stops = 0;
    QStringList words;
    SpellAnswer ask(QWidget *, const SpellPrompt &p) override
    {
        ++stops;
        words << p.word;
        SpellAnswer a;
        a.action = changeNeedle && p.word == needle ? SpellAnswer::ChangeAll : SpellAnswer::IgnoreAll;
        a.changeTo = QStringLiteral("zebra");
        return a;
    }
    void done() override {}
};

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<frmMainText> w;
    Window(UserDialogs &dialogs, SpellDialogDriver &spell)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
        frmMainText::Environment env;
        env.programDir = dir.path();
        env.dialogs = &dialogs;
        env.userSettingsDir = dir.filePath(QStringLiteral("user"));
        env.spellDialog = &spell;
        w = std::make_unique<frmMainText>(env);
        w->Load(QString());
        w->resize(1024, 768);
        w->show();
        bench::settle(200);
    }
    double load(const QString &path)
    {
        QElapsedTimer t;
        t.start();
        w->Text1->LoadFile(path);
        return t.nsecsElapsed() / 1e6;
    }
};

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The window thread's CPU time in ms: what the check costs, whatever else the machine runs.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One whole-document check on a freshly loaded window, the dictionary already loaded
// and the document laid out, as after a user opened it and looked at it.
double checkOnce(const QString &path, const QString &needle, bool changeNeedle, int *stops, QString *message,
                 double *cpuMs, std::vector<double> *suggestionTimes = nullptr, double *laterCpuMs = nullptr)
{
    bench::SilentDialogs dialogs;
    AnsweringDialog d;
    d.needle = needle;
    d.changeNeedle = changeNeedle;
    Window win(dialogs, d);
    win.load(path);
    bench::drain();
    win.w->WSpell1->ensureLoaded();
    win.w->Text1->setSelStart(0);
    const double cpu = threadCpuMs();
    const double ms = timed([&] { spelling::SpellCheck(*win.w); });
    *cpuMs = threadCpuMs() - cpu;
    if (laterCpuMs) {
        // Change All over a long stretch leaves the layout to the event loop: its cost, after the check.
        QTextDocument *doc = win.w->Text1->document();
        const double before = threadCpuMs();
        QElapsedTimer limit;
        limit.start();
        while (doc->lastBlock().layout()->lineCount() == 0 && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        *laterCpuMs = threadCpuMs() - before;
    }
    *stops = d.stops;
    *message = dialogs.last.split(QLatin1Char('\n')).last().trimmed();
    if (suggestionTimes)
        for (const QString &word : std::as_const(d.words))
            suggestionTimes->push_back(timed([&] { win.w->WSpell1->suggestions(word); }));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    bool checksOnly = false;
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[i + 1].toInt());
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--checks-only")) {
            checksOnly = true;
            args.remove(i);
        } else {
            ++i;
        }
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_spelling FILE.rtf [NEEDLE] [--runs N] [--checks-only]\n");
        return 2;
    }
    const QString path = args[0];
    const QString needle = args.size() > 1 ? args[1] : QStringLiteral("zebrafind");

    std::vector<double> suggestionTimes;
    for (bool change : {false, true}) {
        std::vector<double> times, cpuTimes, laterTimes;
        int stops = 0;
        QString message;
        for (int r = 0; r < runs; ++r) {
            double cpu = 0, later = 0;
            times.push_back(checkOnce(path, needle, change, &stops, &message, &cpu,
                                      !change && r == 0 ? &suggestionTimes : nullptr, &later));
            cpuTimes.push_back(cpu);
            laterTimes.push_back(later);
            std::fprintf(stderr, "  run %d: %.1f ms, CPU %.1f ms\n", r + 1, times.back(), cpu);
        }
        std::printf("%s: %.1f ms (median of %d; CPU of the window thread %.1f ms), %d stops, %s\n",
                    change ? "Change All pass (Change All at the needle, Ignore All elsewhere)"
                           : "Ignore All whole check (Ignore All at every stop)",
                    median(times), runs, median(cpuTimes), stops, qPrintable(message));
        std::printf("  then laying the text out again in the background, as after a load: CPU %.1f ms (median)\n",
                    median(laterTimes));
        std::fflush(stdout);
    }
    if (!suggestionTimes.empty())
        std::printf("suggestions for one stopped word (the dialog asks for them as it shows the word): median %.1f ms, "
                    "max %.1f ms\n",
                    median(suggestionTimes), *std::max_element(suggestionTimes.begin(), suggestionTimes.end()));
    if (!checksOnly) {
        bench::SilentDialogs dialogs;
        AnsweringDialog d;
        Window win(dialogs, d);
        QAction *sw = win.w->action(QStringLiteral("mnuSpellAsYouType"));
        for (bool on : {false, true}) {
            if (sw->isChecked() != on) sw->trigger();
            const double ms = win.load(path);
            bench::drain();
            std::printf("load, underline %-3s: %8.1f ms\n", on ? "on" : "off", ms);
        }
        win.w->WSpell1->setLanguage(QString());
        const double first = timed([&] { spelling::underline(*win.w)->refreshNow(); });
        std::printf("first screen checked after the load (dictionary load included): %.1f ms, %lld underlined\n", first,
                    static_cast<long long>(spelling::underline(*win.w)->underlined().size()));
        const double again = timed([&] { spelling::underline(*win.w)->refreshNow(); });
        std::printf("first screen checked again (cached): %.2f ms\n", again);
    }
    std::printf("peak memory: %ld kB\n", bench::peakRssKb());
    return 0;
}
