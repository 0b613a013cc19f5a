#pragma once
// The main toolbar `tbrMain`: 24 positions, numbered from 1, of which 18 are
// buttons and 6 separators. Buttons are QActions named "tbrMain(n)"; clicks
// are routed by position so the command table stays in one place.

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <span>

class QAction;
class QIcon;
class QMenu;
class QObject;
class QToolBar;

namespace toolbar {

inline constexpr int kPositions = 24;

// Positions of the buttons; the others are separators.
enum Position : int {
    New = 1,
    Open = 2,
    Save = 3,
    Print = 4,
    PrintPreview = 5,
    Cut = 7,
    Copy = 8,
    Paste = 9,
    Delete = 10,
    FindReplace = 11,
    Undo = 12,
    InsertPicture = 14,
    DateTime = 15,
    Symbols = 16,
    SpellCheck = 18,
    Theme = 20,
    References = 22,
    Help = 24,
};

struct Slot {
    int position;
    const char *key;       // short stable name, "" for a separator
    const char *toolTip;   // exact text, "" for a separator
    const char *iconName;  // freedesktop icon name, "" for a separator
};

// All 24 positions in order.
std::span<const Slot> table();

// The themed icon, falling back to the bundled SVG when no theme has it.
QIcon icon(const char *iconName);

} // namespace toolbar

class ToolbarRegistry
{
public:
    // The action at position 1..24 (separators included); nullptr outside.
    QAction *at(int position) const;
    QAction *button(const QString &key) const;
    // 1..24 for an action of this toolbar, 0 otherwise.
    int positionOf(const QAction *action) const;

private:
    friend ToolbarRegistry buildToolbar(QToolBar *bar, QObject *owner);
    std::array<QAction *, toolbar::kPositions + 1> m_at{};
};

// Fills `bar` (flat, fixed at the top, no handle). Actions are children of
// `owner`, or of the bar when owner is null.
ToolbarRegistry buildToolbar(QToolBar *bar, QObject *owner = nullptr);

// What a button click does: the click sound first (the hook decides whether
// sound effects are on), then either the position's command, or, for a
// position that has a menu, that menu opened at the pointer followed by a
// repaint of the bar.
struct ToolbarRouting {
    std::function<void()> clickSound;
    std::function<void(int position)> command;
    QHash<int, QMenu *> popups;
};

void routeToolbarClicks(QToolBar *bar, const ToolbarRegistry &registry, ToolbarRouting routing);
