#include "platform/PathCompact.h"

#include <QFontMetrics>

#include <functional>

namespace pathcompact {

namespace {

using Fits = std::function<bool(const QString &)>;

// Never end a kept part between the two halves of a surrogate pair.
qsizetype safeCut(const QString &s, qsizetype k)
{
    if (k > 0 && k < s.size() && s.at(k - 1).isHighSurrogate())
        --k;
    return k;
}

// Largest k in [0, limit] with fits(make(k)), given that fits(make(0)) holds and
// longer parts never fit better.
qsizetype longestFitting(qsizetype limit, const std::function<bool(qsizetype)> &fitsAt)
{
    qsizetype lo = 0, hi = limit;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

QString compact(const QString &path, const Fits &fits)
{
    if (fits(path))
        return path;

    const qsizetype sep = path.lastIndexOf(u'/');
    if (sep >= 0) {
        const QString tail = Ellipsis + path.mid(sep);
        if (fits(tail)) {
            const qsizetype k = longestFitting(sep, [&](qsizetype n) {
                return fits(path.left(n) + tail);
            });
            return path.left(safeCut(path, k)) + tail;
        }
    }

    const QString name = sep >= 0 ? path.mid(sep + 1) : path;
    if (sep >= 0 && fits(Ellipsis + name))
        return Ellipsis + name;

    // The name alone is too long: keep its start.
    if (fits(Ellipsis)) {
        const qsizetype k = longestFitting(name.size(), [&](qsizetype n) {
            return fits(name.left(n) + Ellipsis);
        });
        return name.left(safeCut(name, k)) + Ellipsis;
    }
    const qsizetype k = longestFitting(Ellipsis.size(), [&](qsizetype n) {
        return fits(Ellipsis.left(n));
    });
    return Ellipsis.left(k);
}

} // namespace

QString compactToChars(const QString &path, int maxChars)
{
    return compact(path, [maxChars](const QString &s) { return s.size() <= maxChars; });
}

QString compactToWidth(const QString &path, const QFontMetrics &metrics, int maxWidth)
{
    return compact(path, [&](const QString &s) { return metrics.horizontalAdvance(s) <= maxWidth; });
}

} // namespace pathcompact
