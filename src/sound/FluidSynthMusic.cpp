#include "sound/FluidSynthMusic.h"

#include "sound/MidiFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

// Only for the types and constants: the functions come from the library at run time.
#include <fluidsynth.h>

#include <map>
#include <memory>
#include <mutex>

// FluidSynth talks a lot on the terminal; its lines go here, quiet unless asked for
// (QT_LOGGING_RULES="quillet.music.debug=true").
Q_LOGGING_CATEGORY(lcMusic, "quillet.music", QtCriticalMsg)

namespace {

// Every FluidSynth function the worker calls, typed after the header's own declarations.
#define QUILLET_FLUID_FUNCTIONS(X) \
    X(fluid_set_log_function) X(fluid_free) \
    X(new_fluid_settings) X(delete_fluid_settings) \
    X(fluid_settings_setint) X(fluid_settings_setstr) X(fluid_settings_dupstr) \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) \
    X(fluid_player_play) X(fluid_player_stop) X(fluid_player_seek) X(fluid_player_set_loop) \
    X(fluid_player_get_status) X(fluid_player_get_current_tick) X(fluid_player_get_total_ticks) \
    X(new_fluid_audio_driver) X(delete_fluid_audio_driver)

struct FluidApi {
#define QUILLET_FLUID_POINTER(fn) decltype(&::fn) fn = nullptr;
    QUILLET_FLUID_FUNCTIONS(QUILLET_FLUID_POINTER)
#undef QUILLET_FLUID_POINTER
};

void fluidLog(int level, const char *message, void *)
{
    switch (level) {
    case FLUID_PANIC:
    case FLUID_ERR: qCWarning(lcMusic, "%s", message); break;
    case FLUID_WARN: qCInfo(lcMusic, "%s", message); break;
    default: qCDebug(lcMusic, "%s", message); break;
    }
}

// The whole table or nothing: a library missing one function is not used at all.
std::unique_ptr<const FluidApi> resolveFluidApi(const QString &library)
{
    // Never unloaded: FluidSynth starts threads and registers types that must outlive any handle.
    QLibrary lib(library);
    lib.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!lib.load()) {
        qCWarning(lcMusic, "%s", qPrintable(lib.errorString()));
        return nullptr;
    }
    auto api = std::make_unique<FluidApi>();
    bool complete = true;
#define QUILLET_FLUID_RESOLVE(fn) \
    api->fn = reinterpret_cast<decltype(&::fn)>(lib.resolve(#fn)); \
    if (!api->fn) { \
        qCWarning(lcMusic, "%s has no %s", qPrintable(library), #fn); \
        complete = false; \
    }
    QUILLET_FLUID_FUNCTIONS(QUILLET_FLUID_RESOLVE)
#undef QUILLET_FLUID_RESOLVE
    if (!complete) return nullptr;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        api->fluid_set_log_function(level, fluidLog, nullptr);
    return api;
}

// Each library is looked at once per process, whichever thread asks first; null when unusable.
const FluidApi *fluidApi(const QString &library)
{
    static std::mutex mutex;
    static auto *loaded = new std::map<QString, std::unique_ptr<const FluidApi>>; // lives as long as the libraries
    const std::lock_guard lock(mutex);
    auto it = loaded->find(library);
    if (it == loaded->end()) it = loaded->emplace(library, resolveFluidApi(library)).first;
    return it->second.get();
}

constexpr int kPollMs = 25;
constexpr qint64 kLargestFile = 64 * 1024 * 1024;
constexpr int kRewindTries = 3;
constexpr int kRewindPolls = 200; // five seconds for the file to begin again

} // namespace

class FluidSynthWorker : public QObject
{
    Q_OBJECT
public:
    explicit FluidSynthWorker(FluidSynthOptions options) : m_options(std::move(options)) {}
    ~FluidSynthWorker() override { teardown(); }

    void start(int number, const QString &path);
    void restart(int number);
    void teardown();

signals:
    void started(int number, qint64 lengthTicks);
    void failed(int number);
    void completed(int number);

private:
    void fail();
    QString chooseSoundFont();
    fluid_audio_driver_t *openDriver();
    void rewind();
    void poll();

    FluidSynthOptions m_options;
    QTimer *m_poll = nullptr;
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
    fluid_player_t *m_player = nullptr;
    fluid_audio_driver_t *m_driver = nullptr;
    const FluidApi *m_fs = nullptr;        // set by the first start that finds the library
    QByteArray m_data;                     // the file, read once; restarts play it from memory
    int m_number = 0;
    qint64 m_length = 0;                   // ticks, as the file check found them
    bool m_reported = false;               // this playback's completion has gone out
    bool m_rewinding = false;
    int m_rewindTries = 0;
    int m_rewindPolls = 0;
};

void FluidSynthWorker::start(int number, const QString &path)
{
    teardown();
    m_number = number;

    // FluidSynth takes any file at first and only fails later: look at it first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) return fail();
    m_data = file.readAll();
    m_length = midifile::lengthInTicks(m_data);
    if (m_length <= 0) return fail();

    if (!m_fs) m_fs = fluidApi(m_options.library);
    if (!m_fs) return fail();
    m_settings = m_fs->new_fluid_settings();
    if (!m_settings) return fail();
    // Only the samples the piece uses: a fraction of the time and memory of the whole font.
    m_fs->fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    const QString font = chooseSoundFont();
    if (font.isEmpty()) return fail();
    m_synth = m_fs->new_fluid_synth(m_settings);
    if (!m_synth || m_fs->fluid_synth_sfload(m_synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED)
        return fail();
    m_player = m_fs->new_fluid_player(m_synth);
    if (!m_player || m_fs->fluid_player_add_mem(m_player, m_data.constData(), size_t(m_data.size())) != FLUID_OK
        || m_fs->fluid_player_play(m_player) != FLUID_OK)
        return fail();
    m_driver = openDriver();
    if (!m_driver) return fail();

    m_reported = false;
    m_rewinding = false;
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(kPollMs);
        connect(m_poll, &QTimer::timeout, this, &FluidSynthWorker::poll);
    }
    m_poll->start();
    emit started(m_number, m_length);
}

void FluidSynthWorker::restart(int number)
{
    if (!m_player || number != m_number) return;
    m_rewindTries = 0;
    rewind();
}

// Back to tick 0 in the same player: the file comes again from memory, nothing is reopened.
void FluidSynthWorker::rewind()
{
    m_fs->fluid_player_stop(m_player);
    m_fs->fluid_player_seek(m_player, 0);
    m_fs->fluid_player_set_loop(m_player, 1);
    m_fs->fluid_player_play(m_player);
    m_reported = false;
    m_rewinding = true;
    m_rewindPolls = 0;
}

void FluidSynthWorker::poll()
{
    if (!m_player) return;
    const int status = m_fs->fluid_player_get_status(m_player);
    const int tick = m_fs->fluid_player_get_current_tick(m_player);
    if (m_rewinding) {
        // The tick still shows the end until the player has really gone back.
        if (status == FLUID_PLAYER_PLAYING && tick >= 0 && tick < m_length) {
            m_rewinding = false;
        } else if (status == FLUID_PLAYER_DONE) {
            // The player's own thread may have marked the old playback done just after ours began.
            if (++m_rewindTries > kRewindTries) return fail();
            rewind();
        } else if (++m_rewindPolls > kRewindPolls) {
            return fail();
        }
        return;
    }
    if (m_reported) return;
    // The end of the last event, not FluidSynth's done, which waits for every voice to die away.
    const int total = m_fs->fluid_player_get_total_ticks(m_player);
    if (total > 0 && tick >= total) {
        m_reported = true;
        emit completed(m_number);
        return;
    }
    if (status == FLUID_PLAYER_DONE) fail(); // tracks it could not read, or playback broke off
}

void FluidSynthWorker::fail()
{
    teardown();
    emit failed(m_number);
}

// Driver first: FluidSynth must not lose its player while a driver renders.
void FluidSynthWorker::teardown()
{
    if (m_poll) m_poll->stop();
    if (m_driver) m_fs->delete_fluid_audio_driver(m_driver);
    if (m_player) m_fs->delete_fluid_player(m_player);
    if (m_synth) m_fs->delete_fluid_synth(m_synth);
    if (m_settings) m_fs->delete_fluid_settings(m_settings);
    m_driver = nullptr;
    m_player = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_data.clear();
    m_rewinding = false;
}

QString FluidSynthWorker::chooseSoundFont()
{
    QStringList candidates = m_options.soundFonts;
    if (candidates.isEmpty()) {
        char *own = nullptr;
        if (m_fs->fluid_settings_dupstr(m_settings, "synth.default-soundfont", &own) == FLUID_OK && own) {
            candidates << QFile::decodeName(own);
            m_fs->fluid_free(own);
        }
        candidates << FluidSynthMusic::systemSoundFonts();
    }
    for (const QString &c : candidates) {
        const QFileInfo info(c); // follows the alternatives' links
        if (info.isFile() && info.isReadable()) return info.absoluteFilePath();
    }
    return {};
}

fluid_audio_driver_t *FluidSynthWorker::openDriver()
{
    for (const QString &name : m_options.drivers) {
        if (m_fs->fluid_settings_setstr(m_settings, "audio.driver", name.toLatin1().constData()) != FLUID_OK) continue;
        if (name == QLatin1String("alsa"))
            m_fs->fluid_settings_setstr(m_settings, "audio.alsa.device",
                                        m_options.alsaDevice.isEmpty() ? "default" : m_options.alsaDevice.toLocal8Bit().constData());
        if (name == QLatin1String("file"))
            m_fs->fluid_settings_setstr(m_settings, "audio.file.name", QFile::encodeName(m_options.outputFile).constData());
        if (fluid_audio_driver_t *driver = m_fs->new_fluid_audio_driver(m_settings, m_synth)) return driver;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the UI thread's side

FluidSynthMusic::FluidSynthMusic(FluidSynthOptions options, QObject *parent)
    : MusicBackend(parent)
{
    m_worker = new FluidSynthWorker(std::move(options));
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &FluidSynthWorker::started, this, &MusicBackend::started);
    connect(m_worker, &FluidSynthWorker::failed, this, &MusicBackend::failed);
    connect(m_worker, &FluidSynthWorker::completed, this, &MusicBackend::completed);
    m_thread.setObjectName(QStringLiteral("Music"));
    m_thread.start();
}

FluidSynthMusic::~FluidSynthMusic()
{
    shutdown();
}

QStringList FluidSynthMusic::systemSoundFonts()
{
    return {QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"), QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2")};
}

void FluidSynthMusic::start(int number, const QString &path)
{
    if (FluidSynthWorker *w = m_worker)
        QMetaObject::invokeMethod(w, [w, number, path] { w->start(number, path); }, Qt::QueuedConnection);
}

void FluidSynthMusic::restart(int number)
{
    if (FluidSynthWorker *w = m_worker)
        QMetaObject::invokeMethod(w, [w, number] { w->restart(number); }, Qt::QueuedConnection);
}

void FluidSynthMusic::stop()
{
    if (FluidSynthWorker *w = m_worker) QMetaObject::invokeMethod(w, [w] { w->teardown(); }, Qt::QueuedConnection);
}

void FluidSynthMusic::shutdown()
{
    FluidSynthWorker *w = m_worker;
    if (!w) return;
    m_worker = nullptr;
    // A running QThread must not be destroyed: free FluidSynth on its thread, then join it.
    QMetaObject::invokeMethod(w, [w] { delete w; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

#include "FluidSynthMusic.moc"
