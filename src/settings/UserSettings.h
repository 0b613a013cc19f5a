#pragma once
// The per-user settings store: the five switches, the chosen theme and the window
// placement, kept in INI files under the user's configuration folder.
//
// A setting is addressed by application name, section and key. The mapping:
//   application name -> file <root>/<name>.ini, each "\" of the name starting a
//                       subfolder: "KESWINS-GREAT-QUILLETPRO-SOFT\quillet" is
//                       <root>/KESWINS-GREAT-QUILLETPRO-SOFT/quillet.ini
//   section          -> QSettings group, each "\" a nested group:
//                       "WindowInfo\WindowSizes\Width" is group WindowInfo/WindowSizes/Width,
//                       which QSettings writes as [WindowInfo] WindowSizes\Width\<key>=...
//   key              -> QSettings key inside that group (QSettings percent-encodes
//                       blanks and punctuation in the file; a "/" nests one level more)
// <root> is ~/.config (QStandardPaths::GenericConfigLocation) unless given, so the
// files are the ones QSettings(IniFormat, UserScope, ...) would use. Values are text.

#include "settings/ModIniSettings.h"

#include <QString>

class UserSettings
{
public:
    static inline const QString CompanyKey = QStringLiteral("KESWINS-GREAT-QUILLETPRO-SOFT\\");
    static inline const QString SettingsSection = QStringLiteral("Settings");
    static inline const QString SplashKey = QStringLiteral("SplashScreen");
    static inline const QString SoundKey =
        QStringLiteral("Use  Sound Effects... - (Click Here To Toggle!)");  // two blanks
    static inline const QString MusicKey =
        QStringLiteral("Listen to Soothing Music While You Type... (Click To Toggle!)");
    static inline const QString TrayKey = QStringLiteral("Minimize To System Tray...");
    static inline const QString SkinKey = QStringLiteral("TURN SKIN ON / OFF...");
    static inline const QString ThemeKey = QStringLiteral("Choose A Different Interface Theme...");
    static inline const QString WidthSection = QStringLiteral("WindowInfo\\WindowSizes\\Width");
    static inline const QString HeightSection = QStringLiteral("WindowInfo\\WindowSizes\\Height");
    static inline const QString StateSection = QStringLiteral("WindowInfo\\WindowStates");
    static inline const QString MainFormKey = QStringLiteral("frmMainText");

    // The five switches with their first-start values.
    struct Switches {
        bool splash = true;
        bool soundEffects = true;
        bool music = false;
        bool tray = true;
        bool skin = true;
    };

    // Size of the main window's normal rectangle in twips, and its state.
    struct WindowPlacement {
        double width = 0;
        double height = 0;
        ModIniSettings::WindowState state = ModIniSettings::WindowState::Normal;
    };

    // rootDir empty: the user's configuration folder. executableName empty: this
    // program's file name without its extension.
    explicit UserSettings(QString rootDir = QString(), QString executableName = QString());

    const QString &rootDir() const { return m_root; }
    const QString &executableName() const { return m_exe; }
    QString programAppName() const { return CompanyKey + m_exe; }  // switches and theme
    QString placementAppName() const { return m_exe; }             // window placement

    // The file that holds an application name's settings; empty for a name that
    // cannot be a path (empty, or with "." or ".." parts).
    QString fileFor(const QString &appName) const;

    // Raw access by the three-level address. A missing value gives defaultValue.
    QString getSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // False when the value could not be stored.
    bool saveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value);

    // Start-up read, in the order splash, sound effects, music, tray, skin. A value
    // that is neither "True"/"False" (any case) nor a number keeps the default.
    Switches readSwitches() const;
    // Close-down write as "True"/"False", in the order sound effects, music, tray,
    // skin, splash. False when any of them was not stored.
    bool writeSwitches(const Switches &switches);

    // Theme file relative to the themes folder ("Snow\Snow.uis"); empty when none chosen.
    QString theme() const;
    bool setTheme(const QString &themeFile);

    // Each value missing or unreadable keeps the one in current.
    WindowPlacement readWindowPlacement(const WindowPlacement &current) const;
    // Writes the state, then the width, then the height.
    bool writeWindowPlacement(const WindowPlacement &placement);

    // "True"/"False" in any case, or a number (non-zero is true); nothing otherwise.
    static std::optional<bool> parseBool(const QString &text);

private:
    QString m_root;
    QString m_exe;
};
