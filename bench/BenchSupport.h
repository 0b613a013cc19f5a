#pragma once
// What the benchmarks that drive a real window share: dialogs that answer by
// themselves, running the event loop until it is idle, and the peak memory.

#include "app/frmMainText.h"
#include "platform/UserDialogs.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace bench {

// Questions are answered No, messages OK, file dialogs cancelled; the last message is kept.
class SilentDialogs : public UserDialogs
{
public:
    QString last;
    MsgAnswer message(QWidget *, const QString &text, const QString &, MsgIcon, MsgButtons b) override
    {
        last = text;
        return b == MsgButtons::YesNoCancel || b == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
};

// A main window in a program folder of its own, loaded as at start-up, at a usual size.
struct BenchWindow {
    QTemporaryDir dir;
    std::unique_ptr<frmMainText> window;
    explicit BenchWindow(UserDialogs &dialogs)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
        frmMainText::Environment env;
        env.programDir = dir.path();
        env.dialogs = &dialogs;
        env.userSettingsDir = dir.filePath(QStringLiteral("user"));
        env.userDataDir = dir.filePath(QStringLiteral("data"));
        window = std::make_unique<frmMainText>(env);
        window->Load(QString());
        window->resize(1024, 768);
    }
};

// Runs the event loop until nothing is left to do.
inline void drain()
{
    QCoreApplication::sendPostedEvents();
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
    }
}

// Lets lazy layout and the first paint finish before anything is timed.
inline void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        drain();
        QTest::qWait(20);
    }
}

// Peak resident memory of the process in kB (VmHWM), -1 when unknown.
inline long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace bench
