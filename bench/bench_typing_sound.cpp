// Sound effects against typing, with the real player (whatever sound server this
// machine has: run it with one and without, e.g. PULSE_SERVER=unix:/nonexistent).
//   1. the UI thread's cost of PlayTypingSound, 2,000 calls alternating numbers;
//   2. the delay from the call to the start of playback on the audio thread, one call every 10 ms;
//   3. 5,000 keys typed into the document with effects on against off.
// --each plays 101 to 104 once each, 2.5 s apart, and nothing else (for recording them).

#include "BenchSupport.h"

#include "app/frmMainText.h"
#include "platform/RichTextBox.h"
#include "sound/TypingSound.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    std::printf("%-46s n=%5zu  median %.4f ms  p99 %.4f ms  max %.4f ms\n", what, v.size(), at(0.5), at(0.99), v.back());
}

double typeKeys(bool effects, int keys)
{
    bench::SilentDialogs dialogs;
    bench::BenchWindow bw(dialogs);
    frmMainText &w = *bw.window;
    w.show();
    w.Text1->setFocus();
    if (QAction *a = w.action(QStringLiteral("mnuPlay")); a && a->isChecked() != effects) a->trigger();
    bench::settle(500);
    const auto start = Clock::now();
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(w.Text1, i % 60 == 59 ? Qt::Key_Return : Qt::Key(Qt::Key_A + i % 26));
        if (i % 50 == 0) bench::drain();
    }
    bench::drain();
    return ms(Clock::now() - start);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--each"))) {
        AudioThreadPlayer player;
        player.sync();
        QThread::msleep(500);
        for (int n = typingsound::kFirst; n <= typingsound::kLast; ++n) {
            std::printf("%d at %.3f\n", n, QDateTime::currentMSecsSinceEpoch() / 1000.0);
            std::fflush(stdout);
            player.PlayTypingSound(n);
            QThread::msleep(2500);
        }
        QThread::msleep(1000);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--repeat"))) {
        // As a typist: 102 ten times 300 ms apart, ten times 120 ms apart, then 101 and 103 between keys.
        AudioThreadPlayer player;
        player.sync();
        QThread::msleep(500);
        for (int gap : {300, 120})
            for (int i = 0; i < 10; ++i) {
                player.PlayTypingSound(102);
                QThread::msleep(gap);
            }
        for (int n : {101, 102, 103, 102}) {
            player.PlayTypingSound(n);
            QThread::msleep(400);
        }
        QThread::msleep(1000);
        return 0;
    }
    std::printf("PULSE_SERVER=%s\n", qgetenv("PULSE_SERVER").isEmpty() ? "(default)" : qgetenv("PULSE_SERVER").constData());

    {
        AudioThreadPlayer player;
        std::mutex mutex;
        std::vector<Clock::time_point> startedAt;
        player.setStartedHook([&](int) {
            std::lock_guard lock(mutex);
            startedAt.push_back(Clock::now());
        });
        player.sync();
        QThread::msleep(300); // the effects load

        std::vector<double> cost;
        const int numbers[] = {101, 102, 103, 104};
        for (int i = 0; i < 2000; ++i) {
            const auto t = Clock::now();
            player.PlayTypingSound(numbers[i % 4]);
            cost.push_back(ms(Clock::now() - t));
        }
        player.sync();
        report("PlayTypingSound on the UI thread", cost);

        {
            std::lock_guard lock(mutex);
            startedAt.clear();
        }
        std::vector<Clock::time_point> calledAt;
        for (int i = 0; i < 500; ++i) {
            calledAt.push_back(Clock::now());
            player.PlayTypingSound(numbers[i % 4]);
            QThread::msleep(10);
        }
        player.sync();
        std::vector<double> delay;
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < std::min(calledAt.size(), startedAt.size()); ++i) delay.push_back(ms(startedAt[i] - calledAt[i]));
        report("call to playback start on the audio thread", delay);
    }

    const int keys = 5000;
    double on = 1e18, off = 1e18;
    for (int round = 0; round < 2; ++round) {
        on = std::min(on, typeKeys(true, keys));
        off = std::min(off, typeKeys(false, keys));
    }
    std::printf("%d keys typed: effects on %.0f ms, off %.0f ms, on/off %.3f\n", keys, on, off, on / off);
    return 0;
}
