// Recovery copies: a real Quillet window in a child process is killed with
// SIGKILL after typing, and a new window offers its document back; clean closes,
// saves and live programs leave nothing to offer; damaged copies are set aside.
#include "app/frmMainText.h"
#include "desktop/Recovery.h"
#include "desktop/RecoveryStore.h"
#include "document/DocumentCommands.h"
#include "platform/ProgramPaths.h"
#include "platform/RichTextBox.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// The recovery question as the tests compare it in full: this text, a blank line, the document's
// name, a newline, then the saved time in the locale's short format.
const QString Question = QStringLiteral("Quillet did not close properly. Recover the document you were working on?");
// When main finds this as the first argument it runs childMain instead of the tests; startChild
// passes it, followed by root, document and words.
const QString ChildFlag = QStringLiteral("--recovery-child");
// The child's recovery clock always returns this time, so the time in the question is known in
// advance even though the child is dead by then.
const QDateTime ChildClock(QDate(2030, 5, 6), QTime(7, 8));

// The window of tw (its program folder, no sound, scripted dialogs) with the
// recovery copies under root, shared by the test and its child processes.
frmMainText::Environment environment(const QString &root, TestWindow &tw)
{
    // Starts from tw's environment and changes only the folders and the recovery timing, so the
    // window keeps tw's scripted dialogs and sounds.
    frmMainText::Environment env = tw.environment();
    // Both folders sit under root, so the test and every child it starts write to and read from
    // one recovery folder.
    env.userSettingsDir = root + QStringLiteral("/config");
    env.userDataDir = root + QStringLiteral("/data");
    // Short delays in milliseconds keep the wait for a copy well inside the QTRY timeouts and the
    // sixty-second ready wait.
    env.recovery.idleMs = 100;
    env.recovery.intervalMs = 300;
    return env;
}

QString recoveryFolder(const QString &root)
{
    // Must build the path from the same data folder that environment() sets, or the tests would
    // look in a different folder from the one the windows write to.
    return programFolder(ProgramFolder::Recovery, {root + QStringLiteral("/program"), {}, root + QStringLiteral("/data")});
}

QStringList records(const QString &root)
{
    // Returns bare file names, not paths, and an empty list when the folder does not exist yet;
    // the tests rely on record names beginning with the owning pid and a dash.
    return QDir(recoveryFolder(root)).entryList({QStringLiteral("*.record")}, QDir::Files);
}

// The child: a window that opens `document` (or none), types, makes a word bold
// and red, says "ready" once its copy is on disk, and runs until it is killed.
int childMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Arguments are flag, root, document and words in that order; an empty document argument gives
    // the untitled row of killedProgramsDocumentComesBack.
    const QString root = args.value(2);
    const QString document = args.value(3);
    const QString words = args.value(4);
    TestWindow tw;
    frmMainText::Environment env = environment(root, tw);
    env.recovery.clock = [] { return ChildClock; };
    frmMainText w(env);
    w.Load(document);
    w.show();
    w.Text1->setFocus();
    // Typing marks the document changed, which is what makes the window write a recovery copy.
    QTest::keyClicks(w.Text1, words);
    // Selects up to the first space: for "Precious words typed" that is 0 to 8, "Precious", the
    // range the parent later selects to check bold and colour.
    w.Text1->setSelection(0, int(words.indexOf(QLatin1Char(' '))));
    // Bold and colour let the parent check that rich formatting is recovered, not only the text.
    w.Text1->setSelBold(true);
    w.Text1->setSelColor(QColor(200, 0, 0));
    // The parent reads this stdout line by line in waitReady.
    QTextStream out(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        // Only records named "<own pid>-…" count, so a copy written by another child in the same
        // folder cannot make this child report ready.
        const QString mine = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
        if (!records(root).filter(QRegularExpression(QLatin1Char('^') + mine)).isEmpty()) {
            // Qt::endl flushes, so the parent's canReadLine sees the line at once.
            out << "ready" << Qt::endl;
            // Stopping the timer makes "ready" appear only once.
            poll.stop();
        }
    });
    poll.start(20);
    // The event loop keeps the window alive until the parent kills the process.
    return app.exec();
}

// A copy as a gone process would have left it.
void writeCopy(const QString &folder, int seq, const QString &name, const QDateTime &saved, const QByteArray &rtf,
               bool damaged = false)
{
    // On failure QVERIFY returns only from this helper; the calling test is marked failed but goes
    // on.
    QVERIFY(recovery::makeFolder(folder));
    // The record and its copy share this stem; 999999999 is also the pid field of the record
    // below.
    const QString stem = QStringLiteral("999999999-1-x-%1").arg(seq);
    const QString rtfName = stem + QStringLiteral(".1.rtf");
    // A damaged copy keeps only its first half on disk while the record keeps the full size and
    // hash; a 60-byte copy is written as 30 bytes, so the size check fails.
    testfiles::write(QDir(folder).filePath(rtfName), damaged ? rtf.left(rtf.size() / 2) : rtf);
    recovery::Record r{name, saved, 999999999, rtfName, rtf.size(),
                       QCryptographicHash::hash(rtf, QCryptographicHash::Sha256).toHex()};
    // The record is written after the copy it names.
    testfiles::write(QDir(folder).filePath(stem + QStringLiteral(".record")), recovery::recordBytes(r));
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // init recreates the window environment, so each test starts with empty dialog answers and
    // asked lists.
    std::unique_ptr<TestWindow> m_tw;
    // Each child has this object as parent; cleanup kills any still running and deletes them.
    QList<QProcess *> m_children;
    // Counts calls of startAnotherProgram instead of launching anything, so tests can check how
    // often a second program would have been started.
    int m_anotherProgram = 0;

    QString root() const { return m_dir->path(); }

    // An empty commandLine gives an untitled document.
    std::unique_ptr<frmMainText> makeWindow(const QString &commandLine = {})
    {
        frmMainText::Environment env = environment(root(), *m_tw);
        env.recovery.startAnotherProgram = [this] { ++m_anotherProgram; };
        auto w = std::make_unique<frmMainText>(env);
        w->Load(commandLine);
        return w;
    }

    QProcess *startChild(const QString &document, const QString &words)
    {
        // Reruns this same test executable, which main turns into a child when it sees ChildFlag.
        auto *p = new QProcess(this);
        // The child's stderr goes to the test log, while its stdout stays readable for waitReady.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child open a window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {ChildFlag, root(), document, words});
        m_children << p;
        return p;
    }

    // Gives up after 60 seconds or as soon as the child has exited; any line other than "ready" is
    // read and ignored.
    static bool waitReady(QProcess *p)
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (p->canReadLine() && p->readLine().trimmed() == "ready") return true;
            if (p->state() == QProcess::NotRunning) return false;
            p->waitForReadyRead(200);
        }
        return false;
    }

    static void killHard(QProcess *p)
    {
        // On Unix kill() sends SIGKILL.
        p->kill(); // SIGKILL: nothing of the program runs after this
        QVERIFY(p->waitForFinished(30000));
        // CrashExit confirms that the process died from the signal rather than returning from
        // exec.
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    }

private slots:
    void init()
    {
        // A fresh temporary folder per test, so every test begins with an empty recovery folder.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_tw = std::make_unique<TestWindow>();
        m_anotherProgram = 0;
    }
    void cleanup()
    {
        // Kills children a test left running, such as the second program in
        // twoProgramsKeepTheirOwnCopies, before deleting them.
        for (QProcess *p : std::as_const(m_children)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30000);
            }
            delete p;
        }
        m_children.clear();
    }

    void killedProgramsDocumentComesBack_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("untitled") << false;
        QTest::newRow("opened file") << true;
    }
    void killedProgramsDocumentComesBack()
    {
        QFETCH(bool, withFile);
        const QString file = m_dir->filePath(QStringLiteral("My Letter.rtf"));
        // The file holds "Old text."; the child types at the start, so the recovered text is the
        // typed words followed by it.
        if (withFile) testfiles::write(file, "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 Old text.\\par}");
        QProcess *child = startChild(withFile ? file : QString(), QStringLiteral("Precious words typed"));
        QVERIFY(waitReady(child));
        killHard(child);
        // Exactly one record survives the kill: the one the child wrote.
        QCOMPARE(records(root()).size(), 1);

        auto w = makeWindow();
        m_tw->dialogs.answers = {MsgAnswer::Yes};
        offerRecoveredDocuments(*w);
        QCOMPARE(m_tw->dialogs.asked.size(), 1);
        const AskedMessage &q = m_tw->dialogs.asked.first();
        const QString name = withFile ? file : QStringLiteral("Untitled");
        // The question names the file path for an opened file and "Untitled" otherwise, then gives
        // the child's fixed clock time.
        QCOMPARE(q.text, Question + QStringLiteral("\n\n") + name + QStringLiteral("\n")
                             + QLocale().toString(ChildClock, QLocale::ShortFormat));
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QCOMPARE(q.icon, MsgIcon::Question);

        const QString expected = QStringLiteral("Precious words typed") + (withFile ? QStringLiteral("Old text.") : QString());
        QCOMPARE(w->Text1->Text(), expected);
        w->Text1->setSelection(0, 8);
        QCOMPARE(w->Text1->SelBold(), std::optional<bool>(true));
        QCOMPARE(w->Text1->SelColor(), std::optional<QColor>(QColor(200, 0, 0)));
        // A recovered document counts as changed, so closing it asks to save.
        QVERIFY(w->Text1->DataChanged());
        // An opened file's path is restored, so saving goes back to that file.
        QCOMPARE(w->CurrentFileName, name);
        QVERIFY(w->windowTitle().contains(withFile ? QStringLiteral("My Letter.rtf") : QStringLiteral("Untitled")));
        // The dead program's copy was taken over by this window: one record, ours.
        QTRY_COMPARE(records(root()).size(), 1);
        QVERIFY(!records(root()).first().startsWith(QString::number(child->processId()) + QLatin1Char('-')));

        if (withFile) {
            // Closing asks the usual question; Yes writes the recovered text to the original file.
            m_tw->dialogs.answers = {MsgAnswer::Yes};
            QVERIFY(w->close());
            QCOMPARE(m_tw->dialogs.asked.last().text, QStringLiteral("File has changed. Do you wish to save ") + file + QStringLiteral("?"));
            QVERIFY(testfiles::read(file).contains("Precious"));
        } else {
            m_tw->dialogs.answers = {MsgAnswer::No};
            QVERIFY(w->close());
        }
        w.reset();
        // Once the window is gone, no record and no copy remain.
        QVERIFY(records(root()).isEmpty());
        QVERIFY(QDir(recoveryFolder(root())).entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty());
        // Nothing is offered twice.
        auto again = makeWindow();
        offerRecoveredDocuments(*again);
        // Stays at 2: one recovery question plus the close question in both rows, so the second
        // window asks nothing.
        QCOMPARE(m_tw->dialogs.asked.size(), 2);
    }

    void answeringNoDeletesTheCopy()
    {
        QProcess *child = startChild(QString(), QStringLiteral("Unwanted draft"));
        QVERIFY(waitReady(child));
        killHard(child);
        auto w = makeWindow();
        m_tw->dialogs.answers = {MsgAnswer::No};
        offerRecoveredDocuments(*w);
        QCOMPARE(m_tw->dialogs.asked.size(), 1);
        // Answering No loads nothing and leaves the window untitled and unchanged.
        QVERIFY(w->documentIsEmpty());
        QVERIFY(!w->Text1->DataChanged());
        QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
        // The record and its copy are both removed; no file of any kind is left.
        QVERIFY(QDir(recoveryFolder(root())).entryList(QDir::Files).isEmpty());
    }

    // Copies of programs that still run are theirs; only the killed one's is offered.
    void twoProgramsKeepTheirOwnCopies()
    {
        QProcess *first = startChild(QString(), QStringLiteral("First program"));
        QProcess *second = startChild(QString(), QStringLiteral("Second program"));
        QVERIFY(waitReady(first));
        QVERIFY(waitReady(second));
        // Both children have a record at once in the shared folder.
        QTRY_COMPARE(records(root()).size(), 2);
        {
            // While both children live, a new window asks nothing and leaves both records in
            // place; this window is destroyed before first is killed.
            auto w = makeWindow();
            offerRecoveredDocuments(*w);
            QVERIFY(m_tw->dialogs.asked.isEmpty());
            QCOMPARE(records(root()).size(), 2);
        }
        killHard(first);
        auto w = makeWindow();
        m_tw->dialogs.answers = {MsgAnswer::Yes};
        offerRecoveredDocuments(*w);
        QCOMPARE(m_tw->dialogs.asked.size(), 1);
        QCOMPARE(w->Text1->Text(), QStringLiteral("First program"));
        // With only one dead program's copy to offer, no other program is started.
        QCOMPARE(m_anotherProgram, 0);
        // The live program's copy is untouched; ours joins it.
        QTRY_COMPARE(records(root()).size(), 2);
        // Exactly one record still begins with the live second child's pid.
        QVERIFY(records(root()).filter(QRegularExpression(QStringLiteral("^%1-").arg(second->processId()))).size() == 1);
    }

    void cleanCloseSaveAndNewLeaveNoCopy()
    {
        auto w = makeWindow();
        w->show();
        QTest::keyClicks(w->Text1, QStringLiteral("draft"));
        // QTRY because a copy is written only after the idle delay.
        QTRY_COMPARE(records(root()).size(), 1);
        DocumentCommands::New(*w);  // the question is answered No: discarded
        // Starting a new document removes the copy.
        QTRY_VERIFY(records(root()).isEmpty());

        QTest::keyClicks(w->Text1, QStringLiteral("second draft"));
        QTRY_COMPARE(records(root()).size(), 1);
        const QString file = m_dir->filePath(QStringLiteral("saved.rtf"));
        // Answers the Save As file dialog with this path.
        m_tw->dialogs.fileAnswers = {file};
        QVERIFY(DocumentCommands::SaveAs(*w));
        // A successful save removes the copy as well.
        QTRY_VERIFY(records(root()).isEmpty());

        QTest::keyClicks(w->Text1, QStringLiteral(" more"));
        QTRY_COMPARE(records(root()).size(), 1);
        m_tw->dialogs.answers = {MsgAnswer::No};
        QVERIFY(w->close());
        w.reset();
        // Closing without saving leaves the recovery folder with no files at all.
        QVERIFY(QDir(recoveryFolder(root())).entryList(QDir::Files).isEmpty());
    }

    // Several crashed windows: newest first, one question each; after a Yes the
    // rest are left for a window of their own.
    void severalCopiesNewestFirst()
    {
        const QString folder = recoveryFolder(root());
        const QByteArray rtf = "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 %1\\par}";
        // The saved times put new a day after old and mid three hours after old, so the offer
        // order is new, mid, old whatever the sequence numbers.
        writeCopy(folder, 1, QStringLiteral("/docs/old.rtf"), QDateTime(QDate(2030, 1, 1), QTime(9, 0)), QByteArray(rtf).replace("%1", "old"));
        writeCopy(folder, 2, QStringLiteral("/docs/new.rtf"), QDateTime(QDate(2030, 1, 2), QTime(9, 0)), QByteArray(rtf).replace("%1", "new"));
        writeCopy(folder, 3, QStringLiteral("/docs/mid.rtf"), QDateTime(QDate(2030, 1, 1), QTime(12, 0)), QByteArray(rtf).replace("%1", "mid"));
        auto w = makeWindow();
        // No to new, Yes to mid; old is never asked about.
        m_tw->dialogs.answers = {MsgAnswer::No, MsgAnswer::Yes};
        offerRecoveredDocuments(*w);
        QCOMPARE(m_tw->dialogs.asked.size(), 2);
        QVERIFY(m_tw->dialogs.asked[0].text.contains(QStringLiteral("/docs/new.rtf")));
        QVERIFY(m_tw->dialogs.asked[1].text.contains(QStringLiteral("/docs/mid.rtf")));
        QCOMPARE(w->Text1->Text(), QStringLiteral("mid"));
        QCOMPARE(w->CurrentFileName, QStringLiteral("/docs/mid.rtf"));
        // The single copy still left over leads to exactly one request to start another program.
        QCOMPARE(m_anotherProgram, 1);
        // The old copy stays under its own name for that other program.
        QTRY_VERIFY(records(root()).contains(QStringLiteral("999999999-1-x-1.record")));
        QTRY_COMPARE(records(root()).size(), 2); // the old one, and this window's own
    }

    // A damaged copy is never loaded in part: it is set aside and reported once.
    void unreadableCopyIsSetAsideAndReportedOnce_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("cut short") << 0;
        QTest::newRow("record is junk") << 1;
        QTest::newRow("copy missing") << 2;
        QTest::newRow("not rich text") << 3;
    }
    void unreadableCopyIsSetAsideAndReportedOnce()
    {
        QFETCH(int, damage);
        const QString folder = recoveryFolder(root());
        const QByteArray good = "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 lost words\\par}";
        // Row 3 stores plain words with a matching size and hash, so only the rich-text check can
        // reject it; row 0 halves the file.
        writeCopy(folder, 7, QStringLiteral("/docs/letter.rtf"), QDateTime::currentDateTime(), damage == 3 ? QByteArray("plain words") : good,
                  damage == 0);
        // Replaces the record with bytes that cannot be parsed.
        if (damage == 1) testfiles::write(QDir(folder).filePath(QStringLiteral("999999999-1-x-7.record")), "{ not json");
        // Keeps the record but removes the copy it names.
        if (damage == 2) QFile::remove(QDir(folder).filePath(QStringLiteral("999999999-1-x-7.1.rtf")));
        auto w = makeWindow();
        offerRecoveredDocuments(*w);
        QCOMPARE(m_tw->dialogs.asked.size(), 1);
        QCOMPARE(m_tw->dialogs.asked[0].icon, MsgIcon::Exclamation);
        // The warning names the unreadable subfolder of the recovery folder.
        QVERIFY(m_tw->dialogs.asked[0].text.contains(QDir(folder).filePath(QStringLiteral("unreadable"))));
        QVERIFY(w->documentIsEmpty());
        QVERIFY(!w->Text1->DataChanged());
        QVERIFY(records(root()).isEmpty());
        // The damaged files are moved into the unreadable subfolder, not deleted.
        QVERIFY(!QDir(folder + QStringLiteral("/unreadable")).entryList(QDir::Files).isEmpty());
        auto again = makeWindow();
        offerRecoveredDocuments(*again);
        // Still one message: a set-aside copy is not reported again.
        QCOMPARE(m_tw->dialogs.asked.size(), 1);
    }

    // The record says only what it should; a copy named outside its folder is refused.
    void recordRoundTripAndRefusals()
    {
        // Uses a time with milliseconds, so the round trip must keep them.
        recovery::Record r{QStringLiteral("/a/b c.txt"), QDateTime(QDate(2030, 2, 3), QTime(4, 5, 6, 7)), 42,
                           QStringLiteral("1-2-ab-3.4.rtf"), 10, QByteArray(64, 'a')};
        const auto back = recovery::parseRecord(recovery::recordBytes(r));
        QVERIFY(back);
        QCOMPARE(back->name, r.name);
        QCOMPARE(back->saved, r.saved);
        QCOMPARE(back->pid, r.pid);
        QCOMPARE(back->rtfFile, r.rtfFile);
        // Each of these names would point outside the folder, at a record, or at nothing, so
        // parsing the record must fail.
        for (const char *bad : {"../1-2-ab-3.4.rtf", "/etc/passwd", "1-2-ab-3.record", ""}) {
            recovery::Record b = r;
            b.rtfFile = QLatin1String(bad);
            // On failure the message shows the name that was wrongly accepted.
            QVERIFY2(!recovery::parseRecord(recovery::recordBytes(b)), bad);
        }
        QVERIFY(recovery::isRunning(recovery::currentProcess()));
        recovery::ProcessIdentity gone = recovery::currentProcess();
        gone.startTicks += 1; // the same pid, started at another time: a recycled pid
        // isRunning compares the start time as well as the pid, so a recycled pid does not count
        // as running.
        QVERIFY(!recovery::isRunning(gone));
    }
};

int main(int argc, char *argv[])
{
    // Checked before any QApplication exists, because childMain creates its own.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == ChildFlag) return childMain(argc, argv);
    QApplication app(argc, argv);
    TestRecovery t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recovery.moc"
