#pragma once
// The music back end on Linux: FluidSynth with a General MIDI sound font. Every
// FluidSynth call runs on one worker thread; loading the font, opening the audio
// driver and reading the file never make the caller wait. FluidSynth's library is
// loaded when music first plays: it brings in dozens of audio libraries that a
// conversion or a silent session has no use for.

#include "sound/MidiAPI.h"

#include <QStringList>
#include <QThread>

class FluidSynthWorker;

// FluidSynth's library as the system installs it for running programs.
inline constexpr char kFluidSynthLibrary[] = "libfluidsynth.so.3";

struct FluidSynthOptions {
    // Audio drivers tried in order; the first that opens plays.
    QStringList drivers = {QStringLiteral("pulseaudio"), QStringLiteral("alsa")};
    QString alsaDevice;     // empty: ALSA's default device
    QString outputFile;     // where the "file" driver writes
    // Sound fonts tried in order; empty: FluidSynth's default, then the system's General MIDI fonts.
    QStringList soundFonts;
    // The library loaded on the first start; without it (or any function of it) music fails.
    QString library = QString::fromLatin1(kFluidSynthLibrary);
};

class FluidSynthMusic final : public MusicBackend
{
    Q_OBJECT
public:
    explicit FluidSynthMusic(FluidSynthOptions options = {}, QObject *parent = nullptr);
    ~FluidSynthMusic() override;

    void start(int number, const QString &path) override;
    void restart(int number) override;
    void stop() override;

    // Stops the music and ends the worker thread; nothing plays afterwards.
    void shutdown();

    // The fonts looked for when none are given.
    static QStringList systemSoundFonts();

private:
    QThread m_thread;
    FluidSynthWorker *m_worker = nullptr;   // lives on m_thread
};
