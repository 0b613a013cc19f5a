// The four sounds as built into the program, the script that makes them, and the
// player's rules, with stand-in audio objects and with the real player on a
// machine without sound.

#include "sound/TypingSound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <mutex>

namespace {

// Checks the four built-in typing sounds, numbers 101 to 104, by parsing their WAV bytes for
// format, length, peak level and silence padding, and compares them with what the generator script
// writes. It then drives AudioThreadPlayer twice: once through a factory whose channels log play
// and stop calls, and once with its default channels while no sound server is reachable. parse and
// values turn a RIFF buffer into header fields and normalised samples for sounds() to measure.
// rules() and realPlayerWithoutDevice() call player.sync() before reading their shared lists, and
// guard those lists with a std::mutex because the player prepares channels on another thread.
const QString kData = QStringLiteral(QUILLET_TEST_DATA);

// Fields stay 0 and samples stay empty when the buffer is not RIFF/WAVE or lacks a chunk, so the
// comparisons in sounds() fail instead of reading garbage.
struct WaveInfo {
    int format = 0, channels = 0, rate = 0, bits = 0;
    QByteArray samples;
};

// Walks the chunks after the 12-byte RIFF header. Each chunk is a 4-byte id, a little-endian
// 32-bit size and a body. Format tag, channel count, rate and bits per sample are read at body
// offsets 0, 2, 4 and 14 of "fmt ".
WaveInfo parse(const QByteArray &wav)
{
    WaveInfo info;
    if (!wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return info;
    // at + 8 <= size ensures a chunk's id and size can be read; mid() clips a body whose stated
    // size runs past the end.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const QByteArray body = wav.mid(at + 8, size);
        if (wav.mid(at, 4) == "fmt ") {
            info.format = qFromLittleEndian<quint16>(body.constData());
            info.channels = qFromLittleEndian<quint16>(body.constData() + 2);
            info.rate = int(qFromLittleEndian<quint32>(body.constData() + 4));
            info.bits = qFromLittleEndian<quint16>(body.constData() + 14);
        } else if (wav.mid(at, 4) == "data") {
            info.samples = body;
        }
        // Chunks are padded to even length, so a 5-byte chunk advances at by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return info;
}

// Samples as -1..1, all channels.
QList<double> values(const WaveInfo &w)
{
    QList<double> v;
    // 8-bit WAV data is unsigned with 128 as silence, so byte 0x80 maps to 0; 16-bit data is
    // signed and divided by 32768. Channels stay interleaved, which is enough for finding a peak.
    if (w.bits == 8)
        for (char c : w.samples) v << (uchar(c) - 128) / 128.0;
    else
        for (qsizetype i = 0; i + 1 < w.samples.size(); i += 2)
            v << qFromLittleEndian<qint16>(w.samples.constData() + i) / 32768.0;
    return v;
}

// An unreadable file gives an empty array, so a missing output never equals non-empty expected
// bytes.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each play or stop appends "play N" or "stop N" to the shared log under the shared mutex, because
// the player calls them off the test thread.
struct FakeChannel final : SoundEffectChannel {
    int number;
    QStringList *log;
    std::mutex *mutex;
    FakeChannel(int n, QStringList *l, std::mutex *m) : number(n), log(l), mutex(m) {}
    void play() override { record(QStringLiteral("play %1").arg(number)); }
    void stop() override { record(QStringLiteral("stop %1").arg(number)); }
    void record(const QString &s)
    {
        std::lock_guard lock(*mutex);
        log->append(s);
    }
};

} // namespace

class TestTypingSound : public QObject
{
    Q_OBJECT
private slots:
    void sounds_data();
    void sounds();
    void scriptRebuildsTheSameBytes();
    void rules_data();
    void rules();
    void realPlayerWithoutDevice();
};

// Expected layout of each sound; the length may differ by up to 10 percent.
void TestTypingSound::sounds_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("seconds");
    QTest::newRow("101 tick") << 101 << 1 << 16 << 0.08;
    QTest::newRow("102 key") << 102 << 1 << 8 << 0.17;
    QTest::newRow("103 mouse") << 103 << 2 << 16 << 0.79;
    QTest::newRow("104 chime") << 104 << 2 << 16 << 1.94;
}

void TestTypingSound::sounds()
{
    QFETCH(int, number);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(double, seconds);
    const QByteArray wav = typingsound::wave(number);
    const WaveInfo w = parse(wav);
    QCOMPARE(w.format, 1);
    QCOMPARE(w.channels, channels);
    QCOMPARE(w.bits, bits);
    QCOMPARE(w.rate, 22050);
    // Bytes per second are channels × bits/8 × rate. For 103 that is 2 × 2 × 22050 = 88200, so
    // 0.79 s is about 69678 bytes.
    const double length = double(w.samples.size()) / (channels * bits / 8) / w.rate;
    QVERIFY2(std::abs(length - seconds) <= 0.1 * seconds, qPrintable(QString::number(length)));

    double peak = 0;
    for (double v : values(w)) peak = std::max(peak, std::abs(v));
    QVERIFY(peak > 0.01);                              // not silent
    // 20·log10(0.5) ≈ −6.02 dB, so any sample above half of full scale fails this check.
    QVERIFY2(20 * std::log10(peak) <= -6.0, qPrintable(QString::number(20 * std::log10(peak))));

    // The player's copy: the same sound, then a quarter second of silence.
    const WaveInfo padded = parse(typingsound::withSilence(wav, typingsound::kPadSeconds));
    QCOMPARE(padded.channels, channels);
    const qsizetype extra = padded.samples.size() - w.samples.size();
    // lround(0.25 × 22050) = 5513 frames; for a 16-bit stereo sound that is 5513 × 4 = 22052 extra
    // bytes.
    QCOMPARE(extra, qsizetype(std::lround(0.25 * 22050)) * channels * bits / 8);
    QVERIFY(padded.samples.startsWith(w.samples));
    // Silence is 0x80 in unsigned 8-bit data and 0 in signed 16-bit data.
    QCOMPARE(padded.samples.mid(w.samples.size()), QByteArray(extra, bits == 8 ? char(0x80) : char(0)));

    // It loads in the player, device or none.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.wav"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(typingsound::withSilence(wav, typingsound::kPadSeconds));
    f.close();
    const auto channel = makeSoundEffectChannel(file);
    // Polls with the event loop running, because readiness may be reported after construction.
    QTRY_VERIFY(soundEffectChannelReady(*channel));
}

// Runs the script with a temporary output folder; every file it writes must match the built-in
// bytes or the checked-in file. Paths are found relative to the test data folder.
void TestTypingSound::scriptRebuildsTheSameBytes()
{
    QTemporaryDir out;
    QProcess py;
    py.start(QStringLiteral("python3"), {kData + QStringLiteral("/../../scripts/make-sounds.py"), out.path()});
    // Fails if python3 cannot start or takes more than 60 seconds.
    QVERIFY2(py.waitForFinished(60000), "python3 did not run");
    QCOMPARE(py.exitCode(), 0);
    for (int n = 101; n <= 104; ++n)
        QVERIFY2(readFile(out.filePath(QStringLiteral("resources/sounds/%1.wav").arg(n))) == typingsound::wave(n),
                 qPrintable(QString::number(n)));
    QCOMPARE(readFile(out.filePath(QStringLiteral("tests/data/sound/loop.mid"))), readFile(kData + QStringLiteral("/sound/loop.mid")));
    const QByteArray music = readFile(kData + QStringLiteral("/../../resources/music/Music.mid"));
    // Without this check, two failed reads would compare equal as empty arrays.
    QVERIFY(!music.isEmpty());
    QCOMPARE(readFile(out.filePath(QStringLiteral("resources/music/Music.mid"))), music);
}

// Starting a sound stops the one started before it, even when the number is the same. Numbers
// outside 101 to 104 neither play nor stop anything, as the last row shows, where 105 leaves 101
// playing until 103.
void TestTypingSound::rules_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("104 then 102") << QList<int>{104, 102} << QStringList{"play 104", "stop 104", "play 102"};
    QTest::newRow("102 twice") << QList<int>{102, 102} << QStringList{"play 102", "stop 102", "play 102"};
    QTest::newRow("not sounds") << QList<int>{0, 100, 105} << QStringList{};
    QTest::newRow("not a sound between") << QList<int>{101, 105, 103} << QStringList{"play 101", "stop 101", "play 103"};
}

void TestTypingSound::rules()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, log);
    QStringList seen;
    std::mutex mutex;
    QList<QString> files;
    QThread *audioThread = nullptr;
    {
        // The factory runs on the player's thread. It records that thread and the file path it was
        // given, and returns a channel that writes to seen.
        AudioThreadPlayer player([&](int n, const QString &file) {
            audioThread = QThread::currentThread();
            files << file;
            return std::make_unique<FakeChannel>(n, &seen, &mutex);
        });
        for (int n : numbers) player.PlayTypingSound(n);
        // All queued requests must have run before the log is read under the lock.
        player.sync();
        std::lock_guard lock(mutex);
        QCOMPARE(seen, log);
        // Prepared away from the caller's thread, each from a padded copy.
        QVERIFY(audioThread && audioThread != QThread::currentThread());
        // All four files are prepared in 101..104 order even for a row that plays nothing; files
        // is read again after the player's scope closes, when the copies must already be gone.
        QCOMPARE(files.size(), 4);
        for (int n = 101; n <= 104; ++n)
            QCOMPARE(readFile(files[n - 101]), typingsound::withSilence(typingsound::wave(n), typingsound::kPadSeconds));
    }
    // The copies go with the player.
    for (const QString &f : files) QVERIFY(!QFile::exists(f));
}

// With the real channels and no sound server, every valid request must still be reported as
// started, in order and with repeats, and 0 and 105 must not be reported.
void TestTypingSound::realPlayerWithoutDevice()
{
    AudioThreadPlayer player;
    QList<int> started;
    std::mutex mutex;
    player.setStartedHook([&](int n) {
        std::lock_guard lock(mutex);
        started << n;
    });
    for (int n : {101, 102, 103, 104, 102, 102, 0, 105}) player.PlayTypingSound(n);
    player.sync();
    // The wait and the second sync give start reports that arrive late time to reach the hook
    // before the list is read.
    QTest::qWait(100);
    player.sync();
    std::lock_guard lock(mutex);
    QCOMPARE(started, QList<int>({101, 102, 103, 104, 102, 102}));
}

int main(int argc, char **argv)
{
    // No sound server, whatever this machine has: the player must stay silent and unharmed.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-no-sound-server");
    // Created after PULSE_SERVER is changed, so any PulseAudio client started by the application
    // reads the unreachable server.
    QApplication app(argc, argv);
    TestTypingSound t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_typingsound.moc"
