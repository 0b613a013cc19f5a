// The link look and the misspelling underline on a large document, in the real main window:
//  - the document control's load with both looks off and with both on;
//  - from the end of the load until the first screen shows both looks;
//  - keystrokes with both on (GUI thread CPU time from the key until the event loop is idle):
//    in the middle, at the end, and in the middle of a paragraph of 200,000 characters
//    full of addresses; and the underline's own pass after a pause in that paragraph.
// Each round builds a fresh window; the figures printed last are medians over the rounds.
//
//   QT_QPA_PLATFORM=offscreen bench_linklook [--reps N] [--rounds N] [--settle MS] [--off | --keys-with WHICH] [--only-long] FILE.rtf
//   --off (or --keys-with none|links|underline) times the keys with both looks off or one on, for
//   comparison; --only-long times the long paragraph's keys only
//   (make FILE with bench/gen_bigdoc.py --mb 10 -o FILE)

#include "BenchSupport.h"

#include "platform/RichTextBox.h"
#include "platform/TextDecorations.h"
#include "spelling/SpellUnderline.h"
#include "spelling/SpellingCommands.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double wallMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

double median(std::vector<double> v)
{
    return v.empty() ? -1 : quantile(std::move(v), 0.5);
}

// Whether every paragraph on screen carries the link look's current state.
bool linksOnScreen(RichTextBox &t)
{
    QTextDocument *doc = t.document();
    const QRect r = t.viewport()->rect();
    const int top = t.cursorForPosition(r.topLeft()).position();
    const int bottom = t.cursorForPosition(r.bottomRight()).position();
    for (QTextBlock b = doc->findBlock(top); b.isValid() && b.position() <= bottom; b = b.next())
        if (!t.textLooks()->isDecorated(b)) return false;
    return true;
}

// One paragraph of about `length` characters: prose with an address every few words.
QString longParagraph(int length)
{
    static const char *words[] = {"the", "quick", "report", "shows", "that", "sales", "grew", "in", "every",
                                  "region", "recieved", "and", "we", "expect", "more", "next", "year"};
    QString out;
    out.reserve(length + 64);
    for (int i = 0; out.size() < length; ++i) {
        if (i % 25 == 24)
            out += QStringLiteral("https://www.example.org/page%1, ").arg(i);
        else
            out += QLatin1String(words[i % 17]) + QLatin1Char(' ');
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int reps = 200;
    int rounds = 3;
    int settleMs = 1500;   // lets the rest of the document's layout finish before keys are timed
    QString keysWith = QStringLiteral("both"); // the looks on while keys are timed: both, links, underline, none
    bool onlyLong = false;
    QString path;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(20, args[++i].toInt());
        else if (args[i] == QLatin1String("--settle") && i + 1 < args.size())
            settleMs = std::max(0, args[++i].toInt());
        else if (args[i] == QLatin1String("--off"))
            keysWith = QStringLiteral("none");
        else if (args[i] == QLatin1String("--keys-with") && i + 1 < args.size())
            keysWith = args[++i];
        else if (args[i] == QLatin1String("--only-long"))
            onlyLong = true;
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else
            path = args[i];
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_linklook [--reps N] [--rounds N] [--settle MS] [--off | --keys-with WHICH] [--only-long] FILE.rtf\n");
        return 2;
    }

    std::map<std::string, std::vector<double>> all; // figure -> one value per round
    std::vector<std::string> order;
    auto note = [&](const std::string &what, double v) {
        if (!all.count(what)) order.push_back(what);
        all[what].push_back(v);
        std::printf("  %-52s %10.2f\n", what.c_str(), v);
        std::fflush(stdout);
    };

    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        bench::SilentDialogs dialogs;
        bench::BenchWindow made(dialogs);
        frmMainText &w = *made.window;
        RichTextBox &t = *w.Text1;
        SpellUnderline *underline = spelling::underline(w);
        w.show();
        bench::settle(300);

        auto looks = [&](bool on) {
            underline->setEnabled(on);
            t.setAutoUrlDetect(on);
        };

        // The control's load, both looks off, then both on.
        // Wall time, and the GUI thread's CPU time, steadier on a busy machine.
        auto load = [&](const std::string &label) {
            // Both loads start from an empty control: replacing a large document costs its freeing too.
            t.setText(QString());
            bench::settle(300);
            const double cpu = threadCpuMs();
            note(label + " (ms)", wallMs([&] { t.LoadFile(path); }));
            note(label + ", thread CPU (ms)", threadCpuMs() - cpu);
        };
        // The order alternates from round to round, so neither load always comes first.
        if (round % 2 == 0) {
            looks(true);
            load("load, both looks on");
            bench::settle(500);
        }
        looks(false);
        load("load, both looks off");
        bench::settle(500);
        looks(true);
        if (round % 2 == 1) load("load, both looks on");
        else t.LoadFile(path); // the looks' first screen, timed below
        {
            QElapsedTimer since;
            since.start();
            double links = -1, underlined = -1;
            while (since.elapsed() < 5000 && (links < 0 || underlined < 0)) {
                if (links < 0 && linksOnScreen(t)) links = double(since.nsecsElapsed()) / 1e6;
                if (underlined < 0 && !underline->underlined().isEmpty()) underlined = double(since.nsecsElapsed()) / 1e6;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            note("first screen with the link look, after the load (ms)", links);
            note("first screen underlined, after the load (ms)", underlined);
        }
        underline->setEnabled(keysWith == QLatin1String("both") || keysWith == QLatin1String("underline"));
        t.setAutoUrlDetect(keysWith == QLatin1String("both") || keysWith == QLatin1String("links"));
        bench::settle(settleMs);
        t.setFocus();

        auto typeAt = [&](const std::string &label, int qtPos) {
            QTextCursor c(t.document());
            c.setPosition(qtPos);
            t.setTextCursor(c);
            bench::drain();
            std::vector<double> ms;
            for (int i = 0; i < reps; ++i) {
                const double start = threadCpuMs();
                QTest::keyClick(&t, Qt::Key(Qt::Key_A + i % 26), Qt::NoModifier);
                bench::drain();
                ms.push_back(threadCpuMs() - start);
            }
            note(label + ": p50 (ms)", quantile(ms, 0.5));
            note(label + ": p99 (ms)", quantile(ms, 0.99));
        };
        const int length = t.document()->characterCount() - 1;
        if (!onlyLong) {
            typeAt("key in the middle", length / 2);
            typeAt("key at the end", t.document()->characterCount() - 1);
        }

        // A paragraph of 200,000 characters in the middle of the document.
        const QString para = longParagraph(200000);
        const QTextBlock at = t.document()->findBlock(length / 2);
        {
            QTextCursor c(at);
            c.insertText(para);
            c.insertBlock();
        }
        bench::settle(settleMs);
        const int inside = at.isValid() ? t.document()->findBlock(at.position()).position() + 100000 : 0;
        typeAt("key in a 200,000-character paragraph", inside);
        // After a pause the underline checks what is on screen of that paragraph.
        note("underline pass after a pause there (ms)", wallMs([&] { underline->refreshNow(); }));
        t.document()->setModified(false);
        t.setDataChanged(false);
        w.hide();
    }

    std::printf("\nmedians of %d round(s)\n", rounds);
    for (const std::string &what : order) std::printf("  %-52s %10.2f\n", what.c_str(), median(all[what]));
    return 0;
}
