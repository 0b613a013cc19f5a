#pragma once
// The icon in the desktop's notification area: a left click hides the main window
// to it or brings the window back, a right click opens the tray menu mPopupSys.
// QSystemTrayIcon serves, over StatusNotifierItem or XEmbed, whichever the desktop has.

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class frmMainText;

// Kept by the main window; holds the icon while it is shown.
class TrayTools : public QObject
{
    Q_OBJECT
public:
    explicit TrayTools(frmMainText &w);
    QPointer<QSystemTrayIcon> icon;
};

inline const QString TrayToolTip = QStringLiteral("Keswin's Word-Processor!");

// Shows the icon with the window's icon and `toolTip`. Without a tray nothing
// happens and nothing is said.
void AddIcon(frmMainText &w, const QString &toolTip);
// Takes the icon away; without one, nothing happens.
void RemoveIcon(frmMainText &w);
QSystemTrayIcon *trayIconOf(const frmMainText &w);

// A click on the icon. Trigger (the left button): a minimised window comes back
// normal and shown, any other is minimised and hidden off the taskbar. Others: nothing.
void TrayActivated(frmMainText &w, QSystemTrayIcon::ActivationReason reason);
// mPopupSys > "Restore Quillet...": shown and brought forward in the state it has.
void RestoreFromTray(frmMainText &w);
// mPopupSys > "About This Cool Word Processor ?".
void AboutFromTray(frmMainText &w);

// Creates the window's TrayTools and connects the tray menu. Quillet ends when its
// main window closes, not when the last visible window does.
void connectTrayCommands(frmMainText &w);
