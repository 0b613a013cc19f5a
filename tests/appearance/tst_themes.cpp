// Interface themes: the checks before a theme is applied, the shipped themes, the
// look given back on removal, and the Theme menu's commands.

#include "app/frmMainText.h"
#include "appearance/ThemeCommands.h"
#include "editing/FormatBar.h"
#include "platform/RichTextBox.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Title of every theme error message; errorsShown counts the messages that carry it.
const QString kErrorTitle = QStringLiteral("Keswin's Quillet Theme Error");

// Computes the CRC-32 that PNG chunks carry, bit by bit: it starts with all bits set, xors in each
// byte, shifts eight times per byte, and inverts the result at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        crc ^= quint8(ch);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // constant is xored in only on those shifts, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: the body length as a big-endian 32-bit value, the four-letter type, the
// body, then the CRC over the type and body only, not the length.
QByteArray chunk(const QByteArray &type, const QByteArray &body)
{
    QByteArray out;
    auto be32 = [&](quint32 v) {
        // Appends the value most significant byte first, shifting by 24, 16, 8 and then 0.
        for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xff));
    };
    be32(quint32(body.size()));
    out += type + body;
    be32(crc32(type + body));
    return out;
}

// A PNG whose header claims a size and holds no picture at all.
QByteArray pngHeaderOnly(quint32 w, quint32 h)
{
    // The width and height are written big-endian, followed by five fixed header bytes. The IDAT
    // chunk holds only 16 zero bytes, so the huge.png case must be rejected from the size in the
    // header alone.
    QByteArray ihdr;
    for (quint32 v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.append(char((v >> s) & 0xff));
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, '\0'))
           + chunk("IEND", {});
}

// Encodes an 8×8 single-colour image as PNG bytes in memory, for theme pictures that are meant to
// load.
QByteArray smallPng(const QColor &c)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(c);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Relative luminance: each channel below the small threshold is scaled linearly and the rest
// follow the power curve. The channels are then weighted, with green counting most.
double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// Gives a ratio from 1 for equal luminance up to 21: for white on black, (1 + 0.05) / (0 + 0.05) =
// 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Filled by the message handler while shippedThemes applies a theme. g_previous keeps the handler
// that was there before, so every message is still printed as usual.
QStringList g_parseWarnings;
QtMessageHandler g_previous = nullptr;
void failOnParseWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Only style sheet parse warnings, recognised by "Could not parse", are collected.
    if (msg.contains(QLatin1String("Could not parse"))) g_parseWarnings << msg;
    if (g_previous) g_previous(type, ctx, msg);
}

// Counts only the theme error messages and ignores other messages, such as questions.
int errorsShown(const ScriptedDialogs &d)
{
    int n = 0;
    for (const AskedMessage &m : d.asked) n += m.title == kErrorTitle;
    return n;
}

// Loads two fonts, two sizes, bold, italic and a coloured run, then selects 6 characters from
// position 3. The document view then shows each kind of format a theme could wrongly restyle,
// along with a selection.
void typeFormattedText(frmMainText &w)
{
    w.Text1->setTextRTF(QByteArrayLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
        "\\f0\\fs20 Plain \\b bold\\b0  \\i italic\\i0  \\cf1 red\\cf0 \\par\\f1\\fs28 Bigger mono\\par}"));
    w.Text1->setSelStart(3);
    w.Text1->setSelLength(6);
}

// Words underlined as they are checked would change a grab between two looks.
void stopSpellingAsYouType(TestWindow &env)
{
    // A failing QVERIFY here returns only from this helper; the calling test goes on.
    UserSettings user(env.path(QStringLiteral("user")));
    QVERIFY(user.saveSetting(user.programAppName(), UserSettings::SettingsSection,
                             QStringLiteral("Check Spelling As You Type"), QStringLiteral("False")));
}

} // namespace

class TestThemes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void damagedThemesLeaveThePlainLook_data();
    void damagedThemesLeaveThePlainLook();
    void fullAndMinimalThemesApply();
    void shippedThemes_data();
    void shippedThemes();
    void applyThenRemoveGivesBackTheLook();
    void startupThemeComesOffAfterTheFirstShow();
    void startupAndSwitchChooseTheirThemes();
    void splitThemePath_data();
    void splitThemePath();
    void chooseThemeAsksToKeepIt_data();
    void chooseThemeAsksToKeepIt();
    void emptyPickDoesNothing();
    void pickWithTheMarkOffKeepsItOff();
    void defaultOutsideThemesFailsOnceAtRestart();
    void unwritableStoreShowsNoSuccess();
    void closingTheWindowRemovesItsTheme();

private:
    // Writes a theme folder under the window's Themes/.
    QString writeTheme(const QString &name, const QMap<QString, QByteArray> &files);
    // A fresh environment for each test. The three plain fields record the application's look in
    // initTestCase, before any window exists, and cleanup and several tests compare against them.
    std::unique_ptr<TestWindow> m_env;
    QPalette m_plainPalette;
    QFont m_plainFont;
    QString m_plainStyle;
};

// A flash time of 0 stops the caret blinking, so two grabs of the same view can match pixel for
// pixel.
void TestThemes::initTestCase()
{
    QApplication::setCursorFlashTime(0);
    m_plainPalette = QApplication::palette();
    m_plainFont = QApplication::font();
    m_plainStyle = QApplication::style()->name();
}

void TestThemes::init() { m_env = std::make_unique<TestWindow>(); }

// Dropping the environment closes its windows. The palette and style sheet must then be back to
// the recorded plain ones, which also stops a leaked theme from spoiling the next test.
void TestThemes::cleanup()
{
    m_env.reset();
    // Every window took its theme with it.
    QCOMPARE(QApplication::palette(), m_plainPalette);
    QCOMPARE(qApp->styleSheet(), QString());
}

// Makes the subfolders a key names, such as "sheet/style.qss", before writing each file. Returns
// the theme's folder.
QString TestThemes::writeTheme(const QString &name, const QMap<QString, QByteArray> &files)
{
    const QString folder = m_env->path(QStringLiteral("Themes/") + name);
    QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + it.key()).absolutePath());
        testfiles::write(folder + QLatin1Char('/') + it.key(), it.value());
    }
    return folder;
}

// kind chooses how Bad.uis is made: "missing" writes nothing, "folder" makes a directory under
// that name, "fifo" makes a named pipe, and an empty kind writes the theme bytes. reason is a
// piece the error text must contain.
void TestThemes::damagedThemesLeaveThePlainLook_data()
{
    QTest::addColumn<QString>("kind"); // how Bad.uis itself is made, when not a plain file
    QTest::addColumn<QByteArray>("theme");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "[Theme]\nFormat=1\n";
    QTest::newRow("missing") << "missing" << QByteArray() << "the file is missing";
    QTest::newRow("a folder") << "folder" << QByteArray() << "not a regular file";
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << "not a regular file";
    // The header plus 70 KiB of ';' goes past the 64 KiB limit.
    QTest::newRow("oversized") << "" << QByteArray(head + QByteArray(70 * 1024, ';')) << "larger than 64 KiB";
    // The explicit length of 10 keeps the whole byte string, which would otherwise end at its
    // first zero byte.
    QTest::newRow("junk") << "" << QByteArray("\x89\xff\xfe\x00\x01junk\xc3", 10) << "not UTF-8 text";
    QTest::newRow("empty") << "" << QByteArray() << "the file is empty";
    QTest::newRow("no [Theme]") << "" << QByteArray("[Palette]\nWindow=#ffffff\n") << "[Theme] Format is missing";
    QTest::newRow("Format=2") << "" << QByteArray("[Theme]\nFormat=2\n") << "[Theme] Format: \"2\" is not 1";
    QTest::newRow("bad colour") << "" << QByteArray(head + "[Palette]\nWindow=#12G\n")
                                << "[Palette] Window: \"#12G\" is not a colour";
    QTest::newRow("bad disabled colour") << "" << QByteArray(head + "[Palette]\nDisabled.Text=nocolour\n")
                                         << "[Palette] Disabled.Text: \"nocolour\" is not a colour";
    QTest::newRow("40-point font") << "" << QByteArray(head + "[Fonts]\nInterface=Arial, 40\n")
                                   << "[Fonts] Interface: 40 points is outside 6 to 14";
    QTest::newRow("font without size") << "" << QByteArray(head + "[Fonts]\nMenu=Arial\n")
                                       << "[Fonts] Menu: \"Arial\" is not \"family, points[, bold]\"";
    QTest::newRow("missing picture") << "" << QByteArray(head + "[Pictures]\nWindow=nothere.png\n")
                                     << "[Pictures] Window: \"nothere.png\" is missing";
    QTest::newRow("../x.png") << "" << QByteArray(head + "[Pictures]\nToolbar=../x.png\n")
                              << "[Pictures] Toolbar: \"../x.png\" leaves the theme's folder";
    // @ABS@ is replaced below by the absolute path of good.png, a valid picture inside the folder,
    // so the only thing wrong is that the path is absolute.
    QTest::newRow("absolute path") << "" << QByteArray(head + "[Pictures]\nMenuBar=@ABS@\n")
                                   << "is not a relative path inside the theme's folder";
    // link.png is made below as a symbolic link to x.png one level up, so the check must follow
    // the link to where it points.
    QTest::newRow("link leaving the folder") << "" << QByteArray(head + "[Pictures]\nWindow=link.png\n")
                                             << "[Pictures] Window: \"link.png\" leaves the theme's folder";
    QTest::newRow("30000x30000 header") << "" << QByteArray(head + "[Pictures]\nStatusBar=huge.png\n")
                                        << "is 30000×30000 px, larger than 4096×4096";
    QTest::newRow("picture that is junk") << "" << QByteArray(head + "[Pictures]\nFormatBar=junk.png\n")
                                          << "is not a PNG, JPEG or SVG picture";
    // leave.qss refers to ../x.png inside url(), so paths inside the style sheet are checked like
    // picture paths.
    QTest::newRow("url() leaving the folder") << "" << QByteArray(head + "StyleSheet=leave.qss\n")
                                              << "url(): \"../x.png\" leaves the theme's folder";
    QTest::newRow("missing style sheet") << "" << QByteArray(head + "StyleSheet=none.qss\n")
                                         << "[Theme] StyleSheet: \"none.qss\" is missing";
    QTest::newRow("unparsable style sheet") << "" << QByteArray(head + "StyleSheet=broken.qss\n")
                                            << "[Theme] StyleSheet: Qt cannot parse it";
}

void TestThemes::damagedThemesLeaveThePlainLook()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, theme);
    QFETCH(QString, reason);
    // x.png exists outside Bad, so "../x.png" and the link lead to a real file; these rows then
    // fail for leaving the folder, not for a missing file.
    testfiles::write(m_env->path(QStringLiteral("Themes/x.png")), smallPng(Qt::red));
    const QString folder = writeTheme(QStringLiteral("Bad"), {{"huge.png", pngHeaderOnly(30000, 30000)},
                                                              {"junk.png", QByteArray(200, 'j')},
                                                              {"leave.qss", "QMenu { background: url(../x.png); }"},
                                                              {"broken.qss", "QMenu { color: red; "},
                                                              {"good.png", smallPng(Qt::blue)}});
    QFile::link(m_env->path(QStringLiteral("Themes/x.png")), folder + QStringLiteral("/link.png"));
    const QString file = folder + QStringLiteral("/Bad.uis");
    // Only the absolute-path row contains @ABS@; for every other row the replace changes nothing.
    theme.replace("@ABS@", (folder + QStringLiteral("/good.png")).toUtf8());
    // The "missing" kind matches no branch, so Bad.uis is never made. mkfifo returns 0 on success,
    // and the pipe is readable and writable by its owner only.
    if (kind == QLatin1String("folder"))
        QDir().mkpath(file);
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind.isEmpty())
        testfiles::write(file, theme);

    // The window starts with its default theme on, so the failed apply must also take that theme
    // off again.
    auto w = m_env->make();
    QVERIFY(themes::toolsOf(*w)->engine.isApplied()); // a new user's ChristmasTime
    ThemeTools &tools = *themes::toolsOf(*w);
    // The theme file is named relative to the skin folder, so the file read is
    // themesFolder/Bad/Bad.uis.
    tools.engine.setSkinFolder(themes::themesFolder(*w));
    tools.engine.setThemeFile(QStringLiteral("Bad/Bad.uis"));
    QVERIFY(!themes::applyCurrent(*w));

    // Exactly one message is shown: the error, made of the full path, the reason and the fixed
    // closing sentence.
    QCOMPARE(m_env->dialogs.asked.size(), 1);
    const AskedMessage &m = m_env->dialogs.asked.first();
    QCOMPARE(m.title, kErrorTitle);
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QVERIFY2(m.text.startsWith(QStringLiteral("The interface theme ") + themes::themesFolder(*w) + QStringLiteral("/Bad/Bad.uis cannot be used: ")), qPrintable(m.text));
    QVERIFY2(m.text.contains(reason), qPrintable(m.text));
    QVERIFY(m.text.endsWith(QStringLiteral(". Quillet keeps its plain look; choose another theme from the Theme menu "
                                           "or turn the skin off.")));
    // After the failure no theme is applied, and the palette and style sheet are the plain ones.
    QVERIFY(!tools.engine.isApplied());
    QCOMPARE(QApplication::palette(), m_plainPalette);
    QCOMPARE(qApp->styleSheet(), QString());
}

// Full uses every section, a style sheet in a subfolder and all three picture kinds; Min has only
// the required header.
void TestThemes::fullAndMinimalThemesApply()
{
    auto svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                 "<rect width=\"16\" height=\"16\" fill=\"#336699\"/></svg>");
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::green);
        img.save(&b, "JPEG");
    }
    writeTheme(QStringLiteral("Full"),
               {{"Full.uis", "[Theme]\nFormat=1\nName=Full Test\nStyleSheet=sheet/style.qss\n"
                             "[Palette]\nWindow=#202830\nWindowText=#f0f0f0\nDisabled.WindowText=#777777\n"
                             "Highlight=#ff0a141e\n"
                             "[Fonts]\nInterface=DejaVu Sans, 11\nMenu=DejaVu Serif, 12, bold\n"
                             "[Pictures]\nWindow=w.png\nMenuBar=m.svg\nToolbar=t.jpg\nFormatBar=w.png\nStatusBar=m.svg\n"},
                {"w.png", smallPng(Qt::darkGray)},
                {"m.svg", svg},
                {"t.jpg", jpeg},
                {"sheet/style.qss", "QMenu { background-image: url(m.svg); }\nQToolTip { color: #ffffff; }\n"}});
    writeTheme(QStringLiteral("Min"), {{"Min.uis", "[Theme]\nFormat=1\n"}});

    auto w = m_env->make();
    ThemeTools &tools = *themes::toolsOf(*w);
    tools.engine.setThemeFile(QStringLiteral("Full/Full.uis"));
    // If the apply fails, the first message's text is printed, so the reason shows in the test
    // log.
    QVERIFY2(themes::applyCurrent(*w), qPrintable(m_env->dialogs.asked.value(0).text));
    QVERIFY(m_env->dialogs.asked.isEmpty());
    QCOMPARE(tools.engine.appliedTheme()->name, QStringLiteral("Full Test"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x28, 0x30));
    QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0x77, 0x77, 0x77));
    // Highlight=#ff0a141e carries an alpha part in front and must read as the opaque colour 10,
    // 20, 30.
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(10, 20, 30));
    // Roles left out come from the derived palette: a dark window gets a dark base.
    QCOMPARE(QApplication::palette().color(QPalette::Base), QPalette(QColor(0x20, 0x28, 0x30)).color(QPalette::Base));
    QCOMPARE(QApplication::font().pointSizeF(), 11.0);
    QCOMPARE(QApplication::font("QMenu").weight(), QFont::Bold);
    QCOMPARE(QApplication::font("QMenu").pointSizeF(), 12.0);
    // The relative url(m.svg) in sheet/style.qss becomes the quoted absolute path of m.svg in the
    // theme's own folder, not in the sheet's subfolder.
    const QString sheetUrl = QStringLiteral("url(\"") + themes::themesFolder(*w) + QStringLiteral("/Full/m.svg\")");
    QVERIFY2(qApp->styleSheet().contains(sheetUrl), qPrintable(qApp->styleSheet()));
    // Pictures reach the palette as texture brushes. The menu bar also needs autoFillBackground,
    // or its brush would not be painted.
    QCOMPARE(w->palette().brush(QPalette::Window).style(), Qt::TexturePattern);
    QCOMPARE(w->menuBar()->palette().brush(QPalette::Window).style(), Qt::TexturePattern);
    QVERIFY(w->menuBar()->autoFillBackground());
    // Each bar shows its own picture where nothing stands on it, the tool bar too
    // (it fills with its Button colour unless told otherwise), under a style sheet.
    w->resize(1100, 500);
    // Each expected colour is that of the bar's picture: the fill of m.svg for the menu bar and
    // status bar, t.jpg for the toolbar, and w.png for the format bar. Each bar is sampled 30 px
    // in from its right edge and halfway down.
    const std::pair<QWidget *, QColor> bars[] = {{w->menuBar(), QColor(0x33, 0x66, 0x99)},
                                                 {w->tbrMain, QColor(Qt::green)},
                                                 {w->picFormatbar, QColor(Qt::darkGray)},
                                                 {w->StatusBar1, QColor(0x33, 0x66, 0x99)}};
    const QImage shot = w->grab().toImage();
    for (const auto &[bar, color] : bars) {
        const QColor shown = shot.pixelColor(bar->mapTo(w.get(), QPoint(bar->width() - 30, bar->height() / 2)));
        // The largest difference over the three channels; up to 8 is allowed because JPEG does not
        // keep colours exactly.
        const int off = std::max({std::abs(shown.red() - color.red()), std::abs(shown.green() - color.green()),
                                  std::abs(shown.blue() - color.blue())});
        QVERIFY2(off <= 8, qPrintable(bar->objectName() + QLatin1Char(' ') + shown.name())); // JPEG is near
    }
    // The document keeps its own look.
    QCOMPARE(w->Text1->font().family(), QStringLiteral("Arial"));
    // The document stays Arial 10 with its own background, even though the theme sets DejaVu Sans
    // 11 for the interface.
    QCOMPARE(w->Text1->font().pointSize(), 10);
    QCOMPARE(w->Text1->palette().color(QPalette::Base), w->Text1->BackColor());

    // Switching to Min must undo everything Full set: no style sheet, the Fusion style, the plain
    // font, a solid menu bar brush, and still no message.
    tools.engine.setThemeFile(QStringLiteral("Min/Min.uis"));
    QVERIFY(themes::applyCurrent(*w));
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::font(), m_plainFont);
    QCOMPARE(w->menuBar()->palette().brush(QPalette::Window).style(), Qt::SolidPattern);
    QVERIFY(m_env->dialogs.asked.isEmpty());
}

// One row for each folder in the Themes folder beside the test program, using the path
// Folder/Folder.uis. The data function fails if ChristmasTime or Snow is absent or there are fewer
// than six folders.
void TestThemes::shippedThemes_data()
{
    QTest::addColumn<QString>("theme");
    const QString themes = QCoreApplication::applicationDirPath() + QStringLiteral("/Themes");
    const QStringList folders = QDir(themes).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(folders.contains(QStringLiteral("ChristmasTime")));
    QVERIFY(folders.contains(QStringLiteral("Snow")));
    QVERIFY(folders.size() >= 6);
    for (const QString &f : folders) QTest::newRow(qPrintable(f)) << f + QLatin1Char('/') + f + QStringLiteral(".uis");
}

void TestThemes::shippedThemes()
{
    QFETCH(QString, theme);
    // With spelling underlines off, grabs of the document taken before and after the theme can
    // match.
    stopSpellingAsYouType(*m_env);
    auto w = m_env->make();
    typeFormattedText(*w);
    w->resize(700, 500);
    // The start-up theme is removed first, so the reference grab shows the document without any
    // theme.
    themes::RemoveTheme(*w);
    const QImage plain = w->Text1->viewport()->grab().toImage();

    // The handler is installed only around applying the theme and first drawing. It is put back
    // before any QVERIFY, so an early return cannot leave it installed.
    g_parseWarnings.clear();
    g_previous = qInstallMessageHandler(failOnParseWarnings);
    ThemeTools &tools = *themes::toolsOf(*w);
    tools.engine.setThemeFile(theme);
    const bool applied = themes::applyCurrent(*w);
    // Menus and dialogs parse the sheet when they are first drawn.
    QMenu *menu = w->menus().menu(QStringLiteral("xxxmnuFile"));
    // ensurePolished and grab make the menu and the window parse the style sheet now, while
    // warnings are being collected.
    menu->ensurePolished();
    menu->grab();
    w->grab();
    qInstallMessageHandler(g_previous);
    QVERIFY2(applied, qPrintable(m_env->dialogs.asked.isEmpty() ? QString() : m_env->dialogs.asked.first().text));
    QVERIFY2(g_parseWarnings.isEmpty(), qPrintable(g_parseWarnings.join(QLatin1Char('\n'))));

    const QPalette p = QApplication::palette();
    // Each foreground role must reach a contrast of at least 4.5 against its background; black on
    // white gives 21.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base}, {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase}};
    for (const auto &[fg, bg] : pairs) {
        const double c = contrast(p.color(fg), p.color(bg));
        QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("role %1 on %2: %3").arg(fg).arg(bg).arg(c)));
    }
    // The document view must look the same pixel for pixel with the theme on.
    QCOMPARE(w->Text1->viewport()->grab().toImage(), plain);

    const QFileInfo uis(QCoreApplication::applicationDirPath() + QStringLiteral("/Themes/") + theme);
    qint64 bytes = 0;
    // Only files directly in the theme's folder count toward the 300 KiB limit; subfolders are not
    // added.
    for (const QFileInfo &f : uis.dir().entryInfoList(QDir::Files)) bytes += f.size();
    QVERIFY2(bytes < 300 * 1024, qPrintable(QString::number(bytes)));
}

void TestThemes::applyThenRemoveGivesBackTheLook()
{
    // A window that never had a theme, shown, is the look to come back to.
    UserSettings user(m_env->path(QStringLiteral("user")));
    // The skin is stored as off, so the window starts without any theme.
    QVERIFY(user.saveSetting(user.programAppName(), UserSettings::SettingsSection, UserSettings::SkinKey,
                             QStringLiteral("False")));
    stopSpellingAsYouType(*m_env);
    auto w = m_env->make();
    QVERIFY(!themes::toolsOf(*w)->engine.isApplied());
    typeFormattedText(*w);
    w->resize(760, 480);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A fixed pause before the reference grab.
    QTest::qWait(300); // the bars' timers and late layouts settle
    const QImage before = w->grab().toImage();
    const QColor backColor = w->Text1->BackColor();
    // Both themes are applied and removed in turn in the same window, so removal has to work after
    // a second theme as well as after the first.
    for (const char *theme : {"ChristmasTime/ChristmasTime.uis", "Dusk/Dusk.uis"}) {
        // Turning the skin on first applies Snow; the theme set next replaces it.
        w->action(QStringLiteral("mnuMYSKIN"))->trigger(); // on: Snow
        QVERIFY(themes::toolsOf(*w)->engine.isApplied());
        themes::toolsOf(*w)->engine.setThemeFile(QLatin1String(theme));
        QVERIFY(themes::applyCurrent(*w));
        QVERIFY(w->grab().toImage() != before);
        w->action(QStringLiteral("mnuMYSKIN"))->trigger(); // off
        // Once the skin is off, the window background returns to the document's back colour
        // recorded before any theme.
        QCOMPARE(w->palette().color(QPalette::Window), backColor);
        // Menu bar, bars, ruler, document and status bar alike. A widget still
        // marked as styled by the sheet would stop following its parent's palette.
        QCOMPARE(w->grab().toImage(), before);
        // Each child widget is checked by its class name, so a failure names the widget still
        // styled by the sheet.
        for (QWidget *child : w->findChildren<QWidget *>())
            QVERIFY2(!child->testAttribute(Qt::WA_StyleSheet), child->metaObject()->className());
        QCOMPARE(w->menuBar()->palette().color(QPalette::Window), backColor);
    }
    // The document's default font stays Arial 10 through both themes.
    QCOMPARE(w->Text1->document()->defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(w->Text1->document()->defaultFont().pointSize(), 10);
}

void TestThemes::startupThemeComesOffAfterTheFirstShow()
{
    // The window is polished by its first show, after the start-up theme went on.
    auto w = m_env->make();
    // The window is shown and exposed before its back colour is read.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // l2 records the document's back colour at first show, with the start-up theme on.
    const QColor l2 = w->Text1->BackColor();
    // Removing the theme must not overwrite this newer colour with the one recorded earlier.
    w->Text1->setBackColor(QColor(250, 240, 200)); // changed while the theme is on
    w->action(QStringLiteral("mnuMYSKIN"))->trigger();
    QVERIFY(!themes::toolsOf(*w)->engine.isApplied());
    // The window background goes back to l2, while the document keeps the colour set while the
    // theme was on.
    QCOMPARE(w->palette().color(QPalette::Window), l2);
    QCOMPARE(w->Text1->BackColor(), QColor(250, 240, 200));
    // The menu bar drops the theme's picture brush and its background filling.
    QCOMPARE(w->menuBar()->palette().brush(QPalette::Window).style(), Qt::SolidPattern);
    QVERIFY(!w->menuBar()->autoFillBackground());
}

// The first block covers a new user: the start-up theme, turning the skin off, and the theme
// loaded when it is turned back on. The second covers a stored default, which is used at start and
// comes back after off and on.
void TestThemes::startupAndSwitchChooseTheirThemes()
{
    {
        auto w = m_env->make();
        ThemeTools &tools = *themes::toolsOf(*w);
        QVERIFY(tools.engine.isApplied());
        QCOMPARE(tools.engine.themeFile(), QStringLiteral("ChristmasTime/ChristmasTime.uis"));
        QCOMPARE(tools.engine.skinFolder(), themes::themesFolder(*w));
        QAction *skin = w->action(QStringLiteral("mnuMYSKIN"));
        QVERIFY(skin->isChecked());
        skin->trigger();
        QVERIFY(!skin->isChecked());
        QVERIFY(!tools.engine.isApplied());
        QCOMPARE(QApplication::palette(), m_plainPalette);
        skin->trigger();
        QVERIFY(skin->isChecked());
        // The checked action keeps its fixed text.
        QCOMPARE(skin->text(), QStringLiteral("TURN SKIN ON / OFF..."));
        // Turning the skin back on with no default stored loads Snow, not the start-up
        // ChristmasTime.
        QCOMPARE(tools.engine.themeFile(), QStringLiteral("Snow/Snow.uis"));
        QVERIFY(tools.engine.isApplied());
        // A theme that fails keeps the mark.
        UserSettings(m_env->path(QStringLiteral("user"))).setTheme(QStringLiteral("Gone/Gone.uis"));
        // The stored default names a theme that does not exist, so the skin is turned off and on
        // again and the apply fails. The mark stays checked and exactly one error is shown.
        skin->trigger();
        skin->trigger();
        QVERIFY(skin->isChecked());
        QCOMPARE(errorsShown(m_env->dialogs), 1);
    }
    writeTheme(QStringLiteral("Mine"), {{"Mine.uis", "[Theme]\nFormat=1\n[Palette]\nWindow=#334455\n"}});
    UserSettings(m_env->path(QStringLiteral("user"))).setTheme(QStringLiteral("Mine/Mine.uis"));
    auto w = m_env->make();
    ThemeTools &tools = *themes::toolsOf(*w);
    QCOMPARE(tools.engine.themeFile(), QStringLiteral("Mine/Mine.uis"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x33, 0x44, 0x55));
    QAction *skin = w->action(QStringLiteral("mnuMYSKIN"));
    skin->trigger();
    skin->trigger();
    // With a default stored, off and on brings back that same theme.
    QCOMPARE(tools.engine.themeFile(), QStringLiteral("Mine/Mine.uis"));
    QVERIFY(tools.engine.isApplied());
}

// The split falls at the parent of the theme's own folder: folder keeps its trailing "/" and theme
// is "Name/File.uis". When that parent would be the root, as for "/Dusk/Dusk.uis", folder is empty
// and theme keeps the whole path.
void TestThemes::splitThemePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("theme");
    QTest::newRow("Themes/") << "/opt/quillet/Themes/Snow/Snow.uis" << "/opt/quillet/Themes/" << "Snow/Snow.uis";
    QTest::newRow("blanks outside") << "/home/ann/My Themes/Dusk Sky/Dusk.uis" << "/home/ann/My Themes/"
                                    << "Dusk Sky/Dusk.uis";
    QTest::newRow("/Dusk/Dusk.uis") << "/Dusk/Dusk.uis" << "" << "/Dusk/Dusk.uis";
    QTest::newRow("/x.uis") << "/x.uis" << "" << "/x.uis";
    QTest::newRow("/a/b/c.uis") << "/a/b/c.uis" << "/a/" << "b/c.uis";
    // A backslash is an ordinary name character here, not a separator.
    QTest::newRow("backslash in a name") << "/home/ann/Themes/Old\\Style/x.uis" << "/home/ann/Themes/"
                                         << "Old\\Style/x.uis";
}

void TestThemes::splitThemePath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, theme);
    const themes::SplitPath s = themes::splitThemePath(path);
    QCOMPARE(s.folder, folder);
    QCOMPARE(s.theme, theme);
}

void TestThemes::chooseThemeAsksToKeepIt_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The queued replies answer in order: the file dialog returns Snow.uis, and the question about the
// default gets Yes or No.
void TestThemes::chooseThemeAsksToKeepIt()
{
    QFETCH(bool, yes);
    auto w = m_env->make();
    m_env->dialogs.fileAnswers << m_env->path(QStringLiteral("Themes/Snow/Snow.uis"));
    m_env->dialogs.answers << (yes ? MsgAnswer::Yes : MsgAnswer::No);
    w->action(QStringLiteral("mnuSkin"))->trigger();

    ThemeTools &tools = *themes::toolsOf(*w);
    // skinFolder becomes the part of the picked path before "Snow/Snow.uis", trailing slash
    // included.
    QCOMPARE(tools.engine.skinFolder(), m_env->path(QStringLiteral("Themes/")));
    QCOMPARE(tools.engine.themeFile(), QStringLiteral("Snow/Snow.uis"));
    QVERIFY(tools.engine.isApplied());
    QCOMPARE(tools.engine.appliedTheme()->name, QStringLiteral("Snow"));
    // Yes adds a confirmation message, while No stores no theme at all.
    QCOMPARE(m_env->dialogs.asked.size(), yes ? 2 : 1);
    const AskedMessage &q = m_env->dialogs.asked[0];
    QCOMPARE(q.text, QStringLiteral("Would You like to Set This Theme As Your Default Interface Theme?"));
    QCOMPARE(q.title, QStringLiteral("Set As Default?"));
    QCOMPARE(q.icon, MsgIcon::Question);
    QCOMPARE(q.buttons, MsgButtons::YesNo);
    const QString stored = UserSettings(m_env->path(QStringLiteral("user"))).theme();
    if (yes) {
        const AskedMessage &ok = m_env->dialogs.asked[1];
        QCOMPARE(ok.text, QStringLiteral("The Theme You Have Selected Is Now Your Default Interface Theme..."));
        QCOMPARE(ok.title, QStringLiteral("The Theme Has Been Set!"));
        QCOMPARE(ok.icon, MsgIcon::Information);
        QCOMPARE(stored, QStringLiteral("Snow/Snow.uis"));
    } else {
        QCOMPARE(stored, QString());
    }
    // The picked theme is applied whichever answer is given, and the skin mark stays checked.
    QVERIFY(w->action(QStringLiteral("mnuMYSKIN"))->isChecked());
}

void TestThemes::emptyPickDoesNothing()
{
    // No file answer is queued, so the file dialog returns nothing and the command has to stop
    // there.
    auto w = m_env->make();
    w->action(QStringLiteral("mnuSkin"))->trigger();
    QCOMPARE(m_env->dialogs.fileRequests.size(), 1);
    const FileDialogRequest &r = m_env->dialogs.fileRequests.first();
    QCOMPARE(r.title, QStringLiteral("Load A Cool Theme For Keswin's Quillet!"));
    // The dialog gets its title, the filter converted by toQtFilter, and the themes folder as its
    // starting place.
    QCOMPARE(r.filter, toQtFilter(QStringLiteral(
                           "Keswin's Quillet Interface Themes (*.uis, *.sss)|*.uis;*.sss|All files|*.*")));
    QCOMPARE(r.fileName, themes::themesFolder(*w));
    QVERIFY(m_env->dialogs.asked.isEmpty());
    ThemeTools &tools = *themes::toolsOf(*w);
    // Nothing was picked, so the start-up theme stays and no message is shown.
    QCOMPARE(tools.engine.themeFile(), QStringLiteral("ChristmasTime/ChristmasTime.uis"));
    QVERIFY(tools.engine.isApplied());
}

void TestThemes::pickWithTheMarkOffKeepsItOff()
{
    // Picking a theme while the skin is off applies the theme but leaves the mark off.
    auto w = m_env->make();
    QAction *skin = w->action(QStringLiteral("mnuMYSKIN"));
    skin->trigger();
    QVERIFY(!skin->isChecked());
    m_env->dialogs.fileAnswers << m_env->path(QStringLiteral("Themes/Snow/Snow.uis"));
    // Toolbar button 20 reaches the same command.
    w->findChild<QAction *>(QStringLiteral("tbrMain(20)"))->trigger();
    QVERIFY(themes::toolsOf(*w)->engine.isApplied());
    QCOMPARE(themes::toolsOf(*w)->engine.themeFile(), QStringLiteral("Snow/Snow.uis"));
    QVERIFY(!skin->isChecked());
}

void TestThemes::defaultOutsideThemesFailsOnceAtRestart()
{
    // A theme picked outside Themes is applied and stored as "Nightfall/Nightfall.uis", relative
    // only to its own parent. At the next start that name is looked for under Themes and is not
    // found.
    const QString outside = m_env->path(QStringLiteral("My Themes/Nightfall"));
    QDir().mkpath(outside);
    testfiles::write(outside + QStringLiteral("/Nightfall.uis"), "[Theme]\nFormat=1\n[Palette]\nWindow=#101820\n");
    {
        auto w = m_env->make();
        m_env->dialogs.fileAnswers << outside + QStringLiteral("/Nightfall.uis");
        m_env->dialogs.answers << MsgAnswer::Yes;
        themes::ChooseThemeCommand(*w);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x18, 0x20));
        QCOMPARE(UserSettings(m_env->path(QStringLiteral("user"))).theme(), QStringLiteral("Nightfall/Nightfall.uis"));
        QVERIFY(w->close());
    }
    m_env->dialogs.asked.clear();
    // Messages from the first window were cleared above, so errorsShown counts only this start.
    auto w = m_env->make();
    themes::ApplySkinAtStartup(*w); // the second start-up step
    // One error naming the Themes path, the plain palette, and the mark still checked.
    QCOMPARE(errorsShown(m_env->dialogs), 1);
    QVERIFY(m_env->dialogs.asked.first().text.contains(m_env->path(QStringLiteral("Themes/Nightfall/Nightfall.uis"))));
    QCOMPARE(QApplication::palette(), m_plainPalette);
    QVERIFY(w->action(QStringLiteral("mnuMYSKIN"))->isChecked());
}

void TestThemes::unwritableStoreShowsNoSuccess()
{
    auto w = m_env->make();
    // A folder where the settings file should be: nothing can be written there.
    const QString file = w->userSettings().fileFor(w->userSettings().programAppName());
    // fileFor gives the settings file's path; a directory made at that path cannot be written as a
    // file.
    QFile::remove(file);
    QDir().mkpath(file);
    m_env->dialogs.fileAnswers << m_env->path(QStringLiteral("Themes/Snow/Snow.uis"));
    m_env->dialogs.answers << MsgAnswer::Yes;
    themes::ChooseThemeCommand(*w);
    // The question and then the error are shown, with no success message between them.
    QCOMPARE(m_env->dialogs.asked.size(), 2);
    const AskedMessage &m = m_env->dialogs.asked[1];
    QCOMPARE(m.text, QStringLiteral("Your default interface theme could not be saved: ") + file
                         + QStringLiteral(" cannot be written."));
    QCOMPARE(m.title, kErrorTitle);
    QCOMPARE(m.icon, MsgIcon::Exclamation);
}

void TestThemes::closingTheWindowRemovesItsTheme()
{
    // Only the window is dropped, without turning the skin off, and the palette, font, style and
    // style sheet must all still come back.
    auto w = m_env->make();
    QVERIFY(themes::toolsOf(*w)->engine.isApplied());
    QVERIFY(QApplication::palette() != m_plainPalette);
    w.reset();
    QCOMPARE(QApplication::palette(), m_plainPalette);
    QCOMPARE(QApplication::font(), m_plainFont);
    QCOMPARE(QApplication::style()->name(), m_plainStyle);
    QCOMPARE(qApp->styleSheet(), QString());
}

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
