/*
 * Builds the window's sound players and wires the Sound menu to them. SoundTools makes or borrows
 * the typing-sound player and the music back end, and always owns the MidiAPI loop. The toggle
 * functions start or stop that loop and refresh the captions, and a focus handler plays typing
 * sound 101.
 */
#include "sound/SoundCommands.h"

#include "app/frmMainText.h"
#include "platform/RichTextBox.h"
#include "sound/FluidSynthMusic.h"
#include "sound/MidiAPI.h"
#include "sound/TypingSound.h"

#include <QAction>

SoundTools::SoundTools(QObject *parent, TypingSoundPlayer *player, MusicBackend *music)
    : QObject(parent)
{
    setObjectName(QStringLiteral("SoundTools"));
    if (!player) {
        m_ownPlayer = std::make_unique<AudioThreadPlayer>();
        player = m_ownPlayer.get();
    }
    m_player = player;
    if (!music) {
        m_ownMusic = std::make_unique<FluidSynthMusic>();
        music = m_ownMusic.get();
    }
    m_midi = std::make_unique<MidiAPI>(*music);
}

// m_midi is declared after m_ownMusic, so it is destroyed first, and MidiAPI's own close still
// reaches a living back end.
SoundTools::~SoundTools()
{
    shutdown();
}

void SoundTools::shutdown()
{
    if (m_midi->deviceOpen) m_midi->StopMusic();
    // Only a back end made here is ended; one passed in is not shut down by this call.
    if (m_ownMusic) m_ownMusic->shutdown();
}

void ToggleSoundEffects(frmMainText &w)
{
    if (QAction *a = w.action(QStringLiteral("mnuPlay"))) a->setText(menu::actionText(menu::soundEffectsCaption(a->isChecked())));
}

void ToggleMusic(frmMainText &w)
{
    QAction *a = w.action(QStringLiteral("mnuPlay2"));
    // Without the menu item or SoundTools nothing changes, not even the caption.
    if (!a || !w.soundTools) return;
    // Whatever becomes of the music, the mark and the caption say what the user chose.
    if (a->isChecked()) w.soundTools->midi().StartMusic(w.programFolder(ProgramFolder::Music), &w);
    else w.soundTools->midi().StopMusic();
    a->setText(menu::actionText(menu::musicCaption(a->isChecked())));
}

void StartMusicAtStartup(frmMainText &w)
{
    if (w.switchOn(QStringLiteral("mnuPlay2")) && w.soundTools) w.soundTools->midi().StartMusic(w.programFolder(ProgramFolder::Music), &w);
}

void connectSoundCommands(frmMainText &w)
{
    // Parented to the window, so Qt deletes it with the window. A null player or back end in the
    // environment makes SoundTools create its own.
    w.soundTools = new SoundTools(&w, w.environment().typingSound, w.environment().music);
    if (QAction *a = w.action(QStringLiteral("mnuPlay")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { ToggleSoundEffects(w); });
    if (QAction *a = w.action(QStringLiteral("mnuPlay2")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { ToggleMusic(w); });
    QObject::connect(w.Text1, &RichTextBox::GotFocus, &w, [&w](Qt::FocusReason reason) {
        // Qt hands the focus back this way whenever a menu or a drop-down list closes;
        // the document never really lost it.
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) w.PlayTypingSound(101);
    });
}
