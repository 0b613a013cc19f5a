/*
 * Turns page-setup values into text and back, and checks whether the text area still has room.
 * Margins are stored in twips (1440 per inch) and shown in inches, or in millimetres when
 * measureUnit is 1. Orientation 1 puts the paper's width across the page; any other value swaps
 * width and height.
 */
#include "printing/PageSetupRules.h"

#include "settings/NumberText.h"

#include <cmath>
#include <limits>

namespace pagesetup {

const std::array<PaperEntry, 9> &paperList()
{
    static const std::array<PaperEntry, 9> list = {{
        {"A4", 9, 8.2, 11.7},
        {"Envelope #10", 20, 4.18, 9.5},
        {"Envelope B5", 34, 6.9, 9.8},
        {"Envelope C5", 28, 6.4, 9.02},
        {"Envelope DL", 27, 4.3, 8.7},
        {"Envelope Monarch", 37, 3.78, 7.5},
        {"Executive", 7, 7.5, 10.5},
        {"Legal", 5, 8.5, 14},
        {"Letter", 1, 8.5, 11},
    }};
    return list;
}

int paperIndexForCode(int code)
{
    const auto &list = paperList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return int(i);
    return -1;
}

QString marginText(qint64 twips, int measureUnit)
{
    // With 720 twips this gives 0.5 in inches, or 12.7 in millimetres.
    const double inches = double(twips) / 1440;
    return numbertext::formatInvariant(measureUnit == 1 ? inches * 25.4 : inches);
}

std::optional<qint32> marginTwips(const QString &text, int measureUnit)
{
    constexpr qint64 big = qint64(1) << 52;
    // The value is rounded to whole twips before any millimetre scaling: "25.4" in millimetres
    // gives 36576, which divided by 25.4 is 1440. An empty rounding result comes back as nullopt.
    const std::optional<qint64> t = numbertext::roundHalfEven(numbertext::leadingNumber(text) * 1440, -big, big);
    if (!t) return std::nullopt;
    if (measureUnit != 1) return numbertext::toInt32(double(*t));
    return numbertext::toInt32(double(*t) / 25.4);
}

static double paperAcross(const ModIniSettings::PrintOptions &o)
{
    return o.PrintOrientation == 1 ? o.PaperWidth : o.PaperHeight;
}

static double paperDown(const ModIniSettings::PrintOptions &o)
{
    return o.PrintOrientation == 1 ? o.PaperHeight : o.PaperWidth;
}

qint32 PageTextWidth(const ModIniSettings::PrintOptions &o)
{
    // Letter across (8.5 in) with two 1440-twip margins gives 12240 − 2880 = 9360.
    const double w = 1440 * paperAcross(o) - (double(o.PrintLeft) + double(o.PrintRight));
    // A hand-edited file can hold anything: keep to what the ruler can show.
    const std::optional<qint32> r = numbertext::toInt32(w);
    if (r) return *r;
    // Values beyond qint32 are clamped to its limit on the side of their sign.
    return w > 0 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint32>::min();
}

Room roomForText(const ModIniSettings::PrintOptions &o)
{
    const double across = 1440 * paperAcross(o) - (double(o.PrintLeft) + double(o.PrintRight));
    const double down = 1440 * paperDown(o) - (double(o.PrintTop) + double(o.PrintBottom));
    // The negated test also catches NaN. Width is checked first, so an area that is both too
    // narrow and too short reports TooNarrow.
    if (!(across >= kMinTextArea)) return Room::TooNarrow;
    if (!(down >= kMinTextArea)) return Room::TooShort;
    return Room::Enough;
}

QString marginAfterFocusOut(const QString &text)
{
    // Any text whose leading number is below 0.25 becomes "0.25", whatever the unit; other text is
    // returned unchanged.
    return numbertext::leadingNumber(text) < 0.25 ? QStringLiteral("0.25") : text;
}

} // namespace pagesetup
