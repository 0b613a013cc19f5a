/*
 * Keeps the process-wide twips-per-pixel ratio, lays tab stops out the way Qt measures them, and
 * maps list kinds to and from Qt list styles. setTabStops turns stops measured from the text's
 * left edge into positions from the first line's start, adds the stop a hanging indent makes, and
 * keeps the stated stops in ParaTabStops whenever they differ from what Qt lays out. tabStops
 * reads the stated stops back, and relayoutTabs runs setTabStops again on them after indents or
 * the list offset change.
 */
#include "rtf/RtfModel.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {
// 15 twips per pixel is 96 DPI.
double g_twipsPerPixel = 15.0;
}

double twipsPerPixel() { return g_twipsPerPixel; }

void setTwipsPerPixel(double tpp)
{
    // Ratios outside (0.5, 1000) are ignored and the previous ratio stays.
    if (tpp > 0.5 && tpp < 1000.0)
        g_twipsPerPixel = tpp;
}

namespace {
QList<QTextOption::Tab> tabList(const QVariant &v)
{
    QList<QTextOption::Tab> out;
    const QList<QVariant> items = v.toList();
    out.reserve(items.size());
    for (const QVariant &item : items)
        out.append(item.value<QTextOption::Tab>());
    return out;
}
} // namespace

void setTabStops(QTextBlockFormat &f, const QList<QTextOption::Tab> &stops, double levelOffsetPx)
{
    const double indent = f.textIndent();
    const double lineStart = levelOffsetPx + f.leftMargin() + indent;
    QList<QTextOption::Tab> laid;
    laid.reserve(stops.size() + 1);
    for (QTextOption::Tab t : stops) {
        // Example: a stop at 200 px with leftMargin 40 and textIndent -20 gives lineStart 20, so
        // Qt gets the stop at 180.
        t.position -= lineStart;
        if (t.position > 0.5) // a stop at or left of the line's start is never reached
            laid.append(t);
    }
    // Example: indent -20 gives hang 20; a stop at 20 is inserted before the first stop beyond
    // 19.5 unless that stop already lies within half a pixel of 20, which keeps the list sorted
    // and free of near duplicates.
    if (indent < -0.5) {
        // A hanging first line tabs to the left indent unless a stop comes first.
        const double hang = -indent;
        const auto at = std::find_if(laid.begin(), laid.end(), [hang](const QTextOption::Tab &t) {
            return t.position > hang - 0.5;
        });
        if (at == laid.end() || std::abs(at->position - hang) >= 0.5)
            laid.insert(at, QTextOption::Tab(hang, QTextOption::LeftTab));
    }
    f.setTabPositions(laid);
    // Equal only when nothing was shifted, dropped or added; then ParaTabStops is cleared and
    // tabStops falls back to tabPositions.
    if (laid == stops) {
        f.clearProperty(ParaTabStops);
    } else {
        QList<QVariant> own;
        own.reserve(stops.size());
        for (const QTextOption::Tab &t : stops)
            own.append(QVariant::fromValue(t));
        f.setProperty(ParaTabStops, own);
    }
    if (laid.isEmpty() && stops.isEmpty()) {
        f.clearProperty(ParaTabsKey);
        return;
    }
    // Both lists feed the hash, the delimiter only from the stated stops, so formats with the same
    // stated stops but a different layout get different keys.
    size_t h = 0;
    for (const QTextOption::Tab &t : stops)
        h = qHashMulti(h, t.position, int(t.type), t.delimiter);
    for (const QTextOption::Tab &t : laid)
        h = qHashMulti(h, t.position, int(t.type));
    f.setProperty(ParaTabsKey, int(h));
}

QList<QTextOption::Tab> tabStops(const QTextBlockFormat &f)
{
    return f.hasProperty(ParaTabStops) ? tabList(f.property(ParaTabStops)) : f.tabPositions();
}

void relayoutTabs(QTextBlockFormat &f, double levelOffsetPx)
{
    // Returns early only when the format has no stated stops, no laid-out stops and no hanging
    // indent, so no property is added to a plain format.
    if (!f.hasProperty(ParaTabStops) && f.tabPositions().isEmpty() && f.textIndent() >= -0.5)
        return; // nothing to lay out, and nothing to add
    setTabStops(f, tabStops(f), levelOffsetPx);
}

QTextListFormat::Style toQtListStyle(ListKind k)
{
    switch (k) {
    case ListKind::Bullet: return QTextListFormat::ListDisc;
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    case ListKind::None: break;
    }
    // ListKind::None has no Qt style and becomes ListStyleUndefined.
    return QTextListFormat::ListStyleUndefined;
}

ListKind fromQtListStyle(QTextListFormat::Style s)
{
    switch (s) {
    // Circle and square both become Bullet, so a round trip through ListKind turns them into
    // ListDisc.
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return ListKind::Bullet;
    case QTextListFormat::ListDecimal: return ListKind::Decimal;
    case QTextListFormat::ListLowerAlpha: return ListKind::LowerAlpha;
    case QTextListFormat::ListUpperAlpha: return ListKind::UpperAlpha;
    case QTextListFormat::ListLowerRoman: return ListKind::LowerRoman;
    case QTextListFormat::ListUpperRoman: return ListKind::UpperRoman;
    default: break;
    }
    return ListKind::None;
}

} // namespace rtf
