#pragma once
// The Theme menu: applying the skin at start-up, switching it on and off, and
// choosing another theme, with the theme kept as the user's default on request.

#include "platform/SkinEngine.h"

#include <QObject>
#include <QString>

class frmMainText;

// Kept by the main window for its whole life; its engine takes the theme off when
// the window goes.
class ThemeTools : public QObject
{
    Q_OBJECT
public:
    explicit ThemeTools(frmMainText &w);
    SkinEngine engine;
    // The failure already reported during this start-up, so its second step stays quiet.
    QString startupFailure;
};

namespace themes {

inline constexpr const char *StartupTheme = "ChristmasTime/ChristmasTime.uis";
inline constexpr const char *SwitchOnTheme = "Snow/Snow.uis";
inline const QString ErrorTitle = QStringLiteral("Keswin's Quillet Theme Error");

// The folder of the shipped themes beside the program.
QString themesFolder(const frmMainText &w);

// A chosen theme file split at its second-last "/": the skin folder (up to and
// including that "/") and the theme path. With fewer than two "/" after the first
// character the folder is empty and the theme path is the whole path.
struct SplitPath {
    QString folder;
    QString theme;
};
SplitPath splitThemePath(const QString &path);

// The stored default theme when there is one, otherwise `builtIn`.
QString chooseTheme(const frmMainText &w, const QString &builtIn);

// Applies the engine's current theme. A failure shows the theme error (unless
// quiet) and leaves the plain look; returns whether the theme is on.
bool applyCurrent(frmMainText &w, bool quiet = false);

// Start-up (Load and Initialize): the skin, when its switch is on. A failure is
// reported once for both steps.
void ApplySkinAtStartup(frmMainText &w);
// Theme > "TURN SKIN ON / OFF...". `checkedBefore` is the mark before the click.
void ToggleSkin(frmMainText &w, bool checkedBefore);
// Theme > "Choose A Different Interface Theme..." and toolbar button 20.
void ChooseThemeCommand(frmMainText &w);
// Takes the window's theme off (the window is going).
void RemoveTheme(frmMainText &w);

ThemeTools *toolsOf(const frmMainText &w);

} // namespace themes

// Creates the window's ThemeTools and connects the Theme menu.
void connectThemeCommands(frmMainText &w);
