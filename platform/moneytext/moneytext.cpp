/*
 * Formats amounts held as whole ten-thousandths of the currency as text. shown, plain and withSign
 * share rounded, which rounds to the minor unit and writes digits backwards into a stack buffer.
 * exact and boxText instead keep every nonzero decimal and never round.
 */
#include "moneytext/moneytext.h"

namespace kvt::moneytext {

namespace {

// The magnitude as unsigned, so that the most negative amount has one too.
std::uint64_t magnitudeOf(std::int64_t units)
{
    // Negating in unsigned arithmetic gives the most negative int64 its magnitude of 2^63 without
    // overflow.
    return units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
}

// Written digit by digit: a long statement formats two amounts on every line.
QString rounded(std::int64_t units, bool grouped)
{
    // Half a minor unit and more rounds away from zero.
    constexpr std::uint64_t unit = kMinorUnit;
    const std::uint64_t magnitude = magnitudeOf(units);
    // With a unit of 100, 12345 gives 123 because 2 x 45 < 100, while 12350 gives 124. A negative
    // amount rounds the same magnitude, so it too goes away from zero.
    const std::uint64_t minor = magnitude / unit + (2 * (magnitude % unit) >= unit ? 1 : 0);
    // Even a magnitude of 2^63 needs at most 17 digits plus a point, commas and a sign, which
    // leaves room to spare in 48 bytes.
    char buffer[48];
    char* at = buffer + sizeof buffer;
    const auto put = [&at](char c) { *--at = c; };
    std::uint64_t rest = minor;
    for (int i = 0; i < kMinorDecimals; ++i) {
        put(char('0' + rest % 10));
        rest /= 10;
    }
    if (kMinorDecimals > 0)
        put('.');
    int digits = 0;
    do {
        // Puts a comma before every third digit counted from the point, so 123456 becomes
        // "123,456".
        if (grouped && digits > 0 && digits % 3 == 0)
            put(',');
        put(char('0' + rest % 10));
        rest /= 10;
        ++digits;
    } while (rest > 0);
    // An amount that rounds to zero, such as -40 (-0.004), prints as "0.00" with no minus.
    if (units < 0 && minor > 0)
        put('-');
    return QString::fromLatin1(at, buffer + sizeof buffer - at);
}

} // namespace

QString shown(std::int64_t units)
{
    return rounded(units, true);
}

QString withSign(std::int64_t units, const QString& currencySign)
{
    QString text = shown(units);
    return text.startsWith(u'-') ? text.insert(1, currencySign) : currencySign + text;
}

QString plain(std::int64_t units)
{
    return rounded(units, false);
}

QString exact(std::int64_t units)
{
    const std::uint64_t magnitude = magnitudeOf(units);
    QString result = QString::number(magnitude / kScale);
    const std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        // The fraction is padded to four digits and then its trailing zeros are dropped: 5000
        // becomes "5", and 5 becomes "0005".
        QString decimals = QStringLiteral("%1").arg(fraction, kDecimals, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        result += u'.' + decimals;
    }
    return units < 0 ? u'-' + result : result;
}

QString boxText(std::int64_t units, const QLocale& locale)
{
    QString text = exact(units);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

} // namespace kvt::moneytext
