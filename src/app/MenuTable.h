#pragma once
// The main window's menu tree as data, and the builder that turns it into
// QMenus and QActions named by their control names ("xxxmnuNew",
// "mnuRecentFiles(3)"). Every command is reached through these names; the
// main window connects the ones it has and leaves the rest inert.

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace menu {

enum Flag : unsigned {
    Submenu = 1u << 0,    // opens a menu of its own
    Separator = 1u << 1,  // a line, no command
    Checkable = 1u << 2,  // its check mark is state (switches, exclusive choices)
    Checked = 1u << 3,    // starts with the check mark
    Hidden = 1u << 4,     // never shown (the element still exists and holds state)
    Disabled = 1u << 5,   // starts disabled
};

// One row of the tree. Rows come in display order; a row's parent is the name
// of a Submenu row listed before it, or empty for the menu bar itself.
struct Entry {
    const char *parent;    // "" for a top-level menu
    const char *name;      // control name; "" for an unnamed separator
    const char *caption;   // UTF-8, exactly as shown ("-" for separators)
    const char *shortcut;  // portable key text ("Ctrl+N"), "" when none
    unsigned flags;
};

// The whole tree: File, Edit, View, Theme, Insert, Format, Sound, Help, then
// the two menus that only ever pop up (mPopupSys, mnuHidden).
std::span<const Entry> table();

// The caption of mnuSplashScreen once the switch has been read or turned
// over: it says what the mark now means.
QString splashScreenCaption(bool enabled);

// The captions of mnuPlay (sound effects) and mnuPlay2 (music) once turned over.
QString soundEffectsCaption(bool on);
QString musicCaption(bool on);

// Caption as QAction text: a literal '&' must not turn into an access key.
QString actionText(const QString &caption);

} // namespace menu

class MenuRegistry
{
public:
    // The action of an item, or the menuAction() of a menu (for visibility
    // and enabling); nullptr for an unknown name.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;

    // One element of a menu array: arrayItem("mnuRecentFiles", 3).
    QAction *arrayItem(const QString &base, int index) const;
    // Exclusive arrays (word wrap, ruler unit, line spacing): the mark goes on
    // element `index` and off every other element of the array.
    void checkOnly(const QString &base, int index) const;

    // Every named element in table order.
    QStringList names() const { return m_order; }

private:
    friend MenuRegistry buildMenus(QMenuBar *bar, QObject *owner);
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QStringList m_order;
};

// Builds the tree into `bar`. Actions are children of `owner` (the main
// window) so they outlive any menu rebuilt later; the popup-only menus belong
// to the bar widget but are not among its entries, and their menu actions are
// hidden.
MenuRegistry buildMenus(QMenuBar *bar, QObject *owner);
