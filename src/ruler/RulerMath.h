#pragma once
// The ruler's arithmetic as plain functions: where the markers stand, how far a
// drag may take them, what a drop writes back, and where the scale's marks go.
// Positions are twips from the left edge of the scale area picRuler.

#include <QList>
#include <optional>

namespace ruler {

inline constexpr int kStripHeight = 475;      // RulerBar
inline constexpr int kScaleTop = 60;          // picRuler inside the strip
inline constexpr int kScaleWidth = 18000;
inline constexpr int kScaleHeight = 435;
inline constexpr int kZero = 150;             // the scale's zero from picRuler's left edge
inline constexpr int kIndentOffset = 90;      // indent markers stand this far left of their value
inline constexpr int kRightOffset = 120;
inline constexpr int kZoneWidth = 14310;      // imgMargin
inline constexpr int kZoneHeight = 225;
inline constexpr int kBandHeight = 315;       // the white band of the scale

// Marker sizes and tops.
struct MarkerShape {
    int width, height, top;
};
inline constexpr MarkerShape kFirstLineShape{135, 120, 0};
inline constexpr MarkerShape kLeftShape{135, 210, 150};
inline constexpr MarkerShape kRightShape{140, 210, 150};
inline constexpr MarkerShape kTabShape{135, 135, 100};

enum class Marker { FirstLine, LeftIndent, RightIndent, Tab };

struct IndentMarkers {
    int firstLine = kIndentOffset;  // imgHang
    int left = kIndentOffset;       // imgLeft
    int right = 0;                  // imgRight
};

// PlaceRulerMarkers' indent steps: each marker whose value is indeterminate stays where it was.
IndentMarkers placeIndentMarkers(IndentMarkers now, std::optional<int> selIndent, std::optional<int> selHanging,
                                 std::optional<int> selRight, int pageTextWidth);

// Where start-up and the page setup put the margin zone and the right-indent marker.
int marginZoneLeft(int pageTextWidth);
int rightMarkerHome(int pageTextWidth);
int tabMarkerLeft(int stopTwips);

// A drag: the marker's new left before its bound.
int dragCandidate(int markerLeft, int pressedX, int pointerX);
// The bound of each marker kind; the right-indent marker stops at the zone's left edge.
int boundDrag(Marker kind, int candidate, int zoneLeft);

// What a drop writes.
int indentFromLeftMarker(int left);                       // SelIndent
int rightIndentFromMarker(int left, int pageTextWidth);   // SelRightIndent, never below 0
int tabFromMarker(int left);                              // the stop's position

// A release on the scale at x: the new stop, or nothing left of zero or with the paragraph full.
std::optional<int> stopFromScaleClick(int x, int stopCount);

// ---- the scale ----
double twipsPerUnit(int measureUnit);                     // 1440 or 1440 / 2.54
// The value the scale shows at x (inches or centimetres).
double scaleValueAt(double x, int measureUnit);

enum class MarkKind { Small, Half, Number };
struct ScaleMark {
    double x;        // twips from picRuler's left edge
    MarkKind kind;
    int number;      // for Number marks: 1, 2, 3 ...
};
// Marks from zero to width twips: eighths of an inch or quarters of a
// centimetre, longer at each half, numbers at the whole units.
QList<ScaleMark> scaleMarks(int measureUnit, double width);

} // namespace ruler
