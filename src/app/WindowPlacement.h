#pragma once
// The main window's size and state between runs, kept in the per-user store, and
// the check that brings a stored rectangle back onto a screen that exists.

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

class QWidget;
class frmMainText;

namespace placement {

// Below this a window is no use, whatever its own minimum says.
inline constexpr QSize kSmallestWindow(320, 200);

// Start-up centring: horizontally in the middle, a little above the vertical middle.
QRect centred(const QSize &size, const QRect &screen);

// The normal rectangle kept usable on the screens' available areas. When the top
// 30 px band overlaps no screen by at least 100 px the rectangle is centred on the
// primary screen; its size is then held between `minimum` and that screen's area,
// moving it onto the screen when it had to shrink. A rectangle that passes both
// checks comes back exactly as it was.
QRect keepOnScreen(const QRect &normal, const QSize &minimum, const QList<QRect> &available, int primary);

} // namespace placement

// The window's normal rectangle as "Left", "Top", "Width" and "Height" in twips, as text.
QMap<QString, QString> NormalBounds(const QWidget &w);

// Load: the stored width, height and state, on a screen that exists. Before the first show.
void RestoreWindowPlacement(frmMainText &w);
// Close: the state, then the normal width and height. A window hidden in the tray counts as minimised.
void SaveWindowPlacement(frmMainText &w);
