// The music back end with FluidSynth's file driver, playing Music.mid (the file
// given, or resources/music/Music.mid found from the working folder):
//   start call to the first rendered audio, resident memory growth, rendering
//   speed against real time (CPU time of the process while it plays), and the
//   time the start and stop calls take on the UI thread.

#include "sound/FluidSynthMusic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// True once the raw output holds a sample that is not silence.
bool hasAudio(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray raw = f.readAll();
    for (char c : raw)
        if (c) return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString midi = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/music/Music.mid");
    if (!QFile::exists(midi)) {
        std::fprintf(stderr, "no MIDI file at %s (give one, or run from the checkout)\n", qPrintable(midi));
        return 1;
    }
    QTemporaryDir dir;
    FluidSynthOptions o;
    o.drivers = {QStringLiteral("file")};
    o.outputFile = dir.filePath(QStringLiteral("out.raw"));

    FluidSynthMusic music(o);
    bool started = false, failed = false;
    QObject::connect(&music, &MusicBackend::started, [&] { started = true; });
    QObject::connect(&music, &MusicBackend::failed, [&] { failed = true; });
    QThread::msleep(100);
    const long rssBefore = rssKb();

    QElapsedTimer clock;
    clock.start();
    const qint64 t0 = clock.nsecsElapsed();
    music.start(1, midi);
    const double startCallMs = double(clock.nsecsElapsed() - t0) / 1e6;

    double firstAudioMs = -1;
    while (clock.elapsed() < 5000 && !failed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (started && hasAudio(o.outputFile)) {
            firstAudioMs = double(clock.nsecsElapsed() - t0) / 1e6;
            break;
        }
        QThread::msleep(5);
    }
    if (failed || firstAudioMs < 0) {
        std::printf("the music did not start (%s)\n", failed ? "failed" : "no audio within 5 s");
        return 1;
    }

    // Ten seconds of playing: the process's CPU time against the time played.
    const double cpu0 = cpuSeconds();
    QElapsedTimer played;
    played.start();
    {
        QEventLoop wait;
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    const double cpu = cpuSeconds() - cpu0;
    const double wall = played.elapsed() / 1000.0;
    const long rssPlaying = rssKb();

    const qint64 t1 = clock.nsecsElapsed();
    music.stop();
    const double stopCallMs = double(clock.nsecsElapsed() - t1) / 1e6;
    music.shutdown();

    std::printf("start call on the UI thread       %.3f ms\n", startCallMs);
    std::printf("stop call on the UI thread        %.3f ms\n", stopCallMs);
    std::printf("start call to first audio         %.0f ms\n", firstAudioMs);
    std::printf("resident memory growth            %.1f MB\n", (rssPlaying - rssBefore) / 1024.0);
    std::printf("CPU while playing                 %.1f%% of a core (%.0f times real time)\n", 100 * cpu / wall,
                cpu > 0 ? wall / cpu : 0.0);
    return 0;
}
