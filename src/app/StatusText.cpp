/*
 * Computes the status bar's texts and indicator states as pure functions of their inputs, with no
 * widgets involved; the caller applies the results and drives tickIndicators from its timer.
 */
#include "app/StatusText.h"

#include <algorithm>
#include <limits>

namespace status {

QString groupedNumber(qint64 value, const QLocale &locale)
{
    // Digits of |value| without going through -value, which overflows for
    // the smallest qint64.
    QString digits = QString::number(value);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);

    const QString separator = locale.groupSeparator();
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    // Size of the first group: 1234567 has 7 digits and 7 % 3 = 1, so it prints "1", then ",234"
    // and ",567"; a length divisible by three, like 123456, starts with a full group of 3.
    const qsizetype lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += QStringView(digits).left(lead);
    for (qsizetype i = lead; i < digits.size(); i += 3) {
        out += separator;
        out += QStringView(digits).mid(i, 3);
    }
    return negative ? QStringLiteral("-") + out : out;
}

QString caretPositionText(qint64 line, qint64 column, const QLocale &locale)
{
    // Counted from 1 on screen; saturate instead of overflowing.
    const auto oneBased = [](qint64 v) { return v == std::numeric_limits<qint64>::max() ? v : v + 1; };
    return QStringLiteral("Ln ") + groupedNumber(oneBased(line), locale) + QStringLiteral(", Col ")
        + QString::number(oneBased(column));
}

FileLabel fileLabel(const QString &currentFileName, const std::function<QString(const QString &)> &compact)
{
    const QString lower = currentFileName.toLower();
    return {compact ? compact(lower) : lower, currentFileName};
}

int fileLabelAvailableWidth(int labelWidthPixels, int penWidthPixels)
{
    // A negative pen counts as zero and the result never drops below zero.
    return std::max(0, labelWidthPixels - std::max(0, penWidthPixels));
}

KeyIndicators keyIndicators(bool overwriteMode, std::optional<bool> capsLock, std::optional<bool> numLock)
{
    return {!overwriteMode, capsLock.value_or(false), numLock.value_or(false)};
}

KeyIndicators tickIndicators(const KeyIndicators &current, bool statusBarShown, bool overwriteMode,
                             std::optional<bool> capsLock, std::optional<bool> numLock)
{
    if (!statusBarShown)
        return current;
    return keyIndicators(overwriteMode, capsLock, numLock);
}

} // namespace status
