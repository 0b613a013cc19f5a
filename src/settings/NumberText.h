#pragma once
// How Quillet turns typed or stored text into numbers and numbers back into text.
// One rule for the whole program: the configuration file and every number field
// of the dialogs go through these functions.

#include <QString>
#include <QStringView>

#include <optional>

namespace numbertext {

// The leading decimal number of a text: leading blanks skipped, an optional sign,
// digits with at most one ".", an optional exponent ("e" or "E", optional sign,
// digits). Reading stops at the first character that cannot continue the number.
// No number at all gives 0. A number too large for a double gives +-infinity.
double leadingNumber(QStringView text);

// The nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Returns nothing when the result does not fit [minValue, maxValue] or the value is
// not finite.
std::optional<qint64> roundHalfEven(double value, qint64 minValue, qint64 maxValue);

// roundHalfEven() into the range of a 16-bit or 32-bit integer.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

// leadingNumber() then toInt16()/toInt32(): "12.5cm" -> 12, "abc" -> 0.
std::optional<qint16> textToInt16(QStringView text);
std::optional<qint32> textToInt32(QStringView text);

// An integer as plain decimal, "-" in front when negative.
QString formatInteger(qint64 value);

// The shortest decimal text that reads back as the same double, with "." as the
// decimal point: 8.5 -> "8.5", 11 -> "11", 11.7 -> "11.7", -0 -> "0".
QString formatShortest(double value);

// The program's invariant style for numbers shown in fields: a blank in front of a
// non-negative number, "." as the decimal point, no "0" before the point of a value
// below 1, up to 15 significant digits: 0.25 -> " .25", 1 -> " 1", -0.5 -> "-.5",
// 1e-5 -> " 1E-05".
QString formatInvariant(double value);

} // namespace numbertext
