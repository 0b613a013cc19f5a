// Where the program looks for its files in the build's layout and when installed
// under a prefix, and what the desktop's command line turns into.
#include "app/frmMainText.h"
#include "desktop/DesktopLaunch.h"
#include "platform/IniFile.h"
#include "platform/RichTextBox.h"
#include "platform/ProgramPaths.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Every slot starts from an empty m_dir, so folders made by one test never change the layout
// another detects.
class TestProgramPaths : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Absolute path of name in the scratch folder, the form every expected value is compared in.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // PREFIX/bin beside PREFIX/share/quillet, as cmake --install lays it out.
    ProgramRoots installedRoots()
    {
        // Only Themes is made under share/quillet; installedUnderAPrefix shows that this is enough
        // for prefix/bin to count as Installed.
        QDir(m_dir.path()).mkpath(QStringLiteral("prefix/bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("prefix/share/quillet/Themes"));
        // Program folder, user configuration and user data, in that order.
        return {path(QStringLiteral("prefix/bin")), path(QStringLiteral("home/config")), path(QStringLiteral("home/data"))};
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // removeRecursively deletes m_dir itself, so mkpath recreates it empty for the next slot.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void besideTheProgram()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("build/bin/Configuration"));
        // Even with a share/quillet above it, a folder with its own Configuration/ is the build's.
        QDir(m_dir.path()).mkpath(QStringLiteral("build/share/quillet"));
        // Recovery gets quillet/recovery appended under the data folder, while user settings use
        // cfg as it stands.
        const ProgramRoots roots{path(QStringLiteral("build/bin")), path(QStringLiteral("cfg")), path(QStringLiteral("data"))};
        QCOMPARE(programLayout(roots.programDir), ProgramLayout::BesideProgram);
        QCOMPARE(programFolder(ProgramFolder::Themes, roots), path(QStringLiteral("build/bin/Themes")));
        QCOMPARE(programFolder(ProgramFolder::Music, roots), path(QStringLiteral("build/bin/Music")));
        QCOMPARE(programFolder(ProgramFolder::Manuals, roots), path(QStringLiteral("build/bin/Manuals")));
        // Beside the program, the configuration file lives in the program's own Configuration
        // folder, not the user's.
        QCOMPARE(configurationFile(roots), path(QStringLiteral("build/bin/Configuration/Configuration.ini")));
        QCOMPARE(programFolder(ProgramFolder::UserSettings, roots), path(QStringLiteral("cfg")));
        QCOMPARE(programFolder(ProgramFolder::Recovery, roots), path(QStringLiteral("data/quillet/recovery")));
    }

    void aFolderWithNothingBesideItStaysBesideTheProgram()
    {
        // A copied program folder without Configuration/: still its own folder, and nothing is made.
        QDir(m_dir.path()).mkpath(QStringLiteral("copy"));
        // The user folders are left empty; the checks below need neither.
        const ProgramRoots roots{path(QStringLiteral("copy")), {}, {}};
        QCOMPARE(programLayout(roots.programDir), ProgramLayout::BesideProgram);
        IniFile ini = configurationIni(roots);
        // The write fails rather than creating Configuration/, so the copied folder stays as it
        // was.
        QVERIFY(!ini.write(QStringLiteral("Options"), QStringLiteral("ToolB"), QStringLiteral("Off")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("copy/Configuration"))));
    }

    void installedUnderAPrefix()
    {
        const ProgramRoots roots = installedRoots();
        QCOMPARE(programLayout(roots.programDir), ProgramLayout::Installed);
        QCOMPARE(programFolder(ProgramFolder::Themes, roots), path(QStringLiteral("prefix/share/quillet/Themes")));
        QCOMPARE(programFolder(ProgramFolder::Music, roots), path(QStringLiteral("prefix/share/quillet/Music")));
        QCOMPARE(programFolder(ProgramFolder::Manuals, roots), path(QStringLiteral("prefix/share/quillet/Manuals")));
        QCOMPARE(configurationFile(roots), path(QStringLiteral("home/config/quillet/Configuration/Configuration.ini")));
        QCOMPARE(programFolder(ProgramFolder::Recovery, roots), path(QStringLiteral("home/data/quillet/recovery")));

        // The user's configuration folder is made by the first write, not before.
        IniFile ini = configurationIni(roots);
        // Reading an unset key yields the given default and must not create the user's folder.
        QCOMPARE(ini.read(QStringLiteral("Options"), QStringLiteral("ToolB"), QStringLiteral("none")), QStringLiteral("none"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/config/quillet"))));
        QVERIFY(ini.write(QStringLiteral("Options"), QStringLiteral("ToolB"), QStringLiteral("Off")));
        // A fresh IniFile on the same path reads the value back, showing it reached the disk.
        QCOMPARE(IniFile(configurationFile(roots)).read(QStringLiteral("Options"), QStringLiteral("ToolB")), QStringLiteral("Off"));
    }

    void xdgFoldersAreHonoured()
    {
        // The old values are saved and restored before any QCOMPARE, since a failing compare
        // returns from the slot and would leave the variables changed for later tests.
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("xdg-config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg-data"))));
        ProgramRoots roots = installedRoots();
        // With the explicit user folders cleared, the functions must fall back to XDG_CONFIG_HOME
        // and XDG_DATA_HOME.
        roots.userConfig.clear();
        roots.userData.clear();
        const QString config = configurationFile(roots);
        const QString recovery = programFolder(ProgramFolder::Recovery, roots);
        const QString settings = programFolder(ProgramFolder::UserSettings, roots);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
        QCOMPARE(config, path(QStringLiteral("xdg-config/quillet/Configuration/Configuration.ini")));
        QCOMPARE(recovery, path(QStringLiteral("xdg-data/quillet/recovery")));
        // UserSettings is the XDG config folder itself, while the configuration file sits below it
        // in quillet/Configuration.
        QCOMPARE(settings, path(QStringLiteral("xdg-config")));
    }

    // The window of an installed program keeps its options in the user's folder.
    void installedWindowKeepsOptionsInTheUsersFolder()
    {
        const ProgramRoots roots = installedRoots();
        TestWindow tw;
        frmMainText::Environment env = tw.environment();
        // Only the three folders are swapped; dialogs, printers and sounds stay the TestWindow's
        // fakes.
        env.programDir = roots.programDir;
        env.userSettingsDir = roots.userConfig;
        env.userDataDir = roots.userData;
        {
            // The inner scope destroys the first window, after close, before the second one is
            // made.
            frmMainText w(env);
            w.Load(QString());
            QCOMPARE(w.programFolder(ProgramFolder::Themes), path(QStringLiteral("prefix/share/quillet/Themes")));
            w.action(QStringLiteral("xxxmnuStatus"))->trigger(); // hide the status bar
            QVERIFY(w.close());
        }
        // The option must have reached the user's configuration file and must not appear anywhere
        // in the prefix.
        QVERIFY(QFileInfo::exists(configurationFile(roots)));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("prefix/bin/Configuration"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("prefix/share/quillet/Configuration"))));
        frmMainText w(env);
        w.Load(QString());
        // A second window on the same folders must read the saved option back.
        QVERIFY(!w.StatusBarShown);
    }

    void commandLineFromTheDesktop_data()
    {
        // Each row gives the arguments the desktop passes and the one command line they must
        // become.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("path with blanks") << QStringList{"/home/me/My Letter.rtf"} << "/home/me/My Letter.rtf";
        // Percent escapes in a local file URL are decoded, %20 becoming a blank.
        QTest::newRow("file URL") << QStringList{"file:///home/me/My%20Letter.rtf"} << "/home/me/My Letter.rtf";
        QTest::newRow("file URL, localhost") << QStringList{"file://localhost/tmp/a.txt"} << "/tmp/a.txt";
        QTest::newRow("file URL, non-ASCII") << QStringList{"file:///tmp/Gr%C3%BC%C3%9Fe.txt"} << QString::fromUtf8("/tmp/Grüße.txt");
        // Only file URLs with no host or with localhost become paths; any other URL passes through
        // unchanged.
        QTest::newRow("another host stays as given") << QStringList{"file://server/share/a.rtf"} << "file://server/share/a.rtf";
        QTest::newRow("web address stays as given") << QStringList{"https://example.org/a.rtf"} << "https://example.org/a.rtf";
        // The quotes are kept, so the window's own parsing of the command line decides what they
        // mean.
        QTest::newRow("quoted path stays for the window's rule") << QStringList{"\"/tmp/a b.rtf\""} << "\"/tmp/a b.rtf\"";
        // Separate arguments are joined with one blank, as if a path had been split at its space.
        QTest::newRow("several words are one path") << QStringList{"/tmp/a", "b.rtf"} << "/tmp/a b.rtf";
    }
    void commandLineFromTheDesktop()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(commandLineFromArguments(arguments), expected);
    }

    // A file URL on the command line opens the file, as its path would.
    void fileUrlOpensTheDocument()
    {
        // The Configuration folder makes prog a program folder of its own, so nothing is looked up
        // in a prefix.
        QDir(m_dir.path()).mkpath(QStringLiteral("prog/Configuration"));
        const QString doc = path(QStringLiteral("My Letter.txt"));
        testfiles::write(doc, "dear reader");
        TestWindow tw;
        frmMainText::Environment env = tw.environment();
        env.programDir = path(QStringLiteral("prog"));
        frmMainText w(env);
        // FullyEncoded turns the blank into %20, so the decoding runs before Load sees the path.
        w.Load(commandLineFromArguments({QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded)}));
        QCOMPARE(w.CurrentFileName, doc);
        QCOMPARE(w.Text1->Text(), QStringLiteral("dear reader"));
        // Opening from the command line must leave the document unmodified.
        QVERIFY(!w.Text1->DataChanged());
    }
};

QTEST_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"
