#pragma once
// The Sound menu on the main window: sound effects and background music, and the
// players behind them.

#include <QObject>

#include <memory>

class frmMainText;
class FluidSynthMusic;
class MidiAPI;
class MusicBackend;
class TypingSoundPlayer;

// Kept by the main window for its whole life.
class SoundTools : public QObject
{
    Q_OBJECT
public:
    // Null player or back end: the real ones.
    SoundTools(QObject *parent, TypingSoundPlayer *player, MusicBackend *music);
    ~SoundTools() override;

    TypingSoundPlayer &player() const { return *m_player; }
    MidiAPI &midi() const { return *m_midi; }

    // Music off and its worker thread ended; for the close.
    void shutdown();

private:
    std::unique_ptr<TypingSoundPlayer> m_ownPlayer;
    TypingSoundPlayer *m_player = nullptr;
    std::unique_ptr<FluidSynthMusic> m_ownMusic;
    std::unique_ptr<MidiAPI> m_midi;
};

// mnuPlay and mnuPlay2 have already turned their marks over when these run.
void ToggleSoundEffects(frmMainText &w);
void ToggleMusic(frmMainText &w);

// Start-up: the music begins when its switch is on. Returns at once.
void StartMusicAtStartup(frmMainText &w);

// Creates the window's SoundTools and connects the Sound menu and the focus sound.
void connectSoundCommands(frmMainText &w);
