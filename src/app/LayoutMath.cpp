#include "app/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {

// Running sums are whole twips, each rounded as it is formed, halves to the
// even neighbour. Inputs are sanitised first, so the sums stay far from int
// limits (four heights of at most 1e8).
int whole(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

int minimumClientWidth(int frameWidth)
{
    return std::max(0, kMinimumWindowTwips - std::max(0, frameWidth));
}

int minimumClientHeight(int frameHeight)
{
    return std::max(0, kMinimumWindowTwips - std::max(0, frameHeight));
}

Result compute(const Input &in)
{
    Result r;
    r.clientWidth = std::max(0, in.clientWidth);
    r.clientHeight = std::max(0, in.clientHeight);

    // Minimum size; a minimised window cannot be resized.
    if (in.state != WindowState::Minimized) {
        const int minW = minimumClientWidth(in.frameWidth);
        const int minH = minimumClientHeight(in.frameHeight);
        if (r.clientHeight < minH) {
            r.clientHeight = minH;
            r.resized = true;
        }
        if (r.clientWidth < minW) {
            r.clientWidth = minW;
            r.resized = true;
        }
    }

    // Width.
    int width = in.documentWidth;
    if (in.state == WindowState::Normal)
        width = r.clientWidth - kDocumentLeft;
    else if (in.state == WindowState::Maximized)
        width = r.clientWidth - kDocumentLeft - kMaximizedRightInset;
    r.documentWidth = width >= 0 ? width : in.documentWidth;

    // Nonsense heights count as no height at all.
    const auto sane = [](double h) { return std::isfinite(h) && h > 0 ? std::min(h, 1e8) : 0.0; };
    const double toolbarH = sane(in.toolbarHeight);
    const double formatH = sane(in.formatBarHeight);
    const double rulerH = sane(in.rulerBarHeight);
    const double statusH = sane(in.statusBarHeight);

    // Stacking from the top.
    int top = 0;  // T: where the document starts
    int bar = 0;  // B: where the next bar would start
    if (in.toolbarShown) {
        top = whole(top + toolbarH);
        bar = whole(toolbarH);
    }
    if (in.formatBarShown) {
        top = whole(top + formatH);
        r.formatBarTop = bar - kBarOverlap;
        bar = whole(bar + formatH);
    }
    if (in.rulerShown) {
        top = whole(top + rulerH);
        r.rulerBarTop = bar - kBarOverlap;
    }
    r.documentTop = top;

    // Height: what the bars leave of the client area.
    int used = 0;
    if (in.statusBarShown)
        used = whole(used + statusH);
    if (in.toolbarShown)
        used = whole(used + toolbarH);
    if (in.rulerShown)
        used = whole(used + rulerH);
    if (in.formatBarShown)
        used = whole(used + formatH);
    const int height = r.clientHeight - used;
    r.documentHeight = (in.state != WindowState::Minimized && height >= 0) ? height : in.documentHeight;

    r.statusBarTop = r.clientHeight - whole(statusH);

    // The line/column panel hugs the right edge.
    r.lnColLeft = r.clientWidth - kLnColWidth - kLnColRightGap;
    return r;
}

} // namespace layout
