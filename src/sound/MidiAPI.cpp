#include "sound/MidiAPI.h"

MidiAPI::MidiAPI(MusicBackend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
    connect(&m_backend, &MusicBackend::started, this, &MidiAPI::onStarted);
    connect(&m_backend, &MusicBackend::failed, this, &MidiAPI::onFailed);
}

MidiAPI::~MidiAPI()
{
    if (deviceOpen) CloseMusic();
    RemoveMusicHook();
}

QString MidiAPI::musicFile(const QString &musicFolder)
{
    return musicFolder + QStringLiteral("/Music.mid");
}

void MidiAPI::CloseMusic()
{
    m_backend.stop();
    deviceOpen = false;
    m_lengthTicks = -1;
}

void MidiAPI::RemoveMusicHook()
{
    if (m_hook) disconnect(m_hook);
    m_hook = {};
}

void MidiAPI::PlayMusic()
{
    // The path is used whole: there is no short form to squeeze it into, whatever its length.
    if (!deviceOpen) {
        m_lengthTicks = -1;
        m_backend.start(m_number, musicPath);
        deviceOpen = true;
        return;
    }
    m_backend.restart(m_number);
}

void MidiAPI::InstallMusicHook()
{
    RemoveMusicHook();
    m_hook = connect(&m_backend, &MusicBackend::completed, callbackWindow ? callbackWindow : this,
                     [this](int number) { onCompleted(number); });
}

void MidiAPI::StartMusic(const QString &musicFolder, QObject *window)
{
    callbackWindow = window;
    musicPath = musicFile(musicFolder);
    repeat = true;
    from = 0;
    to = 0;
    CloseMusic();
    RemoveMusicHook();
    // A fresh number: whatever an earlier start still reports is stale from here on.
    ++m_number;
    PlayMusic();
    InstallMusicHook();
}

void MidiAPI::StopMusic()
{
    ++m_number;
    CloseMusic();
    RemoveMusicHook();
}

void MidiAPI::onStarted(int number, qint64 lengthTicks)
{
    if (number == m_number && deviceOpen) m_lengthTicks = lengthTicks;
}

void MidiAPI::onFailed(int number)
{
    // Silence: the back end has already let go of the file.
    if (number != m_number || !deviceOpen) return;
    deviceOpen = false;
    m_lengthTicks = -1;
}

void MidiAPI::onCompleted(int number)
{
    if (number != m_number || !deviceOpen) return;
    // A file without playing time would end at once, every time: that is not a loop.
    if (m_lengthTicks <= 0) {
        CloseMusic();
        return;
    }
    if (repeat) PlayMusic();
    else CloseMusic();
}
