/*
 * Loads and saves the window geometry, bar visibility, wrap and measure modes, background colour
 * and print settings as INI keys, and converts stored colour numbers to and from QColor. Each
 * reader leaves its target untouched when the key is absent, non-finite or out of its range, so
 * the caller's defaults survive a damaged file. WriteOptions and WritePrintOptions try every key
 * and return true only if all writes succeeded. A colour number holds red in its low byte, then
 * green and blue, unless its top byte marks a system colour, which is looked up in a palette.
 */
#include "settings/ModIniSettings.h"

#include "platform/IniFile.h"
#include "settings/NumberText.h"

#include <QColor>
#include <QPalette>

#include <cmath>

namespace ModIniSettings {

namespace {

// Bars are written with these exact words, and readBar compares against Off exactly, so a file
// written here reads back the same.
const QString Off = QStringLiteral("Off");
const QString On = QStringLiteral("On");

std::optional<double> readNumber(const IniFile &ini, const QString &section, const QString &key)
{
    const auto text = readConfigValue(ini, section, key);
    if (!text)
        return std::nullopt;
    // A present value with no digits reads as 0, not as missing, so it still sets any target whose
    // range admits 0.
    return numbertext::leadingNumber(*text);
}

void readInt16(const IniFile &ini, const QString &section, const QString &key, qint16 &target,
               int minValue = -32768, int maxValue = 32767)
{
    const auto n = readNumber(ini, section, key);
    if (!n)
        return;
    // toInt16 gives nothing for a value it cannot hold, and the bounds narrow it further: WrapB
    // "3" fails 0..2, so the old mode stays.
    const auto v = numbertext::toInt16(*n);
    if (v && *v >= minValue && *v <= maxValue)
        target = *v;
}

void readInt32(const IniFile &ini, const QString &section, const QString &key, qint32 &target)
{
    const auto n = readNumber(ini, section, key);
    if (!n)
        return;
    // Nothing narrows this beyond what toInt32 accepts, so any 32-bit value is taken, a system
    // colour number for BackColor included.
    if (const auto v = numbertext::toInt32(*n))
        target = *v;
}

// Geometry is applied as read; only a value no window could take is dropped.
void readGeometry(const IniFile &ini, const QString &key, double &target)
{
    const auto n = readNumber(ini, OptionsSection, key);
    // NaN and the infinities are dropped; negative or very large finite values are kept.
    if (n && std::isfinite(*n))
        target = *n;
}

void readBar(const IniFile &ini, const QString &key, bool &shown)
{
    // Only this exact word hides a bar; "off", "OFF" or anything else leaves it shown.
    if (readConfigValue(ini, OptionsSection, key) == Off)
        shown = false;
}

bool writeGeometry(IniFile &ini, const QString &key, double value)
{
    const auto v = numbertext::toInt32(value);
    if (!v)
        return false;
    // A value toInt32 rejects is never written, so the key keeps its old text and the call reports
    // false.
    return ini.write(OptionsSection, key, numbertext::formatInteger(*v));
}

} // namespace

std::optional<QString> readConfigValue(const IniFile &ini, const QString &section, const QString &key)
{
    const QString value = ini.read(section, key, NotUsed);
    // NotUsed is the read default, so a missing key comes back as it; a value that begins with it,
    // and an empty value, count as absent too. An empty header or footer therefore reads back as
    // unset.
    if (value.isEmpty() || value.startsWith(NotUsed))
        return std::nullopt;
    return value;
}

void ReadOptions(const IniFile &ini, Options &opts)
{
    readGeometry(ini, QStringLiteral("TopForm"), opts.geometry.top);
    readGeometry(ini, QStringLiteral("LeftForm"), opts.geometry.left);
    readGeometry(ini, QStringLiteral("WidthForm"), opts.geometry.width);
    readGeometry(ini, QStringLiteral("HeightForm"), opts.geometry.height);
    readBar(ini, QStringLiteral("ToolB"), opts.ToolbarShown);
    readInt16(ini, OptionsSection, QStringLiteral("WrapB"), opts.WrapMode, 0, 2);
    readBar(ini, QStringLiteral("StatusB"), opts.StatusBarShown);
    readBar(ini, QStringLiteral("RulerB"), opts.RulerShown);
    readBar(ini, QStringLiteral("FormatB"), opts.FormatBarShown);
    readInt16(ini, OptionsSection, QStringLiteral("Measure"), opts.MeasureUnit, 0, 1);
    readInt32(ini, OptionsSection, QStringLiteral("Text1.BackColor"), opts.BackColor);
}

bool WriteOptions(IniFile &ini, const Options &opts, WindowState state)
{
    // Outside the normal window state, FixedGeometry is saved in place of the live geometry.
    const WindowGeometry g = state == WindowState::Normal ? opts.geometry : FixedGeometry;
    auto bar = [](bool shown) { return shown ? On : Off; };
    auto integer = [](qint64 v) { return numbertext::formatInteger(v); };

    // Every key is tried even when an earlier one failed.
    bool ok = true;
    ok &= writeGeometry(ini, QStringLiteral("TopForm"), g.top);
    ok &= writeGeometry(ini, QStringLiteral("LeftForm"), g.left);
    ok &= writeGeometry(ini, QStringLiteral("WidthForm"), g.width);
    ok &= writeGeometry(ini, QStringLiteral("HeightForm"), g.height);
    ok &= ini.write(OptionsSection, QStringLiteral("WrapB"), integer(opts.WrapMode));
    ok &= ini.write(OptionsSection, QStringLiteral("ToolB"), bar(opts.ToolbarShown));
    ok &= ini.write(OptionsSection, QStringLiteral("StatusB"), bar(opts.StatusBarShown));
    ok &= ini.write(OptionsSection, QStringLiteral("RulerB"), bar(opts.RulerShown));
    ok &= ini.write(OptionsSection, QStringLiteral("FormatB"), bar(opts.FormatBarShown));
    ok &= ini.write(OptionsSection, QStringLiteral("Measure"), integer(opts.MeasureUnit));
    ok &= ini.write(OptionsSection, QStringLiteral("Text1.BackColor"), integer(opts.BackColor));
    return ok;
}

void ReadPrintOptions(const IniFile &ini, PrintOptions &opts)
{
    const QString &s = PrintOptionsSection;
    readInt32(ini, s, QStringLiteral("PrintTop"), opts.PrintTop);
    readInt32(ini, s, QStringLiteral("PrintLeft"), opts.PrintLeft);
    readInt32(ini, s, QStringLiteral("PrintRight"), opts.PrintRight);
    readInt32(ini, s, QStringLiteral("PrintBottom"), opts.PrintBottom);
    readInt16(ini, s, QStringLiteral("PrintPaperSize"), opts.PrintPaperSize);
    // Orientation accepts only 1 or 2; any other stored number keeps the current one.
    readInt16(ini, s, QStringLiteral("PrintOrientation"), opts.PrintOrientation, 1, 2);
    // Paper sizes stay fractional: they are read as finite doubles and written by formatShortest,
    // unlike the integer keys.
    if (const auto w = readNumber(ini, s, QStringLiteral("PaperWidth")); w && std::isfinite(*w))
        opts.PaperWidth = *w;
    if (const auto h = readNumber(ini, s, QStringLiteral("PaperHeight")); h && std::isfinite(*h))
        opts.PaperHeight = *h;
    if (const auto t = readConfigValue(ini, s, QStringLiteral("PrintHeader")))
        opts.PrintHeader = *t;
    if (const auto t = readConfigValue(ini, s, QStringLiteral("PrintFooter")))
        opts.PrintFooter = *t;
}

bool WritePrintOptions(IniFile &ini, const PrintOptions &opts)
{
    const QString &s = PrintOptionsSection;
    auto integer = [](qint64 v) { return numbertext::formatInteger(v); };
    bool ok = true;
    ok &= ini.write(s, QStringLiteral("PrintTop"), integer(opts.PrintTop));
    ok &= ini.write(s, QStringLiteral("PrintLeft"), integer(opts.PrintLeft));
    ok &= ini.write(s, QStringLiteral("PrintRight"), integer(opts.PrintRight));
    ok &= ini.write(s, QStringLiteral("PrintBottom"), integer(opts.PrintBottom));
    ok &= ini.write(s, QStringLiteral("PrintPaperSize"), integer(opts.PrintPaperSize));
    ok &= ini.write(s, QStringLiteral("PaperWidth"), numbertext::formatShortest(opts.PaperWidth));
    ok &= ini.write(s, QStringLiteral("PaperHeight"), numbertext::formatShortest(opts.PaperHeight));
    ok &= ini.write(s, QStringLiteral("PrintOrientation"), integer(opts.PrintOrientation));
    ok &= ini.write(s, QStringLiteral("PrintHeader"), opts.PrintHeader);
    ok &= ini.write(s, QStringLiteral("PrintFooter"), opts.PrintFooter);
    return ok;
}

bool isSystemColorNumber(qint32 number)
{
    // The top byte must be exactly 0x80: 0x80000005 is system colour 5, while 0x81000005 and
    // 0x00000005 are plain colours.
    return (quint32(number) & 0xFF000000u) == 0x80000000u;
}

QColor colorFromColorNumber(qint32 number, const QPalette &palette)
{
    if (!isSystemColorNumber(number)) {
        // The top byte is dropped; for example 0x00FF8040 gives red 0x40, green 0x80 and blue
        // 0xFF.
        const quint32 bgr = quint32(number) & 0x00FFFFFFu;
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    using R = QPalette::ColorRole;
    // Indexes of the classic system colours, by the part each plays on screen.
    static constexpr R roles[] = {
        R::Mid,             // 0 scroll bar
        R::Window,          // 1 desktop
        R::Highlight,       // 2 active caption
        R::Mid,             // 3 inactive caption
        R::Window,          // 4 menu
        R::Base,            // 5 window background
        R::Shadow,          // 6 window frame
        R::WindowText,      // 7 menu text
        R::Text,            // 8 window text
        R::HighlightedText, // 9 caption text
        R::Window,          // 10 active border
        R::Window,          // 11 inactive border
        R::Dark,            // 12 application workspace
        R::Highlight,       // 13 highlight
        R::HighlightedText, // 14 highlighted text
        R::Button,          // 15 button face
        R::Mid,             // 16 button shadow
        R::PlaceholderText, // 17 grey text
        R::ButtonText,      // 18 button text
        R::WindowText,      // 19 inactive caption text
        R::Light,           // 20 button highlight
        R::Shadow,          // 21 3D dark shadow
        R::Midlight,        // 22 3D light
        R::ToolTipText,     // 23 tooltip text
        R::ToolTipBase,     // 24 tooltip background
        R::Window,          // 25 (unused)
        R::Link,            // 26 hot-tracked item
        R::Highlight,       // 27 active caption gradient
        R::Mid,             // 28 inactive caption gradient
        R::Highlight,       // 29 menu highlight
        R::Window,          // 30 menu bar
    };
    const quint32 index = quint32(number) & 0x00FFFFFFu;
    // An index past the table, such as the one in 0x80000040, falls back to Base; the colour
    // always comes from the Active group.
    const R role = index < std::size(roles) ? roles[index] : R::Base;
    return palette.color(QPalette::Active, role);
}

qint32 colorNumberFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    // Alpha is dropped and the top byte stays zero, so the result is never a system colour number,
    // and colorFromColorNumber gives back the same red, green and blue.
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

} // namespace ModIniSettings
