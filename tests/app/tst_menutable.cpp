// The menu tree as the user meets it: every item's place, caption, real
// shortcut and initial marks, checked against one independent table.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "app/MenuTable.h"

namespace {

// marks: 'v' starts ticked, 'h' hidden, 'd' disabled, 's' separator, 'm' sub-menu.
struct Row {
    // Empty means the menu bar itself; "(pop-up)" means a menu that is a direct child of the bar
    // but has no entry on it; any other value is the registry name of the menu holding the row.
    const char *parent;
    // The action's object name: empty for most separators, but separators inside an indexed run
    // carry their index name, e.g. mnuAttributes(1).
    const char *name;
    // Expected visible text once every "&&" is read as one "&". In the Edit rows the key names are
    // part of the text itself and are not shortcuts.
    const char *caption;
    // Shortcut in QKeySequence::PortableText form, e.g. "Ctrl+N" or "Shift+F7"; empty means the
    // action has no shortcut at all.
    const char *shortcut;
    // Letters combine, so "vh" is ticked but hidden and "mh" is a hidden sub-menu; no letter means
    // a plain, visible, enabled, unticked item.
    const char *marks;
};

// A row's position is its count among earlier rows with the same parent, so order matters. For
// example, the Save row is the third under xxxmnuFile and expects position 2. Separators count as
// positions too. Every entry must be listed, because noExtraEntries compares the number of rows
// per parent with the real menus.
const Row kExpected[] = {
    {"", "xxxmnuFile", "File", "", "m"},
    {"xxxmnuFile", "xxxmnuNew", "New", "Ctrl+N", ""},
    {"xxxmnuFile", "xxxmnuOpen", "Open...", "Ctrl+O", ""},
    {"xxxmnuFile", "xxxmnuSave", "Save", "Ctrl+S", ""},
    {"xxxmnuFile", "xxxmnuSaveAs", "Save As...", "", ""},
    {"xxxmnuFile", "", "", "", "s"},
    {"xxxmnuFile", "xxxmnuPageSetup", "Page Setup...", "", ""},
    {"xxxmnuFile", "xxxmnuPrinterSetup", "Printer Setup...", "", ""},
    {"xxxmnuFile", "xxxmnuPrintPreview", "Print Preview", "", ""},
    {"xxxmnuFile", "xxxmnuPrint", "Print", "Ctrl+P", ""},
    {"xxxmnuFile", "", "", "", "s"},
    {"xxxmnuFile", "xxmnuRFiles", "Recent Files", "", "m"},
    {"xxmnuRFiles", "mnuRecentFiles(0)", " Do Not Show", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(1)", " (Empty)", "", "d"},
    {"xxmnuRFiles", "mnuRecentFiles(2)", "RecentFiles2", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(3)", "RecentFiles3", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(4)", "RecentFiles4", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(5)", "RecentFiles5", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(6)", "RecentFiles6", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(7)", "RecentFiles7", "", "h"},
    {"xxmnuRFiles", "mnuRecentFiles(8)", "RecentFiles8", "", "h"},
    {"xxxmnuFile", "", "", "", "s"},
    {"xxxmnuFile", "xxxmnuSend", "Send...", "", ""},
    {"xxxmnuFile", "", "", "", "s"},
    {"xxxmnuFile", "xxxmnuExit", "Exit", "", ""},

    {"", "xxxmnuEdit", "Edit", "", "m"},
    {"xxxmnuEdit", "xxxmnuUndo", "Undo                      Ctrl+Z", "", ""},
    {"xxxmnuEdit", "", "", "", "s"},
    {"xxxmnuEdit", "xxxmnuCut", "Cut to clipboard     Ctrl+X", "", ""},
    {"xxxmnuEdit", "xxxmnuCopy", "Copy                      Ctrl+C", "", ""},
    {"xxxmnuEdit", "xxxmnuPaste", "Paste                     Ctrl+V", "", ""},
    {"xxxmnuEdit", "xxxmnuDelete", "Delete                    Del", "", ""},
    {"xxxmnuEdit", "", "", "", "s"},
    {"xxxmnuEdit", "xxxmnuFind", "Find...                    Ctrl F", "", ""},
    {"xxxmnuEdit", "xxxmnuReplace", "Replace...              Ctrl+H", "", ""},
    {"xxxmnuEdit", "xxxmnuGoto", "Go To....                Ctrl+G", "", ""},
    {"xxxmnuEdit", "", "", "", "s"},
    {"xxxmnuEdit", "xxxmnuSelectAll", "Select All                Ctrl+A", "", ""},

    {"", "xxxmnuView", "View", "", "m"},
    {"xxxmnuView", "xxxmnuTool", "Tool Bar", "", "v"},
    {"xxxmnuView", "xxxmnuFormatBar", "Format Bar", "", "v"},
    {"xxxmnuView", "xxxmnuStatus", "Status Bar", "", "v"},
    {"xxxmnuView", "xxxmnuRuler", "Ruler", "", "v"},
    {"xxxmnuView", "", "", "", "s"},
    {"xxxmnuView", "xxxmnuSpellCheck", "Spell Check", "F7", ""},
    {"xxxmnuView", "mnuSpellAsYouType", "Check Spelling As You Type", "", "v"},
    {"xxxmnuView", "mnuSpellLanguage", "Spelling Language", "", "m"},
    {"xxxmnuView", "mnuRefer", "References", "", "m"},
    {"mnuRefer", "mnuReferences(0)", "Dictionary (Merriam-Webster)", "", ""},
    {"mnuRefer", "mnuReferences(1)", "Thesaurus  (Roget's)", "", ""},
    {"mnuRefer", "mnuReferences(2)", "Encyclopedia (Wikipedia)", "", ""},
    {"mnuRefer", "mnuReferences(3)", "Internet Search (Google)", "", ""},
    {"xxxmnuView", "xxxmnuWordCount", "Document Statistics", "Ctrl+D", ""},
    {"xxxmnuView", "xxxmnuTextProperties", "File Properties", "", ""},
    {"xxxmnuView", "", "", "", "s"},
    {"xxxmnuView", "xxxmnuRulerStyle", "Ruler Measurement", "", "m"},
    {"xxxmnuRulerStyle", "xxxmnuRulerOption(0)", "Inches", "", "v"},
    {"xxxmnuRulerStyle", "xxxmnuRulerOption(1)", "Centimeters", "", ""},
    {"xxxmnuView", "mnuCalc", "Calculator", "Ctrl+K", ""},
    {"xxxmnuView", "xxxmnuViewClipboard", "Clipboard", "", ""},
    {"xxxmnuView", "", "", "", "s"},
    {"xxxmnuView", "mnuSplashScreen", "Show The Splash Screen At Startup...", "", "v"},
    {"xxxmnuView", "mnuSysTray", "Minimize To System Tray...", "", "vh"},

    {"", "mSkin", "Theme", "", "m"},
    {"mSkin", "mnuSkin", "Choose A Different Interface Theme...", "", ""},
    {"mSkin", "", "", "", "s"},
    {"mSkin", "mnuMYSKIN", "TURN SKIN ON / OFF...", "", ""},

    {"", "xxxmnuInsert", "Insert", "", "m"},
    {"xxxmnuInsert", "xxxmnuInsertPic", "Insert Picture...", "F3", ""},
    {"xxxmnuInsert", "xxxmnuInsDocument", "Insert Document...", "", ""},
    {"xxxmnuInsert", "", "", "", "s"},
    {"xxxmnuInsert", "xxxmnuTable", "Table...", "", ""},
    {"xxxmnuInsert", "", "", "", "s"},
    {"xxxmnuInsert", "xxxmnuCharMap", "Symbols/Character...", "", ""},
    {"xxxmnuInsert", "xxxmnuTimeDate", "Date and Time...", "F5", ""},

    {"", "xxxmnuFormat", "Format", "", "m"},
    {"xxxmnuFormat", "xxxmnuFont", "Font...", "F2", ""},
    {"xxxmnuFormat", "xxxmnuSetAttrib", "Attributes", "", "m"},
    {"xxxmnuSetAttrib", "xxxmnuBackColor", "Background Color...", "", ""},
    {"xxxmnuSetAttrib", "", "", "", "s"},
    {"xxxmnuSetAttrib", "mnuAttributes(0)", "Text Color...", "", ""},
    {"xxxmnuSetAttrib", "mnuAttributes(1)", "", "", "s"},
    {"xxxmnuSetAttrib", "mnuAttributes(2)", "Bold", "Ctrl+B", ""},
    {"xxxmnuSetAttrib", "mnuAttributes(3)", "Italic", "Ctrl+I", ""},
    {"xxxmnuSetAttrib", "mnuAttributes(4)", "Underline", "Ctrl+U", ""},
    {"xxxmnuSetAttrib", "mnuAttributes(5)", "Strikethru", "Ctrl+Q", ""},
    {"xxxmnuSetAttrib", "mnuAttributes(6)", "", "", "s"},
    {"xxxmnuSetAttrib", "xxxmnuSuperScript", "SuperScript", "Shift+F7", ""},
    {"xxxmnuSetAttrib", "xxxmnuSubScript", "SubScript", "Shift+F8", ""},
    {"xxxmnuFormat", "mnuChangeCase", "Change Case", "", "m"},
    {"mnuChangeCase", "mnuCaseChange(0)", "Sentence case", "", ""},
    {"mnuChangeCase", "mnuCaseChange(1)", "lower case", "", ""},
    {"mnuChangeCase", "mnuCaseChange(2)", "UPPER CASE", "", ""},
    {"mnuChangeCase", "mnuCaseChange(3)", "Capitalize Each Word", "", ""},
    {"mnuChangeCase", "mnuCaseChange(4)", "tOGGLE cASE", "", ""},
    {"xxxmnuFormat", "", "", "", "s"},
    {"xxxmnuFormat", "xxxmnuBullet", "Bullet Style", "", "m"},
    {"xxxmnuBullet", "mnuBulletStyle(0)", "None", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(1)", "Normal", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(2)", "Numbered", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(3)", "alpha lower case", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(4)", "Alpha Upper Case", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(5)", "roman lower case", "", ""},
    {"xxxmnuBullet", "mnuBulletStyle(6)", "Roman Upper Case", "", ""},
    {"xxxmnuFormat", "xxxmnuHighlight", "Highlight", "", ""},
    {"xxxmnuFormat", "", "", "", "s"},
    {"xxxmnuFormat", "xxxmnuParagraph", "Paragraph...", "", ""},
    {"xxxmnuFormat", "xxxmnuTabs", "Tabs...", "Ctrl+T", ""},
    {"xxxmnuFormat", "xxxmnuClearFormat", "Clear Formatting", "", ""},
    {"xxxmnuFormat", "", "", "", "s"},
    {"xxxmnuFormat", "xxxmnuWordwrap(0)", "Wrap to Window", "", ""},
    {"xxxmnuFormat", "xxxmnuWordwrap(1)", "Wrap to Ruler", "", "v"},
    {"xxxmnuFormat", "xxxmnuWordwrap(2)", "No Word Wrap", "", ""},

    {"", "mnuSound", "Sound", "", "m"},
    {"mnuSound", "mnuPlay", "Use Sound Effects... - (Click Here To Toggle!)", "", "v"},
    {"mnuSound", "", "", "", "s"},
    {"mnuSound", "mnuPlay2", "Listen to Soothing Music While You Type... (Click To Toggle!)", "", ""},

    {"", "xxxmnuHelpFiles", "Help", "", "m"},
    {"xxxmnuHelpFiles", "xxxmnuHelp(0)", "® Quillet's User Manual... (Opens Inside ® Quillet!)", "F1", ""},
    {"xxxmnuHelpFiles", "xxxmnuHelp(1)", "", "", "s"},
    {"xxxmnuHelpFiles", "xxxmnuHelp(2)", "® Quillet's Spell Check Help", "", ""},
    {"xxxmnuHelpFiles", "", "", "", "s"},
    {"xxxmnuHelpFiles", "xxxmnuPDFmanual", "® Quillet's User Maual... (PDF Document!)", "", ""},
    {"xxxmnuHelpFiles", "", "", "", "s"},
    {"xxxmnuHelpFiles", "xxxmnuHelpWeb(4)", "® Quillet's Official Web Site...", "", ""},
    {"xxxmnuHelpFiles", "", "", "", "s"},
    {"xxxmnuHelpFiles", "xxxmnuHelpDonate(0)", "™ Donate $20.00 (USD) To This Software!", "", ""},
    {"xxxmnuHelpFiles", "", "", "", "s"},
    {"xxxmnuHelpFiles", "xxxmnuHelpAbout(0)", "© About This Awesome Software ?", "Shift+F1", ""},

    // Pop-up only: owned by the bar, never among its entries.
    {"(pop-up)", "mPopupSys", "Popup", "", "mh"},
    {"mPopupSys", "mnuRestore", "Restore Quillet...", "", ""},
    {"mPopupSys", "", "", "", "s"},
    {"mPopupSys", "mnuAbout", "About This Cool Word Processor ?", "", ""},

    {"(pop-up)", "mnuHidden", "Hidden", "", "mh"},
    {"mnuHidden", "mnuSpacing(0)", "Normal Space   (Single Space)", "", "v"},
    {"mnuHidden", "mnuSpacing(1)", "One and a half (1.5 line spacing)", "", ""},
    {"mnuHidden", "mnuSpacing(2)", "Double Space   (2 line spacing)", "", ""},
};

} // namespace

// One window and registry are built once and only read by the table checks. Tests that show, tick
// or hide items build their own registry, so the shared one keeps its initial marks for everyItem.
class TestMenuTable : public QObject
{
    Q_OBJECT

    QMainWindow *m_window = nullptr;
    // Filled in initTestCase and used by every test that reads the shared window, so it is valid
    // only after that slot has run.
    MenuRegistry m_reg;

    // The menu (or the bar) that holds a row, and the row's position in it.
    QList<QAction *> siblings(const QString &parent) const
    {
        QMenuBar *bar = m_window->menuBar();
        // A pop-up menu has no entry on the bar, so it is found as a direct child QMenu whose
        // menuAction is not among the bar's actions. The "(pop-up)" positions follow the order
        // findChildren returns, which must match mPopupSys before mnuHidden in the table.
        if (parent == QLatin1String("(pop-up)")) {
            QList<QAction *> popups;
            for (QMenu *m : bar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
                if (!bar->actions().contains(m->menuAction())) popups.append(m->menuAction());
            return popups;
        }
        // The parent must be empty or name a menu the registry knows, because the result of
        // m_reg.menu is used without a check.
        return parent.isEmpty() ? bar->actions() : m_reg.menu(parent)->actions();
    }

private slots:
    void initTestCase()
    {
        m_window = new QMainWindow;
        // All expected rows are checked against this one built tree; cleanupTestCase deletes the
        // window and, through Qt ownership, its bar and menus.
        m_reg = buildMenus(m_window->menuBar(), m_window);
    }
    void cleanupTestCase() { delete m_window; }

    // Produces one data row per table row, tagged with parent, position and name so a failure
    // points at the exact item.
    void everyItem_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("marks");
        QHash<QString, int> nextPosition;
        for (const Row &r : kExpected) {
            const QString parent = QString::fromUtf8(r.parent);
            // operator[] inserts 0 for a parent not seen yet, so its first row gets position 0 and
            // the stored counter moves on to 1.
            const int pos = nextPosition[parent]++;
            // Parent plus position is unique, so tags stay distinct even for the many separators
            // that have an empty name.
            const QString tag = QStringLiteral("%1 #%2 %3").arg(parent.isEmpty() ? "bar" : parent).arg(pos).arg(r.name);
            QTest::newRow(tag.toUtf8().constData())
                << parent << pos << QString::fromUtf8(r.name) << QString::fromUtf8(r.caption)
                << QString::fromLatin1(r.shortcut) << QString::fromLatin1(r.marks);
        }
    }

    void everyItem()
    {
        QFETCH(QString, parent);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, marks);

        const QList<QAction *> list = siblings(parent);
        // Checked before at() so that a menu that is too short fails with a message instead of an
        // out-of-range access.
        QVERIFY2(position < list.size(), "menu has too few entries");
        QAction *a = list.at(position);
        QCOMPARE(a->objectName(), name);
        // Unnamed separators are skipped because the registry holds no empty name, as
        // registryLookups checks.
        if (!name.isEmpty())
            QCOMPARE(m_reg.action(name), a);

        QCOMPARE(a->isSeparator(), marks.contains('s'));
        QCOMPARE(a->menu() != nullptr, marks.contains('m'));
        // A sub-menu row must resolve both ways: the registry's menu for the name is the very
        // QMenu hanging under the action.
        if (marks.contains('m'))
            QCOMPARE(m_reg.menu(name), a->menu());
        // Separators carry no text, so caption and mnemonic checks apply only to real items.
        if (!marks.contains('s')) {
            // No stray access keys: the text shows the caption as is.
            QString shown = a->text();
            // Turns the stored text into what is drawn: a text "A&&B" is shown as "A&B" and must
            // equal the caption exactly.
            shown.replace(QLatin1String("&&"), QLatin1String("&"));
            QCOMPARE(shown, caption);
            // After removing every "&&", any '&' left would mark an access key, so none may
            // remain.
            QVERIFY(!a->text().remove(QLatin1String("&&")).contains('&'));
        }
        // PortableText spells keys the same on every platform, so the result can be compared with
        // the table strings; no shortcut yields an empty string.
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
        // isChecked is false for actions that are not checkable, so plain items pass without a 'v'
        // mark.
        QCOMPARE(a->isChecked(), marks.contains('v'));
        QCOMPARE(a->isVisible(), !marks.contains('h'));
        if (a->isVisible()) // Qt reports hidden actions as disabled
            QCOMPARE(a->isEnabled(), !marks.contains('d'));
    }

    // everyItem proves that each expected position exists and matches; this test catches extra
    // entries after them by comparing the rows counted per parent, including the two pop-ups, with
    // the actual list sizes.
    void noExtraEntries()
    {
        QHash<QString, int> counts;
        for (const Row &r : kExpected)
            ++counts[QString::fromUtf8(r.parent)];
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QCOMPARE(siblings(it.key()).size(), it.value());
    }

    void registryLookups()
    {
        // arrayItem(base, i) reaches the row named base(i), e.g. "mnuRecentFiles" with 3 gives the
        // item whose caption is RecentFiles3; one past the last index, mnuCaseChange 5, gives
        // null.
        QCOMPARE(m_reg.arrayItem("mnuRecentFiles", 3)->text(), QString("RecentFiles3"));
        QCOMPARE(m_reg.arrayItem("mnuCaseChange", 4)->text(), QString("tOGGLE cASE"));
        QVERIFY(m_reg.arrayItem("mnuCaseChange", 5) == nullptr);
        QVERIFY(m_reg.action("noSuchItem") == nullptr);
        QVERIFY(m_reg.menu("xxxmnuNew") == nullptr); // an item, not a menu
        // Hiding a top-level menu goes through the registry's action.
        QCOMPARE(m_reg.action("xxxmnuEdit"), m_reg.menu("xxxmnuEdit")->menuAction());
        // Indexed names are registered as written in the table, while unnamed separators add no
        // empty entry.
        QVERIFY(m_reg.names().contains("mnuRecentFiles(8)"));
        QVERIFY(!m_reg.names().contains(QString()));
        // A hidden element shown later is usable at once; the empty-list
        // entry stays disabled until the list has an entry.
        QWidget host;
        // A separate registry on a local host keeps the shared one unchanged; the host owns the
        // new bar and frees it when the test ends.
        MenuRegistry reg = buildMenus(new QMenuBar(&host), &host);
        reg.arrayItem("mnuRecentFiles", 2)->setVisible(true);
        // Item 2 starts hidden but not disabled, so showing it is enough to make it usable; item 1
        // starts disabled and stays so.
        QVERIFY(reg.arrayItem("mnuRecentFiles", 2)->isEnabled());
        QVERIFY(!reg.arrayItem("mnuRecentFiles", 1)->isEnabled());
    }

    // Neither expected string is the initial caption the table lists for mnuSplashScreen, so these
    // are checked here rather than in the table.
    void splashCaptions()
    {
        QCOMPARE(menu::splashScreenCaption(true),
                 QString("Splash Screen Is Enabled... - (Click Here To Disable The Splash Screen)"));
        QCOMPARE(menu::splashScreenCaption(false), QString("Splash Screen Is Disabled... - (Click Here to Enable)..."));
    }

    // In each row the chosen index is not the one ticked at start: wrap starts at 1 and picks 2,
    // ruler unit and spacing start at 0 and pick 1. Each row therefore proves the old mark is
    // cleared as well as the new one set.
    void checkOnlyMovesTheMark_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chosen");
        QTest::newRow("wrap") << "xxxmnuWordwrap" << 3 << 2;
        QTest::newRow("ruler unit") << "xxxmnuRulerOption" << 2 << 1;
        QTest::newRow("spacing") << "mnuSpacing" << 3 << 1;
    }

    void checkOnlyMovesTheMark()
    {
        QFETCH(QString, base);
        QFETCH(int, count);
        QFETCH(int, chosen);
        QWidget host;
        // Built on its own host so that moving marks never reaches the shared registry read by
        // everyItem.
        MenuRegistry reg = buildMenus(new QMenuBar(&host), &host);
        reg.checkOnly(base, chosen);
        // Goes over every item of the run, so exactly one tick must remain, and it must be at
        // chosen.
        for (int i = 0; i < count; ++i)
            QCOMPARE(reg.arrayItem(base, i)->isChecked(), i == chosen);
        // A prefix of another array's name is left alone.
        QVERIFY(reg.action("xxxmnuTool")->isChecked());
    }

    // Real shortcuts reach their item from anywhere in the window; the keys
    // written into the Edit captions belong to the document, not the menu.
    void shortcutsReachTheirItem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        // Expected is the number of triggered signals. F7 alone must not reach SuperScript, which
        // owns Shift+F7. F5 must fire exactly once; a second action holding F5 would make the key
        // ambiguous, and then neither action would trigger.
        QTest::newRow("Ctrl+N") << "xxxmnuNew" << int(Qt::Key_N) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Shift+F7") << "xxxmnuSuperScript" << int(Qt::Key_F7) << int(Qt::ShiftModifier) << 1;
        QTest::newRow("F7 is not Shift+F7") << "xxxmnuSuperScript" << int(Qt::Key_F7) << 0 << 0;
        QTest::newRow("F5 once") << "xxxmnuTimeDate" << int(Qt::Key_F5) << 0 << 1;
        // Undo shows "Ctrl+Z" in its caption but has no shortcut, so the key press must not
        // trigger it.
        QTest::newRow("Ctrl+Z in caption only") << "xxxmnuUndo" << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0;
    }

    void shortcutsReachTheirItem()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        // A separate, shown and active window is needed because the shortcuts fire only when their
        // window has focus.
        QMainWindow w;
        MenuRegistry reg = buildMenus(w.menuBar(), &w);
        auto *central = new QWidget(&w);
        // StrongFocus lets the central widget take focus, so the key press starts inside the
        // window and is not a menu click.
        central->setFocusPolicy(Qt::StrongFocus);
        w.setCentralWidget(central);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        central->setFocus();
        QSignalSpy spy(reg.action(name), &QAction::triggered);
        // Key and modifiers are stored as int in the data table and are cast back to Qt's types
        // here.
        QTest::keyClick(central, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.count(), expected);
    }
};

QTEST_MAIN(TestMenuTable)
#include "tst_menutable.moc"
