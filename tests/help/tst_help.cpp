// The Help menu, the References look-ups, the calculator, the clipboard viewer
// and the About box.

#include "app/frmMainText.h"
#include "help/HelpCommands.h"
#include "help/frmAbout.h"
#include "help/frmClipboard.h"
#include "platform/IniFile.h"
#include "platform/RichTextBox.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include "../common/Files.h"
#include "../common/RecordingLauncher.h"
#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTextDocument>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {
// Tests the Help menu through a TestWindow harness: each test builds a window with make(),
// triggers a named action, and checks what the harness recorded. The harness records URLs handed
// to the RecordingLauncher, messages in dialogs.asked, and the numbers of sounds played. init()
// builds a new harness and launcher before every test function and data row, and cleanup() drops
// them, so recorded state never carries from one row to the next. Pure helpers such as
// help::referenceUrl, help::webAddress and about::kilobytesText are called directly with data
// rows. shippedManuals and pdfManual read the real manuals laid out beside the test binary.
const QString kHelpTitle = QStringLiteral("Keswin's Quillet Help");
// Title the window shows once a loaded manual leaves the document untitled; the leading space is
// part of the expected text.
const QString kUntitledTitle = QStringLiteral(" Untitled - Keswin's Quillet! - (Professional Edition)");
// Smallest RTF manual the tests write as Manuals/Manual.rtf; loaded into the window it reads
// "Quillet User Manual\r\nWelcome.", with each paragraph mark becoming CR LF.
const QByteArray kManual = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Quillet User Manual}\\par Welcome.\\par}";
} // namespace

// QtTest runs each private slot between init and cleanup; a slot ending in _data supplies the rows
// for the slot of the same name.
class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void referenceAddresses_data();
    void referenceAddresses();
    void referencesFromTheWindow_data();
    void referencesFromTheWindow();
    void webAddressSettings_data();
    void webAddressSettings();
    void webSiteAndDonate();
    void helpFiles_data();
    void helpFiles();
    void manualOverUnsavedWork_data();
    void manualOverUnsavedWork();
    void damagedManualChangesNothing();
    void aboutBox();
    void aboutMemoryText_data();
    void aboutMemoryText();
    void calculator();
    void clipboardViewer();
    void shippedManuals();
    void pdfManual();

private:
    // Builds a window from the harness and checks mnuPlay first; every sound assertion in these
    // tests is made on a window built this way.
    std::unique_ptr<frmMainText> make();
    void writeManuals(bool rtf, bool html, bool pdf);
    void setIni(const QString &key, const QString &value);
    QStringList opened() const;

    // Rebuilt in init for every test; holds the temporary directory, the dialog answers and
    // records, and the played sounds.
    std::unique_ptr<TestWindow> m_env;
    // m_env->launcher points at this object without owning it, so URLs opened by the window land
    // in m_launcher->opened.
    std::unique_ptr<RecordingLauncher> m_launcher;
    // The sounds of clicks in the document (103) and of help and About (104).
    QList<int> sounds() const
    {
        QList<int> out;
        for (int s : m_env->sounds.played)
            if (s == 103 || s == 104) out << s;
        return out;
    }
    // Lets a test compare only the sounds of the actions that follow.
    void clearSounds() { m_env->sounds.played.clear(); }
};

void TestHelp::init()
{
    m_env = std::make_unique<TestWindow>();
    m_launcher = std::make_unique<RecordingLauncher>();
    // The window reaches the recording launcher through the harness, so no real browser or viewer
    // is started.
    m_env->launcher = m_launcher.get();
}

void TestHelp::cleanup()
{
    // The launcher is released first, then the harness that points at it.
    m_launcher.reset();
    m_env.reset();
}

std::unique_ptr<frmMainText> TestHelp::make()
{
    auto w = m_env->make();
    w->action(QStringLiteral("mnuPlay"))->setChecked(true);
    return w;
}

void TestHelp::writeManuals(bool rtf, bool html, bool pdf)
{
    // Creates Manuals under the harness directory; a false flag leaves that file absent so the
    // not-found messages can be tested.
    QDir(m_env->dir->path()).mkpath(QStringLiteral("Manuals"));
    if (rtf) testfiles::write(m_env->path(QStringLiteral("Manuals/Manual.rtf")), kManual);
    if (html) testfiles::write(m_env->path(QStringLiteral("Manuals/Spell Checker.html")), "<html></html>");
    // Only a PDF header is written, because the recording launcher never opens the file.
    if (pdf) testfiles::write(m_env->path(QStringLiteral("Manuals/User Manual.pdf")), "%PDF-1.4\n");
}

void TestHelp::setIni(const QString &key, const QString &value)
{
    // Writes into [Web Addresses] of the harness's Configuration.ini; a failed QVERIFY returns
    // only from this helper, with the test already marked failed.
    QVERIFY(IniFile(m_env->path(QStringLiteral("Configuration/Configuration.ini")))
                .write(QStringLiteral("Web Addresses"), key, value));
}

QStringList TestHelp::opened() const
{
    QStringList out;
    // FullyEncoded keeps the percent escapes, so the strings compare literally with the expected
    // addresses in the data rows.
    for (const QUrl &u : m_launcher->opened) out << u.toString(QUrl::FullyEncoded);
    return out;
}

void TestHelp::referenceAddresses_data()
{
    // item is the References entry: 0 dictionary, 1 thesaurus, 2 wiki, 3 search, as the row names
    // show.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("url");
    const QString dict = "https://www.merriam-webster.com";
    // An empty selection gives the base plus the entry's path, or the bare base for thesaurus and
    // wiki.
    QTest::newRow("dictionary none") << 0 << dict << "" << dict + "/dictionary";
    QTest::newRow("dictionary cat") << 0 << dict << "cat" << dict + "/dictionary/cat";
    QTest::newRow("dictionary two words") << 0 << dict << "cat dog" << dict + "/dictionary/cat%20dog";
    QTest::newRow("thesaurus none") << 1 << "https://www.thesaurus.com" << "" << "https://www.thesaurus.com";
    // Reserved characters in the selection are escaped, so "&" becomes %26 and cannot start a new
    // query field.
    QTest::newRow("thesaurus AT&T") << 1 << "https://www.thesaurus.com" << "AT&T" << "https://www.thesaurus.com/browse/AT%26T";
    QTest::newRow("wiki none") << 2 << "https://en.wikipedia.org" << "" << "https://en.wikipedia.org";
    QTest::newRow("wiki C#") << 2 << "https://en.wikipedia.org" << "C#" << "https://en.wikipedia.org/wiki/C%23";
    QTest::newRow("wiki slash") << 2 << "https://en.wikipedia.org" << "a/b" << "https://en.wikipedia.org/wiki/a%2Fb";
    QTest::newRow("wiki naive") << 2 << "https://en.wikipedia.org" << QString("na\u00efve") << "https://en.wikipedia.org/wiki/na%C3%AFve";
    // The empty search gives the base with a trailing "/", unlike the thesaurus and wiki rows.
    QTest::newRow("search none") << 3 << "https://www.google.com" << "" << "https://www.google.com/";
    // The CR LF and the tab each become one space, giving cat dog bird, which is encoded as
    // cat%20dog%20bird.
    QTest::newRow("search two paragraphs") << 3 << "https://www.google.com" << "cat\r\ndog\tbird"
                                           << "https://www.google.com/search?hl=en&q=cat%20dog%20bird";
    QTest::newRow("search question") << 3 << "https://www.google.com" << "a?b=c&d" << "https://www.google.com/search?hl=en&q=a%3Fb%3Dc%26d";
    QTest::newRow("one character") << 0 << dict << "x" << dict + "/dictionary/x";
    // A path already in the base is kept: /en plus /wiki/cat.
    QTest::newRow("configured base with path") << 2 << "https://wiki.example.org/en" << "cat" << "https://wiki.example.org/en/wiki/cat";
    // A 2500-character selection is cut to its first 2000 characters.
    QTest::newRow("at most 2000") << 0 << dict << QString(2500, 'a') << dict + "/dictionary/" + QString(2000, 'a');
}

void TestHelp::referenceAddresses()
{
    QFETCH(int, item);
    QFETCH(QString, base);
    QFETCH(QString, selection);
    QFETCH(QString, url);
    QCOMPARE(help::referenceUrl(item, QUrl(base), selection).toString(QUrl::FullyEncoded), url);
}

void TestHelp::referencesFromTheWindow_data()
{
    // The last column expects the default base whenever the configured value is unusable.
    QTest::addColumn<QString>("configured");   // [Web Addresses] Dictionary, "" = unset
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("url");
    QTest::newRow("default, no selection") << "" << 0 << 0 << "https://www.merriam-webster.com/dictionary";
    QTest::newRow("default, a word") << "" << 0 << 3 << "https://www.merriam-webster.com/dictionary/cat";
    // In "cat dog\r\nbird", position 4 with length 9 covers "dog", CR, LF and "bird" (3+2+4),
    // which reaches the address as dog%20bird.
    QTest::newRow("two paragraphs") << "" << 4 << 9 << "https://www.merriam-webster.com/dictionary/dog%20bird";
    // A trailing slash on the configured base is not doubled before /dictionary.
    QTest::newRow("trailing slash") << "https://dict.example.org/" << 0 << 3 << "https://dict.example.org/dictionary/cat";
    // A non-web scheme is passed over and the default base is used.
    QTest::newRow("file value ignored") << "file:///etc" << 0 << 3 << "https://www.merriam-webster.com/dictionary/cat";
}

void TestHelp::referencesFromTheWindow()
{
    QFETCH(QString, configured);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, url);
    // Unset rows leave the ini alone, so the built-in base applies.
    if (!configured.isEmpty()) setIni(QStringLiteral("Dictionary"), configured);
    auto w = make();
    w->Text1->setText(QStringLiteral("cat dog\r\nbird"));
    w->Text1->setSelection(selectFrom, selectLength);
    // Item 0 of the mnuReferences array is the dictionary look-up.
    w->menus().arrayItem(QStringLiteral("mnuReferences"), 0)->trigger();
    QCOMPARE(opened(), QStringList{url});
    // Reference look-ups play neither the click sound nor the help sound.
    QVERIFY(sounds().isEmpty());
    // The setting is read, never written.
    const IniFile ini(w->configurationFile());
    // For unset rows the key must still read as empty afterwards.
    QCOMPARE(ini.read(QStringLiteral("Web Addresses"), QStringLiteral("Dictionary")), configured);
}

void TestHelp::webAddressSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("url");
    // Only http and https values are accepted, with any trailing slash dropped; every other row
    // yields nothing, shown as an empty string.
    QTest::newRow("unset") << "" << "";
    QTest::newRow("https") << "https://quillet.example.org/" << "https://quillet.example.org";
    QTest::newRow("http with path") << "http://example.org/a/" << "http://example.org/a";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("mailto") << "mailto:a@b.com" << "";
    QTest::newRow("no scheme") << "www.example.org" << "";
}

void TestHelp::webAddressSettings()
{
    QFETCH(QString, value);
    QFETCH(QString, url);
    if (!value.isEmpty()) setIni(QStringLiteral("Web Site"), value);
    const auto got = help::webAddress(IniFile(m_env->path(QStringLiteral("Configuration/Configuration.ini"))),
                                      QStringLiteral("Web Site"));
    // webAddress returns a value that tests false when no usable address exists, so it is checked
    // before it is dereferenced.
    QCOMPARE(got ? got->toString() : QString(), url);
}

void TestHelp::webSiteAndDonate()
{
    // Message shown when either page has no configured address.
    const QString unset = QStringLiteral(
        "No address is set for this page.  Add it under [Web Addresses] in Configuration/Configuration.ini.");
    auto w = make();
    // Both actions run on the same window before any address is set.
    w->action(QStringLiteral("xxxmnuHelpWeb(4)"))->trigger();
    w->action(QStringLiteral("xxxmnuHelpDonate(0)"))->trigger();
    // Each unset page asks exactly one Information message with the help title.
    QCOMPARE(m_env->dialogs.asked.size(), 2);
    for (const AskedMessage &m : m_env->dialogs.asked) {
        QCOMPARE(m.text, unset);
        QCOMPARE(m.title, kHelpTitle);
        QCOMPARE(m.icon, MsgIcon::Information);
    }
    QVERIFY(opened().isEmpty());
    QCOMPARE(sounds(), QList<int>{104}); // the donation page's sound comes first, even unset

    // The addresses are written after the window exists, so they are read when the action runs,
    // not when the window is built.
    setIni(QStringLiteral("Web Site"), QStringLiteral("https://quillet.example.org/"));
    setIni(QStringLiteral("Donate"), QStringLiteral("https://quillet.example.org/donate"));
    clearSounds();
    w->action(QStringLiteral("xxxmnuHelpWeb(4)"))->trigger();
    w->action(QStringLiteral("xxxmnuHelpDonate(0)"))->trigger();
    QCOMPARE(opened(), (QStringList{"https://quillet.example.org", "https://quillet.example.org/donate"}));
    QCOMPARE(sounds(), QList<int>{104});
    // Still two messages: with addresses set, neither action asks anything.
    QCOMPARE(m_env->dialogs.asked.size(), 2);
}

void TestHelp::helpFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("missingText");
    // "" marks a manual that loads into the window instead of being launched.
    QTest::addColumn<QString>("openedFile");   // "" = the manual opens inside
    QTest::addColumn<bool>("sound");
    const QString rtf = "Keswin's Quillet RTF Help Manual Not Found.  Contact Keswin";
    const QString spell = "Keswin's Quillet Spell Check Help not found.  Contact Keswin";
    const QString pdf = "Keswin's Quillet PDF Help Manual Not Found.  Contact Keswin";
    // Each of the three commands runs with its files present and missing: six rows.
    for (bool present : {true, false}) {
        const char *tag = present ? "present" : "missing";
        QTest::addRow("manual %s", tag) << "xxxmnuHelp(0)" << present << rtf << "" << true;
        QTest::addRow("spelling %s", tag) << "xxxmnuHelp(2)" << present << spell << "Spell Checker.html" << true;
        // Opening the PDF manual plays no help sound.
        QTest::addRow("pdf %s", tag) << "xxxmnuPDFmanual" << present << pdf << "User Manual.pdf" << false;
    }
}

void TestHelp::helpFiles()
{
    QFETCH(QString, command);
    QFETCH(bool, present);
    QFETCH(QString, missingText);
    QFETCH(QString, openedFile);
    QFETCH(bool, sound);
    // Present rows write all three manuals; missing rows write none.
    if (present) writeManuals(true, true, true);
    auto w = make();
    w->Text1->setText(QStringLiteral("my words"));
    // Clearing DataChanged means loading the manual asks no save question, so any message is the
    // not-found one.
    w->Text1->setDataChanged(false);
    w->action(command)->trigger();
    QCOMPARE(sounds(), sound ? QList<int>{104} : QList<int>{});
    // A missing file gives one message, launches nothing and leaves the text as it was.
    if (!present) {
        QCOMPARE(m_env->dialogs.asked.size(), 1);
        QCOMPARE(m_env->dialogs.asked[0].text, missingText);
        QCOMPARE(m_env->dialogs.asked[0].title, kHelpTitle);
        QCOMPARE(m_env->dialogs.asked[0].icon, MsgIcon::Information);
        QVERIFY(opened().isEmpty());
        QCOMPARE(w->Text1->Text(), QStringLiteral("my words"));
        return;
    }
    QVERIFY(m_env->dialogs.asked.isEmpty());
    // The RTF manual replaces the document's text with its plain text.
    if (openedFile.isEmpty()) {
        QVERIFY(opened().isEmpty());
        QCOMPARE(w->Text1->Text(), QStringLiteral("Quillet User Manual\r\nWelcome."));
    } else {
        QCOMPARE(m_launcher->opened.size(), 1);
        // The other manuals are launched by their local path under Manuals.
        QCOMPARE(m_launcher->opened[0].toLocalFile(), m_env->path(QStringLiteral("Manuals/") + openedFile));
        QCOMPARE(w->Text1->Text(), QStringLiteral("my words"));
    }
}

void TestHelp::manualOverUnsavedWork_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("saved");
    // Yes saves and then loads, No loads without saving, Cancel does neither.
    QTest::newRow("yes") << int(MsgAnswer::Yes) << true << true;
    QTest::newRow("no") << int(MsgAnswer::No) << true << false;
    QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false << false;
}

void TestHelp::manualOverUnsavedWork()
{
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    QFETCH(bool, saved);
    writeManuals(true, false, false);
    const QString mine = m_env->path(QStringLiteral("mine.txt"));
    testfiles::write(mine, "first");
    auto w = make();
    w->CurrentFileName = mine;
    w->Text1->setText(QStringLiteral("changed words"));
    // Unsaved changes make the manual command ask first.
    w->Text1->setDataChanged(true);
    // The queued answer is what the harness returns to that save question.
    m_env->dialogs.answers = {MsgAnswer(answer)};
    w->action(QStringLiteral("xxxmnuHelp(0)"))->trigger();
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    // The question names the file by its name alone, not its full path.
    QCOMPARE(m_env->dialogs.asked[0].text, QStringLiteral("File has changed. Do you wish to save mine.txt?"));
    QCOMPARE(testfiles::read(mine), saved ? QByteArray("changed words") : QByteArray("first"));
    if (!loaded) {
        QCOMPARE(w->Text1->Text(), QStringLiteral("changed words"));
        QCOMPARE(w->CurrentFileName, mine);
        QVERIFY(w->Text1->DataChanged());
        return;
    }
    QVERIFY(w->Text1->Text().startsWith(QLatin1String("Quillet User Manual")));
    // After the load the document is untitled, so a later save cannot land on mine.txt.
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QCOMPARE(w->windowTitle(), kUntitledTitle);
    QCOMPARE(w->lblNibFileName->text(), QStringLiteral("untitled"));
    QVERIFY(!w->Text1->DataChanged());
    // Save asks for a name instead of writing the manual over the user's file.
    m_env->dialogs.fileRequests.clear();
    w->action(QStringLiteral("xxxmnuSave"))->trigger();
    QCOMPARE(m_env->dialogs.fileRequests.size(), 1);
    // mine.txt still holds whatever the first answer left there.
    QCOMPARE(testfiles::read(mine), saved ? QByteArray("changed words") : QByteArray("first"));
}

void TestHelp::damagedManualChangesNothing()
{
    QDir(m_env->dir->path()).mkpath(QStringLiteral("Manuals"));
    // A Manual.rtf that is not RTF makes the command load nothing and show no message.
    testfiles::write(m_env->path(QStringLiteral("Manuals/Manual.rtf")), "not rich text at all");
    auto w = make();
    w->CurrentFileName = m_env->path(QStringLiteral("mine.rtf"));
    w->Text1->setText(QStringLiteral("kept"));
    w->Text1->setDataChanged(false);
    w->action(QStringLiteral("xxxmnuHelp(0)"))->trigger();
    QCOMPARE(w->Text1->Text(), QStringLiteral("kept"));
    QCOMPARE(w->CurrentFileName, m_env->path(QStringLiteral("mine.rtf")));
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

void TestHelp::aboutBox()
{
    auto w = make();
    // The window is shown and exposed so that frame geometries are real for the centring check.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->action(QStringLiteral("mnuAbout"))->trigger();       // the tray's: not modal
    auto *about = w->findChild<frmAbout *>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("About This Software ?"));
    const Qt::WindowFlags f = about->windowFlags();
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes make the box fixed in size.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    // Centred horizontally over the main window, within 2 pixels.
    QVERIFY(qAbs(about->frameGeometry().center().x() - w->frameGeometry().center().x()) <= 2);

    // Label1 is expected to show the effective user's login name, or nothing when getpwuid finds
    // no entry.
    passwd *pw = getpwuid(geteuid());
    QCOMPARE(about->Label1->text(), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
    QVERIFY(about->Label2->text().endsWith(QLatin1String(" KB")));
    QCOMPARE(sounds(), QList<int>{104});

    // A second request raises the open one.
    w->action(QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(w->findChildren<frmAbout *>().size(), 1);
    QCOMPARE(sounds(), (QList<int>{104, 104}));
    // Escape closes the box; QTRY_VERIFY waits because the widget may be deleted later in the
    // event loop.
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(w->findChildren<frmAbout *>().isEmpty());

    // Shift+F1's is modal.
    bool modal = false;
    // The modal box runs its own event loop inside trigger(), so a timer queued beforehand is what
    // inspects and accepts it; if no box appears, modal stays false.
    QTimer::singleShot(50, this, [&] {
        if (auto *a = w->findChild<frmAbout *>()) {
            modal = a->isModal();
            a->accept();
        }
    });
    w->action(QStringLiteral("xxxmnuHelpAbout(0)"))->trigger();
    QVERIFY(modal);
}

void TestHelp::aboutMemoryText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    // 1073741824 bytes / 1024 = 1,048,576 KB, grouped with the locale's separator.
    QTest::newRow("english") << "en_US" << quint64(1073741824) << "1,048,576 KB";
    QTest::newRow("german") << "de_DE" << quint64(1073741824) << "1.048.576 KB";
    QTest::newRow("c locale groups too") << "C" << quint64(1073741824) << "1,048,576 KB";
    // Whole kilobytes rounded down: 1023 bytes give 0 KB.
    QTest::newRow("under a kilobyte") << "en_US" << quint64(1023) << "0 KB";
    // 2^47 bytes / 1024 = 2^37 = 137,438,953,472 KB, which checks that large counts keep their
    // grouping.
    QTest::newRow("terabytes") << "en_US" << (quint64(1) << 47) << "137,438,953,472 KB";
}

void TestHelp::aboutMemoryText()
{
    QFETCH(QString, locale);
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(about::kilobytesText(bytes, QLocale(locale)), text);
    // The first argument minus the second, held at 0 when the second is larger: 1000-200 gives
    // 800, 200-1000 gives 0.
    QCOMPARE(about::availableAddressSpace(1000, 200), quint64(800));
    QCOMPARE(about::availableAddressSpace(200, 1000), quint64(0));
    // Read from the running process, so only their order is checked.
    QVERIFY(about::mappedBytes() > 0);
    QVERIFY(about::addressSpaceLimit() > about::mappedBytes());
}

void TestHelp::calculator()
{
    // PATH is saved so it can be restored before the assertions.
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    const QString fake = bin.filePath(QStringLiteral("galculator"));
    // The fake program writes its argument count ($#) into the marker file, so "0\n" means it was
    // started with no arguments.
    testfiles::write(fake, "#!/bin/sh\necho \"$#\" > '" + marker.toLocal8Bit() + "'\n");
    // The owner's execute bit lets the PATH search find and run the script.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto w = make();

    // With PATH holding only the temporary directory, the search can find nothing but the fake.
    qputenv("PATH", bin.path().toLocal8Bit());
    QCOMPARE(help::findCalculator(), fake);
    w->action(QStringLiteral("mnuCalc"))->trigger();
    // The program starts asynchronously; the second QTRY also waits for the file's contents to be
    // complete.
    QTRY_VERIFY(QFile::exists(marker));
    QTRY_COMPARE(testfiles::read(marker), QByteArray("0\n"));   // no arguments
    QVERIFY(m_env->dialogs.asked.isEmpty());

    QTemporaryDir empty;
    // An empty directory as PATH leaves no calculator to find, which brings up the message.
    qputenv("PATH", empty.path().toLocal8Bit());
    w->action(QStringLiteral("mnuCalc"))->trigger();
    // Restored before the checks, so a failing QCOMPARE cannot leave PATH changed for later tests.
    qputenv("PATH", savedPath);
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    QCOMPARE(m_env->dialogs.asked[0].text, QStringLiteral("No calculator program was found.  Install one, for example "
                                                           "gnome-calculator or galculator."));
    QCOMPARE(m_env->dialogs.asked[0].title, QStringLiteral("Calculator"));
}

void TestHelp::clipboardViewer()
{
    auto w = make();
    // A fixed size and position on screen make the placement checks reliable.
    w->resize(600, 400);
    w->move(40, 30);
    w->show();
    w->action(QStringLiteral("xxxmnuViewClipboard"))->trigger();
    auto *viewer = w->findChild<frmClipboard *>();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Clipboard"));
    // A second request reuses the open viewer instead of making another.
    w->action(QStringLiteral("xxxmnuViewClipboard"))->trigger();
    QCOMPARE(w->findChildren<frmClipboard *>().size(), 1);
    // Over the main window and wholly on the screen.
    const QRect screen = viewer->screen()->availableGeometry();
    QVERIFY(screen.contains(viewer->frameGeometry()));
    QVERIFY2(screen.contains(w->frameGeometry()), "the test needs the main window on the screen");
    // The centres differ by under 60 pixels in Manhattan distance.
    QVERIFY((viewer->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() < 60);

    QMimeData none;
    // Data with no formats selects the Empty view and its notice.
    viewer->showData(&none);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Empty);
    QCOMPARE(viewer->viewText(), QStringLiteral("The clipboard is empty."));

    QMimeData text;
    text.setText(QStringLiteral("hello there"));
    viewer->showData(&text);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Text);
    QCOMPARE(viewer->viewText(), QStringLiteral("hello there"));
    // Each format is listed with its byte count: "hello there" is 11 bytes.
    QVERIFY(viewer->formatsText().contains(QLatin1String("text/plain  (11 bytes)")));
    // The X selection's own targets are no formats of the data.
    text.setData(QStringLiteral("TARGETS"), "12345678");
    viewer->showData(&text);
    QVERIFY(!viewer->formatsText().contains(QLatin1String("TARGETS")));
    QMimeData targetsOnly;
    targetsOnly.setData(QStringLiteral("TARGETS"), "1234");
    // Data whose only format is TARGETS counts as empty.
    viewer->showData(&targetsOnly);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Empty);

    QMimeData big;
    // 100-character lines, kTextLimit/100 + 10 of them, go past the limit by about 1000
    // characters; the view is cut to exactly kTextLimit and the note reports it.
    big.setText(QString(QString(99, u'x') + u'\n').repeated(frmClipboard::kTextLimit / 100 + 10));
    viewer->showData(&big);
    QCOMPARE(viewer->viewText().size(), frmClipboard::kTextLimit);
    QVERIFY(viewer->noteText().contains(QLatin1String("1 MB")));

    QMimeData rich;
    rich.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b Bold} words\\par}");
    rich.setText(QStringLiteral("Bold words"));
    // With both RTF and plain text present, the RTF is shown as rich text.
    viewer->showData(&rich);
    QCOMPARE(viewer->shownView(), frmClipboard::View::RichText);
    QCOMPARE(viewer->viewText().trimmed(), QStringLiteral("Bold words"));

    QMimeData html;
    html.setHtml(QStringLiteral("<p>Web <img src=\"file:///etc/passwd\"> text</p>"));
    viewer->showData(&html);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Html);
    // The HTML view is checked only for its words.
    QVERIFY(viewer->viewText().contains(QLatin1String("text")));

    QMimeData picture;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    picture.setImageData(img);
    viewer->showData(&picture);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Image);
    // The note gives the image's width and height.
    QVERIFY(viewer->noteText().contains(QLatin1String("40 x 30")));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.rtf"))});
    viewer->showData(&files);
    QCOMPARE(viewer->shownView(), frmClipboard::View::Files);
    // File URLs are shown as local paths, one per line.
    QCOMPARE(viewer->viewText(), QStringLiteral("/tmp/a.txt\n/tmp/b.rtf"));

    // Live: a copy in the program shows at once.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied now"));
    QTRY_COMPARE(viewer->viewText(), QStringLiteral("copied now"));
}

// The manuals the build lays out beside the program.
static QString shipped(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Manuals/") + name);
}

void TestHelp::shippedManuals()
{
    // Reads the manual laid out beside the test binary; an empty read means it is missing.
    const QByteArray rtfData = testfiles::read(shipped(QStringLiteral("Manual.rtf")));
    QVERIFY(!rtfData.isEmpty());
    QTextDocument doc;
    QVERIFY(rtf::readDocument(rtfData, &doc).ok);
    // Read without loss: writing it back gives the same file.
    QCOMPARE(rtf::writeDocument(&doc), rtfData);
    const QString text = doc.toPlainText();
    // Each heading and token must appear in the plain text; the failure message names the first
    // one missing.
    for (const char *heading : {"The Menus", "The Toolbar", "Checking Your Spelling", "Web and Mail Addresses",
                                "Printing", "Settings and Where They Live", "Converting Files Without the Window",
                                "Keyboard Shortcuts", "Messages You May Meet", "--convert-to", "&p", "[Web Addresses]"})
        QVERIFY2(text.contains(QLatin1String(heading)), heading);
    int tables = 0, listItems = 0;
    // Every block inside a table belongs to that table, so a table is counted only at the block
    // where it begins.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.textList()) ++listItems;
        QTextCursor c(b);
        if (c.currentTable() && c.currentTable()->firstPosition() == b.position()) ++tables;
    }
    QVERIFY(tables >= 3);
    QVERIFY(listItems >= 50);

    const QByteArray html = testfiles::read(shipped(QStringLiteral("Spell Checker.html")));
    // The spelling page must mention the user dictionary file and a dictionary package name.
    QVERIFY(html.contains("userdic.txt"));
    QVERIFY(html.contains("hunspell-de-de"));
    // One self-contained page: nothing to run, nothing fetched.
    for (const char *outside : {"<script", "<link", "src=", "url(", "@import", "<iframe", "<object"})
        QVERIFY2(!html.toLower().contains(outside), outside);
}

void TestHelp::pdfManual()
{
    // Needs pdfinfo and pdftotext on PATH; each is given up to 60 seconds.
    const QString pdf = shipped(QStringLiteral("User Manual.pdf"));
    QVERIFY(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    QCOMPARE(info.exitCode(), 0);
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // The page count is parsed from pdfinfo's "Pages:" line and must be at least 5.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(meta);
    QVERIFY(pages.hasMatch());
    QVERIFY(pages.captured(1).toInt() >= 5);
    QProcess text;
    // "-" makes pdftotext write the text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *heading : {"Keswin's Quillet! User Manual", "The Window at a Glance", "Keyboard Shortcuts",
                                "Messages You May Meet"})
        QVERIFY2(words.contains(QLatin1String(heading)), heading);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
