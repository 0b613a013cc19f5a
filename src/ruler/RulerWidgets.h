#pragma once
// The ruler's drawn parts: the scale area picRuler, the margin zone and the
// markers. Each paints itself at the device pixel ratio with every mark on a
// whole device pixel; none takes the keyboard focus. Mouse events go to the
// owner through the handlers the RulerBar sets.

#include "ruler/RulerMath.h"

#include <QWidget>
#include <functional>

namespace ruler {

// Twips of the scale area <-> its pixels, through the document's own factor.
int toPx(double twips);
int toTwips(int px);

class RulerScale : public QWidget
{
    Q_OBJECT
public:
    explicit RulerScale(QWidget *parent = nullptr);
    void setUnit(int measureUnit);
    int unit() const { return m_unit; }

    std::function<void(QMouseEvent *)> pressed, released;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int m_unit = 0;
};

// imgMargin: the part of the scale right of the line width, darker, with the same marks.
class MarginZone : public QWidget
{
    Q_OBJECT
public:
    explicit MarginZone(RulerScale *scale);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    RulerScale *m_scale;
};

class RulerMarker : public QWidget
{
    Q_OBJECT
public:
    RulerMarker(Marker kind, RulerScale *scale);
    Marker kind() const { return m_kind; }
    // The left edge in twips from picRuler's left; the widget follows it.
    int left() const { return m_left; }
    void setLeft(int twips);
    int index = 0;   // for tab markers: k of imgTab(k)

    std::function<void(RulerMarker *, QMouseEvent *)> pressed, moved, released;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Marker m_kind;
    MarkerShape m_shape;
    int m_left = 0;
};

// Paints scale marks over [0, width) of a widget whose left edge stands at
// originTwips on the scale.
void paintScaleMarks(QWidget *w, int measureUnit, double originTwips, const QColor &ink);

} // namespace ruler
