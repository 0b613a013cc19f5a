#include "sound/TypingSound.h"

#include <QFile>
#include <QMetaObject>
#include <QSoundEffect>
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
    const qsizetype padFrames = qsizetype(seconds * rate + 0.5);
    data.append(QByteArray(padFrames * block, bits == 8 ? char(0x80) : char(0)));

    QByteArray out;
    auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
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

} // namespace typingsound

void TypingSoundBank::play(int number)
{
    if (!typingsound::isSound(number)) return;
    // Only the latest sound plays; the same one again starts over.
    if (m_last) m_last->stop();
    m_last = m_channels[size_t(number - typingsound::kFirst)].get();
    if (m_last) m_last->play();
}

namespace {

class QtSoundEffectChannel final : public SoundEffectChannel
{
public:
    explicit QtSoundEffectChannel(const QString &file) { effect.setSource(QUrl::fromLocalFile(file)); }
    void play() override { effect.play(); }
    void stop() override { effect.stop(); }
    QSoundEffect effect;
};

} // namespace

std::unique_ptr<SoundEffectChannel> makeSoundEffectChannel(const QString &waveFile)
{
    return std::make_unique<QtSoundEffectChannel>(waveFile);
}

bool soundEffectChannelReady(const SoundEffectChannel &channel)
{
    const auto *c = dynamic_cast<const QtSoundEffectChannel *>(&channel);
    return c && c->effect.status() == QSoundEffect::Ready;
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
        if (!bank) return;
        bank->play(number);
        std::lock_guard lock(hookMutex);
        if (startedHook) startedHook(number);
    }
};

AudioThreadPlayer::AudioThreadPlayer(ChannelFactory factory)
    : d(std::make_unique<Private>())
{
    d->factory = std::move(factory);
    d->thread.setObjectName(QStringLiteral("TypingSound"));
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
    QMetaObject::invokeMethod(d->context, [] {}, Qt::BlockingQueuedConnection);
}
