#pragma once
// The ruler strip between the format bar and the document: the scale picRuler
// with its zero over the text's left edge, the margin zone, and the indent and
// tab markers of the paragraph at the caret, which the mouse drags.
//
// The strip reads and writes the document only through the control's selection
// properties, and only the selection's paragraph formats: its work per caret
// move does not grow with the document.

#include "ruler/RulerMath.h"
#include "ruler/RulerWidgets.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class RichTextBox;

namespace ruler {

class RulerBar : public QWidget
{
    Q_OBJECT
public:
    RulerBar(RichTextBox &text1, QWidget *parent = nullptr);

    RulerScale *picRuler = nullptr;
    MarginZone *imgMargin = nullptr;
    RulerMarker *imgHang = nullptr;
    RulerMarker *imgLeft = nullptr;
    RulerMarker *imgRight = nullptr;

    // What the markers ask of the window.
    std::function<void()> paragraphCommand;   // a press on the first-line marker
    std::function<void()> tabsDialog;         // a right press on a tab marker
    std::function<void()> repaintBars;        // a click on the strip, the scale or the zone

    void setUnit(int measureUnit) { picRuler->setUnit(measureUnit); }
    int unit() const { return picRuler->unit(); }
    // Start-up and the page setup: the zone and the right-indent marker for a new line width.
    void PlaceTextWidthMarkers(int pageTextWidth);
    int pageTextWidth() const { return m_pageTextWidth; }

    void PlaceRulerMarkers();
    void RedrawTabMarkers();
    void RemoveTabMarkers();
    int TabMarkerCount() const { return m_tabCount; }
    RulerMarker *imgTab(int k) const;        // 1 .. TabMarkerCount

    // Puts the scale's zero over where an unindented line of the document starts.
    void followText();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void press(RulerMarker *m, QMouseEvent *e);
    void move(RulerMarker *m, QMouseEvent *e);
    void release(RulerMarker *m, QMouseEvent *e);
    void scaleReleased(QMouseEvent *e);
    void showTabMarkers(int count, const std::function<int(int)> &stopAt);
    RulerMarker *makeMarker(Marker kind);
    // The pointer's x on the scale in twips, held to the part of picRuler in sight.
    int visibleScaleX(QWidget *from, QPoint pos) const;
    bool scalePointVisible(QPoint scalePos) const;

    RichTextBox &m_text1;
    int m_pageTextWidth = 9360;
    IndentMarkers m_indents;
    std::vector<RulerMarker *> m_tabPool;     // reused: a marker is never deleted under its own handler
    int m_tabCount = 0;

    // Drag state, shared by all markers.
    bool m_dragging = false;
    bool m_moved = false;
    int m_pressedX = 0;                       // twips, in the marker's own coordinates
};

} // namespace ruler
