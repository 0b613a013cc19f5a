#pragma once
// The four effect sounds (101 to 104) and the player that plays them by number
// on a thread of its own, so a sound never holds up typing.

#include <QByteArray>

class QAudioFormat;
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace typingsound {

inline constexpr int kFirst = 101;
inline constexpr int kLast = 104;
inline constexpr bool isSound(int number) { return number >= kFirst && number <= kLast; }

// The wave file of a sound as built into the program; empty for other numbers.
QByteArray wave(int number);

// The same wave with `seconds` of silence after its samples, so a player that
// drops the last moments of a sound still plays all of it. Empty when `wav` is
// not an uncompressed PCM wave.
QByteArray withSilence(const QByteArray &wav, double seconds);

inline constexpr double kPadSeconds = 0.25;

// The format and samples of an uncompressed 8- or 16-bit PCM wave; false for anything else.
bool pcmOf(const QByteArray &wav, QAudioFormat &format, QByteArray &pcm);

} // namespace typingsound

// What plays the sounds for a main window. PlayTypingSound returns at once.
class TypingSoundPlayer
{
public:
    virtual ~TypingSoundPlayer() = default;
    virtual void PlayTypingSound(int number) = 0;
};

// One prepared sound on the audio thread.
class SoundEffectChannel
{
public:
    virtual ~SoundEffectChannel() = default;
    virtual void play() = 0;   // from the beginning
    virtual void stop() = 0;
};

// The playing rule: a new sound stops the last one and starts from its own
// beginning; the same number again starts again. Numbers outside 101..104 do nothing.
class TypingSoundBank
{
public:
    using Channels = std::array<std::unique_ptr<SoundEffectChannel>, typingsound::kLast - typingsound::kFirst + 1>;
    explicit TypingSoundBank(Channels channels) : m_channels(std::move(channels)) {}
    void play(int number);

private:
    Channels m_channels;
    SoundEffectChannel *m_last = nullptr;
};

// The real player: the sounds, read from padded copies in a private temporary folder,
// played through one audio output that lives with them on an audio thread. Without an audio device it
// plays nothing and reports nothing.
class AudioThreadPlayer final : public TypingSoundPlayer
{
public:
    // Makes the channel of one sound from its padded wave file; runs on the audio thread.
    using ChannelFactory = std::function<std::unique_ptr<SoundEffectChannel>(int number, const QString &waveFile)>;

    // An empty factory gives channels of the one audio output.
    explicit AudioThreadPlayer(ChannelFactory factory = {});
    ~AudioThreadPlayer() override;

    void PlayTypingSound(int number) override;

    // Called on the audio thread right after a sound has been started.
    void setStartedHook(std::function<void(int number)> hook);
    // Waits until the audio thread has handled every call made so far.
    void sync();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

// A channel of the audio thread's output for one wave file, and whether its sound
// has loaded (for checks). Made on the thread that will play it.
std::unique_ptr<SoundEffectChannel> makeSoundEffectChannel(const QString &waveFile);
bool soundEffectChannelReady(const SoundEffectChannel &channel);
