/*
 * Plays short typing sounds off the user-interface thread. AudioThreadPlayer starts an audio
 * thread whose first queued task pads each built-in wave with silence, writes it to a temporary
 * folder and loads it into a channel; later requests are queued there and played through
 * TypingSoundBank. Each MixChannel converts its wave once to 22050 Hz 16-bit stereo, and the
 * channels on a thread share one MixOutput, whose device streams the sound started last and then
 * endless silence into a single QAudioSink.
 */
#include "sound/TypingSound.h"

#include <QFile>
#include <QMetaObject>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QTimer>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include <mutex>

// The sounds live in a static library; register them before the first one is read.
static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace typingsound {

QByteArray wave(int number)
{
    // call_once registers the resources once, even when several threads ask at the same time. A
    // number isSound rejects, or a resource that cannot open, gives an empty array.
    static std::once_flag once;
    std::call_once(once, initSoundResources);
    if (!isSound(number)) return {};
    QFile f(QStringLiteral(":/sounds/%1.wav").arg(number));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray withSilence(const QByteArray &wav, double seconds)
{
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return {};
    QByteArray fmt, data;
    // Walks the chunks after the 12-byte RIFF header. An odd-sized chunk is followed by one pad
    // byte, and a later fmt or data chunk replaces an earlier one.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = u32(at + 4);
        if (size > wav.size() - at - 8) return {};
        if (id == "fmt ") fmt = wav.mid(at + 8, size);
        else if (id == "data") data = wav.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    if (fmt.size() < 16 || data.isEmpty()) return {};
    const quint16 format = qFromLittleEndian<quint16>(fmt.constData());
    const quint32 rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
    const quint16 block = qFromLittleEndian<quint16>(fmt.constData() + 12);
    const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
    if (format != 1 || block == 0 || rate == 0) return {};
    // Rounded to whole frames: 0.25 s at 22050 Hz gives 5512.5 + 0.5, so 5513 frames, which with a
    // 4-byte block is 22052 bytes.
    const qsizetype padFrames = qsizetype(seconds * rate + 0.5);
    // 8-bit PCM is unsigned, so its silence is 0x80; wider samples are signed and silent at 0.
    data.append(QByteArray(padFrames * block, bits == 8 ? char(0x80) : char(0)));

    QByteArray out;
    auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    // The output holds just the fmt and data chunks, each padded to even length. The RIFF size is
    // written as zero, then patched once the whole length is known.
    out.append("RIFF");
    put32(0);
    out.append("WAVE");
    out.append("fmt ");
    put32(quint32(fmt.size()));
    out.append(fmt);
    if (fmt.size() & 1) out.append('\0');
    out.append("data");
    put32(quint32(data.size()));
    out.append(data);
    if (data.size() & 1) out.append('\0');
    qToLittleEndian(quint32(out.size() - 8), out.data() + 4);
    return out;
}

bool pcmOf(const QByteArray &wav, QAudioFormat &format, QByteArray &pcm)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return false;
    QByteArray fmt;
    pcm.clear();
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        if (size > wav.size() - at - 8) return false;
        if (id == "fmt ") fmt = wav.mid(at + 8, size);
        else if (id == "data") pcm = wav.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    // Only uncompressed PCM of 8 or 16 bits passes. The channel count and rate are taken as they
    // stand and left to isValid.
    if (fmt.size() < 16 || pcm.isEmpty() || qFromLittleEndian<quint16>(fmt.constData()) != 1) return false;
    const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
    if (bits != 8 && bits != 16) return false;
    format.setChannelCount(qFromLittleEndian<quint16>(fmt.constData() + 2));
    format.setSampleRate(int(qFromLittleEndian<quint32>(fmt.constData() + 4)));
    format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format.isValid();
}

} // namespace typingsound

void TypingSoundBank::play(int number)
{
    if (!typingsound::isSound(number)) return;
    // Only the latest sound plays; the same one again starts over.
    if (m_last) m_last->stop();
    // Slots run from kFirst, so kFirst itself is slot 0. A slot left empty because its wave failed
    // to load makes play do nothing.
    m_last = m_channels[size_t(number - typingsound::kFirst)].get();
    if (m_last) m_last->play();
}

namespace {

// The samples of every sound in one format, so one output stream serves them all.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 2;

QByteArray toMixFormat(const QAudioFormat &format, const QByteArray &pcm)
{
    // A sound not at the mix rate, or with more than two channels, gives an empty array, which
    // keeps its channel silent.
    if (format.sampleRate() != kMixRate || format.channelCount() < 1 || format.channelCount() > 2) return {};
    const bool eight = format.sampleFormat() == QAudioFormat::UInt8;
    const int width = eight ? 1 : 2;
    const qsizetype frames = pcm.size() / (width * format.channelCount());
    QByteArray out(frames * kMixChannels * 2, Qt::Uninitialized);
    auto *dst = reinterpret_cast<qint16 *>(out.data());
    const char *src = pcm.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        for (int c = 0; c < kMixChannels; ++c) {
            // Mono feeds both outputs: min(c, channels - 1) reads channel 0 twice.
            const qsizetype i = f * format.channelCount() + std::min(c, format.channelCount() - 1);
            // 8-bit samples are recentred and widened: 0x80 becomes 0, and 0xFF becomes 127 << 8 =
            // 32512.
            const qint16 v = eight ? qint16((int(uchar(src[i])) - 128) << 8) : qFromLittleEndian<qint16>(src + 2 * i);
            *dst++ = v;
        }
    }
    return out;
}

// The stream the sink reads: the current sound from where it stands, then silence.
// Starting a sound only moves a pointer, so a sound cut short by the next key never
// leaves the next one waiting for a stream of its own. Lives on the audio thread.
class MixDevice final : public QIODevice
{
public:
    MixDevice() { open(QIODevice::ReadOnly); }
    void start(const QByteArray *sound)
    {
        m_sound = sound;
        m_pos = 0;
    }
    void stop(const QByteArray *sound)
    {
        // A stop for a sound that has already been replaced leaves the newer one playing.
        if (m_sound == sound) m_sound = nullptr;
    }
    bool busy() const { return m_sound != nullptr; }
    bool isSequential() const override { return true; }
    // Always reporting data, and readData always returning the full request, keeps the sink
    // reading so it never reaches an end of stream.
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        // Whole frames only: with 4-byte frames, a request for 4098 bytes fills 4096.
        maxlen -= maxlen % (kMixChannels * 2);
        qint64 done = 0;
        if (m_sound) {
            done = std::min<qint64>(maxlen, m_sound->size() - m_pos);
            memcpy(data, m_sound->constData() + m_pos, size_t(done));
            m_pos += done;
            if (m_pos >= m_sound->size()) m_sound = nullptr;
        }
        memset(data + done, 0, size_t(maxlen - done));
        return maxlen;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray *m_sound = nullptr;
    qint64 m_pos = 0;
};

// The one output of the player: opened on the first sound, paused when quiet for a while.
class MixOutput
{
public:
    MixOutput()
    {
        QAudioFormat format;
        format.setSampleRate(kMixRate);
        format.setChannelCount(kMixChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // Without a default output device there is no sink, and play then only moves the pointer.
        if (!device.isNull()) {
            m_sink = std::make_unique<QAudioSink>(device, format);
            m_sink->setBufferSize(kMixRate * kMixChannels * 2 / 12); // about 80 ms
        }
        m_idle.setSingleShot(true);
        m_idle.setInterval(5000);
        // Each play restarts the five-second timer. At its end, a sound still playing gets another
        // five seconds; otherwise the sink is suspended rather than stopped, so the next play
        // resumes it.
        QObject::connect(&m_idle, &QTimer::timeout, [this] {
            if (m_mix.busy()) m_idle.start();
            else if (m_sink) m_sink->suspend();
        });
    }
    void play(const QByteArray *sound)
    {
        m_mix.start(sound);
        m_idle.start();
        if (!m_sink) return;
        // The first sound finds the sink stopped and starts it on the mix device. Later sounds
        // after a quiet spell resume it.
        if (m_sink->state() == QAudio::SuspendedState) m_sink->resume();
        else if (m_sink->state() == QAudio::StoppedState) m_sink->start(&m_mix);
    }
    void stop(const QByteArray *sound) { m_mix.stop(sound); }

private:
    MixDevice m_mix;
    QTimer m_idle;
    std::unique_ptr<QAudioSink> m_sink;
};

class MixChannel final : public SoundEffectChannel
{
public:
    MixChannel(const QString &file, std::shared_ptr<MixOutput> output)
        : m_output(std::move(output))
    {
        QFile f(file);
        QAudioFormat format;
        QByteArray pcm;
        if (f.open(QIODevice::ReadOnly) && typingsound::pcmOf(f.readAll(), format, pcm)) m_pcm = toMixFormat(format, pcm);
    }
    void play() override
    {
        // The output keeps a pointer to this channel's own m_pcm, which is what lets stop match
        // it.
        if (!m_pcm.isEmpty() && m_output) m_output->play(&m_pcm);
    }
    void stop() override
    {
        if (m_output) m_output->stop(&m_pcm);
    }
    bool loaded() const { return !m_pcm.isEmpty(); }

private:
    std::shared_ptr<MixOutput> m_output;
    QByteArray m_pcm;
};

// Made on the audio thread by the first channel; the player keeps it through its channels.
std::shared_ptr<MixOutput> sharedOutput()
{
    // One output per thread while any channel holds it. Once the last channel drops it, the next
    // call makes a new one.
    static thread_local std::weak_ptr<MixOutput> output;
    std::shared_ptr<MixOutput> o = output.lock();
    if (!o) {
        o = std::make_shared<MixOutput>();
        output = o;
    }
    return o;
}

} // namespace

std::unique_ptr<SoundEffectChannel> makeSoundEffectChannel(const QString &waveFile)
{
    return std::make_unique<MixChannel>(waveFile, sharedOutput());
}

bool soundEffectChannelReady(const SoundEffectChannel &channel)
{
    // False for channels of any other type, such as ones a factory made, and for a MixChannel
    // whose wave did not convert.
    const auto *c = dynamic_cast<const MixChannel *>(&channel);
    return c && c->loaded();
}

struct AudioThreadPlayer::Private {
    QThread thread;
    QObject *context = nullptr;              // lives on the audio thread
    ChannelFactory factory;
    // Touched only on the audio thread:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TypingSoundBank> bank;
    std::mutex hookMutex;
    std::function<void(int)> startedHook;

    void prepare()
    {
        dir = std::make_unique<QTemporaryDir>();
        TypingSoundBank::Channels channels;
        for (int n = typingsound::kFirst; n <= typingsound::kLast; ++n) {
            const QByteArray padded = typingsound::withSilence(typingsound::wave(n), typingsound::kPadSeconds);
            // A sound that fails at any step leaves its slot empty, and the bank is still built.
            if (!dir->isValid() || padded.isEmpty()) continue;
            const QString path = dir->filePath(QStringLiteral("%1.wav").arg(n));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(padded) != padded.size()) continue;
            f.close();
            channels[size_t(n - typingsound::kFirst)] = factory ? factory(n, path) : makeSoundEffectChannel(path);
        }
        bank = std::make_unique<TypingSoundBank>(std::move(channels));
    }

    void play(int number)
    {
        // bank is null before prepare runs and after teardown. prepare is queued first, and queued
        // calls to one object run in order.
        if (!bank) return;
        bank->play(number);
        // The hook runs on the audio thread after the sound has started. It holds the same lock
        // setStartedHook takes, so the hook cannot be swapped mid-call.
        std::lock_guard lock(hookMutex);
        if (startedHook) startedHook(number);
    }
};

AudioThreadPlayer::AudioThreadPlayer(ChannelFactory factory)
    : d(std::make_unique<Private>())
{
    d->factory = std::move(factory);
    d->thread.setObjectName(QStringLiteral("TypingSound"));
    // context has no parent and is moved to the thread, so every lambda invoked on it runs there,
    // starting with prepare.
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    d->thread.start();
    Private *p = d.get();
    QMetaObject::invokeMethod(d->context, [p] { p->prepare(); }, Qt::QueuedConnection);
}

AudioThreadPlayer::~AudioThreadPlayer()
{
    Private *p = d.get();
    // The effects belong to the audio thread: they go there, before it ends.
    QMetaObject::invokeMethod(
        d->context,
        [p] {
            // The blocking call waits until the channels, the output they share and the folder are
            // gone on the thread that made them. Only then is the thread told to quit.
            p->bank.reset();
            p->dir.reset();
            delete p->context;
            p->context = nullptr;
        },
        Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

void AudioThreadPlayer::PlayTypingSound(int number)
{
    if (!typingsound::isSound(number)) return;
    Private *p = d.get();
    QMetaObject::invokeMethod(d->context, [p, number] { p->play(number); }, Qt::QueuedConnection);
}

void AudioThreadPlayer::setStartedHook(std::function<void(int)> hook)
{
    std::lock_guard lock(d->hookMutex);
    d->startedHook = std::move(hook);
}

void AudioThreadPlayer::sync()
{
    // An empty blocking call: it returns once every task queued before it, prepare and earlier
    // plays included, has run.
    QMetaObject::invokeMethod(d->context, [] {}, Qt::BlockingQueuedConnection);
}
