// The main toolbar: what sits at each of the 24 positions, and what a click
// on a button does.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/ToolbarTable.h"

// Each test builds its own Fixture, so no toolbar state or click routing carries over between
// tests.
class TestToolbar : public QObject
{
    Q_OBJECT

    struct Fixture {
        // The window is declared first and destroyed last, and it deletes the bar as its child.
        // reg is filled by buildToolbar only after the bar sits in the window's top area.
        QMainWindow window;
        QToolBar *bar = nullptr;
        ToolbarRegistry reg;
        Fixture()
        {
            bar = new QToolBar(&window);
            window.addToolBar(Qt::TopToolBarArea, bar);
            reg = buildToolbar(bar, &window);
        }
    };

private slots:
    // Positions are one-based, 1 to 24. An empty tool tip marks a separator, which also has no
    // icon name.
    void positions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("toolTip"); // empty: separator
        QTest::addColumn<QString>("iconName");
        const struct {
            int pos;
            const char *tip;
            const char *icon;
        } rows[] = {
            {1, "New Document...", "document-new"},
            {2, "Open Document...", "document-open"},
            {3, "Save Docuemnt...", "document-save"},
            {4, "Print Document...", "document-print"},
            {5, "Print Preview...", "document-print-preview"},
            {6, "", ""},
            {7, "Cut...", "edit-cut"},
            {8, "Copy...", "edit-copy"},
            {9, "Paste...", "edit-paste"},
            {10, "Delete...", "edit-delete"},
            {11, "Find / Replace...", "edit-find-replace"},
            {12, "Undo / Redo...", "edit-undo"},
            {13, "", ""},
            {14, "Insert Picture or Icons...", "insert-image"},
            {15, "Insert Date / Time...", "x-office-calendar"},
            {16, "Insert Symbols / Characters...", "accessories-character-map"},
            {17, "", ""},
            {18, "Run The Spell Checker! - Check Your Spelling...", "tools-check-spelling"},
            {19, "", ""},
            {20, "Change The Interface Theme...", "preferences-desktop-theme"},
            {21, "", ""},
            {22, "Cool Online References...", "accessories-dictionary"},
            {23, "", ""},
            {24, "Help and Information...", "help-browser"},
        };
        // Each row is named by its position number, so a failure points straight at the button.
        for (const auto &r : rows)
            QTest::addRow("%d", r.pos) << r.pos << QString::fromLatin1(r.tip) << QString::fromLatin1(r.icon);
    }

    void positions()
    {
        QFETCH(int, position);
        QFETCH(QString, toolTip);
        QFETCH(QString, iconName);
        Fixture f;
        // The bar holds exactly toolbar::kPositions actions, so position p is at index p - 1 of
        // actions().
        QCOMPARE(f.bar->actions().size(), toolbar::kPositions);
        QAction *a = f.reg.at(position);
        QVERIFY(a);
        // For one position, the registry, the bar's order, positionOf and the object name must all
        // agree: position 3 is index 2 and is named "tbrMain(3)".
        QCOMPARE(f.bar->actions().at(position - 1), a);
        QCOMPARE(f.reg.positionOf(a), position);
        QCOMPARE(a->objectName(), QStringLiteral("tbrMain(%1)").arg(position));
        const bool separator = toolTip.isEmpty();
        QCOMPARE(a->isSeparator(), separator);
        // Separators end the check here, because they have no tool tip, enabled state or picture
        // to test.
        if (separator) {
            QVERIFY(a->icon().isNull());
            return;
        }
        QCOMPARE(a->toolTip(), toolTip);
        QVERIFY(a->isEnabled());
        // With no icon theme installed the bundled drawing stands in.
        const QString fallback = QStringLiteral(":/icons/toolbar/%1.svg").arg(iconName);
        // The bundled resource for the icon name must exist and render at 24 px. The action's own
        // icon must render too, whether it comes from an installed theme or from that resource.
        QVERIFY2(QFile::exists(fallback), qPrintable(fallback));
        QVERIFY(!QIcon(fallback).pixmap(24, 24).isNull());
        QVERIFY(!a->icon().pixmap(24, 24).isNull());
    }

    void lookups()
    {
        Fixture f;
        // button() looks actions up by short name; "save" and "help" must give the same actions as
        // their positions.
        QCOMPARE(f.reg.button("save"), f.reg.at(toolbar::Save));
        QCOMPARE(f.reg.button("help"), f.reg.at(24));
        // Empty or unknown names, positions outside 1 to 24, and actions that are not on the bar
        // (including null) give null or 0 rather than a wrong button.
        QVERIFY(!f.reg.button(""));
        QVERIFY(!f.reg.button("nonsense"));
        QVERIFY(!f.reg.at(0));
        QVERIFY(!f.reg.at(25));
        QAction foreign;
        QCOMPARE(f.reg.positionOf(&foreign), 0);
        QCOMPARE(f.reg.positionOf(nullptr), 0);
        // Shown and hidden only through the View menu.
        QVERIFY(!f.bar->toggleViewAction()->isVisible());
        // The bar cannot be dragged away from the top area either.
        QVERIFY(!f.bar->isMovable());
    }

    // A sample of positions taken from different groups between separators.
    void clickPlaysSoundThenCommand_data()
    {
        QTest::addColumn<int>("position");
        for (int p : {1, 3, 7, 12, 15, 20})
            QTest::addRow("%d", p) << p;
    }

    void clickPlaysSoundThenCommand()
    {
        QFETCH(int, position);
        Fixture f;
        QStringList calls;
        // The hooks are a sound callback, a command callback that receives the position, and a map
        // from position to popup menu. With no popups here, each click should record the sound
        // first and then the position.
        routeToolbarClicks(f.bar, f.reg,
                           {[&] { calls << "sound"; }, [&](int p) { calls << QString::number(p); }, {}});
        // The window has to be shown and exposed before mouseClick, so that the button widget is
        // on screen to receive the click.
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QWidget *button = f.bar->widgetForAction(f.reg.at(position));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The order in the list proves that the sound comes before the command.
        QCOMPARE(calls, QStringList({"sound", QString::number(position)}));
    }

    void disabledButtonDoesNothing()
    {
        Fixture f;
        int calls = 0;
        routeToolbarClicks(f.bar, f.reg, {[&] { ++calls; }, [&](int) { ++calls; }, {}});
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The button is disabled after routing is set up; its click must then neither play the
        // sound nor run the command.
        f.reg.at(toolbar::Cut)->setEnabled(false);
        QTest::mouseClick(f.bar->widgetForAction(f.reg.at(toolbar::Cut)), Qt::LeftButton);
        QCOMPARE(calls, 0);
    }

    // References and Help are the positions given a popup menu in this test.
    void popupButtonOpensItsMenu_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("references") << int(toolbar::References);
        QTest::newRow("help") << int(toolbar::Help);
    }

    void popupButtonOpensItsMenu()
    {
        QFETCH(int, position);
        Fixture f;
        QMenu menu;
        menu.addAction("entry");
        int sounds = 0;
        QList<int> commands;
        routeToolbarClicks(f.bar, f.reg,
                           {[&] { ++sounds; }, [&](int p) { commands << p; }, {{position, &menu}}});
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QWidget *opened = nullptr;
        // A popup menu runs its own event loop inside mouseClick. The zero-time timer therefore
        // fires while the menu is open, records the active popup and closes the menu, so that
        // mouseClick can return.
        QTimer::singleShot(0, &menu, [&] {
            opened = QApplication::activePopupWidget();
            menu.close();
        });
        QTest::mouseClick(f.bar->widgetForAction(f.reg.at(position)), Qt::LeftButton);
        QCOMPARE(opened, &menu);
        // A popup button plays the sound once but never reaches the command callback.
        QCOMPARE(sounds, 1);
        QVERIFY(commands.isEmpty());
    }

    // With every hook empty, triggering a plain button and a popup button must not crash; the test
    // passes simply by returning.
    void routingWithoutHooksIsSafe()
    {
        Fixture f;
        routeToolbarClicks(f.bar, f.reg, {});
        f.reg.at(toolbar::New)->trigger();
        f.reg.at(toolbar::Help)->trigger();
    }
};

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
