/*
 * Keeps the main window's menu tree as one constant row table and turns it into Qt objects.
 * buildMenus reads the rows in table order, making a QMenu for each Submenu row and a QAction for
 * every other row, and hangs each under the menu its parent name points to. The MenuRegistry it
 * returns maps control names to actions (a menu's menuAction() for menus) and Submenu names to
 * QMenus, and keeps the named rows in table order. The lookups (action, menu, arrayItem,
 * checkOnly) only read these maps, so they return nullptr or do nothing until buildMenus has
 * filled them.
 */
#include "app/MenuTable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace menu {

namespace {

// Short aliases keep each row on one line. On sets Checkable as well as Checked because QAction
// keeps a check mark only on a checkable action, so Checked alone would leave the item unticked.
constexpr unsigned Sub = Submenu;
constexpr unsigned Sep = Separator;
constexpr unsigned Mark = Checkable;
constexpr unsigned On = Checkable | Checked;

// The Edit captions carry the edit control's own keys as plain text after a
// run of blanks; those keys are not menu shortcuts, so the column stays empty.
constexpr Entry kTable[] = {
    // File
    {"", "xxxmnuFile", "File", "", Sub},
    {"xxxmnuFile", "xxxmnuNew", "New", "Ctrl+N", 0},
    {"xxxmnuFile", "xxxmnuOpen", "Open...", "Ctrl+O", 0},
    {"xxxmnuFile", "xxxmnuSave", "Save", "Ctrl+S", 0},
    {"xxxmnuFile", "xxxmnuSaveAs", "Save As...", "", 0},
    {"xxxmnuFile", "", "-", "", Sep},
    {"xxxmnuFile", "xxxmnuPageSetup", "Page Setup...", "", 0},
    {"xxxmnuFile", "xxxmnuPrinterSetup", "Printer Setup...", "", 0},
    {"xxxmnuFile", "xxxmnuPrintPreview", "Print Preview", "", 0},
    {"xxxmnuFile", "xxxmnuPrint", "Print", "Ctrl+P", 0},
    {"xxxmnuFile", "", "-", "", Sep},
    {"xxxmnuFile", "xxmnuRFiles", "Recent Files", "", Sub},
    // Element 0 is a placeholder nobody sees; 1 says the list is empty until
    // the list is read; 2..8 wait hidden for entries.
    {"xxmnuRFiles", "mnuRecentFiles(0)", " Do Not Show", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(1)", " (Empty)", "", Disabled},
    {"xxmnuRFiles", "mnuRecentFiles(2)", "RecentFiles2", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(3)", "RecentFiles3", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(4)", "RecentFiles4", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(5)", "RecentFiles5", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(6)", "RecentFiles6", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(7)", "RecentFiles7", "", Hidden},
    {"xxmnuRFiles", "mnuRecentFiles(8)", "RecentFiles8", "", Hidden},
    {"xxxmnuFile", "", "-", "", Sep},
    {"xxxmnuFile", "xxxmnuSend", "Send...", "", 0},
    {"xxxmnuFile", "", "-", "", Sep},
    {"xxxmnuFile", "xxxmnuExit", "Exit", "", 0},

    // Edit
    {"", "xxxmnuEdit", "Edit", "", Sub},
    {"xxxmnuEdit", "xxxmnuUndo", "Undo                      Ctrl+Z", "", 0},
    {"xxxmnuEdit", "", "-", "", Sep},
    {"xxxmnuEdit", "xxxmnuCut", "Cut to clipboard     Ctrl+X", "", 0},
    {"xxxmnuEdit", "xxxmnuCopy", "Copy                      Ctrl+C", "", 0},
    {"xxxmnuEdit", "xxxmnuPaste", "Paste                     Ctrl+V", "", 0},
    {"xxxmnuEdit", "xxxmnuDelete", "Delete                    Del", "", 0},
    {"xxxmnuEdit", "", "-", "", Sep},
    {"xxxmnuEdit", "xxxmnuFind", "Find...                    Ctrl F", "", 0},
    {"xxxmnuEdit", "xxxmnuReplace", "Replace...              Ctrl+H", "", 0},
    {"xxxmnuEdit", "xxxmnuGoto", "Go To....                Ctrl+G", "", 0},
    {"xxxmnuEdit", "", "-", "", Sep},
    {"xxxmnuEdit", "xxxmnuSelectAll", "Select All                Ctrl+A", "", 0},

    // View
    {"", "xxxmnuView", "View", "", Sub},
    {"xxxmnuView", "xxxmnuTool", "Tool Bar", "", On},
    {"xxxmnuView", "xxxmnuFormatBar", "Format Bar", "", On},
    {"xxxmnuView", "xxxmnuStatus", "Status Bar", "", On},
    {"xxxmnuView", "xxxmnuRuler", "Ruler", "", On},
    {"xxxmnuView", "", "-", "", Sep},
    {"xxxmnuView", "xxxmnuSpellCheck", "Spell Check", "F7", 0},
    {"xxxmnuView", "mnuSpellAsYouType", "Check Spelling As You Type", "", On},
    {"xxxmnuView", "mnuSpellLanguage", "Spelling Language", "", Sub},
    {"xxxmnuView", "mnuRefer", "References", "", Sub},
    {"mnuRefer", "mnuReferences(0)", "Dictionary (Merriam-Webster)", "", 0},
    {"mnuRefer", "mnuReferences(1)", "Thesaurus  (Roget's)", "", 0},
    {"mnuRefer", "mnuReferences(2)", "Encyclopedia (Wikipedia)", "", 0},
    {"mnuRefer", "mnuReferences(3)", "Internet Search (Google)", "", 0},
    {"xxxmnuView", "xxxmnuWordCount", "Document Statistics", "Ctrl+D", 0},
    {"xxxmnuView", "xxxmnuTextProperties", "File Properties", "", 0},
    {"xxxmnuView", "", "-", "", Sep},
    {"xxxmnuView", "xxxmnuRulerStyle", "Ruler Measurement", "", Sub},
    {"xxxmnuRulerStyle", "xxxmnuRulerOption(0)", "Inches", "", On},
    {"xxxmnuRulerStyle", "xxxmnuRulerOption(1)", "Centimeters", "", Mark},
    {"xxxmnuView", "mnuCalc", "Calculator", "Ctrl+K", 0},
    {"xxxmnuView", "xxxmnuViewClipboard", "Clipboard", "", 0},
    {"xxxmnuView", "", "-", "", Sep},
    {"xxxmnuView", "mnuSplashScreen", "Show The Splash Screen At Startup...", "", On},
    // Holds the tray switch; the user never sees it.
    {"xxxmnuView", "mnuSysTray", "Minimize To System Tray...", "", On | Hidden},

    // Theme
    {"", "mSkin", "Theme", "", Sub},
    {"mSkin", "mnuSkin", "Choose A Different Interface Theme...", "", 0},
    {"mSkin", "", "-", "", Sep},
    {"mSkin", "mnuMYSKIN", "TURN SKIN ON / OFF...", "", Mark},

    // Insert
    {"", "xxxmnuInsert", "Insert", "", Sub},
    {"xxxmnuInsert", "xxxmnuInsertPic", "Insert Picture...", "F3", 0},
    {"xxxmnuInsert", "xxxmnuInsDocument", "Insert Document...", "", 0},
    {"xxxmnuInsert", "", "-", "", Sep},
    {"xxxmnuInsert", "xxxmnuTable", "Table...", "", 0},
    {"xxxmnuInsert", "", "-", "", Sep},
    {"xxxmnuInsert", "xxxmnuCharMap", "Symbols/Character...", "", 0},
    {"xxxmnuInsert", "xxxmnuTimeDate", "Date and Time...", "F5", 0},

    // Format
    {"", "xxxmnuFormat", "Format", "", Sub},
    {"xxxmnuFormat", "xxxmnuFont", "Font...", "F2", 0},
    {"xxxmnuFormat", "xxxmnuSetAttrib", "Attributes", "", Sub},
    {"xxxmnuSetAttrib", "xxxmnuBackColor", "Background Color...", "", 0},
    {"xxxmnuSetAttrib", "", "-", "", Sep},
    {"xxxmnuSetAttrib", "mnuAttributes(0)", "Text Color...", "", 0},
    {"xxxmnuSetAttrib", "mnuAttributes(1)", "-", "", Sep},
    {"xxxmnuSetAttrib", "mnuAttributes(2)", "Bold", "Ctrl+B", 0},
    {"xxxmnuSetAttrib", "mnuAttributes(3)", "Italic", "Ctrl+I", 0},
    {"xxxmnuSetAttrib", "mnuAttributes(4)", "Underline", "Ctrl+U", 0},
    {"xxxmnuSetAttrib", "mnuAttributes(5)", "Strikethru", "Ctrl+Q", 0},
    {"xxxmnuSetAttrib", "mnuAttributes(6)", "-", "", Sep},
    {"xxxmnuSetAttrib", "xxxmnuSuperScript", "SuperScript", "Shift+F7", 0},
    {"xxxmnuSetAttrib", "xxxmnuSubScript", "SubScript", "Shift+F8", 0},
    {"xxxmnuFormat", "mnuChangeCase", "Change Case", "", Sub},
    {"mnuChangeCase", "mnuCaseChange(0)", "Sentence case", "", 0},
    {"mnuChangeCase", "mnuCaseChange(1)", "lower case", "", 0},
    {"mnuChangeCase", "mnuCaseChange(2)", "UPPER CASE", "", 0},
    {"mnuChangeCase", "mnuCaseChange(3)", "Capitalize Each Word", "", 0},
    {"mnuChangeCase", "mnuCaseChange(4)", "tOGGLE cASE", "", 0},
    {"xxxmnuFormat", "", "-", "", Sep},
    {"xxxmnuFormat", "xxxmnuBullet", "Bullet Style", "", Sub},
    {"xxxmnuBullet", "mnuBulletStyle(0)", "None", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(1)", "Normal", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(2)", "Numbered", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(3)", "alpha lower case", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(4)", "Alpha Upper Case", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(5)", "roman lower case", "", 0},
    {"xxxmnuBullet", "mnuBulletStyle(6)", "Roman Upper Case", "", 0},
    {"xxxmnuFormat", "xxxmnuHighlight", "Highlight", "", 0},
    {"xxxmnuFormat", "", "-", "", Sep},
    {"xxxmnuFormat", "xxxmnuParagraph", "Paragraph...", "", 0},
    {"xxxmnuFormat", "xxxmnuTabs", "Tabs...", "Ctrl+T", 0},
    {"xxxmnuFormat", "xxxmnuClearFormat", "Clear Formatting", "", 0},
    {"xxxmnuFormat", "", "-", "", Sep},
    {"xxxmnuFormat", "xxxmnuWordwrap(0)", "Wrap to Window", "", Mark},
    {"xxxmnuFormat", "xxxmnuWordwrap(1)", "Wrap to Ruler", "", On},
    {"xxxmnuFormat", "xxxmnuWordwrap(2)", "No Word Wrap", "", Mark},

    // Sound
    {"", "mnuSound", "Sound", "", Sub},
    {"mnuSound", "mnuPlay", "Use Sound Effects... - (Click Here To Toggle!)", "", On},
    {"mnuSound", "", "-", "", Sep},
    {"mnuSound", "mnuPlay2", "Listen to Soothing Music While You Type... (Click To Toggle!)", "", Mark},

    // Help
    {"", "xxxmnuHelpFiles", "Help", "", Sub},
    {"xxxmnuHelpFiles", "xxxmnuHelp(0)", "\u00AE Quillet's User Manual... (Opens Inside \u00AE Quillet!)", "F1", 0},
    {"xxxmnuHelpFiles", "xxxmnuHelp(1)", "-", "", Sep},
    {"xxxmnuHelpFiles", "xxxmnuHelp(2)", "\u00AE Quillet's Spell Check Help", "", 0},
    {"xxxmnuHelpFiles", "", "-", "", Sep},
    {"xxxmnuHelpFiles", "xxxmnuPDFmanual", "\u00AE Quillet's User Maual... (PDF Document!)", "", 0},
    {"xxxmnuHelpFiles", "", "-", "", Sep},
    {"xxxmnuHelpFiles", "xxxmnuHelpWeb(4)", "\u00AE Quillet's Official Web Site...", "", 0},
    {"xxxmnuHelpFiles", "", "-", "", Sep},
    {"xxxmnuHelpFiles", "xxxmnuHelpDonate(0)", "\u2122 Donate $20.00 (USD) To This Software!", "", 0},
    {"xxxmnuHelpFiles", "", "-", "", Sep},
    {"xxxmnuHelpFiles", "xxxmnuHelpAbout(0)", "\u00A9 About This Awesome Software ?", "Shift+F1", 0},

    // Pop-up only: never in the bar.
    {"", "mPopupSys", "Popup", "", Sub | Hidden},
    {"mPopupSys", "mnuRestore", "Restore Quillet...", "", 0},
    {"mPopupSys", "", "-", "", Sep},
    {"mPopupSys", "mnuAbout", "About This Cool Word Processor ?", "", 0},
    {"", "mnuHidden", "Hidden", "", Sub | Hidden},
    {"mnuHidden", "mnuSpacing(0)", "Normal Space   (Single Space)", "", On},
    {"mnuHidden", "mnuSpacing(1)", "One and a half (1.5 line spacing)", "", Mark},
    {"mnuHidden", "mnuSpacing(2)", "Double Space   (2 line spacing)", "", Mark},
};

} // namespace

// The span views the static array, so it stays valid for the whole program and yields rows in
// display order, which buildMenus needs to meet each parent before its children.
std::span<const Entry> table()
{
    return kTable;
}

QString splashScreenCaption(bool enabled)
{
    return enabled ? QStringLiteral("Splash Screen Is Enabled... - (Click Here To Disable The Splash Screen)")
                   : QStringLiteral("Splash Screen Is Disabled... - (Click Here to Enable)...");
}

// Each caption helper picks one of two fixed texts; the text for the current state also names the
// click that turns it over.
QString soundEffectsCaption(bool on)
{
    return on ? QStringLiteral("Using Sound Effects! - (Click Here To Disable Sound Effects!)")
              : QStringLiteral("Not Using Sound Effects! - (Click Here to Enable Sound Effects)...");
}

QString musicCaption(bool on)
{
    return on ? QStringLiteral("Listen to Soothing Music While You Type... (Click To Toggle!))")
              : QStringLiteral("Not Listening To Soothing Music - (Click Here to Enable Music!)...");
}

// Qt takes a single '&' in action or menu text as an access-key marker and hides it; doubling it
// shows it literally. Example: "Save & Exit" becomes "Save && Exit" and displays as "Save & Exit".
QString actionText(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

} // namespace menu

// Menus are found here too, through their menuAction(). A name never inserted (unnamed separators,
// rows skipped for a missing parent) gets the nullptr default.
QAction *MenuRegistry::action(const QString &name) const
{
    return m_actions.value(name, nullptr);
}

QMenu *MenuRegistry::menu(const QString &name) const
{
    return m_menus.value(name, nullptr);
}

// Example: ("mnuRecentFiles", 3) looks up "mnuRecentFiles(3)". There is no range check; an index
// with no row, such as 9 there, returns nullptr.
QAction *MenuRegistry::arrayItem(const QString &base, int index) const
{
    return action(QStringLiteral("%1(%2)").arg(base).arg(index));
}

// Scans every registered action instead of counting up from 0, so arrays with gaps or mixed rows
// work. Example: ("xxxmnuWordwrap", 2) unticks elements 0 and 1 and ticks 2. An index with no
// element leaves the whole array unticked.
void MenuRegistry::checkOnly(const QString &base, int index) const
{
    // The '(' in the prefix stops a base from matching a longer name that merely begins with the
    // same letters.
    const QString prefix = base + QLatin1Char('(');
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Non-checkable elements such as mnuAttributes(0) and the separator mnuAttributes(1) are
        // skipped and keep their state.
        if (!it.key().startsWith(prefix) || !it.value()->isCheckable())
            continue;
        // Hash order is arbitrary, so elements are set in no fixed order; each gets true only when
        // its full name is the requested one.
        it.value()->setChecked(it.key() == QStringLiteral("%1(%2)").arg(base).arg(index));
    }
}

// A row's parent is looked up only among menus already built, so a child listed before its Submenu
// row, or under a skipped one, is dropped together with its own children.
MenuRegistry buildMenus(QMenuBar *bar, QObject *owner)
{
    MenuRegistry reg;
    for (const menu::Entry &e : menu::table()) {
        const QString name = QString::fromUtf8(e.name);
        const QString parentName = QString::fromUtf8(e.parent);
        // Only m_menus is searched, so a parent name must belong to a Submenu row.
        QMenu *parentMenu = parentName.isEmpty() ? nullptr : reg.m_menus.value(parentName);
        if (!parentName.isEmpty() && !parentMenu)
            continue; // a row whose parent is missing cannot be placed

        QAction *act = nullptr;
        if (e.flags & menu::Submenu) {
            // With no parent menu and a null bar the QMenu is created without any parent.
            QWidget *host = parentMenu ? static_cast<QWidget *>(parentMenu) : bar;
            auto *m = new QMenu(menu::actionText(QString::fromUtf8(e.caption)), host);
            m->setObjectName(name);
            act = m->menuAction();
            // A hidden top-level menu only ever pops up: out of the bar, it is
            // also out of the bar's accessible tree.
            if (parentMenu)
                parentMenu->addMenu(m);
            else if (bar && !(e.flags & menu::Hidden))
                bar->addMenu(m);
            // Registered at once so that the following rows, which name this menu as parent, can
            // find it.
            reg.m_menus.insert(name, m);
        } else {
            // With an owner, plain actions belong to it rather than to the menu showing them, so
            // rebuilding a menu does not delete them.
            QObject *actionParent = owner ? owner : static_cast<QObject *>(parentMenu);
            act = new QAction(actionParent);
            if (e.flags & menu::Separator) {
                act->setSeparator(true);
            } else {
                act->setText(menu::actionText(QString::fromUtf8(e.caption)));
                // An empty shortcut leaves the action keyless; the Edit rows rely on this, their
                // keys being only caption text.
                if (*e.shortcut)
                    act->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut), QKeySequence::PortableText));
                // A row marked On starts both checkable and ticked, e.g. "Wrap to Ruler".
                act->setCheckable(e.flags & menu::Checkable);
                act->setChecked(e.flags & menu::Checked);
            }
            if (parentMenu)
                parentMenu->addAction(act);
        }
        // For a submenu this names its menuAction as well as the QMenu; unnamed separators get an
        // empty name.
        act->setObjectName(name);
        // Hidden items still exist, stay registered and keep their check state, which is how
        // mnuSysTray and the spare recent-file slots hold values; for a hidden top-level menu it
        // hides a menuAction the bar never received.
        if (e.flags & menu::Hidden)
            act->setVisible(false);
        if (e.flags & menu::Disabled)
            act->setEnabled(false);
        // Unnamed separators stay out of the maps; named ones like mnuAttributes(1) are
        // registered. A repeated name would replace the earlier pointer in both hashes while
        // m_order lists it twice.
        if (!name.isEmpty()) {
            reg.m_actions.insert(name, act);
            reg.m_order.append(name);
        }
    }
    // The registry holds raw pointers only; the objects are kept alive by their Qt parents (owner,
    // a menu or the bar), not by the registry.
    return reg;
}
