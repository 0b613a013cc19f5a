/*
 * Paints the scale, the margin zone and the markers, and hands their mouse events to the callbacks
 * the owner set. Shapes and backgrounds go through DeviceGrid in device pixels so edges and thin
 * lines stay sharp at any pixel ratio, while numbers are drawn afterwards in logical pixels.
 * paintScaleMarks serves both the scale and the zone, shifted by the zone's place on the scale so
 * both show the same marks.
 */
#include "ruler/RulerWidgets.h"

#include "rtf/RtfModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace ruler {

int toPx(double twips) { return int(std::lround(rtf::twipsToPx(twips))); }
int toTwips(int px) { return rtf::pxToTwips(px); }

namespace {

const QColor kScaleBack(138, 176, 232);
const QColor kZoneBack(92, 132, 196);
const QColor kBandTop(64, 64, 64);
const QColor kBandBottom(160, 160, 160);
const QColor kMarkerFill(236, 236, 236);
const QColor kMarkerEdge(48, 48, 48);

// Draws in whole device pixels: the painter is scaled back to the device grid.
struct DeviceGrid {
    QPainter &p;
    qreal dpr;
    DeviceGrid(QPainter &painter, const QWidget *w) : p(painter), dpr(w->devicePixelRatioF())
    {
        p.save();
        p.scale(1 / dpr, 1 / dpr);
    }
    ~DeviceGrid() { p.restore(); }
    int at(double twips) const { return int(std::lround(rtf::twipsToPx(twips) * dpr)); }
    void fill(int x, int y, int w, int h, const QColor &c) const { p.fillRect(QRect(x, y, w, h), c); }
};

} // namespace

void paintScaleMarks(QWidget *w, int measureUnit, double originTwips, const QColor &ink)
{
    QPainter p(w);
    // The widget's right edge in scale twips, so marks run to the end of the widget wherever it
    // starts.
    const double width = originTwips + toTwips(w->width());
    struct Label {
        int x;
        int number;
    };
    QList<Label> labels;
    {
        const DeviceGrid g(p, w);
        // Lines are at least one device pixel and grow in whole pixels with the ratio.
        const int line = std::max(1, int(g.dpr));
        for (const ScaleMark &m : scaleMarks(measureUnit, width)) {
            // Marks left of originTwips belong to the part of the scale before this widget.
            if (m.x < originTwips) continue;
            const int x = g.at(m.x - originTwips);
            switch (m.kind) {
            case MarkKind::Small: g.fill(x, g.at(135), line, g.at(45), ink); break;
            case MarkKind::Half: g.fill(x, g.at(105), line, g.at(105), ink); break;
            // A Number mark gets no tick, only a label, kept in logical pixels for the text pass
            // after the grid is undone.
            case MarkKind::Number: labels.append({int(std::lround(rtf::twipsToPx(m.x - originTwips))), m.number}); break;
            }
        }
    }
    QFont f = w->font();
    // Text is 150 twips high, never below 6 pixels.
    f.setPixelSize(std::max(6, toPx(150)));
    p.setFont(f);
    p.setPen(ink);
    for (const Label &l : labels) {
        // Each number is centred in a box 600 twips wide around its mark and as tall as the white
        // band.
        const QRect box(l.x - toPx(300), 0, toPx(600), toPx(kBandHeight));
        p.drawText(box, Qt::AlignCenter, QString::number(l.number));
    }
}

// ---------------------------------------------------------------- scale

RulerScale::RulerScale(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picRuler"));
    setToolTip(QStringLiteral("Ruler..."));
    setAccessibleName(QStringLiteral("Ruler"));
    setFocusPolicy(Qt::NoFocus);
    resize(toPx(kScaleWidth), toPx(kScaleHeight));
}

void RulerScale::setUnit(int measureUnit)
{
    // Any unit but 1 counts as 0. The margin zones are repainted too, since they draw their marks
    // with the scale's unit.
    m_unit = measureUnit == 1 ? 1 : 0;
    update();
    for (QWidget *child : findChildren<MarginZone *>()) child->update();
}

void RulerScale::paintEvent(QPaintEvent *)
{
    {
        // This painter must end before paintScaleMarks opens its own on the same widget, as Qt
        // allows one active painter per device.
        QPainter p(this);
        const DeviceGrid g(p, this);
        const int w = int(std::lround(width() * g.dpr)), h = int(std::lround(height() * g.dpr));
        g.fill(0, 0, w, h, kScaleBack);
        // The white band is 15030 twips wide for unit 1 and 15000 otherwise.
        const int bandWidth = g.at(m_unit == 1 ? 15030 : 15000), bandHeight = g.at(kBandHeight);
        const int line = std::max(1, int(g.dpr));
        g.fill(0, 0, bandWidth, bandHeight, Qt::white);
        g.fill(0, 0, bandWidth, line, kBandTop);
        g.fill(0, bandHeight - line, bandWidth, line, kBandBottom);
    }
    paintScaleMarks(this, m_unit, 0, Qt::black);
}

void RulerScale::mousePressEvent(QMouseEvent *e)
{
    // Without a handler a press does nothing.
    if (pressed) pressed(e);
}

void RulerScale::mouseReleaseEvent(QMouseEvent *e)
{
    if (released) released(e);
}

// ---------------------------------------------------------------- margin zone

MarginZone::MarginZone(RulerScale *scale)
    : QWidget(scale)
    , m_scale(scale)
{
    setObjectName(QStringLiteral("imgMargin"));
    setAccessibleName(QStringLiteral("Margin"));
    setFocusPolicy(Qt::NoFocus);
    resize(toPx(kZoneWidth), toPx(kZoneHeight));
}

void MarginZone::paintEvent(QPaintEvent *)
{
    {
        QPainter p(this);
        p.fillRect(rect(), kZoneBack);
    }
    // The zone's own left edge on the scale, in twips, is the origin, so its marks fall where the
    // scale's would.
    paintScaleMarks(this, m_scale->unit(), toTwips(x()), QColor(16, 32, 80));
}

void MarginZone::mousePressEvent(QMouseEvent *)
{
    // The handler is called without the event.
    if (clicked) clicked();
}

// ---------------------------------------------------------------- markers

namespace {
MarkerShape shapeOf(Marker kind)
{
    switch (kind) {
    case Marker::FirstLine: return kFirstLineShape;
    case Marker::LeftIndent: return kLeftShape;
    case Marker::RightIndent: return kRightShape;
    case Marker::Tab: break;
    }
    return kTabShape;
}

const char *nameOf(Marker kind)
{
    switch (kind) {
    case Marker::FirstLine: return "First line indent";
    case Marker::LeftIndent: return "Left indent";
    case Marker::RightIndent: return "Right indent";
    case Marker::Tab: break;
    }
    return "Tab stop";
}
} // namespace

RulerMarker::RulerMarker(Marker kind, RulerScale *scale)
    : QWidget(scale)
    , m_kind(kind)
    , m_shape(shapeOf(kind))
{
    setAccessibleName(QLatin1String(nameOf(kind)));
    setFocusPolicy(Qt::NoFocus);
    // The marker starts at x 0; setLeft places it along the scale.
    setGeometry(0, toPx(m_shape.top), toPx(m_shape.width), toPx(m_shape.height));
}

void RulerMarker::setLeft(int twips)
{
    m_left = twips;
    // The top stays at the shape's own top, so setLeft moves the marker only sideways.
    move(toPx(twips), toPx(m_shape.top));
}

void RulerMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const DeviceGrid g(p, this);
    const int w = int(std::lround(width() * g.dpr)), h = int(std::lround(height() * g.dpr));
    const int line = std::max(1, int(g.dpr));
    const int mid = (w - 1) / 2;
    // Pen width 0 is Qt's cosmetic pen, one device pixel under the grid; with antialiasing off,
    // edges land on whole pixels, and outlines end at w - 1 and h - 1 to stay inside the widget.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kMarkerEdge, 0));
    p.setBrush(kMarkerFill);
    switch (m_kind) {
    case Marker::FirstLine:
        // A downward triangle with its point at the bottom middle.
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(mid, h - 1)}));
        break;
    case Marker::LeftIndent: {
        const int split = h / 2;
        // An upward triangle on the top half over a box filling the bottom half.
        p.drawPolygon(QPolygon({QPoint(mid, 0), QPoint(w - 1, split), QPoint(0, split)}));
        p.drawRect(0, split, w - 1, h - 1 - split);
        break;
    }
    case Marker::RightIndent:
        // Only the upward triangle, on the top half.
        p.drawPolygon(QPolygon({QPoint(mid, 0), QPoint(w - 1, h / 2), QPoint(0, h / 2)}));
        break;
    case Marker::Tab: {
        // A black L two lines thick: the upright along the left edge and a foot along the bottom.
        const int thick = 2 * line;
        g.fill(0, 0, thick, h, Qt::black);            // the upright is the stop
        g.fill(0, h - thick, w, thick, Qt::black);
        break;
    }
    }
}

void RulerMarker::mousePressEvent(QMouseEvent *e)
{
    if (pressed) pressed(this, e);
}

void RulerMarker::mouseMoveEvent(QMouseEvent *e)
{
    if (moved) moved(this, e);
}

void RulerMarker::mouseReleaseEvent(QMouseEvent *e)
{
    if (released) released(this, e);
}

} // namespace ruler
