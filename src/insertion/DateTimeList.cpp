/*
 * Builds the list of date and time strings offered for insertion, all derived from one QDateTime
 * so every entry shows the same moment. Most entries are assembled by hand from the date's and
 * time's numbers with the two and four padding helpers. For these the locale supplies only the
 * separators and the month and day names. The long date and the general date-time entries use the
 * locale's own patterns, adjusted by widenYear and withoutZone.
 */
#include "insertion/DateTimeList.h"

namespace datetimerules {

QChar patternSeparator(const QString &pattern, QChar fallback)
{
    // Letters are pattern fields, and blanks and quotes are not separators. So "dd.MM.yyyy" gives
    // '.', while "d MMM yyyy" has no separator and returns the fallback.
    for (const QChar c : pattern)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) return c;
    return fallback;
}

QChar dateSeparator(const QLocale &locale)
{
    return patternSeparator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar timeSeparator(const QLocale &locale)
{
    return patternSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString ordinalSuffix(int day)
{
    // Only the listed days take st, nd or rd. Days 11, 12 and 13 fall to the default and get th,
    // as every other day does.
    switch (day) {
    case 1: case 21: case 31: return QStringLiteral("st");
    case 2: case 22: return QStringLiteral("nd");
    case 3: case 23: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

namespace {

QString two(int n)
{
    // Zero-padded to at least two digits, so 7 gives "07"; a wider number is not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString four(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A pattern's two-digit years widened to four; "yyyy" stays.
QString widenYear(const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern[i] == QLatin1Char('\'')) {
            // Quoted text is copied as it stands.
            const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote copies the rest of the pattern as it stands.
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (pattern[i] == QLatin1Char('y')) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] == QLatin1Char('y')) ++j;
            // Only a run of exactly two y's is widened, so "M/d/yy" becomes "M/d/yyyy", while "y",
            // "yyy" and "yyyy" are copied unchanged.
            out += j - i == 2 ? QStringLiteral("yyyy") : pattern.mid(i, j - i);
            i = j;
            continue;
        }
        out += pattern[i++];
    }
    return out;
}

// Qt's long time ends in a time-zone name; the general form has none.
QString withoutZone(const QString &pattern)
{
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        // The quote flag tracks whether the character is inside quoted text, where a t is literal
        // and kept.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    // Trimmed so that the blank which stood before the removed zone does not remain at the end.
    return out.trimmed();
}

QString clock12(const QTime &t, bool leadingZero, bool seconds, QChar sep, bool upper)
{
    // Hour 0 shows as 12 am, hour 12 as 12 pm and hour 13 as 1 pm.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString s = (leadingZero ? two(h) : QString::number(h)) + sep + two(t.minute());
    if (seconds) s += sep + two(t.second());
    const bool pm = t.hour() >= 12;
    return s + QLatin1Char(' ') + QLatin1String(upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am"));
}

} // namespace

QStringList dateTimeEntries(const QDateTime &when, const QLocale &locale)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const QChar ds = dateSeparator(locale);
    const QChar ts = timeSeparator(locale);
    const QString month = locale.monthName(d.month(), QLocale::LongFormat);
    // year % 100 keeps two digits, so a year ending in 05 gives "05".
    const QString yy = two(d.year() % 100);
    const QString mmddyy = two(d.month()) + ds + two(d.day()) + ds + yy;

    QString general = locale.toString(d, widenYear(locale.dateFormat(QLocale::ShortFormat)));
    // A time of exactly midnight leaves the general entry as the date alone.
    if (t != QTime(0, 0)) general += QLatin1Char(' ') + locale.toString(t, withoutZone(locale.timeFormat(QLocale::LongFormat)));

    // Take month 3, day 7 at 13:05:09 with "/" and ":" separators. The first two entries are
    // 3/7/yy and 03/07/yy. The four 12-hour entries are 01:05 pm, 01:05 PM, 1:05:09 pm and
    // 01:05:09 PM. The last two are 13:05 and 13:05:09.
    return {
        QString::number(d.month()) + ds + QString::number(d.day()) + ds + yy,
        mmddyy,
        two(d.month()) + ds + two(d.day()) + ds + four(d.year()),
        month + QLatin1Char(' ') + two(d.day()) + QStringLiteral(", ") + four(d.year()),
        month + QLatin1Char(' ') + QString::number(d.day()) + ordinalSuffix(d.day()) + QStringLiteral(", ")
            + four(d.year()),
        locale.dayName(d.dayOfWeek(), QLocale::ShortFormat) + QStringLiteral(" - ") + mmddyy,
        locale.toString(d, QLocale::LongFormat),
        general,
        clock12(t, true, false, ts, false),
        clock12(t, true, false, ts, true),
        clock12(t, false, true, ts, false),
        clock12(t, true, true, ts, true),
        two(t.hour()) + ts + two(t.minute()),
        two(t.hour()) + ts + two(t.minute()) + ts + two(t.second()),
    };
}

} // namespace datetimerules
