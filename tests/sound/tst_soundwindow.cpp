// The Sound menu on a real main window, with a recording player and a music back
// end that answers when the test says.

#include "app/frmMainText.h"
#include "app/frmSplash.h"
#include "platform/RichTextBox.h"
#include "settings/UserSettings.h"
#include "sound/MidiAPI.h"

#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

namespace {

// The menu texts a window shows right after loading.
const QString kPlayDesign = QStringLiteral("Use Sound Effects... - (Click Here To Toggle!)");
// The effects captions shown after the item is toggled to on and to off.
const QString kPlayOn = QStringLiteral("Using Sound Effects! - (Click Here To Disable Sound Effects!)");
const QString kPlayOff = QStringLiteral("Not Using Sound Effects! - (Click Here to Enable Sound Effects)...");
const QString kMusicDesign = QStringLiteral("Listen to Soothing Music While You Type... (Click To Toggle!)");
// The music captions shown after the item is toggled to on and to off.
const QString kMusicOn = QStringLiteral("Listen to Soothing Music While You Type... (Click To Toggle!))");
const QString kMusicOff = QStringLiteral("Not Listening To Soothing Music - (Click Here to Enable Music!)...");

// Closes whatever modal dialog or pop-up menu a command opens, so the test goes on.
class AutoCloser
{
public:
    AutoCloser()
    {
        // Every 20 ms, any pop-up and then any modal window is closed. The timer also fires inside
        // a dialog's nested event loop, so a command that opens one does not block the test.
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *p = QApplication::activePopupWidget()) p->close();
            if (QWidget *m = QApplication::activeModalWidget()) m->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void storeSwitches(TestWindow &env, bool effects, bool music)
{
    // Writes the switches where the test window's user settings are read.
    UserSettings store(env.path(QStringLiteral("user")));
    UserSettings::Switches sw;
    sw.soundEffects = effects;
    sw.music = music;
    // Splash is off, so no splash window takes the focus.
    sw.splash = false;
    store.writeSwitches(sw);
}

} // namespace

class TestSoundWindow : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh environment, and cleanup destroys it after the windows are gone.
    void init() { m_env = std::make_unique<TestWindow>(); }
    void cleanup() { m_env.reset(); }
    void captions_data();
    void captions();
    void restartRoundTrip();
    void keys_data();
    void keys();
    void otherEvents();
    void musicState_data();
    void musicState();

private:
    // Returns null if the window never becomes active; callers QVERIFY the result. The sounds of
    // start-up and of the first focus gain are taken and discarded, so a test counts only its own.
    std::unique_ptr<frmMainText> shownWindow(bool effects)
    {
        storeSwitches(*m_env, effects, false);
        auto w = m_env->make();
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        w->Text1->setFocus();
        QCoreApplication::processEvents();
        m_env->sounds.take();
        return w;
    }
    std::unique_ptr<TestWindow> m_env;
};

void TestSoundWindow::captions_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("markAtStart");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("mark");

    // A caption shows the design text until the first toggle. Each toggle then flips the check
    // mark and shows the matching on or off caption; effects toggled three times from off end on,
    // checked.
    QTest::newRow("effects on, untouched") << "mnuPlay" << true << 0 << kPlayDesign << true;
    QTest::newRow("effects on, once") << "mnuPlay" << true << 1 << kPlayOff << false;
    QTest::newRow("effects on, twice") << "mnuPlay" << true << 2 << kPlayOn << true;
    QTest::newRow("effects off, untouched") << "mnuPlay" << false << 0 << kPlayDesign << false;
    QTest::newRow("effects off, once") << "mnuPlay" << false << 1 << kPlayOn << true;
    QTest::newRow("effects off, three times") << "mnuPlay" << false << 3 << kPlayOn << true;
    QTest::newRow("music off, untouched") << "mnuPlay2" << false << 0 << kMusicDesign << false;
    QTest::newRow("music off, once") << "mnuPlay2" << false << 1 << kMusicOn << true;
    QTest::newRow("music off, twice") << "mnuPlay2" << false << 2 << kMusicOff << false;
    QTest::newRow("music on, untouched") << "mnuPlay2" << true << 0 << kMusicDesign << true;
    QTest::newRow("music on, once") << "mnuPlay2" << true << 1 << kMusicOff << false;
    QTest::newRow("music on, three times") << "mnuPlay2" << true << 3 << kMusicOff << false;
}

void TestSoundWindow::captions()
{
    QFETCH(QString, item);
    QFETCH(bool, markAtStart);
    QFETCH(int, toggles);
    QFETCH(QString, caption);
    QFETCH(bool, mark);
    // For the music item, effects stay on and markAtStart sets music; for the effects item, music
    // stays off.
    const bool music = item == QLatin1String("mnuPlay2");
    storeSwitches(*m_env, music ? true : markAtStart, music ? markAtStart : false);
    auto w = m_env->make();
    QAction *a = w->action(item);
    QCOMPARE(a->isChecked(), markAtStart);
    for (int i = 0; i < toggles; ++i) a->trigger();
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->isChecked(), mark);
    // Toggling must not ask anything.
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

void TestSoundWindow::restartRoundTrip()
{
    {
        // Turns effects off and music on, then closes the window, which stores both.
        auto w = m_env->make();
        w->action(QStringLiteral("mnuPlay"))->trigger();   // effects off
        w->action(QStringLiteral("mnuPlay2"))->trigger();  // music on
        QVERIFY(w->close());
    }
    // The first window's music calls are discarded so only the new window's are compared.
    m_env->music.take();

    frmMainText w(m_env->environment());
    w.Initialize(QString());
    // Initialize has returned; the back end has not answered anything yet.
    const QString musicFile = m_env->dir->path() + QStringLiteral("/Music/Music.mid");
    // With music stored on, Initialize sends stop and then a start with id 1 for the program
    // folder's Music.mid.
    QCOMPARE(m_env->music.take(), QStringList({QStringLiteral("stop"), QStringLiteral("start 1 ") + musicFile}));
    QAction *play = w.action(QStringLiteral("mnuPlay"));
    QAction *play2 = w.action(QStringLiteral("mnuPlay2"));
    QVERIFY(!play->isChecked());
    QVERIFY(play2->isChecked());
    // After a restart the check marks follow the stored switches, but the captions are back at
    // their design texts.
    QCOMPARE(play->text(), kPlayDesign);
    QCOMPARE(play2->text(), kMusicDesign);
    // Effects off: nothing plays, the focus gain of start-up included.
    QTest::keyClick(w.Text1, Qt::Key_A);
    QVERIFY(m_env->sounds.played.isEmpty());

    QString ini;
    QDirIterator it(m_env->path(QStringLiteral("user")), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains(QLatin1String("KESWINS-GREAT-QUILLETPRO-SOFT"))) ini = f; // the switches, not the placement
    }
    QVERIFY(!ini.isEmpty());
    QSettings raw(ini, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Settings/Use  Sound Effects... - (Click Here To Toggle!)")).toString(),
             QStringLiteral("False"));
    QCOMPARE(raw.value(QStringLiteral("Settings/Listen to Soothing Music While You Type... (Click To Toggle!)")).toString(),
             QStringLiteral("True"));
    // Initialize may show a splash window; it is closed so it does not outlive the test.
    if (w.splash) w.splash->close();
}

void TestSoundWindow::keys_data()
{
    QTest::addColumn<QString>("before");       // typed first
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("repeats");          // auto-repeats after the press
    QTest::addColumn<int>("sounds");           // 102s of the key itself
    QTest::addColumn<QString>("text");         // the document afterwards
    QTest::addColumn<QString>("command");      // the menu item that must have run once, or ""

    // Stored as int, because the modifiers column is declared as int.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // Each key event plays 102, once for the press and once per auto-repeat, and each modifier
    // held adds one more. So "letter held" gives 1 + 3 = 4, and Ctrl+H, whose own sound count is
    // 0, still gives one 102 for Ctrl.
    QTest::newRow("letter") << "" << int(Qt::Key_A) << none << 0 << 1 << "a" << "";
    QTest::newRow("Enter") << "ab" << int(Qt::Key_Return) << none << 0 << 1 << "ab\n" << "";
    QTest::newRow("Backspace") << "ab" << int(Qt::Key_Backspace) << none << 0 << 1 << "a" << "";
    QTest::newRow("arrow") << "ab" << int(Qt::Key_Left) << none << 0 << 1 << "ab" << "";
    QTest::newRow("letter held") << "" << int(Qt::Key_A) << none << 3 << 4 << "aaaa" << "";
    QTest::newRow("Shift alone") << "" << int(Qt::Key_Shift) << none << 0 << 1 << "" << "";
    QTest::newRow("Ctrl alone") << "" << int(Qt::Key_Control) << none << 0 << 1 << "" << "";
    QTest::newRow("Alt alone") << "" << int(Qt::Key_Alt) << none << 0 << 1 << "" << "";
    QTest::newRow("Ctrl+V") << "" << int(Qt::Key_V) << ctrl << 0 << 1 << "pasted" << "";
    QTest::newRow("Ctrl+A") << "ab" << int(Qt::Key_A) << ctrl << 0 << 1 << "ab" << "";
    QTest::newRow("Ctrl+Z") << "ab" << int(Qt::Key_Z) << ctrl << 0 << 1 << "" << "";
    // Rows with 0 sounds are keys that run a command or, like Alt+I, are taken without typing.
    QTest::newRow("Ctrl+H") << "ab" << int(Qt::Key_H) << ctrl << 0 << 0 << "ab" << "xxxmnuReplace";
    QTest::newRow("Ctrl+F") << "ab" << int(Qt::Key_F) << ctrl << 0 << 0 << "ab" << "xxxmnuFind";
    QTest::newRow("Ctrl+G") << "ab" << int(Qt::Key_G) << ctrl << 0 << 0 << "ab" << "xxxmnuGoto";
    QTest::newRow("Alt+I") << "ab" << int(Qt::Key_I) << alt << 0 << 0 << "ab" << "";
    QTest::newRow("Ctrl+Shift+H") << "ab" << int(Qt::Key_H) << (ctrl | shift) << 0 << 1 << "ab" << "";
    QTest::newRow("Alt+Shift+I") << "ab" << int(Qt::Key_I) << (alt | shift) << 0 << 1 << "abi" << "";
    QTest::newRow("F5") << "" << int(Qt::Key_F5) << none << 0 << 0 << "" << "xxxmnuTimeDate";
    QTest::newRow("Shift+F5") << "" << int(Qt::Key_F5) << shift << 0 << 0 << "" << "xxxmnuTimeDate";
    QTest::newRow("Ctrl+F5") << "" << int(Qt::Key_F5) << ctrl << 0 << 0 << "" << "xxxmnuTimeDate";
    QTest::newRow("Alt+F5") << "" << int(Qt::Key_F5) << alt << 0 << 0 << "" << "xxxmnuTimeDate";
    QTest::newRow("Ctrl+B, a menu shortcut") << "ab" << int(Qt::Key_B) << ctrl << 0 << 0 << "ab" << "mnuAttributes(2)";
    QTest::newRow("F2, a menu shortcut") << "" << int(Qt::Key_F2) << none << 0 << 0 << "" << "xxxmnuFont";
}

void TestSoundWindow::keys()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, repeats);
    QFETCH(int, sounds);
    QFETCH(QString, text);
    QFETCH(QString, command);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Each modifier held down is a key of its own, and clicks.
    const int modifierKeys = int(mods.testFlag(Qt::ShiftModifier)) + int(mods.testFlag(Qt::ControlModifier))
                             + int(mods.testFlag(Qt::AltModifier));
    // The clipboard text is what Ctrl+V must paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    // Each row is run with effects on and off; off must play nothing but give the same text and
    // command.
    for (const bool effects : {true, false}) {
        auto w = shownWindow(effects);
        QVERIFY(w);
        QTest::keyClicks(w->Text1, before);
        m_env->sounds.take();
        QAction *cmd = command.isEmpty() ? nullptr : w->action(command);
        QVERIFY(command.isEmpty() || cmd);
        // With no command expected, the spy watches xxxmnuNew, which must then not have run.
        QSignalSpy ran(cmd ? cmd : w->action(QStringLiteral("xxxmnuNew")), &QAction::triggered);
        {
            // The closer covers dialogs that Find, Replace, Goto or Font open.
            AutoCloser closer;
            QTest::keyPress(w->Text1, Qt::Key(key), mods);
            for (int i = 0; i < repeats; ++i) {
                // Auto-repeat presses are built by hand with the autorepeat flag set and sent
                // directly to the document.
                QKeyEvent again(QEvent::KeyPress, key, mods, QStringLiteral("a"), true);
                QApplication::sendEvent(w->Text1, &again);
            }
            QTest::keyRelease(w->Text1, Qt::Key(key), mods);
            // The wait lets queued sounds arrive before they are taken.
            QTest::qWait(60);
        }
        const QList<int> played = m_env->sounds.take();
        // QList<int>(n, 102) is n copies of 102.
        QCOMPARE(played, effects ? QList<int>(sounds + modifierKeys, 102) : QList<int>());
        QCOMPARE(w->Text1->toPlainText(), text);
        QCOMPARE(ran.count(), cmd ? 1 : 0);
        // Left arrow moves the cursor from 2 to 1, and Ctrl+A selects both characters.
        if (key == Qt::Key_Left) QCOMPARE(w->Text1->SelStart(), 1);
        if (key == Qt::Key_A && mods == Qt::ControlModifier) QCOMPARE(w->Text1->SelLength(), 2);
        // Closes windows left over from a command before the next pass builds a new one.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible()) top->close();
    }
}

void TestSoundWindow::otherEvents()
{
    auto w = shownWindow(true);
    QVERIFY(w);
    RecordingSoundPlayer &sounds = m_env->sounds;
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("tbrMain"));
    QVERIFY(bar);
    auto button = [&](int n) { return w->findChild<QAction *>(QStringLiteral("tbrMain(%1)").arg(n)); };

    // A toolbar button clicks before its command: New has not emptied the text yet.
    QTest::keyClicks(w->Text1, QStringLiteral("x"));
    sounds.take();
    QString textAtClick;
    QObject::connect(button(1), &QAction::triggered, w.get(), [&] { textAtClick = w->Text1->toPlainText(); },
                     Qt::DirectConnection);
    {
        AutoCloser closer;
        button(1)->trigger();
    }
    // The first sound is the toolbar click, 101.
    QCOMPARE(sounds.played.value(0), 101);
    sounds.take();

    // Button 22: the click, then its pop-up.
    QMenu *refer = w->menus().menu(QStringLiteral("mnuRefer"));
    QVERIFY(refer);
    QSignalSpy shown(refer, &QMenu::aboutToShow);
    {
        AutoCloser closer;
        button(22)->trigger();
    }
    // Button 22 opens the mnuRefer menu exactly once, after its click.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(sounds.played.value(0), 101);
    sounds.take();

    // A pick in the format bar's font list hands the focus back: that is a gain.
    w->cboFont->setFocus();
    QTRY_VERIFY(w->cboFont->hasFocus());
    sounds.take();
    // The signal is emitted directly, as if a font were picked. The focus returns to the document
    // and that gain plays a single 101.
    emit w->cboFont->activated(w->cboFont->currentIndex());
    QTRY_VERIFY(w->Text1->hasFocus());
    QCOMPARE(sounds.take(), QList<int>({101}));

    // A menu that closes hands the focus back by Qt's own path: no gain.
    QMenu *edit = w->menus().menu(QStringLiteral("xxxmnuEdit"));
    QVERIFY(edit);
    // Opens the Edit menu at a point inside the document, in global coordinates.
    edit->popup(w->Text1->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(edit->isVisible());
    edit->close();
    QTRY_VERIFY(w->Text1->hasFocus());
    // A short wait, so a late sound would still be caught.
    QTest::qWait(30);
    QCOMPARE(sounds.take(), QList<int>());

    // A dialog that closes gives the window back, and the document its focus.
    {
        QDialog dlg(w.get());
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        sounds.take();
        dlg.close();
    }
    w->activateWindow();
    // Window activation is asynchronous, so the check retries until the one 101 arrives.
    QTRY_COMPARE(sounds.played, QList<int>({101}));
    sounds.take();

    // Mouse buttons released over the document.
    for (const Qt::MouseButton b : {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton}) {
        AutoCloser closer;
        QTest::mouseClick(w->Text1->viewport(), b, Qt::NoModifier, QPoint(20, 10));
        QTest::qWait(40);
        QVERIFY2(sounds.played.contains(103), qPrintable(QString::number(int(b))));
        QCOMPARE(sounds.played.count(103), 1);
        sounds.take();
    }

    // Effects off: none of it.
    w->action(QStringLiteral("mnuPlay"))->trigger();
    button(1)->trigger();
    QTest::mouseClick(w->Text1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    w->cboFont->setFocus();
    emit w->cboFont->activated(w->cboFont->currentIndex());
    QTest::qWait(30);
    QCOMPARE(sounds.take(), QList<int>());
}

void TestSoundWindow::musicState_data()
{
    // Steps: tick, untick (the menu item); started, started0 (no playing time), done,
    // failed (answers for the latest start); done1 (a completion of start 1).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");   // P = the program folder's Music/Music.mid
    QTest::addColumn<bool>("mark");

    // Splits a comma list; SkipEmptyParts turns "" into an empty list.
    auto list = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char(','), Qt::SkipEmptyParts); };
    // Ticking sends stop and then start with id 1. Each completion of the current start then sends
    // a restart with the same id.
    QTest::newRow("tick") << list("tick") << list("stop,start 1 P") << true;
    QTest::newRow("three completions") << list("tick,started,done,done,done")
                                       << list("stop,start 1 P,restart 1,restart 1,restart 1") << true;
    // After an untick, a completion of the old start 1 sends nothing.
    QTest::newRow("untick, then a completion") << list("tick,started,untick,done1") << list("stop,start 1 P,stop")
                                               << false;
    QTest::newRow("untick then tick") << list("tick,started,done,untick,tick")
                                      << list("stop,start 1 P,restart 1,stop,stop,start 3 P") << true;
    // A completion of start 1 that arrives after start 3 is ignored.
    QTest::newRow("old completion after a new start") << list("tick,started,untick,tick,started,done1")
                                                      << list("stop,start 1 P,stop,stop,start 3 P") << true;
    // After a failed start, a completion sends nothing, yet the item stays checked.
    QTest::newRow("failed start") << list("tick,failed,done") << list("stop,start 1 P") << true;
    QTest::newRow("failed, then off") << list("tick,failed,untick") << list("stop,start 1 P,stop") << false;
    // When a start reports no playing time, the first completion sends stop and later ones
    // nothing.
    QTest::newRow("no playing time") << list("tick,started0,done,done") << list("stop,start 1 P,stop") << true;
}

void TestSoundWindow::musicState()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(bool, mark);
    auto w = m_env->make();
    FakeMusicBackend &music = m_env->music;
    QAction *item = w->action(QStringLiteral("mnuPlay2"));
    for (const QString &s : steps) {
        if (s == QLatin1String("tick") || s == QLatin1String("untick")) {
            // Each tick needs the item unchecked before it, and each untick needs it checked.
            QCOMPARE(item->isChecked(), s == QLatin1String("untick"));
            item->trigger();
        } else if (s == QLatin1String("started")) music.reportStarted(480);
        else if (s == QLatin1String("started0")) music.reportStarted(0);
        else if (s == QLatin1String("done")) music.reportCompleted();
        else if (s == QLatin1String("done1")) music.reportCompleted(1);
        else if (s == QLatin1String("failed")) music.reportFailed();
        else QFAIL(qPrintable(s));
    }
    // Only " P" with its leading space is replaced. For example, "start 1 P" becomes "start 1 "
    // followed by the music file path under the environment's folder.
    calls.replaceInStrings(QStringLiteral(" P"), QLatin1Char(' ') + MidiAPI::musicFile(programFolder(ProgramFolder::Music, {m_env->dir->path(), {}, {}})));
    QCOMPARE(music.take(), calls);
    QCOMPARE(item->isChecked(), mark);
    // Every row toggles at least once, so the caption is always the on or off text, never the
    // design text.
    QCOMPARE(item->text(), mark ? kMusicOn : kMusicOff);
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

// A full QApplication, since these tests show real widgets.
QTEST_MAIN(TestSoundWindow)
#include "tst_soundwindow.moc"
