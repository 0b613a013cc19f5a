// The document as a file: drops on the document, Send through xdg-email and
// File Properties through a file manager on a private D-Bus.

#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "document/FileCommands.h"
#include "platform/RichTextBox.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

// One bold word, read back as the plain text "dropped".
const QString kRtf = QStringLiteral("{\\rtf1\\ansi\\b dropped\\par}");

struct DropOutcome {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag entering the document and dropped there, then the queued drop sequence.
DropOutcome dragAndDrop(frmMainText &w, QMimeData &data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    // Events go straight to the viewport, the widget of the text box that receives drag and drop
    // events.
    DropOutcome out;
    QWidget *target = w.Text1->viewport();
    QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
    // Proposing a move whenever one is offered lets tests see whether the window turns it into a
    // copy.
    if (actions & Qt::MoveAction) enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &enter);
    out.enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
    if (actions & Qt::MoveAction) drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &drop);
    out.dropAccepted = drop.isAccepted();
    out.action = drop.dropAction();
    // Runs the work the drop queued, so the file is opened before the outcome is returned.
    QCoreApplication::processEvents();
    return out;
}

QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    // The paths need not exist; firstFileOfThreeOpensAsCopy never writes third.txt.
    for (const QString &p : paths) urls << QUrl::fromLocalFile(p);
    return urls;
}

} // namespace

// Stands in for the desktop's file manager on the test's own bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each call appends its URI list and startup id here, in order, for the tests to read.
    QList<QStringList> calls;
    QStringList startupIds;
public slots:
    // Exported as a D-Bus method through ExportAllSlots, with the shape of the FileManager1
    // ShowItemProperties call: a list of URIs and a startup id.
    void ShowItemProperties(const QStringList &uris, const QString &startupId)
    {
        calls << uris;
        startupIds << startupId;
    }
};

class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusedDrags_data();
    void refusedDrags();
    void firstFileOfThreeOpensAsCopy_data();
    void firstFileOfThreeOpensAsCopy();
    void modifiedAsksEvenWhenEmpty();
    void missingDrops_data();
    void missingDrops();
    void unreadableDropShowsNibError();

    void sendMailsTheSavedFile();
    void sendStartsNothing_data();
    void sendStartsNothing();
    void sendFailures_data();
    void sendFailures();

    void propertiesReachTheFileManager();
    void propertiesWithoutFileManager();
    void propertiesOfNoFileCallNothing();

private:
    std::unique_ptr<frmMainText> makeWindow();
    QString data(const QString &name) const { return m_files.filePath(name); }

    // Recreated in init, so dialogs and sounds start empty in each test.
    std::unique_ptr<TestWindow> m_env;
    QTemporaryDir m_files;
    // Holds the xdg-email and mailer scripts that init puts first on PATH.
    QTemporaryDir m_bin;
    // The PATH the test began with; cleanup restores it.
    QByteArray m_path;
    QProcess m_bus;
    QString m_busAddress;
    FakeFileManager m_fileManager;
};

void TestFileCommands::initTestCase()
{
    QVERIFY(m_files.isValid() && m_bin.isValid());
    m_path = qgetenv("PATH");
    QVERIFY(QFile::copy(QStringLiteral(QUILLET_TEST_DATA "/word/fake-xdg-email.sh"), m_bin.filePath("xdg-email")));
    QVERIFY(QFile::copy(QStringLiteral(QUILLET_TEST_DATA "/word/fake-mailer.sh"), m_bin.filePath("mailer")));
    // Owner read and execute, so the scripts can be run.
    for (const char *f : {"xdg-email", "mailer"})
        QVERIFY(QFile::setPermissions(m_bin.filePath(QLatin1String(f)), QFile::ReadOwner | QFile::ExeOwner));

    // A bus of our own, without service activation, so no real file manager answers.
    const QString config = m_files.filePath(QStringLiteral("bus.conf"));
    // A session-type bus listening on a socket in m_files, with EXTERNAL authentication and a
    // policy that lets anyone send, receive and own any name.
    testfiles::write(config,
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                     "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
                     "<listen>unix:dir="
                         + QFile::encodeName(m_files.path())
                         + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
    // --nofork keeps the daemon as this child process, and --print-address writes its address on
    // stdout.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(5000)) QSKIP("dbus-daemon is not installed");
    QTRY_VERIFY(m_bus.canReadLine());
    // The first stdout line is the bus address that windows and the object below connect to.
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    // Qt returns this same named connection whenever a test connects with the name again.
    QDBusConnection fm = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fake-file-manager"));
    QVERIFY(fm.isConnected());
    // Only the object is registered here; tests that want replies claim the service name
    // themselves and release it, so no one owns the name otherwise.
    QVERIFY(fm.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                              QDBusConnection::ExportAllSlots));
}

void TestFileCommands::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
}

void TestFileCommands::init()
{
    m_env = std::make_unique<TestWindow>();
    m_env->busAddress = m_busAddress;
        m_fileManager.calls.clear();
    // m_bin comes first, so xdg-email resolves to the copied script.
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    // Tells the script where to record its arguments; the file is deleted below so each test
    // starts without one.
    qputenv("FAKE_XDG_EMAIL_RECORD", QFile::encodeName(data(QStringLiteral("xdg-email.args"))));
    // Without this variable the script keeps its default exit code.
    qunsetenv("FAKE_XDG_EMAIL_EXIT");
    QFile::remove(data(QStringLiteral("xdg-email.args")));
}

void TestFileCommands::cleanup()
{
    qputenv("PATH", m_path);
}

std::unique_ptr<frmMainText> TestFileCommands::makeWindow()
{
    return m_env->make();
}

// Nothing without a file list is taken: the document keeps its text.
void TestFileCommands::refusedDrags_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text from another program") << "text";
    QTest::newRow("web link") << "link";
    QTest::newRow("text dragged inside the document") << "inside";
}

void TestFileCommands::refusedDrags()
{
    QFETCH(QString, kind);
    auto w = makeWindow();
    w->Text1->setText(QStringLiteral("before"));
    QMimeData mime;
    if (kind == QLatin1String("text")) {
        mime.setText(QStringLiteral("pasted words"));
    } else if (kind == QLatin1String("link")) {
        // A web URL is not a local file, so it is refused even though it names a file.
        mime.setUrls({QUrl(QStringLiteral("https://example.org/a.rtf"))});
        mime.setText(QStringLiteral("https://example.org/a.rtf"));
    } else {
        // Text and rich text but no URLs, as a drag from within the text box would carry.
        mime.setText(QStringLiteral("bef"));
        mime.setData(QStringLiteral("text/rtf"), "{\\rtf1 bef}");
    }
    const DropOutcome out = dragAndDrop(*w, mime);
    QVERIFY(!out.enterAccepted);
    QVERIFY(!out.dropAccepted);
    // The text is left untouched and no dialog appears.
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("before"));
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

// Only the first file opens; a move or a link offered is taken as a copy where possible.
void TestFileCommands::firstFileOfThreeOpensAsCopy_data()
{
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<Qt::DropAction>("taken");
    // A proposed move is taken as a copy; when only a link is offered, the link is accepted.
    QTest::newRow("copy or move, move proposed") << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << Qt::CopyAction;
    QTest::newRow("link only") << Qt::DropActions(Qt::LinkAction) << Qt::LinkAction;
}

void TestFileCommands::firstFileOfThreeOpensAsCopy()
{
    QFETCH(Qt::DropActions, offered);
    QFETCH(Qt::DropAction, taken);
    const QString first = data(QStringLiteral("First Dropped.rtf"));
    testfiles::write(first, kRtf.toLatin1());
    testfiles::write(data(QStringLiteral("second.txt")), "second");
    auto w = makeWindow();
    // Turns sounds on, so the test can read the sound list the open recorded.
    w->action(QStringLiteral("mnuPlay"))->setChecked(true);
    QMimeData mime;
    mime.setUrls(fileUrls({first, data(QStringLiteral("second.txt")), data(QStringLiteral("third.txt"))}));
    const DropOutcome out = dragAndDrop(*w, mime, offered);
    QVERIFY(out.enterAccepted);
    QVERIFY(out.dropAccepted);
    QCOMPARE(out.action, taken);
    QCOMPARE(w->CurrentFileName, first);
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("dropped"));
    // A freshly opened file is not marked changed.
    QVERIFY(!w->Text1->DataChanged());
    // The label and the first recent-file slot both hold the path in lower case.
    QCOMPARE(w->lblNibFileName->text(), first.toLower());
    QCOMPARE(w->recentFiles().slot(1), first.toLower());
    QCOMPARE(m_env->sounds.take(), QList<int>{102});
    // The dropped file still exists, so it was not moved.
    QVERIFY(QFileInfo::exists(first));
}

// The question comes whenever the document is modified, even with no text; Cancel changes nothing.
void TestFileCommands::modifiedAsksEvenWhenEmpty()
{
    const QString file = data(QStringLiteral("asked.txt"));
    testfiles::write(file, "asked");
    auto w = makeWindow();
    w->action(QStringLiteral("mnuPlay"))->setChecked(true);
    // Marks the document changed while it holds no text.
    w->Text1->setDataChanged(true);
    const QString label = w->lblNibFileName->text();
    m_env->dialogs.answers << MsgAnswer::Cancel;
    QMimeData mime;
    mime.setUrls(fileUrls({file}));
    // The first drop meets Cancel: file name, label and sounds stay as they were.
    dragAndDrop(*w, mime);
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QCOMPARE(m_env->dialogs.asked[0].text, QStringLiteral("File has changed. Do you wish to save Untitled?"));
    QCOMPARE(m_env->dialogs.asked[0].title, QStringLiteral("Keswin's Quillet - Save?"));
    QVERIFY(m_env->sounds.take().isEmpty());
    QCOMPARE(w->lblNibFileName->text(), label);
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));

    // The second drop meets No and opens the file without saving.
    m_env->dialogs.answers << MsgAnswer::No;
    dragAndDrop(*w, mime);
    QCOMPARE(w->CurrentFileName, file);
    QCOMPARE(m_env->sounds.take(), QList<int>{102});
}

void TestFileCommands::missingDrops_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("deleted file") << false;
    QTest::newRow("folder") << true;
}

void TestFileCommands::missingDrops()
{
    QFETCH(bool, folder);
    // The folder row drops the test's own data folder.
    const QString p = folder ? m_files.path() : data(QStringLiteral("gone.rtf"));
    auto w = makeWindow();
    w->action(QStringLiteral("mnuPlay"))->setChecked(true);
    w->Text1->setText(QStringLiteral("as it was"));
    // The document is unchanged, so no save question comes first and the error is the only
    // message.
    w->Text1->setDataChanged(false);
    QMimeData mime;
    mime.setUrls(fileUrls({p}));
    dragAndDrop(*w, mime);
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QCOMPARE(m_env->dialogs.asked[0].text, p + QStringLiteral(" missing or invalid!"));
    QCOMPARE(m_env->dialogs.asked[0].title, QStringLiteral("Keswin's Quillet Drag/Drop Error"));
    QCOMPARE(m_env->dialogs.asked[0].icon, MsgIcon::Critical);
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("as it was"));
    QVERIFY(m_env->sounds.take().isEmpty());
}

void TestFileCommands::unreadableDropShowsNibError()
{
    const QString bad = data(QStringLiteral("bad.rtf"));
    // Exists but is not rich text, so opening it fails.
    testfiles::write(bad, "not rich text at all");
    auto w = makeWindow();
    w->Text1->setText(QStringLiteral("as it was"));
    w->Text1->setDataChanged(false);
    QMimeData mime;
    mime.setUrls(fileUrls({bad}));
    dragAndDrop(*w, mime);
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QCOMPARE(m_env->dialogs.asked[0].title, QStringLiteral("Nib Error!"));
    QCOMPARE(m_env->dialogs.asked[0].icon, MsgIcon::Critical);
    QVERIFY(m_env->dialogs.asked[0].text.startsWith(QStringLiteral("22 ")));
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("as it was"));
}

// The real xdg-email hands the mail program a link whose subject and attachment are the path.
void TestFileCommands::sendMailsTheSavedFile()
{
    // Looks only in /usr/bin, so the copied script on PATH is not found here.
    const QString real = QStandardPaths::findExecutable(QStringLiteral("xdg-email"), {QStringLiteral("/usr/bin")});
    if (real.isEmpty()) QSKIP("xdg-email (xdg-utils) is not installed");
    // Drops m_bin from PATH, so the real xdg-email runs.
    qputenv("PATH", m_path); // the real one
    const QString record = data(QStringLiteral("mailto"));
    QFile::remove(record);
    // The real xdg-email starts the program named in MAILER, and that script records the link it
    // receives at the record path.
    qputenv("MAILER", QFile::encodeName(m_bin.filePath(QStringLiteral("mailer"))));
    qputenv("FAKE_MAILER_RECORD", QFile::encodeName(record));
    // The name contains a space, an ampersand, a hash and a non-ASCII letter, all of which must be
    // percent-encoded in a link.
    const QString path = data(QStringLiteral("a b&é#.rtf"));
    auto w = makeWindow();
    w->Text1->setText(QStringLiteral("mail me"));
    // The document is untitled, so Send first asks where to save; this answers that dialog.
    m_env->dialogs.fileAnswers << path;
    FileCommands::Send(*w);
    // Waits up to 10 seconds because the mail program is started without waiting for it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
    qunsetenv("MAILER");
    const QString link = QString::fromUtf8(testfiles::read(record));
    QVERIFY2(link.startsWith(QLatin1String("mailto:?")), qPrintable(link));
    QMap<QString, QString> fields;
    // mid(8) skips "mailto:?", which is 8 characters. Splitting on & is safe because the & in the
    // name arrives encoded, and each field is split at its first =.
    for (const QString &pair : link.mid(8).split(QLatin1Char('&')))
        fields.insert(pair.section(QLatin1Char('='), 0, 0),
                      QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toUtf8()));
    QCOMPARE(fields.value(QStringLiteral("subject")), path);
    QCOMPARE(fields.value(QStringLiteral("body")), QStringLiteral("File Attached"));
    // The attachment is the canonical path of the saved file.
    QCOMPARE(fields.value(QStringLiteral("attach")), QFileInfo(path).canonicalFilePath());
    QVERIFY(testfiles::read(path).startsWith("{\\rtf"));
    QVERIFY(!w->Text1->DataChanged());
    // Gives any late error message time to appear before checking that none did.
    QTest::qWait(200);
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

// A save that does not happen sends nothing.
void TestFileCommands::sendStartsNothing_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("Save As cancelled") << "cancelled";
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("failed conversion") << "conversion";
}

void TestFileCommands::sendStartsNothing()
{
    QFETCH(QString, why);
    auto w = makeWindow();
    w->Text1->setText(QStringLiteral("work"));
    if (why == QLatin1String("read-only")) {
        const QString ro = data(QStringLiteral("ro.txt"));
        testfiles::write(ro, "old");
        ::chmod(QFile::encodeName(ro).constData(), 0444);
        w->CurrentFileName = ro;
    } else if (why == QLatin1String("conversion")) {
        // Only m_bin is on PATH, so xdg-email is found but no converter for the .doc file is.
        qputenv("PATH", QFile::encodeName(m_bin.path())); // xdg-email, but no soffice
        w->CurrentFileName = data(QStringLiteral("letter.doc"));
    }
    FileCommands::Send(*w);
    QTest::qWait(300);
    // The script never ran, because it writes its argument file whenever it runs.
    QVERIFY(!QFileInfo::exists(data(QStringLiteral("xdg-email.args"))));
    // Nothing was saved, so the document is still changed.
    QVERIFY(w->Text1->DataChanged());
    if (why != QLatin1String("cancelled")) {
        QCOMPARE(m_env->dialogs.asked.size(), 1);
        // The one message comes from the failed save, not from sending.
        QVERIFY(m_env->dialogs.asked[0].title != QStringLiteral("Keswin's Quillet Send Error"));
    }
}

void TestFileCommands::sendFailures_data()
{
    QTest::addColumn<QByteArray>("exitCode"); // empty: xdg-email is not there
    QTest::addColumn<QString>("text");        // %1 = the path
    QTest::newRow("xdg-email missing")
        << QByteArray() << "The document was saved, but it could not be mailed: xdg-email was not found (package xdg-utils).";
    QTest::newRow("no mail program")
        << QByteArray("3") << "The document was saved, but no mail program is set up. Attach %1 to a message yourself.";
    QTest::newRow("other failure")
        << QByteArray("4") << "The document was saved, but the mail program could not be started (xdg-email ended with code 4).";
}

void TestFileCommands::sendFailures()
{
    QFETCH(QByteArray, exitCode);
    QFETCH(QString, text);
    const QString path = data(QStringLiteral("sent.txt"));
    if (exitCode.isEmpty()) {
        QTemporaryDir empty;
        // The folder is removed when this block ends, so PATH then names a missing folder; in
        // either case xdg-email is not found.
        qputenv("PATH", QFile::encodeName(empty.path()));
    } else {
        // Makes the script exit with this code.
        qputenv("FAKE_XDG_EMAIL_EXIT", exitCode);
    }
    auto w = makeWindow();
    w->Text1->setText(QStringLiteral("work"));
    // A .txt name, so Send saves without asking and the file holds the plain text "work".
    w->CurrentFileName = path;
    FileCommands::Send(*w);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->dialogs.asked.size(), 1, 10000);
    // Only the "no mail program" row contains %1, filled with the saved path.
    QCOMPARE(m_env->dialogs.asked[0].text, text.contains(QLatin1String("%1")) ? text.arg(path) : text);
    QCOMPARE(m_env->dialogs.asked[0].title, QStringLiteral("Keswin's Quillet Send Error"));
    QCOMPARE(m_env->dialogs.asked[0].icon, MsgIcon::Critical);
    QCOMPARE(testfiles::read(path), QByteArray("work"));
    if (!exitCode.isEmpty())
        QCOMPARE(testfiles::read(data(QStringLiteral("xdg-email.args"))),
                 (QStringList{"--subject", path, "--body", "File Attached", "--attach", path}.join(QLatin1Char('\n'))
                  + QLatin1Char('\n'))
                     .toLocal8Bit());
}

void TestFileCommands::propertiesReachTheFileManager()
{
    // Returns the named connection made in initTestCase, which then claims the service name so
    // calls reach m_fileManager.
    QDBusConnection fm = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fake-file-manager"));
    QVERIFY(fm.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    // The name has a space, a hash, a percent sign and a non-ASCII letter, so the URI must carry
    // it percent-encoded.
    const QString path = data(QStringLiteral("a b#%é.rtf"));
    testfiles::write(path, kRtf.toLatin1());
    auto w = makeWindow();
    w->CurrentFileName = path;
    w->action(QStringLiteral("xxxmnuTextProperties"))->trigger();
    QTRY_COMPARE(m_fileManager.calls.size(), 1);
    const QStringList uris = m_fileManager.calls[0];
    QCOMPARE(uris.size(), 1);
    QVERIFY2(uris[0].startsWith(QLatin1String("file:///")) && uris[0].contains(QLatin1String("a%20b%23%25%C3%A9.rtf")),
             qPrintable(uris[0]));
    QCOMPARE(QUrl(uris[0]).toLocalFile(), path);
    // Exactly one call, made with an empty startup id.
    QCOMPARE(m_fileManager.startupIds, QStringList{QString()});
    QTest::qWait(100);
    QVERIFY(m_env->dialogs.asked.isEmpty());
    // Releases the name so later tests find no file manager.
    QVERIFY(fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
}

void TestFileCommands::propertiesWithoutFileManager()
{
    const QString path = data(QStringLiteral("props.txt"));
    testfiles::write(path, "12345");
    // Tries the private bus, where nothing owns the file manager name, and then an address whose
    // socket does not exist; both must give the same fallback message.
    for (const QString &bus : {m_busAddress, QStringLiteral("unix:path=") + data(QStringLiteral("no-bus"))}) {
        m_env->dialogs.asked.clear();
        m_env->busAddress = bus;
        auto w = makeWindow();
        w->CurrentFileName = path;
        FileCommands::FileProperties(*w);
        QTRY_COMPARE(m_env->dialogs.asked.size(), 1);
        const AskedMessage &m = m_env->dialogs.asked[0];
        QCOMPARE(m.title, QStringLiteral("File Properties"));
        QCOMPARE(m.icon, MsgIcon::Information);
        QVERIFY(m.text.startsWith(QStringLiteral("No file manager on this desktop can show the properties of this file.")));
        QVERIFY(m.text.contains(path));
        // The message gives the size in bytes: "12345" is 5 bytes.
        QVERIFY(m.text.contains(QStringLiteral("5 bytes")));
    }
}

void TestFileCommands::propertiesOfNoFileCallNothing()
{
    QDBusConnection fm = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fake-file-manager"));
    QVERIFY(fm.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    auto w = makeWindow();
    // "Untitled", an empty name and a missing file must each be skipped without a call or a
    // message.
    for (const QString &name : {QStringLiteral("Untitled"), QString(), data(QStringLiteral("missing.rtf"))}) {
        w->CurrentFileName = name;
        FileCommands::FileProperties(*w);
    }
    // Gives any stray asynchronous call time to arrive before checking that none came.
    QTest::qWait(300);
    QVERIFY(m_fileManager.calls.isEmpty());
    QVERIFY(m_env->dialogs.asked.isEmpty());
    QVERIFY(fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
