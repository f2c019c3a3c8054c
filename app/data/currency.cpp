/*
 * Does Currency's checked arithmetic and text reading. Sums, differences and products use the
 * compiler's overflow built-ins and give nothing rather than a wrapped value. applyRate and
 * rounded widen to 128 bits and share inMinorUnits for their one rounding division. parse reads
 * the text one character at a time into a negative count of ten-thousandths, then rounds whatever
 * lies past the fourth decimal.
 */
#include "data/currency.h"

#include <limits>

namespace kvt::data {

namespace {

QString tooLarge(const QString& text)
{
    return QStringLiteral("The amount %1 is too large. An amount may not exceed "
                          "922337203685477.5807.")
        .arg(text);
}

QString notAnAmount(const QString& text)
{
    return QStringLiteral("%1 is not an amount of money.").arg(text);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Holds any product of two amounts or counts; GCC's and Clang's own type.
__extension__ typedef __int128 Wide;

// value / divisor (divisor > 0) in whole minor units, rounded as told, back in ten-thousandths;
// nothing when that does not fit.
std::optional<Currency> inMinorUnits(Wide value, Wide divisor, Rounding rounding)
{
    // Division truncates toward zero, so the remainder decides the rounding. With value 10 and
    // divisor 4 the quotient is 2 and twice the remainder equals the divisor, so HalfUp gives 3
    // and HalfEven keeps the even 2. With value -10, HalfUp gives -3 and HalfEven gives -2.
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor; // the sign of value, or zero
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    bool away = false;
    switch (rounding) {
    case Rounding::HalfUp:
        away = twice >= divisor;
        break;
    case Rounding::HalfEven:
        away = twice > divisor || (twice == divisor && quotient % 2 != 0);
        break;
    case Rounding::TowardZero:
        break;
    }
    if (away)
        quotient += value < 0 ? -1 : 1;
    // The quotient counts minor units; multiplying by kMinorUnit turns it back into
    // ten-thousandths, and a result outside 64 bits is nothing.
    const Wide units = quotient * moneytext::kMinorUnit;
    if (units < std::numeric_limits<std::int64_t>::min()
        || units > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return Currency::fromUnits(std::int64_t(units));
}

} // namespace

std::optional<Currency> Currency::fromWhole(std::int64_t whole)
{
    std::int64_t units = 0;
    if (__builtin_mul_overflow(whole, kScale, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::plus(Currency other) const
{
    std::int64_t units = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::minus(Currency other) const
{
    std::int64_t units = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::negated() const
{
    // Zero minus the amount, so the most negative amount, which has no positive counterpart, gives
    // nothing.
    return Currency().minus(*this);
}

std::optional<Currency> Currency::times(std::int64_t count) const
{
    std::int64_t units = 0;
    if (__builtin_mul_overflow(m_units, count, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::applyRate(std::int64_t numerator,
                                            std::int64_t denominator,
                                            Rounding rounding) const
{
    if (denominator <= 0)
        return std::nullopt;
    // 128 bits hold any product of two 64-bit numbers, so the fraction is applied exactly and
    // only the one division rounds.
    return inMinorUnits(Wide(m_units) * numerator,
                        Wide(denominator) * moneytext::kMinorUnit,
                        rounding);
}

std::optional<Currency> Currency::rounded(Rounding rounding) const
{
    return inMinorUnits(m_units, moneytext::kMinorUnit, rounding);
}

Result<Currency> Currency::parse(const QString& text, const QLocale& locale)
{
    const QString body = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    // Either the locale's sign or a plain ASCII sign is taken, at most once and only before the
    // first digit.
    if (at < body.size() && (body.at(at) == locale.negativeSign() || body.at(at) == u'-')) {
        negative = true;
        ++at;
    } else if (at < body.size() && (body.at(at) == locale.positiveSign() || body.at(at) == u'+')) {
        ++at;
    }

    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    // Magnitude in ten-thousandths, built digit by digit so nothing ever wraps; accumulated
    // negatively because the negative range is one larger.
    std::int64_t units = 0;
    int wholeDigits = 0;
    int decimals = 0;
    bool inFraction = false;
    bool overflow = false;
    int roundingDigit = -1;
    bool stickyBeyond = false;

    const auto pushDigit = [&](int digit) {
        if (overflow)
            return;
        if (__builtin_mul_overflow(units, 10, &units)
            || __builtin_sub_overflow(units, std::int64_t(digit), &units))
            overflow = true;
    };

    for (; at < body.size(); ++at) {
        const QChar c = body.at(at);
        if (isDigit(c)) {
            const int digit = c.digitValue();
            if (!inFraction) {
                ++wholeDigits;
                pushDigit(digit);
            } else if (decimals < 4) {
                ++decimals;
                pushDigit(digit);
            } else if (roundingDigit < 0) {
                roundingDigit = digit;
            } else if (digit != 0) {
                stickyBeyond = true;
            }
        } else if (!inFraction && !group.isEmpty() && body.mid(at, group.size()) == group
                   && wholeDigits > 0) {
            // A group separator is skipped only before the decimal point and after at least one
            // whole digit, so "1,234.5" reads while ",5" and "1.2,3" fail. The loop's own
            // increment steps past the separator's last character.
            at += group.size() - 1;
        } else if (!inFraction && body.mid(at, point.size()) == point) {
            inFraction = true;
            at += point.size() - 1;
        } else {
            return Failure{notAnAmount(text)};
        }
    }
    // Empty text, a lone sign or a lone decimal point has no digit and is not an amount.
    if (wholeDigits == 0 && decimals == 0)
        return Failure{notAnAmount(text)};

    // Missing decimals are filled with zeros, so "2.5" becomes 25000 ten-thousandths, the same as
    // "2.5000".
    for (; decimals < 4; ++decimals)
        pushDigit(0);

    // Round half to even on the fifth decimal and beyond.
    if (roundingDigit > 5 || (roundingDigit == 5 && (stickyBeyond || (units % 2) != 0))) {
        // The fifth decimal rounds, and any later non-zero digit breaks a tie. "1.23455" holds
        // -12345, which is odd, so it becomes -12346, that is 1.2346; "1.23445" stays 1.2344.
        // Subtracting grows the magnitude because the count is negative.
        if (__builtin_sub_overflow(units, std::int64_t(1), &units))
            overflow = true;
    }
    if (!negative) {
        // The most negative count has no positive counterpart, so only a negative amount may reach
        // it.
        if (units == std::numeric_limits<std::int64_t>::min())
            overflow = true;
        else
            units = -units;
    }
    if (overflow)
        return Failure{tooLarge(text)};
    return Currency(units);
}

} // namespace kvt::data
