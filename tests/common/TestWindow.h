#pragma once
// A fresh main window in a folder of its own: program folder with Configuration/
// and the shipped Themes/ (as the build lays them out beside the test), per-user
// settings and data (recovery copies) beside it, dialogs answered from a script, no tray unless a test wants one.

#include "app/frmMainText.h"
#include "FakeSound.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct TestWindow {
    // No window of a test touches the audio system.
    RecordingSoundPlayer sounds;
    FakeMusicBackend music;
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    ScriptedDialogs dialogs;
    ScriptedPrinters printers;  // none installed: "PDF file" is the printer
    SpellDialogDriver *spellDialog = nullptr;   // null = the real spelling dialog
    QStringList spellFolders;                   // empty = the system's dictionaries
    int wordConversionTimeLimitMs = 0;  // 0 = the program's own limit
    QString busAddress;                 // empty = the session bus
    UrlLauncher *launcher = nullptr;          // null = the desktop's

    bool trayAvailable = false;

    TestWindow()
    {
        QDir(dir->path()).mkdir(QStringLiteral("Configuration"));
        copyTree(QCoreApplication::applicationDirPath() + QStringLiteral("/Themes"), dir->filePath(QStringLiteral("Themes")));
    }

    static void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString dst = to + src.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(dst);
            else
                QFile::copy(src, dst);
        }
    }

    QString path(const QString &name) const { return dir->filePath(name); }

    frmMainText::Environment environment()
    {
        frmMainText::Environment env;
        env.programDir = dir->path();
        env.dialogs = &dialogs;
        env.printers = &printers;
        env.userSettingsDir = dir->filePath(QStringLiteral("user"));
        env.userDataDir = dir->filePath(QStringLiteral("data"));
        env.typingSound = &sounds;
        env.music = &music;
        env.spellDialog = spellDialog;
        env.spellFolders = spellFolders;
        env.systemTrayAvailable = [this] { return trayAvailable; };
        env.wordConversionTimeLimitMs = wordConversionTimeLimitMs;
        env.busAddress = busAddress;
        env.launcher = launcher;
        return env;
    }

    // Constructs and loads a window (start-up without the splash).
    std::unique_ptr<frmMainText> make(const QString &commandLine = {})
    {
        auto w = std::make_unique<frmMainText>(environment());
        w->Load(commandLine);
        return w;
    }
};
