/*
 * Turns paragraph formats into marker positions and marker positions back into formats, bounds
 * drags and lists the scale's marks; the fixed offsets are added on the way out and taken off on
 * the way back.
 */
#include "ruler/RulerMath.h"

#include "platform/RichTextBox.h"

#include <algorithm>
#include <cmath>

namespace ruler {

IndentMarkers placeIndentMarkers(IndentMarkers now, std::optional<int> selIndent, std::optional<int> selHanging,
                                 std::optional<int> selRight, int pageTextWidth)
{
    if (selIndent && selHanging)
        now.left = *selIndent + kIndentOffset + *selHanging;
    if (selHanging)
        now.firstLine = now.left - *selHanging;
    // Width 9360 and right indent 0 put the marker at 9480.
    if (selRight)
        now.right = pageTextWidth + kRightOffset - *selRight;
    return now;
}

int marginZoneLeft(int pageTextWidth) { return pageTextWidth + kZero; }
int rightMarkerHome(int pageTextWidth) { return pageTextWidth + kIndentOffset; }
int tabMarkerLeft(int stopTwips) { return stopTwips + kZero; }

// The marker moves by the pointer's travel since the press: left 1000, pressed at 60, pointer now
// at 500 gives 1440.
int dragCandidate(int markerLeft, int pressedX, int pointerX) { return markerLeft - pressedX + pointerX; }

int boundDrag(Marker kind, int candidate, int zoneLeft)
{
    switch (kind) {
    case Marker::LeftIndent: return std::max(candidate, kIndentOffset);
    case Marker::RightIndent: return std::min(candidate, zoneLeft);
    case Marker::Tab: return std::max(candidate, kZero);
    // The first-line marker has no bound.
    case Marker::FirstLine: break;
    }
    return candidate;
}

int indentFromLeftMarker(int left) { return left - kIndentOffset; }

int rightIndentFromMarker(int left, int pageTextWidth)
{
    // The control holds no negative right indent.
    return std::max(0, (pageTextWidth + 190) - (left + kIndentOffset));
}

int tabFromMarker(int left) { return left - kZero; }

std::optional<int> stopFromScaleClick(int x, int stopCount)
{
    // x 870 gives a stop at 720.
    if (x < kZero || stopCount >= RichTextBox::kMaxTabStops)
        return std::nullopt;
    return x - kZero;
}

double twipsPerUnit(int measureUnit) { return measureUnit == 1 ? 1440.0 / 2.54 : 1440.0; }

double scaleValueAt(double x, int measureUnit) { return (x - kZero) / twipsPerUnit(measureUnit); }

QList<ScaleMark> scaleMarks(int measureUnit, double width)
{
    // Steps per unit: eighths of an inch, quarters of a centimetre.
    const int steps = measureUnit == 1 ? 4 : 8;
    const double step = twipsPerUnit(measureUnit) / steps;
    QList<ScaleMark> marks;
    // Counting starts one step past zero, so zero has no mark; with inches a step is 180 twips and
    // i = 8 lands at 1590 as number 1.
    for (int i = 1;; ++i) {
        const double x = kZero + i * step;
        if (x > width) break;
        if (i % steps == 0)
            marks.append({x, MarkKind::Number, i / steps});
        else
            marks.append({x, i % (steps / 2) == 0 ? MarkKind::Half : MarkKind::Small, 0});
    }
    return marks;
}

} // namespace ruler
