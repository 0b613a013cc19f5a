// Word documents through a stand-in converter first on PATH: what the program
// asks of it, and what a hung, silent or wrong converter leaves behind.

#include "app/frmMainText.h"
#include "document/ConvertFiles.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"
#include "platform/WordConverter.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// Every converter failure message starts with this line, then a line break and the reason.
const QString kFirstLine = QStringLiteral("Error converting Word Document");

bool processAlive(const QString &pidFile)
{
    // The pid the script recorded, trimmed of its newline; a missing or empty file reads as 0.
    const qint64 pid = testfiles::read(pidFile).trimmed().toLongLong();
    // The pid > 0 guard matters, because kill with pid 0 would target the caller's own process
    // group. Signal 0 only tests whether the process exists.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// The profile folder named on the converter's command line.
QString profileFolder(const QStringList &args)
{
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("-env:UserInstallation=")))
            return QUrl(a.mid(a.indexOf(QLatin1Char('=')) + 1)).toLocalFile();
    return {};
}

} // namespace

class TestWordConvert : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failures_data();
    void failures();
    void argumentsAndCopies_data();
    void argumentsAndCopies();
    void clipboardSurvives();
    void closeAndDropRefusedDuringConversion();
    void commandLineConvertsBothWays();
    void commandLineRouteFailureStaysUntitled();
    void missingConverter();

private:
    // Files the soffice script leaves in the record folder, such as args, input, parent and child.
    QString record(const QString &name) const { return m_record.filePath(name); }
    QStringList recordedArgs() const
    {
        // One argument per line, with empty lines dropped so a trailing newline adds no entry.
        return QString::fromLocal8Bit(testfiles::read(record(QStringLiteral("args")))).split(QLatin1Char('\n'),
                                                                                              Qt::SkipEmptyParts);
    }

    // Holds the copied script under the name soffice and is placed first on PATH.
    QTemporaryDir m_bin;
    QTemporaryDir m_record;
    // PATH as it was before the test case, used to rebuild PATH in cleanup.
    QByteArray m_path;
    std::unique_ptr<TestWindow> m_env;
};

void TestWordConvert::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_record.isValid());
    const QString fake = m_bin.filePath(QStringLiteral("soffice"));
    // Owner execute permission is set on the copy so the PATH lookup can run it.
    QVERIFY(QFile::copy(QStringLiteral(QUILLET_TEST_DATA "/word/fake-soffice.sh"), fake));
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    m_path = qgetenv("PATH");
    // Prepending the folder means this soffice is found before any installed one.
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    // Tells the script where to write its records.
    qputenv("FAKE_SOFFICE_RECORD", QFile::encodeName(m_record.path()));
}

void TestWordConvert::init()
{
    m_env = std::make_unique<TestWindow>();
    // A two-second limit, matching the hung-conversion message expected below.
    m_env->wordConversionTimeLimitMs = 2000;
    // Each test starts in convert mode; tests that need another mode set it before acting.
    qputenv("FAKE_SOFFICE_MODE", "convert");
    // Records from earlier tests are removed, so every check sees only this test's call.
    for (const QString &f : QDir(m_record.path()).entryList(QDir::Files)) QFile::remove(record(f));
}

// Runs after every test function, even one whose check failed, so PATH is rebuilt here.
void TestWordConvert::cleanup()
{
    // Some cases take soffice off PATH.
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
}

// One table over open and save: a converter that hangs (with a child of its own),
// that writes nothing, that writes something that is not the format asked for.
void TestWordConvert::failures_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("reason");
    const QString hung = QStringLiteral("The conversion did not finish within 2 seconds and was stopped.");
    const QString none = QStringLiteral("LibreOffice could not convert this file.");
    QTest::newRow("open, hangs") << QByteArray("sleep") << false << hung;
    QTest::newRow("save, hangs") << QByteArray("sleep") << true << hung;
    // Exit status 0 with no output file still counts as failure, and the expected text then
    // carries an extra line after the general reason.
    QTest::newRow("open, exits 0 writing nothing")
        << QByteArray("nothing") << false << none + QStringLiteral("\nError: source file could not be loaded");
    QTest::newRow("save, exits 0 writing nothing")
        << QByteArray("nothing") << true << none + QStringLiteral("\nError: source file could not be loaded");
    QTest::newRow("open, wrong result") << QByteArray("wrong") << false << none;
    QTest::newRow("save, wrong result") << QByteArray("wrong") << true << none;
}

void TestWordConvert::failures()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, save);
    QFETCH(QString, reason);
    qputenv("FAKE_SOFFICE_MODE", mode);
    const QString old = m_env->path(QStringLiteral("old.rtf"));
    testfiles::write(old, "{\\rtf1 old words\\par}");
    const QString target = m_env->path(QStringLiteral("letter.doc"));
    testfiles::write(target, "ORIGINAL");
    auto w = m_env->make();
    // Starts from a named, edited document, so every value compared afterwards has something to
    // lose.
    DocumentCommands::LoadDocumentFile(*w, LoadRoute::Open, old);
    w->Text1->moveCursor(QTextCursor::End);
    w->Text1->insertPlainText(QStringLiteral(" more"));
    QVERIFY(w->Text1->DataChanged());
    const QString title = w->windowTitle();
    const QString recent = w->recentFiles().slot(1);

    if (save) {
        m_env->dialogs.fileAnswers << target;
        QVERIFY(!DocumentCommands::SaveAs(*w));
    } else {
        // The document is modified, so Open first asks whether to save; No skips that and goes on
        // to the file dialog.
        m_env->dialogs.answers << MsgAnswer::No; // the save question
        m_env->dialogs.fileAnswers << target;
        DocumentCommands::Open(*w);
    }

    const AskedMessage &m = m_env->dialogs.asked.last();
    QCOMPARE(m.text, kFirstLine + QLatin1Char('\n') + reason);
    QCOMPARE(m.icon, MsgIcon::Critical);
    // Nothing changed: text, name, title, flag, recent files, the file on disk.
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("old words more"));
    QCOMPARE(w->CurrentFileName, old);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->Text1->DataChanged());
    QCOMPARE(w->recentFiles().slot(1), recent);
    QCOMPARE(testfiles::read(target), QByteArray("ORIGINAL"));
    // The Converting flag is cleared and the override cursor removed even when the conversion
    // fails.
    QVERIFY(!w->Converting);
    QVERIFY(!QGuiApplication::overrideCursor());
    if (mode == "sleep") {
        // Stopped, and its child with it.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(record(QStringLiteral("parent"))), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(record(QStringLiteral("child"))), 3000);
    }
    // The temporary folder went with the conversion.
    if (!recordedArgs().isEmpty()) QVERIFY(!QFileInfo::exists(QFileInfo(recordedArgs().last()).path()));
}

// What the converter is given, by the name of the file.
void TestWordConvert::argumentsAndCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("source");
    // Space, # and % in the name never reach the converter, because the source is copied under a
    // fixed name.
    QTest::newRow("open .doc") << "a #%.doc" << false << "rtf" << "source.doc";
    // The kind comes from the last three characters, so a dashed name with no dot ending in doc is
    // still a .doc.
    QTest::newRow("open letterdoc") << "-letterdoc" << false << "rtf" << "source.doc";
    // The copy's extension is lower case whatever case the user's name used.
    QTest::newRow("open .DOCX") << "b.DOCX" << false << "rtf" << "source.docx";
    QTest::newRow("open .odt") << "c.odt" << false << "rtf" << "source.odt";
    // Saving writes the window's text as document.rtf and asks for the target by extension and
    // filter name.
    QTest::newRow("save .doc") << "a #%.doc" << true << "doc:MS Word 97" << "document.rtf";
    QTest::newRow("save .docx") << "b.docx" << true << "docx:MS Word 2007 XML" << "document.rtf";
    QTest::newRow("save .ODT") << "c.ODT" << true << "odt:writer8" << "document.rtf";
}

void TestWordConvert::argumentsAndCopies()
{
    QFETCH(QString, name);
    QFETCH(bool, save);
    QFETCH(QString, format);
    QFETCH(QString, source);
    const QString path = m_env->path(name);
    auto w = m_env->make();
    if (save) {
        w->Text1->setText(QStringLiteral("saved words"));
        m_env->dialogs.fileAnswers << path;
        QVERIFY(DocumentCommands::SaveAs(*w));
        const QByteArray written = testfiles::read(path);
        QVERIFY(written.endsWith("rest"));
        // The bytes at the user's path must be the script's output and carry the signature for the
        // name's kind.
        QVERIFY(wordconv::hasSignature(written, wordconv::formatOf(wordconv::wordKindOf(name))));
        QVERIFY(testfiles::read(record(QStringLiteral("input"))).contains("saved words"));
    } else {
        testfiles::write(path, "word file bytes");
        m_env->dialogs.fileAnswers << path;
        DocumentCommands::Open(*w);
        QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("converted"));
        QCOMPARE(testfiles::read(record(QStringLiteral("input"))), QByteArray("word file bytes"));
    }
    QVERIFY(m_env->dialogs.asked.isEmpty());
    QCOMPARE(w->CurrentFileName, path);
    QVERIFY(!w->Text1->DataChanged());
    // The first part of the title is the bare file name.
    QCOMPARE(w->windowTitle().section(QLatin1String(" - "), 0, 0).trimmed(), name);

    const QStringList args = recordedArgs();
    // Eight arguments: two fixed flags, the profile setting, --convert-to and its format, --outdir
    // and its folder, and the source path last.
    QCOMPARE(args.size(), 8);
    QCOMPARE(args.mid(0, 2), QStringList({QStringLiteral("--headless"), QStringLiteral("--norestore")}));
    QCOMPARE(args.mid(3, 2), QStringList({QStringLiteral("--convert-to"), format}));
    QCOMPARE(args[5], QStringLiteral("--outdir"));
    const QString folder = QFileInfo(args[7]).path();
    QCOMPARE(QFileInfo(args[7]).fileName(), source);
    // The output folder is out inside the same conversion folder as the source copy.
    QCOMPARE(args[6], folder + QStringLiteral("/out"));
    // A profile of its own inside the conversion's folder, gone with it; nothing beside the user's file.
    QCOMPARE(profileFolder(args), folder + QStringLiteral("/profile"));
    QVERIFY(folder != m_env->dir->path());
    QVERIFY(!QFileInfo::exists(folder));
    // Hidden files are listed too, so no hidden leftover beside the user's document goes
    // unnoticed.
    QStringList beside = QDir(m_env->dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(beside, QStringList{name});
}

void TestWordConvert::clipboardSurvives()
{
    // Text placed on the clipboard here must be unchanged after an open and a save through the
    // converter.
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    const QString path = m_env->path(QStringLiteral("a.doc"));
    testfiles::write(path, "word");
    auto w = m_env->make();
    m_env->dialogs.fileAnswers << path;
    DocumentCommands::Open(*w);
    QCOMPARE(w->CurrentFileName, path);
    w->Text1->setText(QStringLiteral("changed"));
    QVERIFY(DocumentCommands::Save(*w));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
}

// The wait still delivers close requests and drops: both are refused.
void TestWordConvert::closeAndDropRefusedDuringConversion()
{
    qputenv("FAKE_SOFFICE_MODE", "sleep");
    // One second of hanging, well past the 300 ms timer, so the timer fires while Open is still
    // waiting.
    m_env->wordConversionTimeLimitMs = 1000;
    const QString path = m_env->path(QStringLiteral("a.doc"));
    testfiles::write(path, "word");
    const QString other = m_env->path(QStringLiteral("other.txt"));
    testfiles::write(other, "dropped");
    auto w = m_env->make();
    w->show();
    bool closeAccepted = true, dropAccepted = true, ran = false;
    // The timer runs inside Open's wait, which processes events. It sends a close event to the
    // window and a file drop to the editor's viewport.
    QTimer::singleShot(300, w.get(), [&] {
        ran = true;
        QCloseEvent close;
        QCoreApplication::sendEvent(w.get(), &close);
        closeAccepted = close.isAccepted();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->Text1->viewport(), &drop);
        dropAccepted = drop.isAccepted();
    });
    m_env->dialogs.fileAnswers << path;
    DocumentCommands::Open(*w);
    // ran shows that the events arrived during the conversion, since no event loop runs after Open
    // returns.
    QVERIFY(ran);
    QVERIFY(!closeAccepted);
    QVERIFY(!dropAccepted);
    // The window stays open and, with the conversion stopped, untitled and empty.
    QVERIFY(w->isVisible());
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QVERIFY(w->Text1->document()->toPlainText().isEmpty());
}

// quillet --convert-to reads and writes Word documents through the same converter.
void TestWordConvert::commandLineConvertsBothWays()
{
    const QString doc = m_env->path(QStringLiteral("in.doc"));
    testfiles::write(doc, "word");
    QString errors;
    QTextStream err(&errors);
    // Exit status 0, with the RTF written next to the input under the same base name.
    QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QStringLiteral("rtf"), doc}, err), 0);
    QVERIFY(testfiles::read(m_env->path(QStringLiteral("in.rtf"))).contains("converted"));
    for (const char *format : {"doc", "docx", "odt"}) {
        // The same out.rtf is rewritten before each format. Each pass checks the output's
        // signature and that the script was given the RTF text.
        const QString rtfFile = m_env->path(QStringLiteral("out.rtf"));
        testfiles::write(rtfFile, "{\\rtf1 to word\\par}");
        QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QLatin1String(format), rtfFile}, err), 0);
        const QByteArray written = testfiles::read(m_env->path(QStringLiteral("out.") + QLatin1String(format)));
        QVERIFY2(wordconv::hasSignature(written, wordconv::formatOf(wordconv::wordKindOf(QLatin1Char('.') + QLatin1String(format)))),
                 format);
        QVERIFY(testfiles::read(record(QStringLiteral("input"))).contains("to word"));
    }
    // A converter that writes nothing makes the command return 1, report the failure on the error
    // stream and create no output file.
    qputenv("FAKE_SOFFICE_MODE", "nothing");
    QCOMPARE(convertFiles({QStringLiteral("--convert-to"), QStringLiteral("txt"), doc}, err), 1);
    // QTextStream buffers its output, so it is flushed before the error string is read.
    err.flush();
    QVERIFY2(errors.contains(kFirstLine) && errors.contains(QLatin1String("could not convert")), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(m_env->path(QStringLiteral("in.txt"))));
}

void TestWordConvert::commandLineRouteFailureStaysUntitled()
{
    qputenv("FAKE_SOFFICE_MODE", "nothing");
    const QString path = m_env->path(QStringLiteral("start.doc"));
    testfiles::write(path, "word");
    // make(path) loads the file as the window starts; the failed conversion leaves it untitled,
    // unmodified and with one message.
    auto w = m_env->make(path);
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QVERIFY(!w->Text1->DataChanged());
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QVERIFY(m_env->dialogs.asked[0].text.startsWith(kFirstLine + QLatin1Char('\n')));
}

// soffice off PATH: open, Save As to a new .doc, Save over a .doc.
void TestWordConvert::missingConverter()
{
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    const QString text =
        kFirstLine + QStringLiteral("\nLibreOffice is not installed (the program soffice was not found).");
    const QString existing = m_env->path(QStringLiteral("old.doc"));
    testfiles::write(existing, "OLD BYTES");
    auto w = m_env->make();

    m_env->dialogs.fileAnswers << existing;
    DocumentCommands::Open(*w);
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QCOMPARE(m_env->dialogs.asked[0].text, text);
    // This message uses the application name as its title.
    QCOMPARE(m_env->dialogs.asked[0].title, QApplication::applicationName());
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    // A failed open adds nothing to the recent files.
    QVERIFY(w->recentFiles().slot(1).isEmpty());

    w->Text1->setText(QStringLiteral("work"));
    const QString fresh = m_env->path(QStringLiteral("new.doc"));
    m_env->dialogs.fileAnswers << fresh;
    QVERIFY(!DocumentCommands::SaveAs(*w));
    QCOMPARE(m_env->dialogs.asked.last().text, text);
    // A failed Save As leaves no file at the new name, the name stays Untitled and the document
    // stays modified.
    QVERIFY(!QFileInfo::exists(fresh));
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QVERIFY(w->Text1->DataChanged());

    w->CurrentFileName = existing;
    QVERIFY(!DocumentCommands::Save(*w));
    QCOMPARE(m_env->dialogs.asked.last().text, text);
    // A failed Save over an existing .doc leaves its old bytes in place.
    QCOMPARE(testfiles::read(existing), QByteArray("OLD BYTES"));
    QVERIFY(w->Text1->DataChanged());

    // A read-only target is found before converting, with the save's own message.
    ::chmod(QFile::encodeName(existing).constData(), 0444);
    QVERIFY(!DocumentCommands::Save(*w));
    QCOMPARE(m_env->dialogs.asked.last().title, QStringLiteral("File not saved!"));
    QCOMPARE(m_env->dialogs.asked.last().text, QStringLiteral("This document is Read-Only and cannot be modified."));
}

QTEST_MAIN(TestWordConvert)
#include "tst_wordconvert.moc"
