#pragma once
// Where the main window puts its bars and the document, as a plain function
// of the window size and the four bar flags. All lengths are twips.
//
// From the top: toolbar, format bar, ruler bar, document; the status bar is
// docked at the bottom. Each bar below the toolbar starts 10 twips above the
// end of the previous one (the bars' painted edges overlap), while the
// document starts after the full heights, so a 10-twip strip separates it
// from the ruler. The window's outer size never drops below 3000 twips.
//
// Sizes are those of the client area the bars are stacked in (below the menu
// bar); the window system's frame only enters the 3000-twip minimum, which is
// a rule about the whole window.

namespace layout {

inline constexpr int kMinimumWindowTwips = 3000;
inline constexpr int kBarOverlap = 10;
inline constexpr int kDocumentLeft = 360;
// A maximised window keeps a wider strip free right of the document.
inline constexpr int kMaximizedRightInset = 438;
inline constexpr int kLnColWidth = 4485;
inline constexpr int kLnColRightGap = 10;

// Design heights; the toolbar's real height is read at run time.
inline constexpr double kToolbarHeight = 510;
inline constexpr double kFormatBarHeight = 450;
inline constexpr double kRulerBarHeight = 475;
inline constexpr double kStatusBarHeight = 390;

enum class WindowState { Normal, Maximized, Minimized };

struct Input {
    int clientWidth = 0;
    int clientHeight = 0;
    // Outer size minus client size (title bar, borders, menu bar).
    int frameWidth = 0;
    int frameHeight = 0;
    WindowState state = WindowState::Normal;

    bool toolbarShown = true;
    bool formatBarShown = true;
    bool rulerShown = true;
    bool statusBarShown = true;

    double toolbarHeight = kToolbarHeight;
    double formatBarHeight = kFormatBarHeight;
    double rulerBarHeight = kRulerBarHeight;
    double statusBarHeight = kStatusBarHeight;

    // The document's current size: kept when the new one cannot be applied
    // (minimised window, or no room left).
    int documentWidth = 0;
    int documentHeight = 0;
};

struct Result {
    // Client size after the minimum; differs from the input when the window
    // has to grow.
    int clientWidth = 0;
    int clientHeight = 0;
    bool resized = false;

    int toolbarTop = 0;
    int formatBarTop = 0;   // meaningful when the format bar is shown
    int rulerBarTop = 0;    // meaningful when the ruler is shown
    int documentLeft = kDocumentLeft;
    int documentTop = 0;
    int documentWidth = 0;
    int documentHeight = 0;
    int statusBarTop = 0;
    int lnColLeft = 0;      // the line/column panel inside the status bar
};

Result compute(const Input &in);

// Smallest client size that keeps the whole window at 3000 twips.
int minimumClientWidth(int frameWidth);
int minimumClientHeight(int frameHeight);

} // namespace layout
