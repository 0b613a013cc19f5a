#pragma once
// The arithmetic of the page setup: the paper list, margins shown and read in the
// ruler's unit, the width of the text column and the check that the margins leave
// room for text. No widgets here.

#include "settings/ModIniSettings.h"

#include <QString>

#include <array>
#include <optional>

namespace pagesetup {

struct PaperEntry {
    const char *name;
    int code;        // printer paper code
    double width;    // inches, portrait
    double height;
};

// The paper list in the order shown.
const std::array<PaperEntry, 9> &paperList();
// Index of the entry with this code; -1 when none has it.
int paperIndexForCode(int code);

// A margin as its box shows it: inches (unit 0) or millimetres (unit 1), in the
// program's invariant number style. 360 twips -> " .25" or " 6.35".
QString marginText(qint64 twips, int measureUnit);

// The twips a box's text stands for: its leading number times 1440, halves to even,
// then for millimetres divided by 25.4 and rounded the same way. Nothing when the
// result does not fit 32 bits.
std::optional<qint32> marginTwips(const QString &text, int measureUnit);

// Width of the text column in twips: the paper's width in its orientation less the
// left and right margins, halves to even. A4 portrait with one-inch margins: 8928.
qint32 PageTextWidth(const ModIniSettings::PrintOptions &o);

// Smallest text width and height the margins may leave, in twips.
constexpr qint64 kMinTextArea = 720;
// Which side runs out of room: the text column is too narrow, or too short.
enum class Room { Enough, TooNarrow, TooShort };
Room roomForText(const ModIniSettings::PrintOptions &o);

// A margin box's text after it loses the focus: under 0.25 (or empty) becomes "0.25".
QString marginAfterFocusOut(const QString &text);

// Header and footer boxes hold at most this many characters.
constexpr int kMaxHeaderFooter = 60;

} // namespace pagesetup
