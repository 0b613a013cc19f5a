#include "app/TrayIcon.h"
#include "help/HelpCommands.h"

#include "app/frmMainText.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

TrayTools::TrayTools(frmMainText &w)
    : QObject(&w)
{
    setObjectName(QStringLiteral("TrayTools"));
}

namespace {
TrayTools *trayTools(const frmMainText &w)
{
    return w.findChild<TrayTools *>(QStringLiteral("TrayTools"), Qt::FindDirectChildrenOnly);
}
} // namespace

QSystemTrayIcon *trayIconOf(const frmMainText &w)
{
    const TrayTools *tools = trayTools(w);
    return tools ? tools->icon.data() : nullptr;
}

void AddIcon(frmMainText &w, const QString &toolTip)
{
    TrayTools *tools = trayTools(w);
    if (!tools || tools->icon || !w.systemTrayAvailable()) return;
    auto *icon = new QSystemTrayIcon(w.windowIcon(), tools);
    icon->setObjectName(QStringLiteral("TrayIcon"));
    icon->setToolTip(toolTip);
    // The tray opens the menu itself on a right click; opening it on Context as
    // well would show it twice under XEmbed.
    icon->setContextMenu(w.menus().menu(QStringLiteral("mPopupSys")));
    QObject::connect(icon, &QSystemTrayIcon::activated, &w,
                     [&w](QSystemTrayIcon::ActivationReason reason) { TrayActivated(w, reason); });
    tools->icon = icon;
    icon->show();
}

void RemoveIcon(frmMainText &w)
{
    TrayTools *tools = trayTools(w);
    if (!tools || !tools->icon) return;
    tools->icon->hide();
    delete tools->icon.data();
}

void TrayActivated(frmMainText &w, QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger) return;
    if (w.isMinimized()) {
        w.setWindowState(Qt::WindowNoState);
        w.show();
        w.raise();
        w.activateWindow();
    } else {
        // Minimised alone, so a maximised window comes back normal.
        w.setWindowState(Qt::WindowMinimized);
        w.hide();
    }
}

void RestoreFromTray(frmMainText &w)
{
    w.show();
    w.raise();
    w.activateWindow();
}

void AboutFromTray(frmMainText &w)
{
    help::ShowAbout(w, false); // sound 104 first, when mnuPlay is ticked
}

void connectTrayCommands(frmMainText &w)
{
    new TrayTools(w);
    // With the window hidden in the tray, closing the About box would otherwise end
    // Quillet without the save question. Unload ends the program instead.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (QAction *a = w.action(QStringLiteral("mnuRestore")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { RestoreFromTray(w); });
    if (QAction *a = w.action(QStringLiteral("mnuAbout")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { AboutFromTray(w); });
}
