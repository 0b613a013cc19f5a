#pragma once
// Where the program finds and keeps its files. programFolder() is the only place
// that decides a folder; every caller asks it instead of joining names itself.
//
// Two layouts:
//   BesideProgram  the build folder (or a copy of it): Configuration/, Themes/,
//                  Music/ and Manuals/ sit in the program's own folder.
//   Installed      PREFIX/bin/quillet with PREFIX/share/quillet/ holding the
//                  read-only Themes/, Music/ and Manuals/; Configuration.ini goes
//                  to the user's folder, made on its first write.
// The program is installed when its folder has no Configuration/ of its own and
// ../share/quillet/ exists beside it. Per-user files (settings, recovery copies)
// are the user's in both layouts.

#include <QString>

class IniFile;

enum class ProgramFolder {
    Configuration,  // holds Configuration.ini
    Themes,
    Music,
    Manuals,
    UserSettings,   // root of the per-user settings files
    Recovery,       // recovery copies of unsaved documents
};

enum class ProgramLayout { BesideProgram, Installed };

// What the folders are derived from. Empty user folders mean the real ones:
// XDG_CONFIG_HOME (or ~/.config) and XDG_DATA_HOME (or ~/.local/share).
struct ProgramRoots {
    QString programDir;   // the folder of the running program
    QString userConfig;   // per-user configuration root
    QString userData;     // per-user data root
};

ProgramLayout programLayout(const QString &programDir);

// The folder (no trailing slash). Nothing is created here.
QString programFolder(ProgramFolder which, const ProgramRoots &roots);

// Configuration/Configuration.ini of the layout in use.
QString configurationFile(const ProgramRoots &roots);

// Configuration.ini ready to read and write: in the user's folder the folder is
// made on the first write; beside the program it must already exist, as the
// build lays it out.
IniFile configurationIni(const ProgramRoots &roots);
