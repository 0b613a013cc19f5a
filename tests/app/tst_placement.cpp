// The main window's size and state between runs, and the check that keeps a
// stored rectangle on a screen that exists.

#include "app/WindowPlacement.h"
#include "app/frmMainText.h"
#include "platform/IniFile.h"

#include "../common/TestWindow.h"

#include <QScreen>
#include <QtTest>

// init gives each test function a fresh TestWindow, whose path() names the files that make() reads
// and writes, so settings saved by one test never reach the next.
class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestWindow>(); }
    void cleanup() { m_env.reset(); }
    void keepOnScreen_data();
    void keepOnScreen();
    void restartsInTheStateItClosedIn_data();
    void restartsInTheStateItClosedIn();
    void fiveRestartsKeepTheSize();
    void farAwayLeftLandsOnScreen();
    void normalBoundsInTwips();

private:
    std::unique_ptr<TestWindow> m_env;
};

void TestPlacement::keepOnScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("normal");
    QTest::addColumn<QRect>("expected");
    // Usable area of the primary screen; left is a second monitor placed entirely at negative x.
    const QRect primary(0, 0, 1920, 1040);
    const QRect left(-1280, 0, 1280, 984);
    // The rectangle expected when a window is recentred: x = (1920 - 800) / 2 = 560, and y = (1040
    // - 600) / 2.4 = 183, which puts it above true centre.
    const QRect centred800(560, int((1040 - 600) / 2.4), 800, 600);
    QTest::newRow("on screen") << QList<QRect>{primary} << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    // At x 1700 there are still 220 px of the window on screen, so it keeps its place. At x 1870,
    // only 50 px remain, and it is recentred.
    QTest::newRow("partly off, band visible") << QList<QRect>{primary} << QRect(1700, 500, 800, 600)
                                              << QRect(1700, 500, 800, 600);
    QTest::newRow("band showing 50 px") << QList<QRect>{primary} << QRect(1870, 100, 800, 600) << centred800;
    QTest::newRow("title above the screen") << QList<QRect>{primary} << QRect(100, -100, 800, 600) << centred800;
    QTest::newRow("beyond every screen") << QList<QRect>{primary, left} << QRect(5000, 5000, 800, 600) << centred800;
    QTest::newRow("on a screen now gone") << QList<QRect>{primary} << QRect(-1000, 100, 800, 600) << centred800;
    QTest::newRow("monitor left of the primary") << QList<QRect>{primary, left} << QRect(-1000, 100, 800, 600)
                                                 << QRect(-1000, 100, 800, 600);
    // Too big in both directions: the window is cut down to the screen and placed at its corner.
    QTest::newRow("larger than the screen") << QList<QRect>{primary} << QRect(0, 0, 3000, 2000) << primary;
    // The 3000 px width shrinks to 1920 at x 0; the height of 900 fits, but y moves from 300 to
    // 1040 - 900 = 140 so that the bottom stays on screen.
    QTest::newRow("larger, further right") << QList<QRect>{primary} << QRect(400, 300, 3000, 900)
                                           << QRect(0, 140, 1920, 900);
    // Grown to the 320x200 minimum and then centred: x = (1920 - 320) / 2 = 800, y = (1040 - 200)
    // / 2.4 = 350.
    QTest::newRow("zero size") << QList<QRect>{primary} << QRect(100, 100, 0, 0)
                               << QRect(800, int((1040 - 200) / 2.4), 320, 200);
    // Grown to the minimum but kept at its own place, since it stays on screen.
    QTest::newRow("smaller than the least") << QList<QRect>{primary} << QRect(100, 100, 100, 50)
                                            << QRect(100, 100, 320, 200);
}

void TestPlacement::keepOnScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, normal);
    QFETCH(QRect, expected);
    QCOMPARE(placement::keepOnScreen(normal, placement::kSmallestWindow, screens, 0), expected);
}

void TestPlacement::restartsInTheStateItClosedIn_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << int(Qt::WindowNoState);
    QTest::newRow("maximised") << int(Qt::WindowMaximized);
    QTest::newRow("minimised") << int(Qt::WindowMinimized);
}

void TestPlacement::restartsInTheStateItClosedIn()
{
    QFETCH(int, state);
    {
        auto w = m_env->make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->resize(640, 420);
        QTRY_COMPARE(w->size(), QSize(640, 420));
        w->setWindowState(Qt::WindowState(state));
        QTRY_COMPARE(int(w->windowState()), state);
        QVERIFY(w->close());
    }
    // The stored sizes are 15 times the pixels, e.g. 640 gives 9600; the state codes are 0 normal,
    // 1 minimised and 2 maximised.
    const UserSettings user(m_env->path(QStringLiteral("user")));
    const UserSettings::WindowPlacement stored = user.readWindowPlacement({});
    QCOMPARE(stored.width, 640 * 15.0);
    QCOMPARE(stored.height, 420 * 15.0);
    QCOMPARE(int(stored.state), state == Qt::WindowMinimized ? 1 : state == Qt::WindowMaximized ? 2 : 0);

    auto w = m_env->make();
    // The saved state is applied before the first show, and the normal size is restored even for a
    // maximised window.
    QCOMPARE(int(w->windowState()), state); // before the first show
    QCOMPARE(w->normalGeometry().size(), QSize(640, 420));
    w->show();
    // A minimised window may never be exposed, so only that state is allowed to fail the wait.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()) || state == Qt::WindowMinimized);
    if (state == Qt::WindowMaximized) {
        // Leaving the maximised state must bring back the saved normal size of 640x420.
        w->showNormal();
        QTRY_COMPARE(w->size(), QSize(640, 420));
    }
}

// Each run saves on close and restores on the next make, so every later size must equal the first,
// with no drift added per round.
void TestPlacement::fiveRestartsKeepTheSize()
{
    QSize first;
    for (int i = 0; i < 5; ++i) {
        auto w = m_env->make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (i == 0) first = w->size();
        QCOMPARE(w->size(), first);
        QVERIFY(w->close());
    }
}

void TestPlacement::farAwayLeftLandsOnScreen()
{
    IniFile ini(m_env->path(QStringLiteral("Configuration/Configuration.ini")));
    // A left edge far beyond any screen is written straight into the file, so the constructor must
    // move the window into the primary screen's usable area.
    QVERIFY(ini.write(QStringLiteral("Options"), QStringLiteral("LeftForm"), QStringLiteral("200000")));
    auto w = m_env->make();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(w->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
}

// Bounds are 15 times the pixel values: x 30 gives 450, y 40 gives 600, width 500 gives 7500 and
// height 300 gives 4500. Maximising must leave the reported normal width unchanged.
void TestPlacement::normalBoundsInTwips()
{
    auto w = m_env->make();
    w->setGeometry(30, 40, 500, 300);
    const QMap<QString, QString> b = NormalBounds(*w);
    QCOMPARE(b.value(QStringLiteral("Left")), QStringLiteral("450"));
    QCOMPARE(b.value(QStringLiteral("Top")), QStringLiteral("600"));
    QCOMPARE(b.value(QStringLiteral("Width")), QStringLiteral("7500"));
    QCOMPARE(b.value(QStringLiteral("Height")), QStringLiteral("4500"));
    w->setWindowState(Qt::WindowMaximized);
    QCOMPARE(NormalBounds(*w).value(QStringLiteral("Width")), QStringLiteral("7500"));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
