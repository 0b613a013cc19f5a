// The music back end for real: FluidSynth with the General MIDI font, rendering
// through its file driver into a temporary folder (in real time, so few rows).

#include "app/frmMainText.h"
#include "sound/FluidSynthMusic.h"
#include "sound/MidiAPI.h"

#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// QUILLET_TEST_DATA is a macro supplied to the build naming the test data folder.
const QString kData = QStringLiteral(QUILLET_TEST_DATA);

// What a back end has said, with the moment of each report.
struct Reports {
    // Started when the struct is built; each signal records milliseconds since then, so gaps and
    // offsets can be measured.
    QElapsedTimer clock;
    QList<qint64> started, failed, completed;
    explicit Reports(MusicBackend &b)
    {
        clock.start();
        // The back end is the connection context, so these lambdas are disconnected once it is
        // destroyed.
        QObject::connect(&b, &MusicBackend::started, &b, [this] { started << clock.elapsed(); });
        QObject::connect(&b, &MusicBackend::failed, &b, [this] { failed << clock.elapsed(); });
        QObject::connect(&b, &MusicBackend::completed, &b, [this] { completed << clock.elapsed(); });
    }
    // Used to prove that exactly one report came, whatever its kind.
    int total() const { return int(started.size() + failed.size() + completed.size()); }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failing QVERIFY returns from this helper and marks the test failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A program folder with Music/Music.mid holding `midi`.
QString programFolder(const QTemporaryDir &dir, const QByteArray &midi)
{
    // The Music folder must exist first, since writeFile cannot create folders.
    QDir(dir.path()).mkpath(QStringLiteral("Music"));
    writeFile(MidiAPI::musicFile(dir.path()), midi);
    return dir.path();
}

FluidSynthOptions fileDriver(const QTemporaryDir &dir)
{
    FluidSynthOptions o;
    // The file driver renders into out.raw instead of a sound card, so no audio hardware is
    // needed; it still runs in real time.
    o.drivers = {QStringLiteral("file")};
    o.outputFile = dir.filePath(QStringLiteral("out.raw"));
    return o;
}

// Loudest 16-bit sample of the raw stereo output between two moments after the start.
int peakBetween(const QByteArray &raw, double fromSec, double toSec)
{
    // A frame is 4 bytes (two 16-bit channels) at 44100 frames a second, so 1.0 s starts at byte
    // 176400; the end is clamped to the data size.
    const qsizetype frame = 4, rate = 44100;
    const qsizetype a = qsizetype(fromSec * rate) * frame, b = std::min(raw.size(), qsizetype(toSec * rate) * frame);
    int peak = 0;
    // Steps by 2 bytes, so samples of both channels are checked.
    for (qsizetype i = a; i + 1 < b; i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(raw.constData() + i))));
    return peak;
}

// Builds a 14-byte Standard MIDI File header: "MThd", a length of 6, format 0, the track count,
// and a division of 0x01E0 (480 ticks per quarter note).
QByteArray header(quint16 tracks)
{
    QByteArray h("MThd");
    h += QByteArray::fromHex("00000006") + QByteArray::fromHex("0000");
    // The track count goes high byte first, because MIDI files are big-endian.
    h += char(tracks >> 8);
    h += char(tracks & 0xFF);
    h += QByteArray::fromHex("01E0");
    return h;
}

} // namespace

class TestFluidSynth : public QObject
{
    Q_OBJECT
private slots:
    void loopsWithoutPause();
    void stopThenStartBeginsAgain();
    void unplayableFiles_data();
    void unplayableFiles();
    void synthCannotStart_data();
    void synthCannotStart();
    void destroyedWhilePlaying();
};

void TestFluidSynth::loopsWithoutPause()
{
    QTemporaryDir dir;
    {
        // The folder is declared outside this block, so it outlives the back end that writes into
        // it.
        FluidSynthMusic backend(fileDriver(dir));
        Reports r(backend);
        MidiAPI midi(backend);
        QObject window;
        midi.StartMusic(programFolder(dir, readFile(kData + QStringLiteral("/sound/loop.mid"))), &window);
        // start reports asynchronously, so the test waits up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(r.started.size(), 1, 5000);
        const qint64 begin = r.started.first();
        // After 2.6 s of play it needs at least four completions within 2.5 s of the start, and
        // 150 to 600 ms between any two. That means the loop restarts without a pause.
        QTest::qWait(2600);
        midi.StopMusic();
        QVERIFY(r.failed.isEmpty());
        QList<qint64> inTime;
        for (qint64 t : r.completed)
            if (t - begin <= 2500) inTime << t;
        QVERIFY2(inTime.size() >= 4, qPrintable(QString::number(inTime.size())));
        for (qsizetype i = 1; i < r.completed.size(); ++i) {
            const qint64 gap = r.completed[i] - r.completed[i - 1];
            QVERIFY2(gap >= 150 && gap <= 600, qPrintable(QString::number(gap)));
        }
        // The back end is shut down before out.raw is read, so rendering has stopped.
        backend.shutdown();
        // The note sounds again after each restart.
        const QByteArray raw = readFile(dir.filePath(QStringLiteral("out.raw")));
        // The first and last completions in time are skipped. Each one between them must be
        // followed within 0.2 s by a sample louder than 300; a completion at 900 ms checks 0.9 to
        // 1.1 s.
        for (qsizetype i = 1; i + 1 < inTime.size(); ++i) {
            const double at = (inTime[i] - begin) / 1000.0;
            QVERIFY2(peakBetween(raw, at, at + 0.2) > 300, qPrintable(QString::number(at)));
        }
    }
}

void TestFluidSynth::stopThenStartBeginsAgain()
{
    QTemporaryDir dir;
    FluidSynthMusic backend(fileDriver(dir));
    Reports r(backend);
    MidiAPI midi(backend);
    QObject window;
    const QString folder = programFolder(dir, readFile(kData + QStringLiteral("/sound/loop.mid")));
    midi.StartMusic(folder, &window);
    QTRY_COMPARE_WITH_TIMEOUT(r.started.size(), 1, 5000);
    // Stopping after 120 ms comes before the first pass can complete, and the music then starts
    // again.
    QTest::qWait(120);
    midi.StopMusic();
    midi.StartMusic(folder, &window);
    QTRY_COMPARE_WITH_TIMEOUT(r.started.size(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!r.completed.isEmpty(), 3000);
    // Nothing of the first start is counted: the first completion is a whole file after the second.
    QVERIFY2(r.completed.first() - r.started.last() >= 230, qPrintable(QString::number(r.completed.first() - r.started.last())));
    midi.StopMusic();
}

void TestFluidSynth::unplayableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // A delta of zero followed by the End of Track meta event.
    const QByteArray eot = QByteArray::fromHex("00FF2F00");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("0 bytes") << QByteArray() << true;
    QTest::newRow("garbage") << QByteArray("this is not music at all, just words") << true;
    QTest::newRow("header alone") << header(1) << true;
    // The track header announces 16 bytes but only 2 follow.
    QTest::newRow("MThd, broken track") << header(1) + "MTrk" + QByteArray::fromHex("00000010") + QByteArray::fromHex("0090") << true;
    // A track holding only End of Track is well-formed but has no playing time.
    QTest::newRow("no playing time") << header(1) + "MTrk" + QByteArray::fromHex("00000004") + eot << true;
}

void TestFluidSynth::unplayableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    FluidSynthMusic backend(fileDriver(dir));
    Reports r(backend);
    const QString path = dir.filePath(QStringLiteral("Music.mid"));
    if (exists) writeFile(path, content);
    // Calls the back end directly with id 7, bypassing MidiAPI.
    backend.start(7, path);
    QTRY_COMPARE_WITH_TIMEOUT(r.failed.size(), 1, 5000);
    // The extra wait lets any late second report show up.
    QTest::qWait(300);
    QCOMPARE(r.total(), 1);
}

void TestFluidSynth::synthCannotStart_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no sound font") << "font";
    QTest::newRow("a driver that cannot open") << "driver";
    QTest::newRow("no FluidSynth library") << "library";
    // zlib is on every system and has none of FluidSynth's functions.
    QTest::newRow("a library without FluidSynth's functions") << "functions";
}

void TestFluidSynth::synthCannotStart()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    FluidSynthOptions o = fileDriver(dir);
    if (what == QLatin1String("font")) {
        // A sound font path that does not exist.
        o.soundFonts = {dir.filePath(QStringLiteral("none.sf2"))};
    } else if (what == QLatin1String("driver")) {
        o.drivers = {QStringLiteral("alsa")};
        // An ALSA device name that no card answers to.
        o.alsaDevice = QStringLiteral("hw:QuilletNoSuchCard");
    } else if (what == QLatin1String("library")) {
        o.library = QStringLiteral("libquillet-no-such-synth.so.3");
    } else {
        // A real library that has none of the synth's functions.
        o.library = QStringLiteral("libz.so.1");
    }
    FluidSynthMusic backend(o);
    Reports r(backend);
    MidiAPI midi(backend);
    QObject window;
    midi.StartMusic(programFolder(dir, readFile(kData + QStringLiteral("/sound/loop.mid"))), &window);
    QTRY_COMPARE_WITH_TIMEOUT(r.failed.size(), 1, 5000);
    QTest::qWait(300);
    QCOMPARE(r.total(), 1);
    // A failed start must leave MidiAPI's device closed.
    QVERIFY(!midi.deviceOpen);
    // Only the driver row may leave an out.raw; in the other rows the file driver writes nothing.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.raw"))) || what == QLatin1String("driver"));
}

void TestFluidSynth::destroyedWhilePlaying()
{
    // The back end on its own, playing the piece.
    {
        QTemporaryDir dir;
        auto backend = std::make_unique<FluidSynthMusic>(fileDriver(dir));
        Reports r(*backend);
        // Plays the program's own Music.mid, found relative to the test data folder.
        backend->start(1, kData + QStringLiteral("/../../resources/music/Music.mid"));
        QTRY_COMPARE_WITH_TIMEOUT(r.started.size(), 1, 5000);
        QTest::qWait(200);
        QElapsedTimer t;
        t.start();
        // Destroying the back end mid-piece must return within 2 s.
        backend.reset();
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    }
    // A window with the real back end, music on, destroyed without a close.
    TestWindow env;
    QDir(env.dir->path()).mkpath(QStringLiteral("Music"));
    QFile::copy(kData + QStringLiteral("/sound/loop.mid"), MidiAPI::musicFile(env.dir->path()));
    frmMainText::Environment e = env.environment();
    // With music cleared, the window builds its real back end.
    e.music = nullptr;
    auto w = std::make_unique<frmMainText>(e);
    w->Load(QString());
    // Ticks music on in the window's menu.
    w->action(QStringLiteral("mnuPlay2"))->trigger();
    QTest::qWait(400);
    QElapsedTimer t;
    t.start();
    w.reset();
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    // Destruction must not raise any question dialog.
    QVERIFY(env.dialogs.asked.isEmpty());
}

int main(int argc, char **argv)
{
    // The window's own back end must find no sound server, whatever this machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-no-sound-server");
    QApplication app(argc, argv);
    TestFluidSynth t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fluidsynth.moc"
