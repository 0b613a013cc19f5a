#pragma once
// Draws a window and the whole application with an interface theme, and takes it
// off again. A theme is named by a skin folder and a theme path relative to it
// ("ChristmasTime/ChristmasTime.uis"); an empty folder means the path stands alone.
//
// Applying is whole or nothing: the theme is read and checked completely first
// (SkinTheme), and only a theme that passed touches the look. Removing gives back
// exactly the look captured before the first theme went on. The look is the
// application's (style, palette, fonts, style sheet: it reaches menus, dialogs and
// message boxes) plus the pictures and window colour of this engine's own window.
// Widgets named as kept keep their font and palette whatever the theme says.

#include "platform/SkinTheme.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

struct SkinTargets {
    QPointer<QWidget> window;                         // takes the theme's Window colour or picture
    std::array<QPointer<QWidget>, skin::PartCount> parts; // by skin::Part; Window is unused here
    QList<QPointer<QWidget>> keep;                    // font and palette never change (the document)
    QStringList keepClasses;                          // classes whose font and palette never change
};

class SkinEngine
{
public:
    explicit SkinEngine(SkinTargets targets);
    ~SkinEngine();
    SkinEngine(const SkinEngine &) = delete;
    SkinEngine &operator=(const SkinEngine &) = delete;

    void setSkinFolder(const QString &folder) { m_folder = folder; }
    const QString &skinFolder() const { return m_folder; }
    void setThemeFile(const QString &themeFile) { m_themeFile = themeFile; }
    const QString &themeFile() const { return m_themeFile; }
    // The theme file's path: the skin folder joined with the theme path.
    QString themePath() const;

    // Checks the theme named by folder and theme file, then applies it whole. The
    // same theme from the same folder, already applied, is left as it is. On failure
    // nothing of the new theme is shown, any theme is removed, and *reason says why.
    bool apply(QString *reason = nullptr);
    void remove();
    bool isApplied() const { return m_theme != nullptr; }
    const skin::Theme *appliedTheme() const { return m_theme.get(); }

private:
    struct WidgetLook {
        QPointer<QWidget> widget;
        QPalette palette;
        bool autoFill = false;
        QPalette::ColorRole backgroundRole = QPalette::Window;
    };
    void install(const skin::Theme &theme);
    void pinKeptWidgets();
    void installApplicationLook(const skin::Theme &theme) const;
    void restoreWindowLook();

    SkinTargets m_targets;
    QString m_folder;
    QString m_themeFile;
    QString m_appliedKey;
    std::unique_ptr<skin::Theme> m_theme;
    QList<WidgetLook> m_windowLook; // captured before this engine's first apply
    bool m_pinned = false;
};
