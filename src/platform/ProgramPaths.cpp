/*
 * Works out every folder the program uses from a ProgramRoots value, checking the disk for the
 * layout first. A Configuration folder beside the program means the build layout; failing that, an
 * existing ../share/quillet means installed, and anything else is treated as the build layout too.
 * programFolder takes themes, music and manuals from the read-only base of that layout and sends
 * configuration, settings and recovery copies to the per-user roots. configurationFile and
 * configurationIni are built on programFolder, so each call checks the layout on disk again.
 */
#include "platform/ProgramPaths.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString AppFolder = QStringLiteral("quillet");

// For a program in /usr/bin this gives /usr/share/quillet; cleanPath folds the ".." away.
QString sharedDataDir(const QString &programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/") + AppFolder);
}

// An empty root in ProgramRoots means the real per-user location, taken from QStandardPaths on
// each call.
QString userConfigRoot(const ProgramRoots &roots)
{
    return roots.userConfig.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                      : roots.userConfig;
}

QString userDataRoot(const ProgramRoots &roots)
{
    return roots.userData.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                    : roots.userData;
}

QString join(const QString &folder, const QString &name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

} // namespace

ProgramLayout programLayout(const QString &programDir)
{
    // A Configuration folder beside the program is the build's layout, kept even
    // when a share/quillet happens to exist above it.
    if (QFileInfo(join(programDir, QStringLiteral("Configuration"))).isDir())
        return ProgramLayout::BesideProgram;
    return QFileInfo(sharedDataDir(programDir)).isDir() ? ProgramLayout::Installed : ProgramLayout::BesideProgram;
}

QString programFolder(ProgramFolder which, const ProgramRoots &roots)
{
    // Themes, Music and Manuals share one read-only base: the shared data folder when installed,
    // the program's own folder otherwise.
    const bool installed = programLayout(roots.programDir) == ProgramLayout::Installed;
    const QString readOnly = installed ? sharedDataDir(roots.programDir) : QDir::cleanPath(roots.programDir);
    switch (which) {
    case ProgramFolder::Configuration:
        return installed ? join(userConfigRoot(roots), AppFolder + QStringLiteral("/Configuration"))
                         : join(roots.programDir, QStringLiteral("Configuration"));
    case ProgramFolder::Themes: return join(readOnly, QStringLiteral("Themes"));
    case ProgramFolder::Music: return join(readOnly, QStringLiteral("Music"));
    case ProgramFolder::Manuals: return join(readOnly, QStringLiteral("Manuals"));
    // The settings root is the user's configuration root itself in both layouts, with no quillet
    // folder added.
    case ProgramFolder::UserSettings: return QDir::cleanPath(userConfigRoot(roots));
    case ProgramFolder::Recovery: return join(userDataRoot(roots), AppFolder + QStringLiteral("/recovery"));
    }
    // Reached only for a value outside the enum; the caller then gets an empty path.
    return {};
}

QString configurationFile(const ProgramRoots &roots)
{
    return join(programFolder(ProgramFolder::Configuration, roots), QStringLiteral("Configuration.ini"));
}

IniFile configurationIni(const ProgramRoots &roots)
{
    const bool installed = programLayout(roots.programDir) == ProgramLayout::Installed;
    // Installed, the user's folder may not exist yet, so it is made on the first write; beside the
    // program it is part of the build.
    return IniFile(configurationFile(roots), installed ? IniFile::Folder::MadeOnWrite : IniFile::Folder::MustExist);
}
