/*
 * Tests UserSettings on INI files under a temporary root. A program application name containing a
 * backslash maps to a file in a subfolder, while the placement name maps to a file in the root
 * itself. Tests check both the typed API and the raw keys, read back through QSettings. Switches
 * are stored as the words True and False under Settings, with the menu texts as keys, and
 * unreadable values fall back to defaults. Window placement is stored as nested groups holding
 * whole numbers. init deletes both files, so each test starts from defaults.
 */
#include "settings/UserSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using ModIniSettings::WindowState;

class TestUserSettings : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; only the two INI files are removed between them.
    QTemporaryDir m_root;

    // Each call builds a new object on the same root, so reading through a fresh store shows the
    // value reached the file rather than staying in memory.
    UserSettings store() const { return UserSettings(m_root.path(), "quillet"); }
    // The backslash in the program application name becomes a folder level below the root.
    QString switchesFile() const { return m_root.filePath("KESWINS-GREAT-QUILLETPRO-SOFT/quillet.ini"); }
    QString placementFile() const { return m_root.filePath("quillet.ini"); }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QFile::remove(switchesFile());
        QFile::remove(placementFile());
    }

    void addressMapping()
    {
        const UserSettings s = store();
        QCOMPARE(s.programAppName(), QString("KESWINS-GREAT-QUILLETPRO-SOFT\\quillet"));
        QCOMPARE(s.fileFor(s.programAppName()), switchesFile());
        QCOMPARE(s.fileFor(s.placementAppName()), placementFile());
        // A name with ".." parts or an empty name maps to no file at all.
        QCOMPARE(s.fileFor("a\\..\\b"), QString());
        QCOMPARE(s.fileFor(""), QString());
        // A default-built object still reports a non-empty executable name.
        QVERIFY(!UserSettings().executableName().isEmpty());
    }

    void firstStartDefaults()
    {
        // With no file, every switch is on except music, and the theme is empty.
        const UserSettings::Switches sw = store().readSwitches();
        QVERIFY(sw.splash);
        QVERIFY(sw.soundEffects);
        QVERIFY(!sw.music);
        QVERIFY(sw.tray);
        QVERIFY(sw.skin);
        QCOMPARE(store().theme(), QString());
    }

    void switchesRoundTrip_data()
    {
        // Bit 0 is splash, 1 sound effects, 2 music, 3 tray and 4 skin; 31 sets all five, and
        // 0b10101 (21) sets splash, music and skin.
        QTest::addColumn<int>("bits");
        QTest::newRow("all off") << 0;
        QTest::newRow("all on") << 31;
        QTest::newRow("alternate") << 0b10101;
        QTest::newRow("music only") << 0b00100;
    }

    void switchesRoundTrip()
    {
        QFETCH(int, bits);
        UserSettings::Switches sw;
        sw.splash = bits & 1;
        sw.soundEffects = bits & 2;
        sw.music = bits & 4;
        sw.tray = bits & 8;
        sw.skin = bits & 16;
        UserSettings s = store();
        QVERIFY(s.writeSwitches(sw));
        const UserSettings::Switches back = store().readSwitches();
        QCOMPARE(back.splash, sw.splash);
        QCOMPARE(back.soundEffects, sw.soundEffects);
        QCOMPARE(back.music, sw.music);
        QCOMPARE(back.tray, sw.tray);
        QCOMPARE(back.skin, sw.skin);
    }

    void storedWordsAndKeys()
    {
        UserSettings s = store();
        // Only music and splash are changed, so the others keep their defaults and are written as
        // True.
        UserSettings::Switches sw;
        sw.music = true;
        sw.splash = false;
        QVERIFY(s.writeSwitches(sw));
        // The keys are the exact menu texts, the values the words True and False.
        QSettings raw(switchesFile(), QSettings::IniFormat);
        QCOMPARE(raw.value("Settings/Use  Sound Effects... - (Click Here To Toggle!)").toString(), QString("True"));
        QCOMPARE(raw.value("Settings/Listen to Soothing Music While You Type... (Click To Toggle!)").toString(),
                 QString("True"));
        QCOMPARE(raw.value("Settings/SplashScreen").toString(), QString("False"));
        QCOMPARE(s.getSetting(s.programAppName(), "Settings", "TURN SKIN ON / OFF...", "?"), QString("True"));
        QCOMPARE(s.getSetting(s.programAppName(), "Settings", "Minimize To System Tray...", "?"), QString("True"));
    }

    void parseBool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // -1 unreadable
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false any case") << "fALSE" << 0;
        QTest::newRow("blanks") << " True " << 1;
        QTest::newRow("zero") << "0" << 0;
        // Blanks are trimmed and case is ignored; "0" reads as false and "-1" as true, while
        // "yes", "1abc" and "" are unreadable.
        QTest::newRow("minus one") << "-1" << 1;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("number with letters") << "1abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void parseBool()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto b = UserSettings::parseBool(text);
        QCOMPARE(b.has_value() ? int(*b) : -1, expected);
    }

    void unreadableSwitchKeepsDefault()
    {
        UserSettings s = store();
        // An unreadable value keeps that switch's default: music stays off and tray stays on.
        QVERIFY(s.saveSetting(s.programAppName(), "Settings", UserSettings::MusicKey, "maybe"));
        QVERIFY(s.saveSetting(s.programAppName(), "Settings", UserSettings::TrayKey, "banana"));
        const UserSettings::Switches sw = s.readSwitches();
        QVERIFY(!sw.music);
        QVERIFY(sw.tray);
    }

    void theme()
    {
        UserSettings s = store();
        // A backslash and a comma in the name both come back unchanged from a fresh store.
        QVERIFY(s.setTheme("Snow\\Snow.uis"));
        QCOMPARE(store().theme(), QString("Snow\\Snow.uis"));
        QVERIFY(s.setTheme("Odd, name.uis"));
        QCOMPARE(store().theme(), QString("Odd, name.uis"));
    }

    void windowPlacement()
    {
        // current is returned for anything not stored, so with no file the width is its 11415.
        const UserSettings::WindowPlacement current{11415, 6015, WindowState::Normal};
        QCOMPARE(store().readWindowPlacement(current).width, 11415.0);

        UserSettings s = store();
        // Both 9000.4 and 7000.5 lose their fraction, and Maximized is stored as 2.
        QVERIFY(s.writeWindowPlacement({9000.4, 7000.5, WindowState::Maximized}));
        const auto back = store().readWindowPlacement(current);
        QCOMPARE(back.width, 9000.0);
        QCOMPARE(back.height, 7000.0);
        QCOMPARE(back.state, WindowState::Maximized);

        // Placement lives under the executable name, sections nested as groups.
        QSettings raw(placementFile(), QSettings::IniFormat);
        QCOMPARE(raw.value("WindowInfo/WindowSizes/Width/frmMainText").toString(), QString("9000"));
        QCOMPARE(raw.value("WindowInfo/WindowSizes/Height/frmMainText").toString(), QString("7000"));
        QCOMPARE(raw.value("WindowInfo/WindowStates/frmMainText").toString(), QString("2"));
    }

    void badPlacementValues()
    {
        UserSettings s = store();
        // The "quillet" name reaches the placement file. State 7 is not accepted, so current's
        // Minimized is kept. "12000twips" still yields its leading 12000, and "1e999" is rejected,
        // so current's height 6015 is kept.
        QVERIFY(s.saveSetting("quillet", UserSettings::StateSection, "frmMainText", "7"));
        QVERIFY(s.saveSetting("quillet", UserSettings::WidthSection, "frmMainText", "12000twips"));
        QVERIFY(s.saveSetting("quillet", UserSettings::HeightSection, "frmMainText", "1e999"));
        const UserSettings::WindowPlacement current{11415, 6015, WindowState::Minimized};
        const auto p = s.readWindowPlacement(current);
        QCOMPARE(p.state, WindowState::Minimized);
        QCOMPARE(p.width, 12000.0);
        QCOMPARE(p.height, 6015.0);
    }

    void unwritableRoot()
    {
        // A root that is a file: nothing can be stored below it.
        const QString file = m_root.filePath("plainfile");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The root is a regular file, so writeSwitches fails and reads give the defaults.
        UserSettings s(file, "quillet");
        QVERIFY(!s.writeSwitches(UserSettings::Switches()));
        QVERIFY(s.readSwitches().splash);
    }
};

// Runs with a QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
