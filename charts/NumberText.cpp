/*
 * Writes numbers for people in the user's locale. FormatFixed rounds to a fixed count of decimals,
 * and FormatSignificant picks that count from the value's magnitude. FormatNumber groups the whole
 * part of the 15-digit general form, which GeneralNumberText writes ungrouped. The grouped forms
 * go through ReadingLocale and Compose for the separators, the digits and the sign.
 */
#include "charts/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kavlon {

namespace {

// Beyond this a scaled value no longer fits a whole number.
constexpr Real LargestFixed = 1e12L;

// The digits '0'..'9' of `ascii` in the locale's own digits.
QString LocaleDigits(QStringView ascii, const QLocale &locale)
{
    // Expects ASCII digits only; each becomes the locale's text for that digit's value.
    QString text;
    for (const QChar c : ascii)
        text += locale.toString(c.digitValue());
    return text;
}

// Sign, grouped whole part and fraction digits put together in the locale's
// symbols; no sign when both parts are zero.
QString Compose(bool negative, long long whole, QStringView fraction, const QLocale &locale)
{
    QString text = locale.toString(static_cast<qlonglong>(whole));
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + LocaleDigits(fraction, locale);
    // The sign is dropped when every digit shown is zero, e.g. a whole part of 0 with the fraction
    // "00".
    const bool zero = whole == 0 && fraction.count(QLatin1Char('0')) == fraction.size();
    return negative && !zero ? locale.negativeSign() + text : text;
}

} // namespace

QLocale ReadingLocale(const QLocale &locale)
{
    QLocale reading = locale;
    if (reading.language() == QLocale::C)
        reading.setNumberOptions(reading.numberOptions() | QLocale::OmitGroupSeparator);
    return reading;
}

QString FormatFixed(Real value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    // The limit keeps the scaling in range: 1e12 times 10^6 is 1e18, below the long long maximum
    // of about 9.2e18.
    if (std::fabs(value) >= LargestFixed)
        return FormatNumber(value, locale);
    decimals = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // llrint rounds under the current rounding mode, half to even by default. Example: 2.25 at 1
    // decimal gives 22.5, then 22, then "2.2".
    const long long units = std::llrint(value * static_cast<Real>(scale));
    const long long magnitude = units < 0 ? -units : units;
    // The remainder is padded to the count of decimals: 0.05 at 2 decimals is 5 units, giving
    // whole 0 and fraction "05".
    const QString fraction =
        decimals > 0 ? QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'))
                     : QString();
    return Compose(units < 0, magnitude / scale, fraction, ReadingLocale(locale));
}

QString FormatSignificant(Real value, int digits, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    // Example: 0.0135 at 3 digits has floor(log10) of -2, so 2 + 2 = 4 decimals; 231 gets 0. Zero
    // keeps digits - 1.
    int decimals = digits - 1;
    if (value != 0)
        decimals -= static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return FormatFixed(value, decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals), locale);
}

QString FormatCount(long long value, const QLocale &locale)
{
    return ReadingLocale(locale).toString(static_cast<qlonglong>(value));
}

QString FormatNumber(Real value, const QLocale &locale)
{
    const QString text = GeneralNumberText(value);
    const QLocale reading = ReadingLocale(locale);
    if (text.contains(QLatin1Char('e'))) // too large or small to group
        return QString(text).replace(QLatin1Char('.'), reading.decimalPoint());
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? digits : digits.left(point);
    const QStringView fraction = point < 0 ? QStringView() : digits.mid(point + 1);
    // With 15 digits, to_chars uses the exponent form from 1e15 on, so any whole part that reaches
    // this line fits a long long.
    return Compose(negative, whole.toLongLong(), fraction, reading);
}

QString GeneralNumberText(Real value, const QString &decimalPoint)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        value = 0; // no "-0"
    std::array<char, 64> buf{};
    // to_chars ignores the C library's locale: the separator is always '.'.
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf.data(), static_cast<qsizetype>(r.ptr - buf.data()));
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

} // namespace kavlon
