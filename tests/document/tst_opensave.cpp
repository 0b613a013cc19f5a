/*
 * Drives the main text window's open, save and save-as commands against scripted dialogs and real
 * files in a temporary folder. Each test checks the text loaded, the file name and window title
 * taken, the modified flag, the recent-files list and any message shown. init gives every test
 * function and data row a fresh TestWindow, and window() builds the frmMainText from it only on
 * first use. A file dialog with no queued answer acts as cancelled.
 */
#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Every expected title is a space, the file's bare name and this suffix.
const QString kSuffix = QStringLiteral(" - Keswin's Quillet! - (Professional Edition)");

QByteArray readBytes(const QString &path) { return testfiles::read(path); }
void writeBytes(const QString &path, const QByteArray &data) { testfiles::write(path, data); }
} // namespace

class TestOpenSave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loadByType_data();
    void loadByType();
    void openCancelledChangesNothing();
    void openMissingNameKeepsTitleAndSavesThere();
    void unreadableFileDoesNotTakeTheName();
    void wordDocumentWithoutConverter();
    void logFilesGetAStamp();
    void logStampFormat_data();
    void logStampFormat();
    void saveAsSuggestion_data();
    void saveAsSuggestion();
    void saveAsCancelled();
    void saveAsTextKeepsFormattingInWindow();
    void plainTextKeepsItsLineBreaks();
    void saveFailures_data();
    void saveFailures();

private:
    frmMainText &window();
    std::unique_ptr<TestWindow> m_env;
    std::unique_ptr<frmMainText> m_w;
    ScriptedDialogs &m_dialogs() { return m_env->dialogs; }
};

void TestOpenSave::init()
{
    // The old window is destroyed before the environment it was built from is replaced.
    m_w.reset();
    m_env = std::make_unique<TestWindow>();
}

frmMainText &TestOpenSave::window()
{
    // Built lazily, so each test can write files or queue answers before or after creating the
    // window.
    if (!m_w) m_w = m_env->make();
    return *m_w;
}

// The type comes from the last three characters of the name, not its extension.
void TestOpenSave::loadByType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");     // the first character is bold: read as rich text
    QTest::addColumn<QString>("message");
    // One small RTF whose first word is bold, reused by rows with different names to show which
    // reader the name, or for a .txt the content, selects.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold\\b0  plain\\par}";
    QTest::newRow("upper-case RTF") << "a.RTF" << rtf << "Bold plain" << true << "";
    // Only the last three characters of the name count, so a name with no dot that ends in rtf
    // still loads as rich text.
    QTest::newRow("rtf without a dot") << "letterrtf" << rtf << "Bold plain" << true << "";
    // A .htm file is not rendered, so its tags come through as plain text.
    QTest::newRow("html shows markup") << "x.htm" << QByteArray("<b>hi</b>") << "<b>hi</b>" << false << "";
    // The content wins here: RTF bytes in a .txt are still read as rich text.
    QTest::newRow("rich text in a .txt") << "r.txt" << rtf << "Bold plain" << true << "";
    // A little-endian byte-order mark followed by two UTF-16 characters decodes to Hi.
    QTest::newRow("utf-16 with mark") << "u.txt" << QByteArray("\xff\xfeH\0i\0", 6) << "Hi" << false << "";
    // An empty file loads without a message and leaves an empty document.
    QTest::newRow("empty file") << "e.txt" << QByteArray() << "" << false << "";
}

void TestOpenSave::loadByType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(QString, message);
    const QString path = m_env->path(name);
    writeBytes(path, content);
    frmMainText &w = window();
    m_dialogs().fileAnswers << path;
    DocumentCommands::Open(w);
    QCOMPARE(w.Text1->document()->toPlainText().trimmed(), text);
    QCOMPARE(w.CurrentFileName, path);
    QCOMPARE(w.windowTitle(), QLatin1Char(' ') + name + kSuffix);
    // A freshly loaded document counts as unmodified.
    QVERIFY(!w.Text1->DataChanged());
    if (bold) {
        // Selecting the first character shows whether its formatting survived; SelBold returns an
        // optional, compared here with a held true.
        w.Text1->setSelection(0, 1);
        QCOMPARE(w.Text1->SelBold(), std::optional<bool>(true));
    }
    // An empty expected message means no message box should appear; otherwise the first one asked
    // must match.
    QCOMPARE(m_dialogs().asked.isEmpty() ? QString() : m_dialogs().asked.first().text, message);
    const FileDialogRequest &req = m_dialogs().fileRequests.first();
    QCOMPARE(req.title, QStringLiteral("Open A Document..."));
    QCOMPARE(req.selectedFilter, QStringLiteral("Rich Text (*.rtf)"));
    // Six separators mean seven filter entries in the Open dialog.
    QCOMPARE(req.filter.count(QStringLiteral(";;")), 6);
    // The newest recent-files entry is the opened path in lower case.
    QCOMPARE(w.recentFiles().slot(1), path.toLower());
}

void TestOpenSave::openCancelledChangesNothing()
{
    frmMainText &w = window();
    w.Text1->setText(QStringLiteral("keep"));
    // No file answer is queued, so the dialog is cancelled and the text and the Untitled name
    // stay.
    DocumentCommands::Open(w);
    QCOMPARE(w.Text1->Text(), QStringLiteral("keep"));
    QCOMPARE(w.CurrentFileName, QStringLiteral("Untitled"));
}

void TestOpenSave::openMissingNameKeepsTitleAndSavesThere()
{
    frmMainText &w = window();
    w.Text1->setText(QStringLiteral("old document"));
    // Marked unmodified so no save question comes before the file dialog.
    w.Text1->setDataChanged(false);
    const QString path = m_env->path(QStringLiteral("typed.txt"));
    m_dialogs().fileAnswers << path;
    DocumentCommands::Open(w);
    QCOMPARE(m_dialogs().asked.size(), 1);
    // A name that does not exist gives exactly one message. The typed path still becomes
    // CurrentFileName, but the title and text stay, so the following Save writes the old text
    // there.
    QCOMPARE(m_dialogs().asked.first().text, path + QStringLiteral(" Not Found!"));
    QCOMPARE(m_dialogs().asked.first().title, QStringLiteral("File Not Found"));
    QCOMPARE(w.CurrentFileName, path);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Untitled") + kSuffix);
    QCOMPARE(w.Text1->Text(), QStringLiteral("old document"));
    DocumentCommands::Save(w);
    QCOMPARE(readBytes(path), QByteArray("old document"));
}

void TestOpenSave::unreadableFileDoesNotTakeTheName()
{
    const QString path = m_env->path(QStringLiteral("broken.rtf"));
    writeBytes(path, "this is not rich text");
    frmMainText &w = window();
    m_dialogs().fileAnswers << path;
    DocumentCommands::Open(w);
    // Invalid rich text leaves the name Untitled, so the broken file is never adopted.
    QCOMPARE(w.CurrentFileName, QStringLiteral("Untitled"));
    DocumentCommands::Save(w); // asks for a name instead of overwriting the file
    QCOMPARE(readBytes(path), QByteArray("this is not rich text"));
}

// Without LibreOffice a Word document cannot be read: the message, and the
// document keeps its old name so a later Save cannot write over the Word file.
void TestOpenSave::wordDocumentWithoutConverter()
{
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    // PATH points at an empty folder, so no converter program can be found.
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    const QString doc = m_env->path(QStringLiteral("w.doc"));
    writeBytes(doc, "binary");
    frmMainText &w = window();
    m_dialogs().fileAnswers << doc;
    DocumentCommands::Open(w);
    // PATH is restored before any check, because a failing QCOMPARE returns at once and would
    // leave the emptied PATH for later tests.
    qputenv("PATH", path);
    QCOMPARE(m_dialogs().asked.size(), 1);
    QVERIFY(m_dialogs().asked[0].text.startsWith(QStringLiteral("Error converting Word Document\n")));
    QCOMPARE(w.CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w.windowTitle(), QStringLiteral(" Untitled") + kSuffix);
    QVERIFY(!w.Text1->DataChanged());
    // The .doc file on disk keeps its bytes.
    QCOMPARE(readBytes(doc), QByteArray("binary"));
}

void TestOpenSave::logFilesGetAStamp()
{
    const QString path = m_env->path(QStringLiteral("diary.log"));
    // A first line of .LOG makes Open append a time-stamp line, so the document counts as modified
    // right after loading.
    writeBytes(path, ".LOG\r\nfirst entry\r\n");
    frmMainText &w = window();
    m_dialogs().fileAnswers << path;
    DocumentCommands::Open(w);
    const QString text = w.Text1->Text();
    QVERIFY2(text.startsWith(QStringLiteral(".LOG\r\nfirst entry\r\n")), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // Only the year is checked, because the stamp depends on the current time and locale.
    QVERIFY(text.contains(QString::number(QDate::currentDate().year())));
    QVERIFY(w.Text1->DataChanged());
}

void TestOpenSave::logStampFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stamp");
    // The hour is unpadded on a 12-hour clock with AM or PM, then month/day/year with the day
    // padded to two digits. For example, 15:07 on 5 January 2008 gives 3:07 PM 1/05/2008.
    QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates)
                        << QDateTime(QDate(2008, 1, 5), QTime(15, 7)) << "3:07 PM 1/05/2008";
    // The locale supplies only the date separator: German keeps its dot but not its day-first
    // order, and 00:30 reads 12:30 AM.
    QTest::newRow("German dots") << QLocale(QLocale::German, QLocale::Germany)
                                 << QDateTime(QDate(2024, 12, 31), QTime(0, 30)) << "12:30 AM 12.31.2024";
    // The C locale's short date has no mark between numbers.
    QTest::newRow("C locale") << QLocale::c() << QDateTime(QDate(2026, 12, 15), QTime(5, 53)) << "5:53 AM 12/15/2026";
}

void TestOpenSave::logStampFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, stamp);
    QCOMPARE(DocumentCommands::logTimeStamp(when, locale), stamp);
}

void TestOpenSave::saveAsSuggestion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("untitled") << "Untitled" << "Untitled";
    // The suggestion is cut at the first dot anywhere in the path, even one in a folder name, so
    // My.Docs/letter.rtf leaves /home/a/My.
    QTest::newRow("cut at first dot") << "/home/a/My.Docs/letter.rtf" << "/home/a/My";
    // With no dot at all, the current name is suggested unchanged.
    QTest::newRow("no dot") << "/home/a/notes" << "/home/a/notes";
}

void TestOpenSave::saveAsSuggestion()
{
    QFETCH(QString, current);
    QFETCH(QString, suggested);
    frmMainText &w = window();
    w.CurrentFileName = current;
    DocumentCommands::SaveAs(w);
    QCOMPARE(m_dialogs().fileRequests.size(), 1);
    const FileDialogRequest &r = m_dialogs().fileRequests.first();
    QCOMPARE(r.fileName, suggested);
    QCOMPARE(r.title, QStringLiteral("Save Your Document..."));
    // The dialog itself asks before overwriting an existing file.
    QVERIFY(r.confirmOverwrite);
    QCOMPARE(r.selectedFilter, QStringLiteral("Rich Text (*.rtf)"));
}

void TestOpenSave::saveAsCancelled()
{
    frmMainText &w = window();
    w.Text1->setText(QStringLiteral("x"));
    DocumentCommands::SaveAs(w);
    // Cancelling sets DialogCancelled, shows no message and leaves the modified flag, name and
    // text as they were.
    QVERIFY(w.DialogCancelled);
    QVERIFY(m_dialogs().asked.isEmpty());
    QVERIFY(w.Text1->DataChanged());
    QCOMPARE(w.CurrentFileName, QStringLiteral("Untitled"));
}

void TestOpenSave::saveAsTextKeepsFormattingInWindow()
{
    frmMainText &w = window();
    w.Text1->setText(QStringLiteral("bold words"));
    w.Text1->setSelection(0, 4);
    w.Text1->setSelBold(true);
    const QString path = m_env->path(QStringLiteral("notes.txt"));
    m_dialogs().fileAnswers << path;
    DocumentCommands::SaveAs(w);
    // A .txt target receives only the characters, while the window keeps the bold run and the
    // title takes the new name.
    QCOMPARE(readBytes(path), QByteArray("bold words"));
    QVERIFY(!w.Text1->DataChanged());
    QCOMPARE(w.windowTitle(), QStringLiteral(" notes.txt") + kSuffix);
    QCOMPARE(w.Text1->SelBold(), std::optional<bool>(true));
    QCOMPARE(w.recentFiles().slot(1), path.toLower());

    // An upper-case RTF extension still selects rich-text output.
    const QString rtfPath = m_env->path(QStringLiteral("notes.RTF"));
    m_dialogs().fileAnswers << rtfPath;
    DocumentCommands::SaveAs(w);
    QVERIFY(readBytes(rtfPath).startsWith("{\\rtf1"));
}

void TestOpenSave::plainTextKeepsItsLineBreaks()
{
    const QString path = m_env->path(QStringLiteral("dos.txt"));
    // CRLF line endings, including after the last line.
    writeBytes(path, "one\r\ntwo\r\n");
    frmMainText &w = window();
    m_dialogs().fileAnswers << path;
    DocumentCommands::Open(w);
    w.Text1->moveCursor(QTextCursor::End);
    w.Text1->setSelText(QStringLiteral("three"));
    DocumentCommands::Save(w);
    // The saved file keeps CRLF and gains no line break after the appended word.
    QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\nthree"));
}

void TestOpenSave::saveFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only file") << "readonly" << "This document is Read-Only and cannot be modified.";
    QTest::newRow("vanished folder") << "vanished" << "Error2 - No such file or directory";
}

void TestOpenSave::saveFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    frmMainText &w = window();
    QString path;
    if (kind == QLatin1String("readonly")) {
        path = m_env->path(QStringLiteral("locked.txt"));
        writeBytes(path, "original");
        // Mode 0444 leaves the file readable but writable by nobody.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    } else {
        // The gone folder is never created, so writing into it fails.
        path = m_env->path(QStringLiteral("gone/file.txt"));
    }
    w.CurrentFileName = path;
    w.Text1->setText(QStringLiteral("new words"));
    DocumentCommands::Save(w);
    QCOMPARE(m_dialogs().asked.size(), 1);
    QCOMPARE(m_dialogs().asked.first().text, message);
    QCOMPARE(m_dialogs().asked.first().title, QStringLiteral("File not saved!"));
    QCOMPARE(m_dialogs().asked.first().icon, MsgIcon::Critical);
    // After a failed save the document stays modified, and in the read-only case the old bytes
    // stay on disk.
    QVERIFY(w.Text1->DataChanged());
    if (kind == QLatin1String("readonly")) QCOMPARE(readBytes(path), QByteArray("original"));

    // Save As to that name: neither the name nor the title is taken.
    m_dialogs().asked.clear();
    w.CurrentFileName = QStringLiteral("Untitled");
    // SetTitle brings the title back in line with the reset name before Save As is tried.
    w.SetTitle();
    m_dialogs().fileAnswers << path;
    // Save As returns false and shows one message; the name and title change only when the write
    // succeeds.
    QVERIFY(!DocumentCommands::SaveAs(w));
    QCOMPARE(m_dialogs().asked.size(), 1);
    QCOMPARE(w.CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w.windowTitle(), QStringLiteral(" Untitled") + kSuffix);
    QVERIFY(w.Text1->DataChanged());
}

QTEST_MAIN(TestOpenSave)
#include "tst_opensave.moc"
