// The tray icon: when it is there, what its clicks do, the tray menu, and that a
// window hidden in the tray survives other windows closing.

#include "app/TrayIcon.h"
#include "app/frmMainText.h"
#include "platform/RichTextBox.h"

#include "../common/TestWindow.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QtTest>

namespace {
// Writes one setting to the user store before a window reads it. A failing QVERIFY here only
// returns from this helper, so the failure is recorded but the calling test goes on.
void storeSetting(TestWindow &env, const QString &key, const QString &value)
{
    UserSettings user(env.path(QStringLiteral("user")));
    QVERIFY(user.saveSetting(user.programAppName(), UserSettings::SettingsSection, key, value));
}
} // namespace

// Each test gets a fresh TestWindow from init, and cleanup drops it again.
class TestTray : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_env.reset(); }
    void iconAtStartWithTooltipAndMenu();
    void activation_data();
    void activation();
    void restoreShowsAHiddenWindowMinimised();
    void noTrayNoIconSwitchKept();
    void switchStoredFalse();
    void closingAnotherWindowWhileHidden();

private:
    std::unique_ptr<frmMainText> start();
    std::unique_ptr<TestWindow> m_env;
};

// Every test starts with a tray available and the splash screen stored as off; a test can still
// change trayAvailable or store other settings before calling start().
void TestTray::init()
{
    m_env = std::make_unique<TestWindow>();
    m_env->trayAvailable = true;
    storeSetting(*m_env, UserSettings::SplashKey, QStringLiteral("False"));
}

// Builds the main window on the prepared environment and runs Initialize with an empty string
// before any test looks for a tray icon.
std::unique_ptr<frmMainText> TestTray::start()
{
    auto w = std::make_unique<frmMainText>(m_env->environment());
    w->Initialize(QString());
    return w;
}

// The icon exists straight after start, shares the window's icon (same cache key), uses the
// "mPopupSys" menu as its context menu, and the application is kept from quitting on the last
// window closing. After close, the icon is gone.
void TestTray::iconAtStartWithTooltipAndMenu()
{
    auto w = start();
    QSystemTrayIcon *icon = trayIconOf(*w);
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Keswin's Word-Processor!"));
    QCOMPARE(icon->icon().cacheKey(), w->windowIcon().cacheKey());
    QCOMPARE(icon->contextMenu(), w->menus().menu(QStringLiteral("mPopupSys")));
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(w->close());
    QVERIFY(!trayIconOf(*w));
}

// Columns: the state the window starts in, the activation reason, and the expected visibility and
// window state afterwards.
void TestTray::activation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("state");
    const int trigger = QSystemTrayIcon::Trigger;
    // A left click (Trigger) on a shown window, normal or maximised, hides it to the tray and
    // leaves its state minimised.
    QTest::newRow("normal, left click") << "normal" << trigger << false << int(Qt::WindowMinimized);
    QTest::newRow("maximised, left click") << "maximised" << trigger << false << int(Qt::WindowMinimized);
    // A left click on a hidden or minimised window shows it again in the normal state.
    QTest::newRow("hidden, left click") << "hidden" << trigger << true << int(Qt::WindowNoState);
    QTest::newRow("minimised, left click") << "minimised" << trigger << true << int(Qt::WindowNoState);
    // Right, double and middle clicks change nothing: a normal window stays shown and normal, and
    // a hidden one stays hidden and minimised.
    for (auto [name, r] : {std::pair{"right click", int(QSystemTrayIcon::Context)},
                           std::pair{"double click", int(QSystemTrayIcon::DoubleClick)},
                           std::pair{"middle click", int(QSystemTrayIcon::MiddleClick)}}) {
        QTest::newRow(qPrintable(QStringLiteral("normal, ") + QLatin1String(name))) << "normal" << r << true
                                                                                 << int(Qt::WindowNoState);
        QTest::newRow(qPrintable(QStringLiteral("hidden, ") + QLatin1String(name))) << "hidden" << r << false
                                                                                 << int(Qt::WindowMinimized);
    }
}

void TestTray::activation()
{
    QFETCH(QString, from);
    QFETCH(int, reason);
    QFETCH(bool, visible);
    QFETCH(int, state);
    auto w = start();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSystemTrayIcon *icon = trayIconOf(*w);
    QVERIFY(icon);
    // The "hidden" state is reached by a first Trigger, so that row's own activation is the second
    // one.
    if (from == QLatin1String("maximised")) w->setWindowState(Qt::WindowMaximized);
    if (from == QLatin1String("minimised")) w->setWindowState(Qt::WindowMinimized);
    if (from == QLatin1String("hidden")) emit icon->activated(QSystemTrayIcon::Trigger);
    // The signal is emitted directly, so no real tray click or platform tray is needed.
    emit icon->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(int(w->windowState()), state);
    // A window that was maximised and hidden comes back from the next Trigger in the normal state
    // rather than maximised.
    if (from == QLatin1String("maximised")) {
        emit icon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMaximized()); // comes back normal
    }
}

// Restoring from the tray menu shows the hidden window but leaves it minimised.
void TestTray::restoreShowsAHiddenWindowMinimised()
{
    auto w = start();
    emit trayIconOf(*w)->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!w->isVisible());
    w->action(QStringLiteral("mnuRestore"))->trigger();
    QVERIFY(w->isVisible());
    QVERIFY(w->isMinimized());
    // A hidden window counts as minimised when the close stores the state.
    emit trayIconOf(*w)->activated(QSystemTrayIcon::Trigger); // back to normal
    // The first Trigger takes the minimised window back to normal, and this one hides it again, so
    // the close below happens while the window is hidden.
    emit trayIconOf(*w)->activated(QSystemTrayIcon::Trigger); // hidden again
    QVERIFY(!w->isVisible());
    QVERIFY(w->close());
    // The placement written on close records Minimized for the hidden window.
    QCOMPARE(UserSettings(m_env->path(QStringLiteral("user"))).readWindowPlacement({}).state,
             ModIniSettings::WindowState::Minimized);
}

// Without a tray, no icon is made and no message is shown about it, and after close the stored
// tray switch still reads "True".
void TestTray::noTrayNoIconSwitchKept()
{
    m_env->trayAvailable = false;
    auto w = start();
    QVERIFY(!trayIconOf(*w));
    QVERIFY(m_env->dialogs.asked.isEmpty());
    QVERIFY(w->close());
    UserSettings user(m_env->path(QStringLiteral("user")));
    QCOMPARE(user.getSetting(user.programAppName(), UserSettings::SettingsSection, UserSettings::TrayKey, {}),
             QStringLiteral("True"));
}

// With the switch stored as "False", the tray menu item starts unchecked, no icon appears either
// before or after close, and the stored value stays "False".
void TestTray::switchStoredFalse()
{
    storeSetting(*m_env, UserSettings::TrayKey, QStringLiteral("False"));
    auto w = start();
    QVERIFY(!w->action(QStringLiteral("mnuSysTray"))->isChecked());
    QVERIFY(!trayIconOf(*w));
    QVERIFY(w->close());
    QVERIFY(!trayIconOf(*w));
    UserSettings user(m_env->path(QStringLiteral("user")));
    QCOMPARE(user.getSetting(user.programAppName(), UserSettings::SettingsSection, UserSettings::TrayKey, {}),
             QStringLiteral("False"));
}

// The window holds unsaved text and is hidden in the tray while an unrelated dialog opens and
// closes.
void TestTray::closingAnotherWindowWhileHidden()
{
    auto w = start();
    w->Text1->setText(QStringLiteral("Work that is not saved yet"));
    emit trayIconOf(*w)->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!w->isVisible());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    {
        QDialog other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.close();
    }
    // Lets any queued quit or close events run before checking that none of them had an effect.
    QCoreApplication::processEvents();
    // Quillet keeps running: nothing asked, the window and its document as they were.
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(m_env->dialogs.asked.isEmpty());
    QCOMPARE(w->Text1->toPlainText(), QStringLiteral("Work that is not saved yet"));
    // DataChanged still reports unsaved work, so nothing reset the document while the window was
    // hidden.
    QVERIFY(w->Text1->DataChanged());
    QVERIFY(trayIconOf(*w));
    emit trayIconOf(*w)->activated(QSystemTrayIcon::Trigger);
    QVERIFY(w->isVisible());
    // The close raises a question about the unsaved text; the queued No answers it, and close then
    // succeeds.
    m_env->dialogs.answers << MsgAnswer::No;
    QVERIFY(w->close());
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
