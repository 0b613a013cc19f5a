#pragma once
// A fresh main window in a folder of its own: program folder with Configuration/,
// per-user settings beside it, dialogs answered from a script.

#include "app/frmMainText.h"
#include "FakeSound.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrinters.h"

#include <QDir>
#include <QTemporaryDir>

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

    TestWindow() { QDir(dir->path()).mkdir(QStringLiteral("Configuration")); }

    QString path(const QString &name) const { return dir->filePath(name); }

    frmMainText::Environment environment()
    {
        frmMainText::Environment env;
        env.programDir = dir->path();
        env.dialogs = &dialogs;
        env.printers = &printers;
        env.userSettingsDir = dir->filePath(QStringLiteral("user"));
        env.typingSound = &sounds;
        env.music = &music;
        env.spellDialog = spellDialog;
        env.spellFolders = spellFolders;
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
