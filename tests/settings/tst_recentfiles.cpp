/*
 * Runs the recent-files list against a real INI file in a temporary folder. Each test seeds
 * RecentFile keys with putList and loads them through LoadRecentFiles. It then calls AddRecentFile
 * and compares the in-memory slots (entries) with what the file holds (fileList). Menu items are
 * checked for caption, visibility and enabled state, because the loaded list also drives item 0
 * and the eight entries below it. The expected rows set the rules: a new path is stored
 * lower-cased, a path already listed moves to the top in the case it was given, and adding to a
 * full list of eight drops the oldest. init deletes Configuration.ini, so no test sees another's
 * file.
 */
#include "platform/IniFile.h"
#include "settings/RecentFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentFiles : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; init only removes the INI file inside it, not the folder.
    QTemporaryDir m_dir;
    // Set in init; each IniFile in a test opens this same path, so writes by one object are seen
    // by the next.
    QString m_path;

    // Writes RecentFile1..n with the given entries (an empty one is left out).
    void putList(const QStringList &entries)
    {
        IniFile ini(m_path);
        for (int i = 0; i < entries.size(); ++i) {
            // An empty entry leaves its key out, giving a gap in the numbering that
            // gapInKeysDuplicatesAnEntry depends on.
            if (!entries[i].isEmpty())
                QVERIFY(ini.write(RecentFiles::Section, RecentFiles::keyName(i + 1), entries[i]));
        }
    }
    // Reads from memory, not the file, and stops at the first empty slot, so an entry after a gap
    // is not listed.
    static QStringList entries(const RecentFiles &rf)
    {
        QStringList out;
        for (int n = 1; n <= RecentFiles::Count && !rf.slot(n).isEmpty(); ++n)
            out << rf.slot(n);
        return out;
    }
    // Reads the file directly; "Not Used" is the default for an absent key and marks the end, so
    // the result stops at the first missing key.
    QStringList fileList() const
    {
        IniFile ini(m_path);
        QStringList out;
        for (int n = 1; n <= RecentFiles::Count; ++n) {
            const QString v = ini.read(RecentFiles::Section, RecentFiles::keyName(n), "Not Used");
            if (v == "Not Used")
                break;
            out << v;
        }
        return out;
    }
    // numbered(1, 3) gives /docs/f1.rtf, /docs/f2.rtf and /docs/f3.rtf, all lower case already, so
    // loading and pushing leave them unchanged.
    static QStringList numbered(int first, int last)
    {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << QString("/docs/f%1.rtf").arg(i);
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("Configuration.ini");
        // The folder outlives each test, so a file left by the previous test is removed here.
        QFile::remove(m_path);
    }

    void freshInstallation()
    {
        RecentFiles rf;
        rf.LoadRecentFiles(IniFile(m_path));
        QCOMPARE(rf.menuItem(0).caption, QString(" Do Not Show"));
        QVERIFY(!rf.menuItem(0).visible);
        QCOMPARE(rf.menuItem(1).caption, QString(" (Empty)"));
        QVERIFY(rf.menuItem(1).visible);
        QVERIFY(!rf.menuItem(1).enabled);
        for (int n = 2; n <= 8; ++n) {
            QCOMPARE(rf.menuItem(n).caption, QString("RecentFiles%1").arg(n));
            QVERIFY(!rf.menuItem(n).visible);
        }

        IniFile ini(m_path);
        // The mixed-case path becomes a lower-case caption and item 1 turns enabled; item 2 stays
        // hidden because only one slot is filled.
        rf.AddRecentFile(ini, "/home/Anna/Report.rtf");
        QCOMPARE(rf.menuItem(1).caption, QString("/home/anna/report.rtf"));
        QVERIFY(rf.menuItem(1).visible);
        QVERIFY(rf.menuItem(1).enabled);
        QVERIFY(!rf.menuItem(2).visible);
    }

    void add_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");

        const QStringList eight = numbered(1, 8);
        QTest::newRow("first entry, lower case") << QStringList() << "C:/Docs/Report.RTF"
                                                 << QStringList{"c:/docs/report.rtf"};
        QTest::newRow("new entry pushes down") << numbered(1, 3) << "/docs/New.rtf"
                                               << (QStringList{"/docs/new.rtf"} + numbered(1, 3));
        QTest::newRow("full list drops the eighth") << eight << "/docs/f9.rtf"
                                                    << (QStringList{"/docs/f9.rtf"} + numbered(1, 7));
        // The match is case-insensitive, so /DOCS/F5.rtf finds /docs/f5.rtf at position 5, takes
        // the top in its own case, and f1 to f4 move down one while f6 to f8 stay put.
        QTest::newRow("entry 5 to the top keeps the case given")
            << eight << "/DOCS/F5.rtf"
            << QStringList{"/DOCS/F5.rtf", "/docs/f1.rtf", "/docs/f2.rtf", "/docs/f3.rtf", "/docs/f4.rtf",
                           "/docs/f6.rtf", "/docs/f7.rtf", "/docs/f8.rtf"};
        QTest::newRow("entry 1 again only changes its case")
            << numbered(1, 2) << "/Docs/F1.rtf" << QStringList{"/Docs/F1.rtf", "/docs/f2.rtf"};
        QTest::newRow("last entry to the top")
            << eight << "/docs/f8.rtf" << (QStringList{"/docs/f8.rtf"} + numbered(1, 7));
        // The match also works the other way: a lower-case path finds a stored mixed-case entry
        // and replaces it with its own spelling.
        QTest::newRow("mixed-case entry found by lower-case path")
            << QStringList{"/a.rtf", "/Mixed/Case.rtf", "/b.rtf"} << "/mixed/case.rtf"
            << QStringList{"/mixed/case.rtf", "/a.rtf", "/b.rtf"};
    }

    void add()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        putList(before);
        IniFile ini(m_path);
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        rf.AddRecentFile(ini, path);
        // Memory and file must agree after the push.
        QCOMPARE(entries(rf), after);
        QCOMPARE(fileList(), after);
        // Slot 0 keeps the path exactly as passed, even when the stored entry is lower-cased.
        QCOMPARE(rf.slot(0), path);
    }

    void nineOpensKeepTheLastEight()
    {
        IniFile ini(m_path);
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        // Nine different paths: f1 is pushed past the eighth slot and lost, leaving f9 down to f2,
        // all lower-cased and all eight items visible.
        for (int i = 1; i <= 9; ++i)
            rf.AddRecentFile(ini, QString("/Docs/F%1.rtf").arg(i));
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << QString("/docs/f%1.rtf").arg(i);
        QCOMPARE(entries(rf), expected);
        for (int n = 1; n <= 8; ++n)
            QVERIFY(rf.menuItem(n).visible);
    }

    void pushReadsTheFileNotMemory()
    {
        putList(numbered(1, 2));
        IniFile ini(m_path);
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        putList({"/other/x.rtf", "/other/y.rtf", "/other/z.rtf"});  // another window wrote meanwhile
        // The push starts from the keys now in the file, so x, y and z follow the new path and the
        // loaded f1 and f2 are gone.
        rf.AddRecentFile(ini, "/new.rtf");
        QCOMPARE(entries(rf), (QStringList{"/new.rtf", "/other/x.rtf", "/other/y.rtf", "/other/z.rtf"}));
    }

    void gapInKeysDuplicatesAnEntry()
    {
        // Keys are pushed only where present: RecentFile3 moves to 4 but nothing
        // overwrites 3, since RecentFile2 is missing.
        putList({"/one.rtf", "", "/three.rtf"});
        IniFile ini(m_path);
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        // entries stops at the missing slot 2, so /three.rtf is loaded but not shown.
        QCOMPARE(entries(rf), QStringList{"/one.rtf"});
        QVERIFY(!rf.menuItem(3).visible);  // captions stop at the first empty slot
        rf.AddRecentFile(ini, "/new.rtf");
        QCOMPARE(entries(rf), (QStringList{"/new.rtf", "/one.rtf", "/three.rtf", "/three.rtf"}));
    }

    void failedWritesLeaveTheList()
    {
        // The folder "missing" does not exist, so nothing can be written and AddRecentFile leaves
        // slot 1 and the "(Empty)" caption as they were.
        IniFile ini(m_dir.filePath("missing/Configuration.ini"));
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        rf.AddRecentFile(ini, "/a.rtf");
        QVERIFY(rf.slot(1).isEmpty());
        QCOMPARE(rf.menuItem(1).caption, QString(" (Empty)"));
        QVERIFY(!rf.menuItem(1).enabled);
    }

    void emptyPathIsIgnored()
    {
        putList(numbered(1, 3));
        IniFile ini(m_path);
        RecentFiles rf;
        rf.LoadRecentFiles(ini);
        // An empty path changes neither memory nor the file.
        rf.AddRecentFile(ini, QString());
        QCOMPARE(entries(rf), numbered(1, 3));
    }

    void captions()
    {
        const QString longPath = "/home/anna/Documents/Letters/2024/report.rtf";
        putList({longPath, "/short.txt"});
        RecentFiles rf;
        rf.LoadRecentFiles(IniFile(m_path));
        // A long caption keeps 16 leading characters, adds three dots and ends with the last
        // component /report.rtf of 11 characters: 30 in all.
        QCOMPARE(rf.menuItem(1).caption, QString("/home/anna/Docum.../report.rtf"));
        QCOMPARE(rf.menuItem(2).caption, QString("/short.txt"));
        QCOMPARE(rf.slot(1), longPath);  // the entry itself stays whole
    }

    // A later, shorter load does not hide items shown earlier. Item 3 stays visible with its old
    // caption even though slot 3 is now empty.
    void menuElementsAreNeverHiddenAgain()
    {
        putList(numbered(1, 3));
        RecentFiles rf;
        rf.LoadRecentFiles(IniFile(m_path));
        QFile::remove(m_path);
        putList({"/only.rtf"});
        rf.LoadRecentFiles(IniFile(m_path));
        QCOMPARE(entries(rf), QStringList{"/only.rtf"});
        QVERIFY(rf.menuItem(3).visible);
        QCOMPARE(rf.menuItem(3).caption, QString("/docs/f3.rtf"));
        QVERIFY(rf.slot(3).isEmpty());
    }

    void findOnDisk()
    {
        // findOnDisk matches each path component case-insensitively and returns the spelling found
        // on disk. It returns an empty string for a missing file, a relative path or an empty
        // path.
        QDir(m_dir.path()).mkpath("Docs/Letters");
        const QString real = m_dir.filePath("Docs/Letters/Report.rtf");
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        QCOMPARE(RecentFiles::findOnDisk(real), real);
        QCOMPARE(RecentFiles::findOnDisk(m_dir.path() + "/docs/letters/report.rtf"), real);
        QCOMPARE(RecentFiles::findOnDisk(m_dir.path() + "/docs/letters/gone.rtf"), QString());
        QCOMPARE(RecentFiles::findOnDisk("docs/report.rtf"), QString());
        QCOMPARE(RecentFiles::findOnDisk(QString()), QString());

        // The lower-cased entry of a file with capitals still finds it.
        IniFile ini(m_path);
        RecentFiles rf;
        // No LoadRecentFiles call is needed first; the absent file simply yields an empty list to
        // push onto.
        rf.AddRecentFile(ini, real);
        QCOMPARE(rf.slot(1), real.toLower());
        QCOMPARE(RecentFiles::findOnDisk(rf.slot(1)), real);
    }

    void longPathIsCutOnReading()
    {
        // One slash, 300 letters and ".rtf": 305 characters.
        const QString deep = "/" + QString(300, u'd') + ".rtf";
        IniFile ini(m_path);
        RecentFiles rf;
        rf.AddRecentFile(ini, deep);
        // The stored entry comes back as its first 254 characters, and the caption still fits the
        // 30-character limit.
        QCOMPARE(rf.slot(1), deep.left(254));
        QVERIFY(rf.menuItem(1).caption.size() <= 30);
    }
};

// Runs with a QCoreApplication only; no widget is created here.
QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
