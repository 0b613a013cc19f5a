/*
 * Skin commands for the main window. connectThemeCommands creates a ThemeTools as a child of the
 * window, and every command finds it again through toolsOf by its object name; if none is found,
 * the command does nothing. targetsOf tells the skin engine which bars to style and which widgets
 * and classes to leave alone. At start-up the skin is applied only when its menu item is on, and a
 * failure is reported once per theme path. Choosing a theme applies it, then offers to store it as
 * the user's default.
 */
#include "appearance/ThemeCommands.h"

#include "app/MenuTable.h"
#include "app/frmMainText.h"
#include "appearance/ZurorButton.h"
#include "editing/FormatBar.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "ruler/RulerBar.h"
#include "ruler/RulerWidgets.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace {

SkinTargets targetsOf(frmMainText &w)
{
    SkinTargets t;
    t.window = &w;
    t.parts[skin::MenuBarPart] = w.menuBar();
    t.parts[skin::ToolbarPart] = w.tbrMain;
    t.parts[skin::FormatBarPart] = w.picFormatbar;
    t.parts[skin::StatusBarPart] = w.StatusBar1;
    // The document keeps its own font and colours; the drawn buttons and the ruler
    // scale are drawn the same under every theme.
    t.keep = {w.Text1, w.txtInsert};
    // These classes are kept by class name rather than by object.
    for (const QMetaObject *m : {&ZurorButton::staticMetaObject, &ruler::RulerBar::staticMetaObject,
                                 &ruler::RulerScale::staticMetaObject, &ruler::MarginZone::staticMetaObject,
                                 &ruler::RulerMarker::staticMetaObject})
        t.keepClasses << QLatin1String(m->className());
    return t;
}

void showFailure(frmMainText &w, const QString &path, const QString &reason)
{
    w.dialogs().message(&w,
                        QStringLiteral("The interface theme ") + path + QStringLiteral(" cannot be used: ") + reason
                            + QStringLiteral(". Quillet keeps its plain look; choose another theme from the Theme "
                                             "menu or turn the skin off."),
                        themes::ErrorTitle, MsgIcon::Exclamation);
}

} // namespace

// The targets are read here, so the bars and the document must already be built. As a child of the
// window, ThemeTools is destroyed with it.
ThemeTools::ThemeTools(frmMainText &w)
    : QObject(&w)
    , engine(targetsOf(w))
{
    // toolsOf finds the object by this name, among the window's direct children only.
    setObjectName(QStringLiteral("ThemeTools"));
}

namespace themes {

QString themesFolder(const frmMainText &w)
{
    return w.programFolder(ProgramFolder::Themes);
}

ThemeTools *toolsOf(const frmMainText &w)
{
    return w.findChild<ThemeTools *>(QStringLiteral("ThemeTools"), Qt::FindDirectChildrenOnly);
}

// Scanning starts at index 1, so a leading "/" is not counted. The cut falls after the
// second-to-last slash: "/a/b/T/x.uis" gives folder "/a/b/" and theme "T/x.uis", while "/b/x.uis",
// which has only one counted slash, gives an empty folder and the whole path.
SplitPath splitThemePath(const QString &path)
{
    // The root "/" stands where a drive would: only separators after it count.
    QList<qsizetype> slashes;
    for (qsizetype i = 1; i < path.size(); ++i)
        if (path[i] == QLatin1Char('/')) slashes << i;
    if (slashes.size() < 2) return {QString(), path};
    const qsizetype cut = slashes[slashes.size() - 2] + 1;
    return {path.left(cut), path.mid(cut)};
}

QString chooseTheme(const frmMainText &w, const QString &builtIn)
{
    // An empty stored theme means the caller's built-in name is used.
    const QString stored = const_cast<frmMainText &>(w).userSettings().theme();
    return stored.isEmpty() ? builtIn : stored;
}

bool applyCurrent(frmMainText &w, bool quiet)
{
    ThemeTools *tools = toolsOf(w);
    // Without ThemeTools the result is false and no message appears, even when quiet is false.
    if (!tools) return false;
    QString reason;
    if (tools->engine.apply(&reason)) return true;
    if (!quiet) showFailure(w, tools->engine.themePath(), reason);
    return false;
}

void ApplySkinAtStartup(frmMainText &w)
{
    ThemeTools *tools = toolsOf(w);
    if (!tools || !w.switchOn(QStringLiteral("mnuMYSKIN"))) return;
    tools->engine.setSkinFolder(themesFolder(w));
    tools->engine.setThemeFile(chooseTheme(w, QLatin1String(StartupTheme)));
    const QString path = tools->engine.themePath();
    // A failure that was already recorded for this same path is not reported again. A success does
    // not clear the record.
    const bool reported = tools->startupFailure == path;
    if (!applyCurrent(w, reported)) tools->startupFailure = path;
}

void ToggleSkin(frmMainText &w, bool checkedBefore)
{
    ThemeTools *tools = toolsOf(w);
    QAction *item = w.action(QStringLiteral("mnuMYSKIN"));
    if (!tools || !item) return;
    // checkedBefore is the item's state before the click: if it was ticked, the skin is removed;
    // otherwise the skin folder and theme are set and then applied.
    if (checkedBefore) {
        item->setChecked(false);
        tools->engine.remove();
    } else {
        item->setChecked(true);
        tools->engine.setSkinFolder(themesFolder(w));
        tools->engine.setThemeFile(chooseTheme(w, QLatin1String(SwitchOnTheme)));
        applyCurrent(w);
    }
    // The text is reset on both branches.
    item->setText(menu::actionText(QStringLiteral("TURN SKIN ON / OFF...")));
}

void ChooseThemeCommand(frmMainText &w)
{
    ThemeTools *tools = toolsOf(w);
    if (!tools) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Load A Cool Theme For Keswin's Quillet!");
    request.filter = toQtFilter(
        QStringLiteral("Keswin's Quillet Interface Themes (*.uis, *.sss)|*.uis;*.sss|All files|*.*"));
    request.fileName = themesFolder(w);
    const std::optional<QString> picked = w.dialogs().openFile(&w, request);
    // Cancelling, or an empty name, leaves the current theme as it is.
    if (!picked || picked->isEmpty()) return;

    const SplitPath split = splitThemePath(*picked);
    tools->engine.setSkinFolder(split.folder);
    tools->engine.setThemeFile(split.theme);
    // A theme that failed has been reported; asking to keep it would make no sense.
    if (!applyCurrent(w)) return;

    if (w.dialogs().message(&w, QStringLiteral("Would You like to Set This Theme As Your Default Interface Theme?"),
                            QStringLiteral("Set As Default?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    UserSettings &user = w.userSettings();
    // The stored default is the theme part of the split path, not the full path.
    if (user.setTheme(split.theme)) {
        w.dialogs().message(&w, QStringLiteral("The Theme You Have Selected Is Now Your Default Interface Theme..."),
                            QStringLiteral("The Theme Has Been Set!"), MsgIcon::Information);
    } else {
        w.dialogs().message(&w,
                            QStringLiteral("Your default interface theme could not be saved: ")
                                + user.fileFor(user.programAppName()) + QStringLiteral(" cannot be written."),
                            ErrorTitle, MsgIcon::Exclamation);
    }
}

void RemoveTheme(frmMainText &w)
{
    if (ThemeTools *tools = toolsOf(w)) tools->engine.remove();
}

} // namespace themes

void connectThemeCommands(frmMainText &w)
{
    // The window becomes the owner, through the parent it is given in the constructor.
    new ThemeTools(w);
    if (QAction *a = w.action(QStringLiteral("mnuMYSKIN")))
        // The mark has flipped by the time the action reports the click.
        QObject::connect(a, &QAction::triggered, &w, [&w](bool checked) { themes::ToggleSkin(w, !checked); });
    if (QAction *a = w.action(QStringLiteral("mnuSkin")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { themes::ChooseThemeCommand(w); });
}
