/*
 * Reads an interface theme file and turns it into a skin::Theme, or refuses it with a reason.
 * loadTheme checks the file itself (exists, regular, size, UTF-8), then reads through IniFile the
 * [Theme] Format and Name, the [Palette] colours, the [Fonts], one [Pictures] entry per part and
 * the [Theme] StyleSheet. Every file the theme names goes through fileInside, which keeps it
 * inside the theme's folder even through links, and then through readLimited. Pictures go through
 * loadPicture, which checks the format and pixel size before decoding. The first failure returns
 * nothing with *reason naming the key and the cause, so a half-read Theme never leaves loadTheme.
 */
#include "platform/SkinTheme.h"

#include "platform/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSvgRenderer>

namespace skin {

namespace {

// Passed as the default to ini.read so that an absent key can be told apart from one that is
// present but empty; a theme value equal to this string would be taken as absent.
const QString kMissing = QStringLiteral("\x01");

struct RoleName {
    const char *name;
    QPalette::ColorRole role;
};
// Each name is read as a [Palette] key for the Active and Inactive groups, and again with a
// "Disabled." prefix for the Disabled group.
constexpr RoleName kRoles[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"PlaceholderText", QPalette::PlaceholderText},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"BrightText", QPalette::BrightText},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
};

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A file named by the theme: the absolute path once it passed the path rules and
// is a regular file inside the folder, or nothing with the reason.
std::optional<QString> fileInside(const QString &folder, const QString &relative, const QString &what,
                                  QString *reason)
{
    const QString named = what + QStringLiteral(": ") + quoted(relative);
    // Refuses empty, absolute and home-relative names, and any colon (drive letters, URL schemes),
    // before anything is joined to the folder.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1Char('~'))
        || relative.contains(QLatin1Char(':'))) {
        *reason = named + QStringLiteral(" is not a relative path inside the theme's folder");
        return std::nullopt;
    }
    // cleanPath collapses "..", so with folder "/s/T" the name "../U/p.png" becomes "/s/U/p.png",
    // which fails the prefix test below; the added '/' also keeps "/s/Tx/p.png" from passing as
    // inside "/s/T".
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (!path.startsWith(folder + QLatin1Char('/'))) {
        *reason = named + QStringLiteral(" leaves the theme's folder");
        return std::nullopt;
    }
    const QFileInfo fi(path);
    // exists() follows links, so a dangling link reports false; isSymLink lets it on, and isFile
    // below then refuses it as not a regular file instead of missing.
    if (!fi.exists() && !fi.isSymLink()) {
        *reason = named + QStringLiteral(" is missing");
        return std::nullopt;
    }
    if (!fi.isFile()) {
        *reason = named + QStringLiteral(" is not a regular file");
        return std::nullopt;
    }
    // A link may point anywhere; what it points at must still be inside.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (!fi.canonicalFilePath().startsWith(canonicalFolder + QLatin1Char('/'))) {
        *reason = named + QStringLiteral(" leaves the theme's folder");
        return std::nullopt;
    }
    // The cleaned path is returned, not the canonical one.
    return path;
}

// The whole file, at most `limit` bytes; nothing when larger or unreadable.
std::optional<QByteArray> readLimited(const QString &path, qint64 limit, const QString &what, QString *reason)
{
    QFile f(path);
    // The size is checked before opening so a large file is never read; the read below takes limit
    // + 1 bytes and checks again, because the reported size can be wrong or can change.
    if (f.size() > limit) {
        *reason = what + QStringLiteral(" is larger than %1 KiB").arg(limit / 1024);
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = what + QStringLiteral(" cannot be read: ") + f.errorString();
        return std::nullopt;
    }
    // With limit 1024, up to 1025 bytes are read, and exactly 1025 means the file is too large.
    QByteArray data = f.read(limit + 1);
    if (data.size() > limit) {
        *reason = what + QStringLiteral(" is larger than %1 KiB").arg(limit / 1024);
        return std::nullopt;
    }
    return data;
}

std::optional<QString> utf8Text(const QByteArray &data, const QString &what, QString *reason)
{
    // A stateless decoder reports any invalid sequence through hasError; NUL bytes are valid UTF-8
    // but are refused as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (decoder.hasError() || data.contains('\0')) {
        *reason = what + QStringLiteral(" is not UTF-8 text");
        return std::nullopt;
    }
    return text;
}

// Only the first 4096 bytes are searched, case-sensitively; anything without "<svg" there goes to
// the raster reader, which accepts only PNG or JPEG.
bool looksLikeSvg(const QByteArray &data)
{
    const QByteArray head = data.left(4096);
    return head.contains("<svg");
}

// Checks a picture file and decodes it; the size is read from the header first.
std::optional<QImage> loadPicture(const QString &path, const QString &what, QString *reason)
{
    const auto data = readLimited(path, kMaxPictureBytes, what, reason);
    if (!data) return std::nullopt;
    // Refuses when either side exceeds kMaxPictureSide and writes the size into *reason.
    auto tooLarge = [&](QSize s) {
        if (s.width() <= kMaxPictureSide && s.height() <= kMaxPictureSide) return false;
        *reason = what + QStringLiteral(" is %1×%2 px, larger than %3×%3").arg(s.width()).arg(s.height()).arg(kMaxPictureSide);
        return true;
    };
    if (looksLikeSvg(*data)) {
        QSvgRenderer svg(*data);
        if (!svg.isValid()) {
            *reason = what + QStringLiteral(" is not a readable SVG picture");
            return std::nullopt;
        }
        // An SVG is rendered at its default size onto a transparent image, allocated only after
        // tooLarge has bounded that size.
        const QSize size = svg.defaultSize();
        if (size.isEmpty()) {
            *reason = what + QStringLiteral(" has no size");
            return std::nullopt;
        }
        if (tooLarge(size)) return std::nullopt;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        return image;
    }
    // Reading from a buffer makes the format depend on the bytes, never on the file name's
    // extension.
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "jpg") {
        *reason = what + QStringLiteral(" is not a PNG, JPEG or SVG picture");
        return std::nullopt;
    }
    // The size comes from the header without decoding, so the pixel bound is checked before read()
    // allocates the image.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        *reason = what + QStringLiteral(" has no readable size");
        return std::nullopt;
    }
    if (tooLarge(size)) return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) {
        *reason = what + QStringLiteral(" cannot be decoded: ") + reader.errorString();
        return std::nullopt;
    }
    return image;
}

std::optional<QColor> themeColor(const QString &text)
{
    // Accepts whatever QColor::fromString accepts; anything it rejects yields nothing.
    const QColor c = QColor::fromString(text);
    if (!c.isValid()) return std::nullopt;
    return c;
}

// Quotes an absolute path for a style sheet url(); characters the sheet cannot
// carry inside quotes are refused.
std::optional<QString> styleSheetUrl(const QString &path)
{
    // These characters are refused rather than escaped, so the quoted url() can never end early or
    // carry an escape.
    for (QChar c : path)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return std::nullopt;
    return QStringLiteral("url(\"") + path + QStringLiteral("\")");
}

// Makes every url() of the sheet absolute against the theme's folder, checking each
// file as a picture.
std::optional<QString> resolveUrls(const QString &sheet, const QString &folder, QString *reason)
{
    // Matches url() with a double-quoted, single-quoted or bare target; at most one of groups 1 to
    // 3 holds it, and an empty url() leaves the target empty, which fileInside refuses.
    static const QRegularExpression url(QStringLiteral(R"re(url\(\s*(?:"([^"]*)"|'([^']*)'|([^)"'\s]*))\s*\))re"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString target = m.captured(1);
        if (target.isEmpty()) target = m.captured(2);
        if (target.isEmpty()) target = m.captured(3);
        const QString what = QStringLiteral("[Theme] StyleSheet url(%1)").arg(target);
        const auto file = fileInside(folder, target, QStringLiteral("[Theme] StyleSheet url()"), reason);
        if (!file) return std::nullopt;
        // Each target is decoded in full only to prove it is a picture; the image itself is
        // discarded and only the path is kept.
        if (!loadPicture(*file, what, reason)) return std::nullopt;
        const auto quotedUrl = styleSheetUrl(*file);
        if (!quotedUrl) {
            *reason = what + QStringLiteral(": the folder's path cannot be written in a style sheet");
            return std::nullopt;
        }
        // The text between matches is copied unchanged and each url() is replaced, so in folder
        // "/s/T" url(img/a.png) becomes url("/s/T/img/a.png").
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        out += *quotedUrl;
        last = m.capturedEnd();
    }
    out += QStringView(sheet).mid(last);
    return out;
}

} // namespace

QString partKey(Part part)
{
    // Indexed by the Part value, so the order of this table has to follow the enum's.
    static const char *const keys[PartCount] = {"Window", "MenuBar", "Toolbar", "FormatBar", "StatusBar"};
    return QLatin1String(keys[part]);
}

// Parses "family, points[, bold]": "Sans, 10.5, Bold" gives family Sans at 10.5 points, bold; the
// third field matches case-insensitively, and a family containing a comma cannot be written.
std::optional<QFont> parseThemeFont(const QString &text, QString *reason)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString shape = QStringLiteral("is not \"family, points[, bold]\"");
    if (parts.size() < 2 || parts.size() > 3 || parts[0].trimmed().isEmpty()) {
        *reason = quoted(text) + QLatin1Char(' ') + shape;
        return std::nullopt;
    }
    bool ok = false;
    const double points = parts[1].trimmed().toDouble(&ok);
    if (!ok) {
        *reason = quoted(text) + QLatin1Char(' ') + shape;
        return std::nullopt;
    }
    // The range is checked only after the number parsed, so a malformed value gets the shape
    // message and an out-of-range one the range message.
    if (points < kMinFontPoints || points > kMaxFontPoints) {
        *reason = QStringLiteral("%1 points is outside %2 to %3").arg(points).arg(kMinFontPoints).arg(kMaxFontPoints);
        return std::nullopt;
    }
    bool bold = false;
    if (parts.size() == 3) {
        if (parts[2].trimmed().compare(QLatin1String("bold"), Qt::CaseInsensitive) != 0) {
            *reason = quoted(text) + QLatin1Char(' ') + shape;
            return std::nullopt;
        }
        bold = true;
    }
    QFont f(parts[0].trimmed());
    f.setPointSizeF(points);
    // The weight is always set, so a font without "bold" is explicitly Normal rather than left to
    // a default.
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

std::optional<Theme> loadTheme(const QString &file, const QPalette &plain, QString *reason)
{
    QString dummy;
    if (!reason) reason = &dummy;
    Theme t;
    const QFileInfo fi(file);
    // The cleaned absolute folder is the base that every file named by the theme must stay inside.
    t.file = QDir::cleanPath(fi.absoluteFilePath());
    t.folder = QDir::cleanPath(fi.absolutePath());
    // "ChristmasTime.uis" gives the name "ChristmasTime" unless a non-empty [Theme] Name replaces
    // it below.
    t.name = fi.completeBaseName();
    if (!fi.exists()) {
        *reason = QStringLiteral("the file is missing");
        return std::nullopt;
    }
    if (!fi.isFile()) {
        *reason = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    const auto bytes = readLimited(t.file, kMaxThemeFileBytes, QStringLiteral("the file"), reason);
    if (!bytes) return std::nullopt;
    // A file holding only whitespace counts as empty.
    if (bytes->trimmed().isEmpty()) {
        *reason = QStringLiteral("the file is empty");
        return std::nullopt;
    }
    // Only the check matters here; the decoded text is thrown away and IniFile reads the file
    // again itself.
    if (!utf8Text(*bytes, QStringLiteral("the file"), reason)) return std::nullopt;

    const IniFile ini(t.file);
    const QString format = ini.read(QStringLiteral("Theme"), QStringLiteral("Format"), kMissing);
    if (format == kMissing) {
        *reason = QStringLiteral("[Theme] Format is missing");
        return std::nullopt;
    }
    if (format != QLatin1String("1")) {
        *reason = QStringLiteral("[Theme] Format: ") + quoted(format) + QStringLiteral(" is not 1");
        return std::nullopt;
    }
    const QString name = ini.read(QStringLiteral("Theme"), QStringLiteral("Name"));
    if (!name.isEmpty()) t.name = name;

    // Palette: Button and Window first, everything else derived from them as Qt does.
    auto readColor = [&](const QString &key) -> std::optional<std::optional<QColor>> {
        const QString v = ini.read(QStringLiteral("Palette"), key, kMissing);
        if (v == kMissing) return std::optional<QColor>();
        const auto c = themeColor(v);
        if (!c) {
            *reason = QStringLiteral("[Palette] ") + key + QStringLiteral(": ") + quoted(v) + QStringLiteral(" is not a colour");
            return std::nullopt;
        }
        return std::optional<QColor>(*c);
    };
    const auto button = readColor(QStringLiteral("Button"));
    if (!button) return std::nullopt;
    const auto window = readColor(QStringLiteral("Window"));
    if (!window) return std::nullopt;
    // Button and Window fall back on each other and then on the plain palette, so a theme with
    // only Window=#202020 gets that colour for Button too; QPalette(b, w) derives the remaining
    // roles from the pair.
    const QColor b = button->value_or(window->value_or(plain.color(QPalette::Button)));
    const QColor w = window->value_or(button->value_or(plain.color(QPalette::Window)));
    t.palette = QPalette(b, w);
    // Explicit keys override the derived colours; a normal key sets Active and Inactive together,
    // a "Disabled." key sets only Disabled.
    for (const RoleName &r : kRoles) {
        const QString key = QLatin1String(r.name);
        const auto normal = readColor(key);
        if (!normal) return std::nullopt;
        if (*normal) {
            t.palette.setColor(QPalette::Active, r.role, **normal);
            t.palette.setColor(QPalette::Inactive, r.role, **normal);
        }
        const auto disabled = readColor(QStringLiteral("Disabled.") + key);
        if (!disabled) return std::nullopt;
        if (*disabled) t.palette.setColor(QPalette::Disabled, r.role, **disabled);
    }

    // Member pointers let both font keys share one loop; an absent or empty value keeps the
    // theme's font unset, so the engine falls back to the plain fonts.
    const std::pair<const char *, std::optional<QFont> Theme::*> fonts[] = {{"Interface", &Theme::interfaceFont},
                                                                          {"Menu", &Theme::menuFont}};
    for (const auto &[key, member] : fonts) {
        const QString v = ini.read(QStringLiteral("Fonts"), QLatin1String(key), kMissing);
        if (v == kMissing || v.isEmpty()) continue;
        QString why;
        const auto f = parseThemeFont(v, &why);
        if (!f) {
            *reason = QStringLiteral("[Fonts] ") + QLatin1String(key) + QStringLiteral(": ") + why;
            return std::nullopt;
        }
        t.*member = *f;
    }

    // The Window part is included; ini.read without a default treats missing and empty alike, and
    // both mean no picture.
    for (int p = 0; p < PartCount; ++p) {
        const QString key = partKey(Part(p));
        const QString v = ini.read(QStringLiteral("Pictures"), key);
        if (v.isEmpty()) continue;
        const QString what = QStringLiteral("[Pictures] ") + key;
        const auto path = fileInside(t.folder, v, what, reason);
        if (!path) return std::nullopt;
        auto image = loadPicture(*path, what + QStringLiteral(": ") + quoted(v), reason);
        if (!image) return std::nullopt;
        t.pictures[p] = std::move(*image);
    }

    // The sheet's path is relative to the folder, is read up to kMaxStyleSheetBytes, must be
    // UTF-8, and has every url() made absolute before it is stored.
    const QString sheet = ini.read(QStringLiteral("Theme"), QStringLiteral("StyleSheet"));
    if (!sheet.isEmpty()) {
        const QString what = QStringLiteral("[Theme] StyleSheet");
        const auto path = fileInside(t.folder, sheet, what, reason);
        if (!path) return std::nullopt;
        const QString named = what + QStringLiteral(": ") + quoted(sheet);
        const auto data = readLimited(*path, kMaxStyleSheetBytes, named, reason);
        if (!data) return std::nullopt;
        const auto text = utf8Text(*data, named, reason);
        if (!text) return std::nullopt;
        const auto resolved = resolveUrls(*text, t.folder, reason);
        if (!resolved) return std::nullopt;
        t.styleSheet = *resolved;
    }
    return t;
}

} // namespace skin
