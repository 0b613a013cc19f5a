/*
 * Keeps the main window's size and state between runs. Restore reads the stored width, height and
 * state through the window's user settings and converts twips to pixels. It then fits the result
 * to the screens' available areas with keepOnScreen and applies the geometry before the state.
 * Save turns the normal rectangle into twips and writes back the state, width and height. Only
 * those three values pass through the user store here; the top-left corner stays wherever the
 * window already is.
 */
#include "app/WindowPlacement.h"

#include "app/frmMainText.h"
#include "rtf/RtfModel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace placement {

namespace {
constexpr int kBandHeight = 30;
constexpr int kBandOverlap = 100;

// Returns the pixel width where the top kBandHeight rows of the rectangle meet the screen, or 0
// when they do not meet. For example, x -700 and width 800 on a screen starting at x 0 give 100.
int bandOverlap(const QRect &normal, const QRect &screen)
{
    const QRect band(normal.x(), normal.y(), normal.width(), kBandHeight);
    const QRect common = band.intersected(screen);
    return common.isEmpty() ? 0 : common.width();
}
} // namespace

QRect centred(const QSize &size, const QRect &screen)
{
    // The vertical gap is split 1 : 1.4 rather than evenly. For example, size 800x600 on screen
    // (0,0,1920,1040) gives x = 560 and y = int(440/2.4) = 183.
    return QRect(QPoint(screen.x() + (screen.width() - size.width()) / 2,
                        screen.y() + int((screen.height() - size.height()) / 2.4)),
                 size);
}

QRect keepOnScreen(const QRect &normal, const QSize &minimum, const QList<QRect> &available, int primary)
{
    if (available.isEmpty()) return normal;
    int best = -1;
    int bestOverlap = 0;
    for (int i = 0; i < available.size(); ++i) {
        const int overlap = bandOverlap(normal, available[i]);
        // A band overlap below kBandOverlap never counts. Strictly greater keeps the first screen
        // found on a tie.
        if (overlap >= kBandOverlap && overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    const bool lost = best < 0;
    // A primary index outside the list is clamped into range rather than used as is.
    const QRect screen = available[lost ? std::clamp(primary, 0, int(available.size()) - 1) : best];

    // The minimum wins over a screen smaller than it.
    const QSize size(std::max(minimum.width(), std::min(normal.width(), screen.width())),
                     std::max(minimum.height(), std::min(normal.height(), screen.height())));
    if (lost) return centred(size, screen);
    // Nothing had to shrink, so the rectangle that already sits on a screen comes back untouched.
    if (size == normal.size()) return normal;
    QRect r(normal.topLeft(), size);
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    // Left and top are applied after right and bottom. When the minimum still makes the rectangle
    // larger than the screen, this leaves the top-left corner on the screen.
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
    return r;
}

} // namespace placement

namespace {

QRect normalRect(const QWidget &w)
{
    const QRect g = w.normalGeometry();
    return g.isValid() ? g : w.geometry();
}

ModIniSettings::WindowState stateOf(const QWidget &w)
{
    // The tray hides a window minimised, so a hidden one reads as minimised here too.
    if (w.isMinimized()) return ModIniSettings::WindowState::Minimized;
    if (w.isMaximized()) return ModIniSettings::WindowState::Maximized;
    return ModIniSettings::WindowState::Normal;
}

} // namespace

QMap<QString, QString> NormalBounds(const QWidget &w)
{
    const QRect g = normalRect(w);
    return {{QStringLiteral("Left"), QString::number(rtf::pxToTwips(g.x()))},
            {QStringLiteral("Top"), QString::number(rtf::pxToTwips(g.y()))},
            {QStringLiteral("Width"), QString::number(rtf::pxToTwips(g.width()))},
            {QStringLiteral("Height"), QString::number(rtf::pxToTwips(g.height()))}};
}

void RestoreWindowPlacement(frmMainText &w)
{
    // The size of the client area, as the configuration file keeps it: the frame
    // never adds to it from one start to the next.
    const QRect normal = normalRect(w);
    // The current size and state are passed to readWindowPlacement as the starting values.
    UserSettings::WindowPlacement current;
    current.width = rtf::pxToTwips(normal.width());
    current.height = rtf::pxToTwips(normal.height());
    current.state = stateOf(w);
    const UserSettings::WindowPlacement stored = w.userSettings().readWindowPlacement(current);

    // Stored twips are converted and clamped to 0..1e6 pixels before the int casts below. Anything
    // under the minimum is raised later by keepOnScreen.
    const double widthPx = std::clamp(rtf::twipsToPx(stored.width), 0.0, 1e6);
    const double heightPx = std::clamp(rtf::twipsToPx(stored.height), 0.0, 1e6);
    // Only the size comes from the store; the top-left corner stays where the window already is.
    QRect wanted(normal.topLeft(), QSize(int(widthPx), int(heightPx)));

    QList<QRect> screens;
    int primary = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        // Records the primary screen's index in the list so keepOnScreen centres a lost window
        // there. It stays 0 if no screen matches.
        if (s == QGuiApplication::primaryScreen()) primary = int(screens.size());
        screens << s->availableGeometry();
    }
    // The floor, per dimension, is the larger of the window's own minimum and kSmallestWindow.
    wanted = placement::keepOnScreen(wanted, w.minimumSize().expandedTo(placement::kSmallestWindow), screens, primary);
    w.setGeometry(wanted);

    // The geometry is set before the state, so the rectangle above is the one the window holds
    // when the state is applied.
    switch (stored.state) {
    case ModIniSettings::WindowState::Maximized: w.setWindowState(Qt::WindowMaximized); break;
    case ModIniSettings::WindowState::Minimized: w.setWindowState(Qt::WindowMinimized); break;
    default: w.setWindowState(Qt::WindowNoState); break;
    }
}

void SaveWindowPlacement(frmMainText &w)
{
    // Width and height come back from NormalBounds as twip text and are parsed again. Left and Top
    // are not stored.
    const QMap<QString, QString> bounds = NormalBounds(w);
    UserSettings::WindowPlacement p;
    p.state = stateOf(w);
    p.width = bounds.value(QStringLiteral("Width")).toDouble();
    p.height = bounds.value(QStringLiteral("Height")).toDouble();
    w.userSettings().writeWindowPlacement(p);
}
