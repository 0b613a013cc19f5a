#pragma once
// The fourteen date and time entries of Insert > "Date and Time...", built from a
// moment's parts in a fixed order; the locale gives only names, separators and its
// long date and general date-time forms.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace datetimerules {

// The first character of a Qt date or time pattern that is neither a letter, a blank
// nor a quote; `fallback` when there is none ("d MMM yyyy").
QChar patternSeparator(const QString &pattern, QChar fallback);
QChar dateSeparator(const QLocale &locale);  // from the short date format, "/" if none
QChar timeSeparator(const QLocale &locale);  // from the short time format, ":" if none

// "st", "nd", "rd" or "th" for a day of the month.
QString ordinalSuffix(int day);

// The entries in list order, all read from one moment.
QStringList dateTimeEntries(const QDateTime &when, const QLocale &locale);

} // namespace datetimerules
