/*
 * Tests the main window from start to close: its default settings and formats, the splash screen,
 * window titles, opening a file named on the command line, the save question asked by New and by
 * closing, saves that fail, and options kept across a restart. Each test function and data row
 * gets a new TestWindow environment with a temporary folder and scripted dialogs. Message answers
 * and file-dialog answers are queued in it before a command runs, and every message shown and file
 * requested is recorded there for the test to check. Windows are made through the environment with
 * an optional command line and are held in each test's own locals.
 */
#include "app/frmMainText.h"
#include "app/frmSplash.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "platform/RichTextBox.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The leading blank belongs to every title, as windowTitleFor shows: a blank, the file title, then
// the program suffix.
const QString kUntitledTitle = QStringLiteral(" Untitled - Keswin's Quillet! - (Professional Edition)");

// Files are read back as UTF-8 so their contents compare directly with the document's QString.
QString readAll(const QString &path) { return QString::fromUtf8(testfiles::read(path)); }
void writeFile(const QString &path, const QByteArray &data) { testfiles::write(path, data); }
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshStartDefaults();
    void splashRunsToTheEnd();
    void fileTitleAndTitleRule_data();
    void fileTitleAndTitleRule();
    void commandLine_data();
    void commandLine();
    void missingCommandLineFileIsSavedWithoutAsking();
    void damagedCommandLineFileLendsNoName();
    void saveQuestion_data();
    void saveQuestion();
    void failedSaveKeepsTheWork_data();
    void failedSaveKeepsTheWork();
    void newResetsTypingFormat();
    void restartKeepsOptionsSwitchesAndRecentFiles();

private:
    // An empty command line starts the window with no file.
    std::unique_ptr<frmMainText> makeWindow(const QString &commandLine = {}) { return m_env->make(commandLine); }
    std::unique_ptr<TestWindow> m_env;
};

void TestMainWindow::init() { m_env = std::make_unique<TestWindow>(); }

// Windows live in each test's locals, so they are already destroyed when cleanup drops the
// environment they were made in.
void TestMainWindow::cleanup() { m_env.reset(); }

void TestMainWindow::freshStartDefaults()
{
    auto w = makeWindow();
    QCOMPARE(w->windowTitle(), kUntitledTitle);
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w->lblNibFileName->text(), QStringLiteral("untitled"));
    QCOMPARE(w->Text1->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    QCOMPARE(w->Text1->SelFontSize(), std::optional<double>(10));
    QCOMPARE(w->Text1->SelBold(), std::optional<bool>(true));
    QCOMPARE(w->Text1->SelItalic(), std::optional<bool>(false));
    QCOMPARE(w->Text1->SelColor(), std::optional<QColor>(QColor(0, 0, 0)));
    QVERIFY(!w->Text1->DataChanged());
    QCOMPARE(w->PageTextWidth, 9360);
    QCOMPARE(w->Text1->RightMargin(), 9450);
    QCOMPARE(w->WrapMode, 1);
    QVERIFY(w->action(QStringLiteral("mnuSplashScreen"))->isChecked());
    QVERIFY(w->action(QStringLiteral("mnuSysTray"))->isChecked());
    QVERIFY(!w->action(QStringLiteral("mnuPlay2"))->isChecked());

    QStringList sizes;
    for (int i = 0; i < w->cboSize->count(); ++i) sizes << w->cboSize->itemText(i);
    QCOMPARE(sizes.join(QLatin1Char(' ')), QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72"));
    QVERIFY(w->cboFont->count() > 0);
    QCOMPARE(w->cboFont->currentText(), QStringLiteral("Arial"));
    QCOMPARE(w->cboSize->currentText(), QStringLiteral("10"));

    // Nothing selected: the selection commands are off, Print stays on.
    QVERIFY(!w->action(QStringLiteral("xxxmnuCut"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("xxxmnuUndo"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("xxxmnuPrint"))->isEnabled());

    // Typing gets Arial 10 bold and marks the document.
    w->show();
    QTest::keyClicks(w->Text1, QStringLiteral("Hi"));
    // Select both typed letters to read the format they were typed in.
    w->Text1->setSelection(0, 2);
    QCOMPARE(w->Text1->SelBold(), std::optional<bool>(true));
    QVERIFY(w->Text1->DataChanged());
    QVERIFY(w->action(QStringLiteral("xxxmnuCut"))->isEnabled());
}

void TestMainWindow::splashRunsToTheEnd()
{
    // Built and initialised by hand with an empty command line rather than through makeWindow; the
    // splash must exist straight after Initialize, showing its first task on a 100-step bar.
    frmMainText w(m_env->environment());
    w.Initialize(QString());
    QVERIFY(w.splash);
    QCOMPARE(w.action(QStringLiteral("mnuSplashScreen"))->text(),
             QStringLiteral("Splash Screen Is Enabled... - (Click Here To Disable The Splash Screen)"));
    QCOMPARE(w.splash->lblTask->text(), QStringLiteral("Loading Settings..."));
    QCOMPARE(w.splash->Xp_Pro->maximum(), 100);
    // QTRY_VERIFY_WITH_TIMEOUT runs the event loop for up to 10 seconds, letting the splash
    // finish, go away and leave the window visible.
    QTRY_VERIFY_WITH_TIMEOUT(!w.splash, 10000);
    QVERIFY(w.isVisible());

    // Switched off, the caption says so.
    QAction *item = w.action(QStringLiteral("mnuSplashScreen"));
    // Triggering the checked item turns it off and rewrites its caption.
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(item->text(), QStringLiteral("Splash Screen Is Disabled... - (Click Here to Enable)..."));
}

void TestMainWindow::fileTitleAndTitleRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileTitle");
    QTest::newRow("untitled") << "Untitled" << "Untitled";
    QTest::newRow("full path") << "/home/a/b.rtf" << "b.rtf";
    // FileTitleOf trims blanks and keeps only the last path part, so "  /home/a/notes.txt  " gives
    // "notes.txt".
    QTest::newRow("blanks around") << "  /home/a/notes.txt  " << "notes.txt";
    QTest::newRow("no folder") << "letter.rtf" << "letter.rtf";
    // A real file named Untitled gets the same title as a document without a file.
    QTest::newRow("named Untitled") << "/tmp/Untitled" << "Untitled";
}

void TestMainWindow::fileTitleAndTitleRule()
{
    QFETCH(QString, path);
    QFETCH(QString, fileTitle);
    QCOMPARE(FileTitleOf(path), fileTitle);
    QCOMPARE(windowTitleFor(path), QLatin1Char(' ') + fileTitle + QStringLiteral(" - Keswin's Quillet! - (Professional Edition)"));
}

void TestMainWindow::commandLine_data()
{
    QTest::addColumn<QString>("fileName");
    // Every row first writes fileName into the test folder, so opens says whether the command line
    // was read as that file's path.
    QTest::addColumn<QString>("commandLine"); // %1 = the folder
    QTest::addColumn<bool>("opens");
    QTest::newRow("plain path") << "doc.txt" << "%1/doc.txt" << true;
    QTest::newRow("quoted path with blanks") << "my doc.txt" << "\"%1/my doc.txt\"" << true;
    // Without quotes the whole line, blanks included, is taken as one path, so "my doc.txt" still
    // opens; a closing quote with no opening one leaves a path that matches no file.
    QTest::newRow("unquoted path with blanks") << "my doc.txt" << "%1/my doc.txt" << true;
    QTest::newRow("closing quote only") << "my doc.txt" << "%1/my doc.txt\"" << false;
    QTest::newRow("missing file") << "doc.txt" << "%1/other.txt" << false;
}

void TestMainWindow::commandLine()
{
    QFETCH(QString, fileName);
    QFETCH(QString, commandLine);
    QFETCH(bool, opens);
    writeFile(m_env->path(fileName), "hello from the file\n");
    const QString cmd = commandLine.arg(m_env->dir->path());
    auto w = makeWindow(cmd);
    // The window's name always comes from commandLinePath, even when nothing opened, which is what
    // lets a missing file be saved later under that name.
    QCOMPARE(w->CurrentFileName, commandLinePath(cmd));
    // No row shows a question or an error, not even the row with the missing file.
    QVERIFY(m_env->dialogs.asked.isEmpty());
    if (opens) {
        QCOMPARE(w->windowTitle(), QStringLiteral(" %1 - Keswin's Quillet! - (Professional Edition)").arg(fileName));
        // The file's "\n" line end reads back as "\r\n", and loading leaves the document
        // unmodified.
        QCOMPARE(w->Text1->Text(), QStringLiteral("hello from the file\r\n"));
        QVERIFY(!w->Text1->DataChanged());
    } else {
        QCOMPARE(w->windowTitle(), kUntitledTitle);
        QVERIFY(w->Text1->Text().isEmpty());
    }
    // The file label's tooltip shows the full current name in every row.
    QCOMPARE(w->lblNibFileName->toolTip(), w->CurrentFileName);
}

void TestMainWindow::missingCommandLineFileIsSavedWithoutAsking()
{
    const QString path = m_env->path(QStringLiteral("new.txt"));
    auto w = makeWindow(path);
    w->Text1->setText(QStringLiteral("fresh"));
    // The document already has the command line's name, so Save writes straight to that path: no
    // file dialog is requested, the text is written as is with no line end added, and the modified
    // flag clears.
    DocumentCommands::Save(*w);
    QVERIFY(m_env->dialogs.fileRequests.isEmpty());
    QCOMPARE(readAll(path), QStringLiteral("fresh"));
    QVERIFY(!w->Text1->DataChanged());
}

void TestMainWindow::damagedCommandLineFileLendsNoName()
{
    // A .rtf that holds plain text is not loaded; the window falls back to Untitled without any
    // message, unlike a missing file, whose name is kept.
    const QString path = m_env->path(QStringLiteral("damaged.rtf"));
    writeFile(path, "not rich text at all");
    auto w = makeWindow(path);
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w->windowTitle(), kUntitledTitle);
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

// One row per situation of the save question, for New and for the close.
void TestMainWindow::saveQuestion_data()
{
    QTest::addColumn<QString>("command");   // "new" or "close"
    QTest::addColumn<bool>("named");        // the document has a file
    QTest::addColumn<QString>("text");      // document text
    QTest::addColumn<bool>("modified");
    // Kept as int in the data table; -1 marks rows in which no question may be asked, and any
    // other value is queued as a MsgAnswer.
    QTest::addColumn<int>("answer");        // MsgAnswer, -1 = no question expected
    QTest::addColumn<bool>("saveAsGivesName");
    QTest::addColumn<bool>("goesOn");       // New empties / the close proceeds
    QTest::addColumn<bool>("written");      // the file holds the text afterwards

    using A = MsgAnswer;
    QTest::newRow("new clean") << "new" << false << "text" << false << -1 << false << true << false;
    // An empty document is not asked about, even when flagged modified.
    QTest::newRow("new emptied but modified") << "new" << true << "" << true << -1 << false << true << false;
    QTest::newRow("new yes named") << "new" << true << "text" << true << int(A::Yes) << false << true << true;
    QTest::newRow("new yes untitled, save as named") << "new" << false << "text" << true << int(A::Yes) << true << true << true;
    // No file answer is queued for Save As here, and New must stop with the text kept.
    QTest::newRow("new yes untitled, save as cancelled") << "new" << false << "text" << true << int(A::Yes) << false << false << false;
    QTest::newRow("new no") << "new" << true << "text" << true << int(A::No) << false << true << false;
    QTest::newRow("new cancel") << "new" << true << "text" << true << int(A::Cancel) << false << false << false;
    QTest::newRow("close clean") << "close" << true << "text" << false << -1 << false << true << false;
    QTest::newRow("close emptied but modified") << "close" << true << "" << true << -1 << false << true << false;
    QTest::newRow("close yes named") << "close" << true << "text" << true << int(A::Yes) << false << true << true;
    QTest::newRow("close yes untitled, save as cancelled") << "close" << false << "text" << true << int(A::Yes) << false << false << false;
    QTest::newRow("close no") << "close" << true << "text" << true << int(A::No) << false << true << false;
    QTest::newRow("close cancel") << "close" << true << "text" << true << int(A::Cancel) << false << false << false;
}

void TestMainWindow::saveQuestion()
{
    QFETCH(QString, command);
    QFETCH(bool, named);
    QFETCH(QString, text);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveAsGivesName);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);

    const QString path = m_env->path(QStringLiteral("b.txt"));
    auto w = makeWindow();
    w->show();
    if (named) {
        w->CurrentFileName = path;
        w->SetTitle();
    }
    // Setting "original" first means the empty-text rows really clear content; setDataChanged then
    // overrides whatever flag the two setText calls left.
    w->Text1->setText(QStringLiteral("original"));
    w->Text1->setText(text);
    w->Text1->setDataChanged(modified);
    if (answer >= 0) m_env->dialogs.answers << MsgAnswer(answer);
    // This file answer serves the Save As dialog that a Yes on a document without a file opens.
    if (saveAsGivesName) m_env->dialogs.fileAnswers << path;

    bool closed = false;
    if (command == QLatin1String("new")) {
        DocumentCommands::New(*w);
    } else {
        closed = w->close();
    }

    if (answer < 0) {
        QVERIFY(m_env->dialogs.asked.isEmpty());
    } else {
        QCOMPARE(m_env->dialogs.asked.size(), 1);
        const AskedMessage &q = m_env->dialogs.asked.first();
        // New names the file by its title, "b.txt", while closing names it by its full path; both
        // say Untitled for a document without a file.
        const QString name = named || saveAsGivesName ? path : QStringLiteral("Untitled");
        const QString expected = command == QLatin1String("new")
                                     ? QStringLiteral("Do you wish to save %1?").arg(named ? QStringLiteral("b.txt") : QStringLiteral("Untitled"))
                                     : QStringLiteral("File has changed. Do you wish to save %1?").arg(named ? name : QStringLiteral("Untitled"));
        QCOMPARE(q.text, expected);
        QCOMPARE(q.title, QStringLiteral("Keswin's Quillet - Save?"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNoCancel);
    }
    if (command == QLatin1String("new")) {
        if (goesOn) {
            QVERIFY(w->Text1->Text().isEmpty());
            QCOMPARE(w->windowTitle(), kUntitledTitle);
            QVERIFY(!w->Text1->DataChanged());
        } else {
            QCOMPARE(w->Text1->Text(), text);
            QVERIFY(w->Text1->DataChanged());
        }
    } else {
        // close() returns false when the close is refused, so it must match goesOn; a refused
        // close keeps both the text and the modified flag.
        QCOMPARE(closed, goesOn);
        if (!goesOn) {
            QCOMPARE(w->Text1->Text(), text);
            QCOMPARE(w->Text1->DataChanged(), modified);
        }
    }
    // A file that exists but holds other content counts as not written.
    QCOMPARE(QFile::exists(path) && readAll(path) == text, written);
}

// Yes to the save question, then the save writes nothing: every caller stops
// with the document, its name and its modified flag as they were.
void TestMainWindow::failedSaveKeepsTheWork_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    // Sixteen rows pair every command with every failure; "none" is the row in which the save
    // succeeds.
    for (const char *command : {"new", "open", "recent", "close"})
        for (const char *failure : {"read-only file", "vanished folder", "save as cancelled", "none"})
            QTest::addRow("%s, %s", command, failure) << QString::fromLatin1(command) << QString::fromLatin1(failure);
}

void TestMainWindow::failedSaveKeepsTheWork()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    // other.txt is what Open picks and what the recent entry points to, so a successful save can
    // be followed by a load.
    const QString other = m_env->path(QStringLiteral("other.txt"));
    writeFile(other, "other text");
    QString name = m_env->path(QStringLiteral("mine.txt"));
    if (failure == QLatin1String("read-only file")) {
        name = m_env->path(QStringLiteral("locked.txt"));
        writeFile(name, "original");
        // Mode 0444 makes the file read-only for everyone, so the save's write is refused.
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
    } else if (failure == QLatin1String("vanished folder")) {
        // The folder "gone" is never created, so the save path cannot be written.
        name = m_env->path(QStringLiteral("gone/mine.txt"));
    } else if (failure == QLatin1String("save as cancelled")) {
        // Untitled makes Yes open Save As, which the queued empty answer cancels.
        name = QStringLiteral("Untitled");
    }
    auto w = makeWindow();
    w->show();
    // The only recent entry, so it sits in slot 1, the item the recent command triggers.
    w->AddRecentFile(other);
    w->CurrentFileName = name;
    w->SetTitle();
    const QString title = w->windowTitle();
    w->Text1->setText(QStringLiteral("typed words"));
    ScriptedDialogs &d = m_env->dialogs;
    d.answers << MsgAnswer::Yes;
    // For Open with a cancelled Save As, the first file answer goes to Save As; other.txt is
    // queued after it for the Open dialog.
    if (failure == QLatin1String("save as cancelled")) d.fileAnswers << std::nullopt;
    if (command == QLatin1String("open")) d.fileAnswers << other;

    bool closed = false;
    if (command == QLatin1String("new")) DocumentCommands::New(*w);
    else if (command == QLatin1String("open")) DocumentCommands::Open(*w);
    else if (command == QLatin1String("recent")) w->menus().arrayItem(QStringLiteral("mnuRecentFiles"), 1)->trigger();
    else closed = w->close();

    QVERIFY(!d.asked.isEmpty());
    QCOMPARE(d.asked.first().title, QStringLiteral("Keswin's Quillet - Save?"));
    const bool saved = failure == QLatin1String("none");
    QStringList shown;
    // Messages after the save question are kept as "title: text" so each failure's whole error is
    // compared; a cancelled Save As and a successful save show none.
    for (const AskedMessage &m : d.asked.mid(1)) shown << m.title + QStringLiteral(": ") + m.text;
    if (failure == QLatin1String("read-only file"))
        QCOMPARE(shown, QStringList{"File not saved!: This document is Read-Only and cannot be modified."});
    else if (failure == QLatin1String("vanished folder"))
        QCOMPARE(shown, QStringList{"File not saved!: Error2 - No such file or directory"});
    else
        QCOMPARE(shown, QStringList());
    // After a successful save each command goes on: close closes the window, New empties the
    // document, and Open or the recent entry loads other.txt.
    if (saved) {
        QCOMPARE(readAll(name), QStringLiteral("typed words"));
        QCOMPARE(closed, command == QLatin1String("close"));
        const QString expected = command == QLatin1String("new") ? QString() : QStringLiteral("other text");
        if (command != QLatin1String("close")) QCOMPARE(w->Text1->Text(), expected);
        return;
    }
    // On failure nothing moves: the window stays open and visible with its text, name, title and
    // modified flag as before, and a read-only file keeps its old contents.
    QVERIFY(!closed);
    QVERIFY(w->isVisible());
    QCOMPARE(w->Text1->Text(), QStringLiteral("typed words"));
    QCOMPARE(w->CurrentFileName, name);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->Text1->DataChanged());
    if (failure == QLatin1String("read-only file")) QCOMPARE(readAll(name), QStringLiteral("original"));
}

void TestMainWindow::newResetsTypingFormat()
{
    auto w = makeWindow();
    // A typing format changed by hand must not survive New, which goes back to Arial 10 bold.
    w->Text1->setSelFontName(QStringLiteral("Liberation Serif"));
    w->Text1->setSelBold(false);
    w->Text1->setSelFontSize(20);
    DocumentCommands::New(*w);
    QCOMPARE(w->Text1->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    QCOMPARE(w->Text1->SelFontSize(), std::optional<double>(10));
    QCOMPARE(w->Text1->SelBold(), std::optional<bool>(true));
}

void TestMainWindow::restartKeepsOptionsSwitchesAndRecentFiles()
{
    const QString path = m_env->path(QStringLiteral("Letter.txt"));
    writeFile(path, "dear reader");
    {
        // The first window opens Letter.txt from its command line, and by the time the second
        // window starts the file is in the recent files.
        auto w = makeWindow(path);
        w->action(QStringLiteral("xxxmnuStatus"))->trigger();   // hide the status bar
        w->action(QStringLiteral("mnuSplashScreen"))->trigger(); // no splash next time
        QVERIFY(!w->StatusBarShown);
        // The unchanged document closes without a question; afterwards the settings file must
        // exist, and the second window, made in the same environment, gets both switches back.
        QVERIFY(w->close());
    }
    QVERIFY(QFile::exists(m_env->path(QStringLiteral("Configuration/Configuration.ini"))));
    auto w = makeWindow();
    QVERIFY(!w->StatusBarShown);
    QVERIFY(!w->action(QStringLiteral("xxxmnuStatus"))->isChecked());
    QVERIFY(!w->action(QStringLiteral("mnuSplashScreen"))->isChecked());
    QVERIFY(w->action(QStringLiteral("mnuPlay"))->isChecked());
    // New entries are kept in lower case; the entry still opens the file as it is on disk.
    QCOMPARE(w->recentFiles().slot(1), path.toLower());
    QAction *entry = w->menus().arrayItem(QStringLiteral("mnuRecentFiles"), 1);
    QVERIFY(entry && entry->isVisible());
    entry->trigger();
    QCOMPARE(w->Text1->Text(), QStringLiteral("dear reader"));
    // The name keeps the path's own case, unlike the lower-case recent entry.
    QCOMPARE(w->CurrentFileName, path);
    QVERIFY(!w->Text1->DataChanged());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
