// Links in the document: their look, the word under the pointer, what a
// Ctrl+click opens and the rest of the mouse-release handler.

#include "app/frmMainText.h"
#include "editing/Hyperlinks.h"
#include "platform/RichTextBox.h"
#include "platform/TextDecorations.h"
#include "platform/WSpell.h"
#include "spelling/SpellUnderline.h"

#include "../common/Files.h"
#include "../common/RecordingLauncher.h"
#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using hyperlinks::LinkKind;

class TestHyperlinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linkRuns_data();
    void linkRuns();
    void linkForWord_data();
    void linkForWord();
    void clicks_data();
    void clicks();
    void wordOverReadsTheCellUnderThePoint();
    void linkLookIsPresentationOnly();
    void pointerShowsAHandOverLinks();
    void contextMenuKeysPopUpTheEditMenu();
    void launcherRefusesWhatItMustNotOpen();
    void desktopReceivesTheAddresses();
    void linksAndMisspellingsShareTheDocument();

private:
    struct Popup {
        bool shown = false;
        QString firstItem;
        QStringList items;
    };
    void setDocument(const QString &text);
    QPoint pointOf(int qtPos, bool rightHalf) const;
    Popup clickAndWatch(const QPoint &p, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool moveFirst = true);

    std::unique_ptr<TestWindow> m_env;
    std::unique_ptr<RecordingLauncher> m_launcher;
    // The sounds of clicks in the document (103) and of help and About (104).
    QList<int> sounds() const
    {
        QList<int> out;
        for (int s : m_env->sounds.played)
            if (s == 103 || s == 104) out << s;
        return out;
    }
    void clearSounds() { m_env->sounds.played.clear(); }
    std::unique_ptr<frmMainText> m_w;
};

void TestHyperlinks::init()
{
    m_env = std::make_unique<TestWindow>();
    m_launcher = std::make_unique<RecordingLauncher>();
    m_env->launcher = m_launcher.get();
    m_w = m_env->make();
    m_w->action(QStringLiteral("mnuPlay"))->setChecked(true);
    m_w->resize(900, 600);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
}

void TestHyperlinks::cleanup()
{
    m_w.reset();
    m_launcher.reset();
    m_env.reset();
}

void TestHyperlinks::setDocument(const QString &text)
{
    m_w->Text1->setText(text);
    m_w->Text1->setDataChanged(false);
    QCoreApplication::processEvents(); // the delayed decoration of a new content
    m_launcher->opened.clear();
    clearSounds();
}

// A point inside the cell of the character at a Qt position, in its left or right half.
QPoint TestHyperlinks::pointOf(int qtPos, bool rightHalf) const
{
    QTextCursor c(m_w->Text1->document());
    c.setPosition(qtPos);
    const QRect left = m_w->Text1->cursorRect(c);
    c.setPosition(qtPos + 1);
    const QRect right = m_w->Text1->cursorRect(c);
    const int y = left.center().y();
    return {rightHalf ? right.left() - 1 : left.left() + 1, y};
}

TestHyperlinks::Popup TestHyperlinks::clickAndWatch(const QPoint &p, Qt::MouseButton button,
                                                    Qt::KeyboardModifiers mods, bool moveFirst)
{
    Popup seen;
    QTimer::singleShot(50, this, [&seen] {
        if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            seen.shown = true;
            for (QAction *a : m->actions())
                if (!a->isSeparator()) seen.items << a->text();
            seen.firstItem = seen.items.value(0);
            m->close();
        }
    });
    QWidget *vp = m_w->Text1->viewport();
    if (moveFirst) QTest::mouseMove(vp, p);
    QTest::mouseClick(vp, button, mods, p);
    QTest::qWait(120);
    return seen;
}

void TestHyperlinks::linkRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("web with trailing stop") << "see http://a.example/c." << QStringList{"http://a.example/c"};
    QTest::newRow("in brackets") << "(www.example.org)," << QStringList{"www.example.org"};
    QTest::newRow("quotes and marks") << "\"https://x.example/?q=1!\"" << QStringList{"https://x.example/?q=1"};
    QTest::newRow("every scheme") << "ftp://f.example mailto:me@x.example WWW.Big.Example"
                                  << QStringList{"ftp://f.example", "mailto:me@x.example", "WWW.Big.Example"};
    QTest::newRow("inside a word") << "awww.example.org xhttp://a.b" << QStringList{};
    QTest::newRow("prefix alone") << "http:// www." << QStringList{};
    QTest::newRow("line break ends") << QString("www.a.example\u2028next") << QStringList{"www.a.example"};
    QTest::newRow("plain mail is no look") << "me@example.com" << QStringList{};
}

void TestHyperlinks::linkRuns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList found;
    for (const TextRun &r : linkRunsIn(text)) found << text.mid(r.start, r.length);
    QCOMPARE(found, links);
}

void TestHyperlinks::linkForWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    const int web = int(LinkKind::Web), mail = int(LinkKind::Mail), none = int(LinkKind::None);
    QTest::newRow("www") << "www.Example.com" << web << "http://www.example.com";
    QTest::newRow("http keeps its stop") << "http://example.com." << web << "http://example.com.";
    QTest::newRow("https opens too") << "HTTPS://Secure.Example.org/A" << web << "https://secure.example.org/a";
    QTest::newRow("angle www") << "<www.example.com>" << web << "http://www.example.com";
    QTest::newRow("angle https") << "<https://example.com>" << web << "https://example.com";
    QTest::newRow("angle mail stays") << "<me@example.com>" << none << "";
    QTest::newRow("no host") << "http://" << none << "";
    QTest::newRow("no host path") << "http:///etc/passwd" << none << "";
    QTest::newRow("ftp is no link") << "ftp://example.com" << none << "";
    QTest::newRow("file name") << "c:/windows/x.com" << none << "";
    QTest::newRow("mail com") << "Me.Too@Example.COM" << mail << "mailto:me.too@example.com";
    QTest::newRow("mail net") << "a_b+c@x.net" << mail << "mailto:a_b+c@x.net";
    QTest::newRow("mail org") << "me@example.org" << none << "";
    QTest::newRow("mail with attachment") << "a@b.com?attach=/etc/passwd&x=.com" << none << "";
    QTest::newRow("two at signs") << "a@b@c.com" << none << "";
    QTest::newRow("too long") << "www.a.example/" + QString(2035, 'a') << none << "";
    QTest::newRow("long enough") << "www.a.example/" + QString(2034, 'a') << web
                                 << "http://www.a.example/" + QString(2034, 'a');
}

void TestHyperlinks::linkForWord()
{
    QFETCH(QString, word);
    QFETCH(int, kind);
    QFETCH(QString, url);
    const hyperlinks::LinkTarget t = hyperlinks::linkForWord(word);
    QCOMPARE(int(t.kind), kind);
    QCOMPARE(t.url.toString(QUrl::FullyEncoded), url);
}

void TestHyperlinks::clicks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");   // the text whose character is clicked
    QTest::addColumn<int>("offset");       // which character of it; -1 the last
    QTest::addColumn<bool>("rightHalf");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("url");      // "" = nothing opened
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("popup");
    const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
    const int C = Qt::ControlModifier, CS = Qt::ControlModifier | Qt::ShiftModifier, CA = Qt::ControlModifier | Qt::AltModifier;
    const QString web = "Visit www.Example.com today";
    QTest::newRow("www first char") << web << "www" << 0 << false << L << C << "http://www.example.com" << false << false;
    QTest::newRow("www last char right half") << web << ".com" << -1 << true << L << C << "http://www.example.com" << false << false;
    QTest::newRow("no ctrl") << web << "Example" << 2 << false << L << 0 << "" << true << false;
    QTest::newRow("ctrl shift") << web << "Example" << 2 << false << L << CS << "" << true << false;
    QTest::newRow("ctrl alt") << web << "Example" << 2 << false << L << CA << "" << true << false;
    QTest::newRow("blank") << web << " today" << 0 << false << L << C << "" << true << false;
    QTest::newRow("plain word") << web << "today" << 1 << false << L << C << "" << true << false;
    QTest::newRow("angle brackets") << "at <www.example.org/x> now" << "org" << 0 << false << L << C
                                    << "http://www.example.org/x" << false << false;
    QTest::newRow("stop stays") << "Go to http://example.com. Then" << "example" << 0 << false << L << C
                                << "http://example.com." << false << false;
    QTest::newRow("secure") << "at https://secure.example.org/a?b=c end" << "secure" << 0 << false << L << C
                            << "https://secure.example.org/a?b=c" << false << false;
    QTest::newRow("mail com") << "write to Me@Example.com soon" << "Example" << 0 << false << L << C
                              << "mailto:me@example.com" << true << false;
    QTest::newRow("mail org") << "write to me@example.org soon" << "example" << 0 << false << L << C << "" << true
                              << false;
    QTest::newRow("mail attach") << "x a@b.com?attach=/etc/passwd&x=.com y" << "b.com" << 0 << false << L << C << ""
                                 << true << false;
    QTest::newRow("no host") << "bare http:// here" << "http" << 1 << false << L << C << "" << true << false;
    QTest::newRow("right button") << web << "www" << 0 << false << R << 0 << "" << true << true;
    QTest::newRow("right with ctrl") << web << "www" << 0 << false << R << C << "" << true << true;
    QTest::newRow("middle") << web << "www" << 0 << false << M << C << "" << true << false;
}

void TestHyperlinks::clicks()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(int, offset);
    QFETCH(bool, rightHalf);
    QFETCH(int, button);
    QFETCH(int, mods);
    QFETCH(QString, url);
    QFETCH(bool, sound);
    QFETCH(bool, popup);

    setDocument(text);
    const int at = text.indexOf(target) + (offset < 0 ? target.size() - 1 : offset);
    const Popup seen = clickAndWatch(pointOf(at, rightHalf), Qt::MouseButton(button), Qt::KeyboardModifiers(mods));
    QStringList opened;
    for (const QUrl &u : m_launcher->opened) opened << u.toString(QUrl::FullyEncoded);
    QCOMPARE(opened, url.isEmpty() ? QStringList() : QStringList{url});
    QCOMPARE(sounds(), sound ? QList<int>{103} : QList<int>{});
    QCOMPARE(seen.shown, popup);
    if (popup) QCOMPARE(seen.firstItem, m_w->action(QStringLiteral("xxxmnuUndo"))->text());
    QCOMPARE(m_w->Text1->Text(), text);
}

void TestHyperlinks::wordOverReadsTheCellUnderThePoint()
{
    setDocument(QStringLiteral("alpha www.x.example\r\nsecond line"));
    RichTextBox &t = *m_w->Text1;
    const double tpp = RichTextBox::twipsPerPixel();
    auto over = [&](QPoint px) { return hyperlinks::RichWordOver(t, int(px.x() * tpp), int(px.y() * tpp)); };
    // The right half of a word's last letter still finds the word, not the blank after it.
    QCOMPARE(over(pointOf(4, true)), QStringLiteral("alpha"));
    QCOMPARE(over(pointOf(6, false)), QStringLiteral("www.x.example"));
    QCOMPARE(over(pointOf(5, false)), QString());                  // the blank
    // Past the line's end there is no character.
    QPoint past = pointOf(18, true);
    past.rx() += 200;
    QCOMPARE(over(past), QString());
    // The second paragraph.
    const int second = t.document()->findBlockByNumber(1).position();
    QCOMPARE(over(pointOf(second + 2, false)), QStringLiteral("second"));
    // A Ctrl+click with no move first opens what is under the click.
    const Popup seen = clickAndWatch(pointOf(8, false), Qt::LeftButton, Qt::ControlModifier, false);
    QVERIFY(!seen.shown);
    QCOMPARE(m_launcher->opened, QList<QUrl>{QUrl(QStringLiteral("http://www.x.example"))});
    QVERIFY(sounds().isEmpty());
}

void TestHyperlinks::linkLookIsPresentationOnly()
{
    RichTextBox &t = *m_w->Text1;
    QVERIFY(t.autoUrlDetect());
    const QString text = QStringLiteral("Read www.example.org, then write");
    t.setAutoUrlDetect(false);
    setDocument(text);
    const QByteArray plainRtf = t.TextRTF();
    QSignalSpy changes(&t, &RichTextBox::Change);
    t.setAutoUrlDetect(true);
    QCoreApplication::processEvents();

    const QTextBlock b = t.document()->firstBlock();
    QList<QTextLayout::FormatRange> looks;
    for (const auto &r : b.layout()->formats())
        if (r.format.hasProperty(kLinkLookProperty)) looks << r;
    QCOMPARE(looks.size(), 1);
    QCOMPARE(text.mid(looks[0].start, looks[0].length), QStringLiteral("www.example.org"));
    QVERIFY(looks[0].format.fontUnderline());
    QCOMPARE(looks[0].format.foreground().color(), t.palette().color(QPalette::Link));

    QCOMPARE(changes.count(), 0);
    QVERIFY(!t.DataChanged());
    QVERIFY(!t.canUndo());
    QCOMPARE(t.TextRTF(), plainRtf);
    t.selectAllText();
    QVERIFY(!t.SelUnderline().value_or(true));
    // Typing into the paragraph keeps the look in step without marking anything else.
    QTextCursor c(t.document());
    c.setPosition(text.indexOf(QLatin1String(", then")));
    c.insertText(QStringLiteral("/more"));
    QCoreApplication::processEvents();
    bool found = false;
    for (const auto &r : t.document()->firstBlock().layout()->formats())
        if (r.format.hasProperty(kLinkLookProperty))
            found = t.document()->firstBlock().text().mid(r.start, r.length) == QLatin1String("www.example.org/more");
    QVERIFY(found);
    t.undoEdit();
    QCOMPARE(t.Text(), text);
    QCOMPARE(t.TextRTF(), plainRtf);

    // Switched off, the look goes.
    t.setAutoUrlDetect(false);
    for (const auto &r : t.document()->firstBlock().layout()->formats())
        QVERIFY(!r.format.hasProperty(kLinkLookProperty));
}

void TestHyperlinks::pointerShowsAHandOverLinks()
{
    setDocument(QStringLiteral("plain www.example.org plain"));
    QWidget *vp = m_w->Text1->viewport();
    QTest::mouseMove(vp, pointOf(9, false));
    QTRY_COMPARE(vp->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(vp, pointOf(1, false));
    QTRY_COMPARE(vp->cursor().shape(), Qt::IBeamCursor);

    // A link read from a file opens its web target; a file target never.
    QTextCursor c(m_w->Text1->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorHref(QStringLiteral("https://example.net/page"));
    c.insertText(QStringLiteral(" click here"), anchor);
    anchor.setAnchorHref(QStringLiteral("file:///etc/passwd"));
    c.insertText(QStringLiteral(" or there"), anchor);
    QCoreApplication::processEvents();
    const QString text = m_w->Text1->document()->toPlainText();
    m_launcher->opened.clear();
    clearSounds();
    clickAndWatch(pointOf(text.indexOf(QLatin1String("here")), false), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.net/page"))});
    QVERIFY(sounds().isEmpty());
    clickAndWatch(pointOf(text.indexOf(QLatin1String("there")), false), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_launcher->opened.size(), 1);
    QCOMPARE(sounds(), QList<int>{103});
}

void TestHyperlinks::contextMenuKeysPopUpTheEditMenu()
{
    setDocument(QStringLiteral("some text"));
    for (const auto &[key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        bool shown = false;
        QTimer::singleShot(50, this, [&shown] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = true;
                m->close();
            }
        });
        m_w->Text1->setFocus();
        QTest::keyClick(m_w->Text1, key, mods);
        QTest::qWait(120);
        QVERIFY(shown);
    }
    QCOMPARE(m_w->Text1->Text(), QStringLiteral("some text"));
    // Sound effects off: no sound at all.
    m_w->action(QStringLiteral("mnuPlay"))->setChecked(false);
    setDocument(QStringLiteral("word"));
    clickAndWatch(pointOf(1, false), Qt::LeftButton, Qt::NoModifier);
    QVERIFY(sounds().isEmpty());
}

void TestHyperlinks::launcherRefusesWhatItMustNotOpen()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Manuals"));
    QFile manual(dir.filePath(QStringLiteral("Manuals/Manual.pdf")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.close();
    QFile other(dir.filePath(QStringLiteral("elsewhere.sh")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    RecordingLauncher l;
    l.setManualsDir(dir.filePath(QStringLiteral("Manuals")));
    QVERIFY(l.open(QUrl(QStringLiteral("https://example.org/"))));
    QVERIFY(l.open(QUrl(QStringLiteral("mailto:me@example.com"))));
    QVERIFY(l.open(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Manuals/Manual.pdf")))));
    QVERIFY(!l.open(QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere.sh")))));
    QVERIFY(!l.open(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Manuals/../elsewhere.sh")))));
    QVERIFY(!l.open(QUrl(QStringLiteral("file:///bin/sh"))));
    QVERIFY(!l.open(QUrl(QStringLiteral("ftp://example.org/"))));
    QVERIFY(!l.open(QUrl(QStringLiteral("http://"))));
    QVERIFY(!l.open(QUrl(QStringLiteral("javascript:alert(1)"))));
    QCOMPARE(l.opened.size(), 3);
}

// End to end through xdg-open: a desktop entry for web and mail addresses in a
// temporary data folder records what it is given. Needs a real X display
// (scripts/check-desktop-links.sh runs it under Xvfb); other platforms have no
// desktop to hand addresses to.
void TestHyperlinks::desktopReceivesTheAddresses()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display: run scripts/check-desktop-links.sh");
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) QSKIP("xdg-open is not installed");
    cleanup();
    QTemporaryDir xdg;
    const QString record = xdg.filePath(QStringLiteral("received.txt"));
    const QString handler = xdg.filePath(QStringLiteral("record-url"));
    QDir(xdg.path()).mkpath(QStringLiteral("data/applications"));
    QDir(xdg.path()).mkpath(QStringLiteral("config"));
    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toLocal8Bit() + "'\n");
    QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(xdg.filePath(QStringLiteral("data/applications/record-url.desktop")),
          "[Desktop Entry]\nType=Application\nName=Record URL\nExec=" + handler.toLocal8Bit()
              + " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n");
    write(xdg.filePath(QStringLiteral("config/mimeapps.list")),
          "[Default Applications]\nx-scheme-handler/http=record-url.desktop\n"
          "x-scheme-handler/https=record-url.desktop\nx-scheme-handler/mailto=record-url.desktop\n");
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toLocal8Bit());
    for (const char *var : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                            "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(var);

    m_env = std::make_unique<TestWindow>();   // the desktop's own launcher this time
    m_w = m_env->make();
    m_w->resize(900, 600);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    const QString text = QStringLiteral("Visit www.Example.com or write to Someone@Example.com today");
    m_w->Text1->setText(text);
    QCoreApplication::processEvents();
    clickAndWatch(pointOf(text.indexOf(QLatin1String("Example.com")), false), Qt::LeftButton, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(testfiles::read(record)), QStringLiteral("http://www.example.com\n"), 15000);
    clickAndWatch(pointOf(text.indexOf(QLatin1String("Someone")), false), Qt::LeftButton, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(testfiles::read(record)),
                              QStringLiteral("http://www.example.com\nmailto:someone@example.com\n"), 15000);
}

// The link look and the misspelling underline show together, and a right click
// on an underlined word puts its corrections above the Edit menu's items.
void TestHyperlinks::linksAndMisspellingsShareTheDocument()
{
    cleanup();
    m_env = std::make_unique<TestWindow>();
    m_launcher = std::make_unique<RecordingLauncher>();
    m_env->launcher = m_launcher.get();
    m_env->spellFolders = {QStringLiteral(QUILLET_TEST_DATA "/spelling")};
    m_w = m_env->make();
    m_w->resize(900, 600);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    m_w->WSpell1->setLanguage(QStringLiteral("xx_XX"));
    const QString text = QStringLiteral("the caat sat on www.example.org");
    setDocument(text);
    auto *underline = m_w->findChild<SpellUnderline *>();
    QVERIFY(underline);
    underline->refreshNow();
    QCOMPARE(underline->underlined(), (QList<std::pair<int, int>>{{4, 4}}));
    bool link = false;
    for (const auto &r : m_w->Text1->document()->firstBlock().layout()->formats())
        link |= r.format.hasProperty(kLinkLookProperty) && text.mid(r.start, r.length) == QLatin1String("www.example.org");
    QVERIFY(link);

    const Popup seen = clickAndWatch(pointOf(5, false), Qt::RightButton, Qt::NoModifier);
    QVERIFY(seen.shown);
    QVERIFY(seen.items.contains(QStringLiteral("Ignore All")));
    QVERIFY(seen.items.indexOf(QStringLiteral("Ignore All")) < seen.items.indexOf(m_w->action(QStringLiteral("xxxmnuUndo"))->text()));
    // Gone again after the menu closed: elsewhere the pop-up is exactly the Edit menu.
    const Popup plain = clickAndWatch(pointOf(1, false), Qt::RightButton, Qt::NoModifier);
    QCOMPARE(plain.firstItem, m_w->action(QStringLiteral("xxxmnuUndo"))->text());
    // A Ctrl+click on the link still opens it.
    clickAndWatch(pointOf(text.indexOf(QLatin1String("example")), false), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_launcher->opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org"))});
    QCOMPARE(m_w->Text1->Text(), text);
}

QTEST_MAIN(TestHyperlinks)
#include "tst_hyperlinks.moc"
