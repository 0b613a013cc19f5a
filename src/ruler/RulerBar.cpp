/*
 * Draws a ruler above a RichTextBox and turns drags and clicks on it into paragraph edits.
 * RulerBar owns a scale child holding the margin zone and the indent and tab markers, which report
 * press, move and release through callbacks. A release writes the new indent or tab stop back
 * through the text box's selection setters. PlaceRulerMarkers then rereads the selection so the
 * markers match what the control stored. followText keeps the scale aligned with the text as it
 * scrolls sideways, and tab markers come from a pool that only grows.
 */
#include "ruler/RulerBar.h"

#include "platform/RichTextBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace ruler {

// repaintBars, paragraphCommand and tabsDialog are optional callbacks, each checked before it is
// called.
RulerBar::RulerBar(RichTextBox &text1, QWidget *parent)
    : QWidget(parent)
    , m_text1(text1)
{
    setObjectName(QStringLiteral("RulerBar"));
    setAccessibleName(QStringLiteral("Ruler Bar"));
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(toPx(kStripHeight));

    picRuler = new RulerScale(this);
    picRuler->move(0, toPx(kScaleTop));
    picRuler->pressed = [this](QMouseEvent *) {
        if (repaintBars) repaintBars();
    };
    picRuler->released = [this](QMouseEvent *e) { scaleReleased(e); };

    imgMargin = new MarginZone(picRuler);
    imgMargin->clicked = [this] {
        if (repaintBars) repaintBars();
    };
    imgHang = makeMarker(Marker::FirstLine);
    imgHang->setObjectName(QStringLiteral("imgHang"));
    imgLeft = makeMarker(Marker::LeftIndent);
    imgLeft->setObjectName(QStringLiteral("imgLeft"));
    imgRight = makeMarker(Marker::RightIndent);
    imgRight->setObjectName(QStringLiteral("imgRight"));
    // Placing the text-width markers first sets m_indents.right before the other markers take
    // their positions.
    PlaceTextWidthMarkers(m_pageTextWidth);
    imgHang->setLeft(m_indents.firstLine);
    imgLeft->setLeft(m_indents.left);

    connect(m_text1.horizontalScrollBar(), &QScrollBar::valueChanged, this, &RulerBar::followText);
}

RulerMarker *RulerBar::makeMarker(Marker kind)
{
    auto *m = new RulerMarker(kind, picRuler);
    m->pressed = [this](RulerMarker *marker, QMouseEvent *e) { press(marker, e); };
    m->moved = [this](RulerMarker *marker, QMouseEvent *e) { move(marker, e); };
    m->released = [this](RulerMarker *marker, QMouseEvent *e) { release(marker, e); };
    return m;
}

void RulerBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(180, 205, 243));
}

void RulerBar::mousePressEvent(QMouseEvent *)
{
    if (repaintBars) repaintBars();
}

// The origin is the viewport's left edge relative to this bar, plus the document margin, minus the
// horizontal scroll. This keeps the scale lined up with the text's left edge.
void RulerBar::followText()
{
    const QWidget *viewport = m_text1.viewport();
    const QWidget *top = window();
    const int origin = viewport->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x()
                       + qRound(m_text1.document()->documentMargin()) - m_text1.horizontalScrollBar()->value();
    picRuler->move(origin - toPx(kZero), toPx(kScaleTop));
}

// Also sets m_indents.right to the right marker's home position, which a later PlaceRulerMarkers
// starts from.
void RulerBar::PlaceTextWidthMarkers(int pageTextWidth)
{
    m_pageTextWidth = pageTextWidth;
    imgMargin->move(toPx(marginZoneLeft(pageTextWidth)), 0);
    m_indents.right = rightMarkerHome(pageTextWidth);
    imgRight->setLeft(m_indents.right);
}

// ---------------------------------------------------------------- markers from the paragraph

void RulerBar::PlaceRulerMarkers()
{
    // The previous indents are passed in along with the selection's values.
    m_indents = placeIndentMarkers(m_indents, m_text1.SelIndent(), m_text1.SelHangingIndent(),
                                   m_text1.SelRightIndent(), m_pageTextWidth);
    imgLeft->setLeft(m_indents.left);
    imgHang->setLeft(m_indents.firstLine);
    imgRight->setLeft(m_indents.right);
    const std::optional<int> count = m_text1.SelTabCount();
    // Tabs are redrawn when the selection has any, or when markers left from an earlier selection
    // are still shown and must be hidden.
    if ((count && *count > 0) || m_tabCount > 0)
        RedrawTabMarkers();
}

void RulerBar::RedrawTabMarkers()
{
    const std::optional<QList<TabStop>> stops = m_text1.SelTabStops();
    // No common stops (nullopt) count as zero and hide every tab marker. The lambda runs only for
    // i below count, so stops is never read when empty.
    const int count = stops ? int(stops->size()) : 0;
    showTabMarkers(count, [&stops](int i) { return stops->at(i).twips; });
}

void RulerBar::RemoveTabMarkers()
{
    showTabMarkers(0, {});
}

// Markers beyond count are hidden rather than deleted, so a marker pointer held during a press
// stays valid. Each shown marker gets a 1-based index into the stop list.
void RulerBar::showTabMarkers(int count, const std::function<int(int)> &stopAt)
{
    while (int(m_tabPool.size()) < count) {
        RulerMarker *m = makeMarker(Marker::Tab);
        m->setObjectName(QStringLiteral("imgTab"));
        m_tabPool.push_back(m);
    }
    for (int i = 0; i < int(m_tabPool.size()); ++i) {
        RulerMarker *m = m_tabPool[std::size_t(i)];
        if (i < count) {
            m->index = i + 1;
            m->setLeft(tabMarkerLeft(stopAt(i)));
            if (!m->isVisibleTo(picRuler)) {
                m->show();
                m->raise();
            }
        } else if (m->isVisibleTo(picRuler)) {
            m->hide();
        }
    }
    m_tabCount = count;
}

RulerMarker *RulerBar::imgTab(int k) const
{
    // k is 1-based; anything beyond the shown count gives null, even where the pool holds a hidden
    // marker.
    return k >= 1 && k <= m_tabCount ? m_tabPool[std::size_t(k - 1)] : nullptr;
}

// ---------------------------------------------------------------- the mouse

int RulerBar::visibleScaleX(QWidget *from, QPoint pos) const
{
    // Clamps the pointer to the part of the scale visible inside the bar before converting to
    // twips. With the scale at x -30, 800 wide, in a 600-wide bar, that is pixels 30..629.
    const QPoint p = from->mapTo(picRuler, pos);
    const int lo = std::max(0, -picRuler->x());
    const int hi = std::max(lo, std::min(picRuler->width(), width() - picRuler->x()) - 1);
    return toTwips(std::clamp(p.x(), lo, hi));
}

bool RulerBar::scalePointVisible(QPoint scalePos) const
{
    return picRuler->rect().contains(scalePos) && rect().contains(picRuler->mapTo(this, scalePos));
}

void RulerBar::press(RulerMarker *m, QMouseEvent *e)
{
    // A press on the first-line marker runs the paragraph command instead of starting a drag.
    if (m->kind() == Marker::FirstLine) {
        if (paragraphCommand) paragraphCommand();
        return;
    }
    if (m->kind() == Marker::Tab && e->button() == Qt::RightButton) {
        // The marker stays alive: the redraw below only hides or moves it.
        if (tabsDialog) tabsDialog();
        RedrawTabMarkers();
        return;
    }
    // Keeps the pointer's offset within the marker, so a drag holds the grabbed point instead of
    // jumping the marker's edge to the pointer.
    m_pressedX = visibleScaleX(m, e->position().toPoint()) - m->left();
    m_dragging = true;
    m_moved = false;
}

void RulerBar::move(RulerMarker *m, QMouseEvent *e)
{
    // Drags only while the left button alone is held.
    if (!m_dragging || e->buttons() != Qt::LeftButton) return;
    const int pointer = visibleScaleX(m, e->position().toPoint()) - m->left();
    const int left = boundDrag(m->kind(), dragCandidate(m->left(), m_pressedX, pointer),
                               marginZoneLeft(m_pageTextWidth));
    if (left == m->left()) return;
    m_moved = true;
    m->setLeft(left);
    // The first-line marker moves along with the left indent marker.
    if (m->kind() == Marker::LeftIndent) imgHang->setLeft(left);
}

void RulerBar::release(RulerMarker *m, QMouseEvent *)
{
    if (!m_dragging) return;
    m_dragging = false;
    // A still click writes nothing: over a mixed selection it would stamp one value on all.
    if (!m_moved) return;
    switch (m->kind()) {
    case Marker::LeftIndent: m_text1.setSelIndent(indentFromLeftMarker(m->left())); break;
    case Marker::RightIndent: m_text1.setSelRightIndent(rightIndentFromMarker(m->left(), m_pageTextWidth)); break;
    case Marker::Tab: {
        std::optional<QList<TabStop>> stops = m_text1.SelTabStops();
        // index is 1-based, and the stops may have changed since the markers were drawn, so an
        // index past the list writes nothing.
        if (!stops || m->index < 1 || m->index > stops->size()) break;
        (*stops)[m->index - 1].twips = tabFromMarker(m->left());
        m_text1.setSelTabStops(*stops);
        break;
    }
    case Marker::FirstLine: break;
    }
    // The control sorts its stops, so marker k may now stand for another stop.
    PlaceRulerMarkers();
}

void RulerBar::scaleReleased(QMouseEvent *e)
{
    // Only left-button releases over the visible part of the scale can add a stop;
    // stopFromScaleClick may still decline, given the position and the current stop count.
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    if (!scalePointVisible(pos)) return;
    // Stops that differ across the selection give way to the single new one.
    QList<TabStop> stops = m_text1.SelTabStops().value_or(QList<TabStop>());
    const std::optional<int> stop = stopFromScaleClick(toTwips(pos.x()), int(stops.size()));
    if (!stop) return;
    TabStop added;
    added.twips = *stop;
    stops.append(added);
    m_text1.setSelTabStops(stops);
    PlaceRulerMarkers();
}

} // namespace ruler
