/*
 * Parses the leading decimal number of a text by copying its characters into an ASCII buffer for
 * std::from_chars, and rounds and formats numbers for the settings code. leadingNumber feeds
 * textToInt16/textToInt32 through roundHalfEven, which every integer conversion here shares. The
 * two formatters turn doubles back into text for the configuration file and for fields.
 */
#include "settings/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numbertext {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only blanks and tabs are skipped; any other leading character ends the number at once and
    // gives 0.
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    std::string num;  // ASCII copy of the number, for from_chars
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Decimal magnitude of the first significant digit, to tell overflow from
    // underflow when from_chars gives up.
    qint64 magnitude = 0;
    bool significant = false;
    bool point = false;
    qsizetype digits = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            ++digits;
            if (c != u'0')
                significant = true;
            // Example "0.003": the zeros before the point add nothing, the two after it bring
            // magnitude to -2, and the 3 leaves it there; "12.5" gives 2.
            if (!point && significant)
                ++magnitude;
            else if (point && !significant)
                --magnitude;
            num += char(c.unicode());
        } else if (c == u'.' && !point) {
            point = true;
            num += '.';
        } else {
            break;
        }
    }
    // A lone sign or "." has no digits and reads as 0; digits that are all zero keep the sign, so
    // "-0.0" gives -0.
    if (digits == 0)
        return 0.0;
    if (!significant)
        return negative ? -0.0 : 0.0;

    // An exponent counts only when at least one digit follows.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            expNegative = text[j] == u'-';
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            num += 'e';
            if (expNegative)
                num += '-';
            qint64 exp = 0;
            for (; j < n && isDigit(text[j]); ++j) {
                num += char(text[j].unicode());
                // The exponent stops growing past 100000000 so a long run of digits cannot
                // overflow qint64, while num still receives every digit for from_chars.
                if (exp < 100000000)
                    exp = exp * 10 + (text[j].unicode() - u'0');
            }
            magnitude += expNegative ? -exp : exp;
        }
    }

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
    (void)ptr;
    // Example: "1e400" has magnitude 401 and becomes infinity, "1e-400" has magnitude -399 and
    // becomes 0; num never holds the sign, so it is applied afterwards.
    if (ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

std::optional<qint64> roundHalfEven(double value, qint64 minValue, qint64 maxValue)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double r = std::floor(value);
    const double diff = value - r;
    // floor puts diff in [0, 1): 2.5 gives r 2, even, kept; 3.5 gives r 3, odd, so 4; -2.5 gives r
    // -3, fmod -1, so -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    if (r < double(minValue) || r > double(maxValue))
        return std::nullopt;
    // double(INT64_MAX) rounds up to 2^63, which no qint64 holds.
    if (r >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(r);
}

std::optional<qint16> toInt16(double value)
{
    const auto r = roundHalfEven(value, std::numeric_limits<qint16>::min(),
                                 std::numeric_limits<qint16>::max());
    if (!r)
        return std::nullopt;
    return qint16(*r);
}

std::optional<qint32> toInt32(double value)
{
    const auto r = roundHalfEven(value, std::numeric_limits<qint32>::min(),
                                 std::numeric_limits<qint32>::max());
    if (!r)
        return std::nullopt;
    return qint32(*r);
}

std::optional<qint16> textToInt16(QStringView text) { return toInt16(leadingNumber(text)); }

std::optional<qint32> textToInt32(QStringView text) { return toInt32(leadingNumber(text)); }

QString formatInteger(qint64 value) { return QString::number(value); }

QString formatShortest(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0
    char buf[64];
    // With no format given, to_chars writes the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, end - buf);
}

QString formatInvariant(double value)
{
    if (value == 0.0)
        return QStringLiteral(" 0");
    // toUpper turns "e" into "E" (1e-05 -> 1E-05); the sign comes off first so the "0." test sees
    // the digits, then a blank or "-" goes back in front.
    QString s = QString::number(value, 'g', 15).toUpper();
    const bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    s.prepend(negative ? u'-' : u' ');
    return s;
}

} // namespace numbertext
