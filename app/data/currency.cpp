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

} // namespace

std::optional<Currency> Currency::fromWhole(std::int64_t whole)
{
    std::int64_t units = 0;
    if (__builtin_mul_overflow(whole, kScale, &units))
        return std::nullopt;
    return Currency(units);
}

Result<Currency> Currency::parse(const QString& text, const QLocale& locale)
{
    const QString body = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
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
            at += group.size() - 1;
        } else if (!inFraction && body.mid(at, point.size()) == point) {
            inFraction = true;
            at += point.size() - 1;
        } else {
            return Failure{notAnAmount(text)};
        }
    }
    if (wholeDigits == 0 && decimals == 0)
        return Failure{notAnAmount(text)};

    for (; decimals < 4; ++decimals)
        pushDigit(0);

    // Round half to even on the fifth decimal and beyond.
    if (roundingDigit > 5 || (roundingDigit == 5 && (stickyBeyond || (units % 2) != 0))) {
        if (__builtin_sub_overflow(units, std::int64_t(1), &units))
            overflow = true;
    }
    if (!negative) {
        if (units == std::numeric_limits<std::int64_t>::min())
            overflow = true;
        else
            units = -units;
    }
    if (overflow)
        return Failure{tooLarge(text)};
    return Currency(units);
}

QString Currency::toString() const
{
    const bool negative = m_units < 0;
    // Work on the unsigned magnitude so the most negative value prints too.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_units)
                                             : std::uint64_t(m_units);
    QString result = QString::number(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        result += u'.' + decimals;
    }
    return negative ? u'-' + result : result;
}

QString Currency::toBoxText(const QLocale& locale) const
{
    QString text = toString();
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

} // namespace kvt::data
