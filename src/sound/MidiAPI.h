#pragma once
// Background music: the loop that plays Music/Music.mid again each time it ends,
// over a back end that plays MIDI files off the user-interface thread.

#include <QMetaObject>
#include <QObject>
#include <QString>

// Plays one MIDI file at a time. Every call returns at once; what happened comes
// back as signals tagged with the number of the start they belong to.
class MusicBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens the file and plays it from the beginning.
    virtual void start(int number, const QString &path) = 0;
    // Plays the open file again from its beginning, without opening it again.
    virtual void restart(int number) = 0;
    // Stops and frees everything; the device goes back to other programs.
    virtual void stop() = 0;

signals:
    // Playback has begun; `lengthTicks` is the file's playing time in MIDI ticks.
    void started(int number, qint64 lengthTicks);
    // The file could not be played, or playback broke off.
    void failed(int number);
    // The last event of the file has been played.
    void completed(int number);
};

class MidiAPI : public QObject
{
    Q_OBJECT
public:
    explicit MidiAPI(MusicBackend &backend, QObject *parent = nullptr);
    ~MidiAPI() override;

    // ---- the module's values ----
    QObject *callbackWindow = nullptr;   // receives the completions (the main window)
    QString musicPath;
    bool deviceOpen = false;
    bool repeat = false;
    qint32 from = 0;                     // 0 and 0: the whole file
    qint32 to = 0;

    // ---- operations ----
    void CloseMusic();
    void RemoveMusicHook();
    void PlayMusic();
    void InstallMusicHook();

    // Music on: "Music.mid" in the music folder (programFolder(ProgramFolder::Music)) from its beginning, in a loop.
    void StartMusic(const QString &musicFolder, QObject *window);
    // Music off.
    void StopMusic();

    static QString musicFile(const QString &musicFolder);

    // The number of the latest start; reports of earlier ones are dropped.
    int startNumber() const { return m_number; }
    MusicBackend &backend() const { return m_backend; }

private:
    void onStarted(int number, qint64 lengthTicks);
    void onFailed(int number);
    void onCompleted(int number);

    MusicBackend &m_backend;
    int m_number = 0;
    qint64 m_lengthTicks = -1;           // of the current start; -1 until it has begun
    QMetaObject::Connection m_hook;
};
