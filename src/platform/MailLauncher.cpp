/*
 * Spawns a program with posix_spawn and hands its pid to a ChildWatch, which is parented to the
 * application rather than to any window. The watch polls waitpid without blocking, every 50 ms
 * inside the failure window and every 2 s after it. Whenever the child ends, the watch reaps it
 * and deletes itself. Only a non-zero end inside the window, while the context object still
 * exists, reaches the callback. The child is never signalled.
 */
#include "platform/MailLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace maillaunch {

namespace {

constexpr int kEarlyPollMs = 50;
constexpr int kLatePollMs = 2000;

// Collects one child's end. It lives with the application, not with the
// window, so a mail program still open when Quillet closes is left alone.
class ChildWatch : public QObject
{
public:
    ChildWatch(pid_t pid, int windowMs, QObject *context, std::function<void(int)> onEarlyFailure)
        : QObject(QCoreApplication::instance())
        , m_pid(pid)
        , m_windowMs(windowMs)
        , m_context(context)
        , m_onEarlyFailure(std::move(onEarlyFailure))
    {
        m_since.start();
        connect(&m_poll, &QTimer::timeout, this, &ChildWatch::check);
        m_poll.start(kEarlyPollMs);
    }

private:
    void check()
    {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == 0) {
            // Past the window a late end is only reaped, so slower polling is enough.
            if (m_since.elapsed() > m_windowMs && m_poll.interval() != kLatePollMs) m_poll.start(kLatePollMs);
            return;
        }
        m_poll.stop();
        // A waitpid error (-1) also stops polling, but without a callback.
        if (r == m_pid && m_since.elapsed() <= m_windowMs) {
            // A death by signal counts as 128 plus the signal number: SIGKILL (9) gives 137.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (code != 0 && m_context && m_onEarlyFailure) m_onEarlyFailure(code);
        }
        deleteLater();
    }

    pid_t m_pid;
    int m_windowMs;
    QPointer<QObject> m_context;
    std::function<void(int)> m_onEarlyFailure;
    QElapsedTimer m_since;
    QTimer m_poll;
};

} // namespace

bool startUnattended(const QString &program, const QStringList &args, int windowMs, QObject *context,
                     std::function<void(int exitCode)> onEarlyFailure, QString *error)
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &a : args) storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    // The argv pointers point into storage, which must outlive the spawn call; the list ends with
    // a null pointer.
    for (QByteArray &s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard input is redirected; standard output and standard error are inherited.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, storage.front().constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    new ChildWatch(pid, windowMs, context, std::move(onEarlyFailure));
    return true;
}

} // namespace maillaunch
