// cmake --install into a temporary prefix: the files land where the desktop looks
// for them, the desktop entry and the AppStream file pass their validators, and
// the installed program runs from the prefix and keeps its settings in the user's
// folder, never in the prefix.
#include "../common/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Base name shared by the desktop entry, the metainfo file and every icon the tests look for under
// the prefix.
const QString AppId = QStringLiteral("org.quillet.Quillet");

// Outcome of one child process: exitCode stays -1 after a timeout or a crash, and output holds
// stdout and stderr merged.
struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end in the given environment, waiting at most 300000 ms, that is five
// minutes.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // On timeout the process is killed and reaped before returning, so no child outlives the test;
    // what it printed so far is kept after a "timed out: " prefix.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + QString::fromLocal8Bit(p.readAll())};
    }
    // A crash reports -1 whatever exitCode holds, so callers that expect 0 treat it as a failure.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Searches PATH; an empty result means the tool is absent, which the validator tests turn into a
// failure naming the package.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

} // namespace

// The build is installed once in initTestCase, and every later slot inspects or runs what landed
// in the prefix; if that install fails, QtTest runs none of them.
class TestInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_dir/prefix, set in initTestCase; inPrefix joins install-relative paths such as bin/quillet
    // onto it.
    QString m_prefix;

    QString inPrefix(const QString &name) const { return m_prefix + QLatin1Char('/') + name; }

    // The user's folders of the installed program's runs: never the real ones.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both XDG folders point into m_dir/home, so settings land where the tests read them;
        // offscreen lets the window start without a display.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.filePath(QStringLiteral("prefix"));
        // cmake --install with --prefix copies the built files under m_prefix, leaving the system
        // untouched.
        const Run r = run(QStringLiteral(QUILLET_CMAKE),
                          {QStringLiteral("--install"), QStringLiteral(QUILLET_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    void filesAreWhereTheDesktopLooks()
    {
        // Each program must be an executable file, not merely a path that exists.
        for (const char *program : {"bin/quillet", "bin/txt"}) {
            const QFileInfo fi(inPrefix(QLatin1String(program)));
            QVERIFY2(fi.isFile() && fi.isExecutable(), program);
        }
        for (const char *folder : {"share/quillet/Themes", "share/quillet/Music", "share/quillet/Manuals"})
            QVERIFY2(QFileInfo(inPrefix(QLatin1String(folder))).isDir(), folder);
        QVERIFY(QFileInfo::exists(inPrefix(QStringLiteral("share/applications/%1.desktop").arg(AppId))));
        QVERIFY(QFileInfo::exists(inPrefix(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))));
        QVERIFY(QFileInfo::exists(inPrefix(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId))));
        // Each PNG must load and be exactly size by size: the 48x48 folder must hold a 48 by 48
        // image.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const QString png = inPrefix(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
            const QImage image(png);
            QVERIFY2(!image.isNull(), qPrintable(png));
            QCOMPARE(image.size(), QSize(size, size));
        }
        // Nothing of the user's and nothing the build keeps for itself.
        QDirIterator it(m_prefix, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        // Hidden entries are walked too, so a Configuration folder or a .keep placeholder anywhere
        // under the prefix fails with its path.
        while (it.hasNext()) {
            const QString name = it.next();
            QVERIFY2(!name.contains(QLatin1String("Configuration")) && !name.endsWith(QLatin1String(".keep")),
                     qPrintable(name));
        }
    }

    void desktopEntryIsValid()
    {
        const QString validator = tool("desktop-file-validate");
        // A missing validator fails the test rather than skipping it.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (package desktop-file-utils) is missing");
        const QString entry = inPrefix(QStringLiteral("share/applications/%1.desktop").arg(AppId));
        const Run r = run(validator, {entry});
        // The validator must exit 0 and print nothing, so warnings alone also fail.
        QVERIFY2(r.exitCode == 0 && r.output.trimmed().isEmpty(), qPrintable(r.output));
        const QString text = QString::fromUtf8(testfiles::read(entry));
        // Each line is matched with its line end, so a longer value on the same key does not pass.
        for (const char *line : {"Name=Quillet\n", "GenericName=Word Processor\n", "Exec=quillet %f\n",
                                 "Categories=Office;WordProcessor;\n", "Icon=org.quillet.Quillet\n"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        // Takes the text after the first MimeType= up to the line end and splits it at semicolons;
        // a trailing semicolon only adds an empty piece, which the checks ignore.
        const QString mime = text.section(QStringLiteral("MimeType="), 1).section(QLatin1Char('\n'), 0, 0);
        for (const char *type : {"application/rtf", "text/rtf", "text/plain"})
            QVERIFY2(mime.split(QLatin1Char(';')).contains(QLatin1String(type)), type);
    }

    void appStreamFileIsValid()
    {
        const QString validator = tool("appstreamcli");
        QVERIFY2(!validator.isEmpty(), "appstreamcli (package appstream) is missing");
        // --no-net keeps the check offline, so links in the file are not fetched.
        const Run r = run(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                      inPrefix(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    void installedProgramConverts()
    {
        const QString out = m_dir.filePath(QStringLiteral("out"));
        // The output name follows the input's base name: letter.rtf becomes out/letter.txt.
        const Run r = run(inPrefix(QStringLiteral("bin/quillet")),
                          {QStringLiteral("--convert-to"), QStringLiteral("txt"), QStringLiteral("--outdir"), out,
                           QStringLiteral(QUILLET_TEST_DATA "/desktop/letter.rtf")},
                          userEnvironment());
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // Trimmed so a final line end does not matter; the non-ASCII text checks that the output
        // is read back as UTF-8.
        QCOMPARE(QString::fromUtf8(testfiles::read(out + QStringLiteral("/letter.txt"))).trimmed(),
                 QString::fromUtf8("Dear reader,\nQuillet says Grüße."));
        // The companion program, started with no arguments, must also exit 0.
        const Run companion = run(inPrefix(QStringLiteral("bin/txt")), {}, userEnvironment());
        QVERIFY2(companion.exitCode == 0, qPrintable(companion.output));
    }

    // Started from the prefix with a document, the program opens it and records it
    // among the recent files in the user's Configuration.ini: it told the installed
    // layout from the build's and wrote nothing into the prefix.
    void installedProgramKeepsItsSettingsInTheUsersFolder()
    {
        // A name with a blank checks that the path reaches the program as one argument.
        const QString doc = m_dir.filePath(QStringLiteral("My Letter.rtf"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLET_TEST_DATA "/desktop/letter.rtf"), doc));
        QProcess p;
        p.setProcessEnvironment(userEnvironment());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(inPrefix(QStringLiteral("bin/quillet")), {doc});
        QVERIFY(p.waitForStarted());
        const QString config = m_dir.filePath(QStringLiteral("home/config/quillet/Configuration/Configuration.ini"));
        // Polls for up to 60 s until the user's configuration file holds the document's path,
        // compared in lower case.
        QTRY_VERIFY_WITH_TIMEOUT(testfiles::read(config).contains(doc.toLower().toUtf8()), 60000);
        // terminate asks the program to end; the wait then allows it 30 s.
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        // The run must not have made a Configuration folder in either program folder of the
        // prefix.
        QVERIFY(!QFileInfo::exists(inPrefix(QStringLiteral("bin/Configuration"))));
        QVERIFY(!QFileInfo::exists(inPrefix(QStringLiteral("share/quillet/Configuration"))));
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
