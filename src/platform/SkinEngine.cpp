#include "platform/SkinEngine.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The application's look before any theme: one for the whole process, because the
// style, palette, fonts and style sheet are the application's, not a window's.
struct PlainLook {
    QString styleName;
    bool styleChanged = false;
    QPalette palette;
    QFont font;
    QFont menuFont;
    QFont menuBarFont;
    QString styleSheet;
    QHash<QString, QFont> classFonts;
    QHash<QString, QPalette> classPalettes;
};

struct SharedLook {
    std::optional<PlainLook> plain;
    QList<const SkinEngine *> applied; // the last one's theme is the application's
};

SharedLook &shared()
{
    static SharedLook s;
    return s;
}

PlainLook capturePlain(const QStringList &keepClasses)
{
    PlainLook p;
    p.styleName = QApplication::style()->name();
    p.palette = QApplication::palette();
    p.font = QApplication::font();
    p.menuFont = QApplication::font("QMenu");
    p.menuBarFont = QApplication::font("QMenuBar");
    p.styleSheet = qApp->styleSheet();
    for (const QString &c : keepClasses) {
        p.classFonts.insert(c, QApplication::font(c.toLatin1().constData()));
        p.classPalettes.insert(c, QApplication::palette(c.toLatin1().constData()));
    }
    return p;
}

// Setting the application's palette forgets palettes set per class, so the kept
// classes get theirs back after every palette change.
void pinClasses(const PlainLook &p)
{
    for (auto it = p.classFonts.cbegin(); it != p.classFonts.cend(); ++it)
        QApplication::setFont(it.value(), it.key().toLatin1().constData());
    for (auto it = p.classPalettes.cbegin(); it != p.classPalettes.cend(); ++it)
        QApplication::setPalette(it.value(), it.key().toLatin1().constData());
}

// Taking the application's style sheet off unpolishes the widgets one by one, in
// no fixed order, while the sheet's style is still in place. A widget already done
// is marked as styled by the sheet again when a later one's change makes it ask
// that style something, and a widget so marked takes no palette or font from its
// parent any more: the menu bar kept the plain grey instead of the window's colour
// now and then. Clear such stale marks, then let every widget of those windows
// resolve its palette and font again, parents first.
void clearStaleStyleSheetMarks()
{
    if (QApplication::style()->inherits("QStyleSheetStyle")) return;
    QWidgetList windows;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all) {
        // A widget under its own sheet (or a parent's) has that sheet's style.
        if (!w->testAttribute(Qt::WA_StyleSheet) || w->style()->inherits("QStyleSheetStyle")) continue;
        w->setAttribute(Qt::WA_StyleSheet, false);
        if (!windows.contains(w->window())) windows << w->window();
    }
    for (QWidget *window : std::as_const(windows)) {
        QWidgetList tree{window};
        tree += window->findChildren<QWidget *>(); // each parent before its children
        for (QWidget *w : std::as_const(tree)) {
            QEvent palette(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(w, &palette);
            QEvent font(QEvent::ApplicationFontChange);
            QCoreApplication::sendEvent(w, &font);
        }
    }
}

void setStyleSheetIfChanged(const QString &sheet)
{
    if (qApp->styleSheet() == sheet) return;
    qApp->setStyleSheet(sheet);
    clearStaleStyleSheetMarks();
}

void restorePlain(PlainLook &p)
{
    setStyleSheetIfChanged(p.styleSheet);
    if (p.styleChanged) {
        QApplication::setStyle(p.styleName);
        p.styleChanged = false;
    }
    QApplication::setPalette(p.palette);
    QApplication::setFont(p.font);
    QApplication::setFont(p.menuFont, "QMenu");
    QApplication::setFont(p.menuBarFont, "QMenuBar");
    pinClasses(p);
}

// What a picture looks like from a distance: the average of its pixels, laid on
// the theme's window colour where the picture lets it through.
QColor averageColor(const QImage &picture, const QColor &under)
{
    const QImage small = picture
                             .scaled(std::min(picture.width(), 64), std::min(picture.height(), 64),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < small.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            sum[0] += qRed(line[x]);
            sum[1] += qGreen(line[x]);
            sum[2] += qBlue(line[x]);
            sum[3] += qAlpha(line[x]);
        }
    }
    const double n = double(small.width()) * small.height();
    const double through = 1.0 - sum[3] / n / 255.0;
    auto mix = [&](double premultiplied, int base) { return qBound(0, qRound(premultiplied / n + base * through), 255); };
    return QColor(mix(sum[0], under.red()), mix(sum[1], under.green()), mix(sum[2], under.blue()));
}

QBrush windowBrush(const skin::Theme &t, skin::Part part)
{
    const QColor color = t.palette.color(QPalette::Active, QPalette::Window);
    const QImage &picture = t.pictures[part];
    if (picture.isNull()) return QBrush(color);
    // Styles draw lines and bevels in shades of the brush's colour (a texture's is
    // black): take the picture's own, so separators on a light bar in a dark theme
    // stay faint.
    QBrush texture(picture);
    texture.setColor(averageColor(picture, color));
    return texture;
}

// A style sheet Qt cannot parse is only reported as a warning, and would leave half
// a look; try it on a throw-away widget first.
QStringList g_parseWarnings;
QtMessageHandler g_previousHandler = nullptr;

void catchParseWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Could not parse"))) {
        g_parseWarnings << message;
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, message);
}

bool styleSheetParses(const QString &sheet)
{
    g_parseWarnings.clear();
    g_previousHandler = qInstallMessageHandler(catchParseWarnings);
    {
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    return g_parseWarnings.isEmpty();
}

// Adding, changing or removing the application's style sheet repolishes every
// widget, and a repolish gives a widget back the palette and font it had when the
// sheet first polished it. The kept widgets' current look is put back afterwards.
template<typename Change>
void keepingLooks(const QList<QPointer<QWidget>> &widgets, Change change)
{
    struct Saved {
        QPointer<QWidget> widget;
        QPalette palette;
        QFont font;
    };
    QList<Saved> saved;
    for (const QPointer<QWidget> &w : widgets)
        if (w) saved.append({w, w->palette(), w->font()});
    change();
    for (const Saved &s : std::as_const(saved)) {
        if (!s.widget) continue;
        s.widget->setPalette(s.palette);
        s.widget->setFont(s.font);
    }
}

} // namespace

SkinEngine::SkinEngine(SkinTargets targets)
    : m_targets(std::move(targets))
{
}

SkinEngine::~SkinEngine()
{
    remove();
}

QString SkinEngine::themePath() const
{
    if (m_folder.isEmpty()) return m_themeFile;
    if (m_folder.endsWith(QLatin1Char('/'))) return m_folder + m_themeFile;
    return m_folder + QLatin1Char('/') + m_themeFile;
}

bool SkinEngine::apply(QString *reason)
{
    QString dummy;
    if (!reason) reason = &dummy;
    const QString key = m_folder + QLatin1Char('\n') + m_themeFile;
    if (m_theme && key == m_appliedKey) return true;

    const QPalette plain = shared().plain ? shared().plain->palette : QApplication::palette();
    std::optional<skin::Theme> theme = skin::loadTheme(themePath(), plain, reason);
    if (theme && !theme->styleSheet.isEmpty() && !styleSheetParses(theme->styleSheet)) {
        *reason = QStringLiteral("[Theme] StyleSheet: Qt cannot parse it");
        theme.reset();
    }
    if (!theme) {
        remove();
        return false;
    }
    install(*theme);
    m_theme = std::make_unique<skin::Theme>(std::move(*theme));
    m_appliedKey = key;
    SharedLook &s = shared();
    s.applied.removeAll(this);
    s.applied.append(this);
    return true;
}

void SkinEngine::pinKeptWidgets()
{
    if (m_pinned) return;
    m_pinned = true;
    for (const QPointer<QWidget> &w : m_targets.keep) {
        if (!w) continue;
        // A text edit copies its widget font into the document's default font on
        // every font change, the application's included.
        QFont f = w->font();
        if (const auto *edit = qobject_cast<QTextEdit *>(w.data())) f = edit->document()->defaultFont();
        f.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(f);
        QPalette p = w->palette();
        p.setResolveMask(~QPalette::ResolveMask(0));
        w->setPalette(p);
    }
}

void SkinEngine::installApplicationLook(const skin::Theme &theme) const
{
    PlainLook &p = *shared().plain;
    if (!p.styleChanged && p.styleName.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(fusion);
            p.styleChanged = true;
        }
    }
    QApplication::setPalette(theme.palette);
    const QFont interfaceFont = theme.interfaceFont.value_or(p.font);
    QApplication::setFont(interfaceFont);
    const QFont menuFont = theme.menuFont ? *theme.menuFont : theme.interfaceFont ? interfaceFont : p.menuFont;
    QApplication::setFont(menuFont, "QMenu");
    QApplication::setFont(theme.menuFont || theme.interfaceFont ? menuFont : p.menuBarFont, "QMenuBar");
    pinClasses(p);
    setStyleSheetIfChanged(theme.styleSheet.isEmpty() ? p.styleSheet : theme.styleSheet);
}

void SkinEngine::install(const skin::Theme &theme)
{
    SharedLook &s = shared();
    if (!s.plain) s.plain = capturePlain(m_targets.keepClasses);
    pinKeptWidgets();
    if (!m_theme) {
        m_windowLook.clear();
        QList<QPointer<QWidget>> widgets{m_targets.window};
        for (int i = skin::MenuBarPart; i < skin::PartCount; ++i) widgets << m_targets.parts[i];
        for (const QPointer<QWidget> &w : widgets)
            if (w) m_windowLook.append({w, w->palette(), w->autoFillBackground(), w->backgroundRole()});
    }
    keepingLooks(m_targets.keep, [&] {
        installApplicationLook(theme);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    });
    for (const WidgetLook &look : std::as_const(m_windowLook)) {
        if (!look.widget) continue;
        const skin::Part part = look.widget == m_targets.window ? skin::WindowPart : [&] {
            for (int i = skin::MenuBarPart; i < skin::PartCount; ++i)
                if (m_targets.parts[i] == look.widget) return skin::Part(i);
            return skin::WindowPart;
        }();
        QPalette p = look.palette;
        p.setBrush(QPalette::All, QPalette::Window, windowBrush(theme, part));
        look.widget->setPalette(p);
        look.widget->setAutoFillBackground(true);
        // A tool bar fills with its Button colour, which its buttons draw with too.
        look.widget->setBackgroundRole(QPalette::Window);
    }
}

void SkinEngine::restoreWindowLook()
{
    for (const WidgetLook &look : std::as_const(m_windowLook)) {
        if (!look.widget) continue;
        look.widget->setPalette(look.palette);
        look.widget->setAutoFillBackground(look.autoFill);
        look.widget->setBackgroundRole(look.backgroundRole);
    }
    m_windowLook.clear();
}

void SkinEngine::remove()
{
    if (!m_theme) return;
    m_theme.reset();
    m_appliedKey.clear();
    SharedLook &s = shared();
    s.applied.removeAll(this);
    // The application's look first: taking the style sheet off repolishes the
    // window's widgets, and only then do they get their own palettes back.
    keepingLooks(m_targets.keep, [&] {
        if (!s.plain) return;
        if (!s.applied.isEmpty()) {
            installApplicationLook(*s.applied.last()->appliedTheme());
            return;
        }
        restorePlain(*s.plain);
        s.plain.reset();
    });
    // Widgets the sheet never polished are polished by posted requests; let those
    // run now, or they would bring back a look from before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    restoreWindowLook();
}
