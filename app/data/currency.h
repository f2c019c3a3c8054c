#pragma once

#include "moneytext/moneytext.h"
#include "result/result.h"

#include <QLocale>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace kvt::data {

// How a computed amount that falls between two minor units is rounded.
enum class Rounding {
    HalfUp,     // half a unit and more away from zero: 1.005 is 1.01, -1.005 is -1.01
    HalfEven,   // half a unit to the even neighbour: 1.005 is 1.00, 1.015 is 1.02
    TowardZero, // the part below a unit dropped: 1.009 is 1.00, -1.009 is -1.00
};

// A money amount: a 64-bit count of ten-thousandths, as prices, amounts and dues are kept.
// Sums and products are exact and checked: an amount that does not fit is no amount
// (nullopt), never a wrapped one. Only rounded() and a rate round, to the shop's minor unit,
// in the rounding they are told.
class Currency final
{
public:
    static constexpr std::int64_t kScale = moneytext::kScale;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    // A whole amount, or nothing when it lies outside the range of the type.
    static std::optional<Currency> fromWhole(std::int64_t whole);

    constexpr std::int64_t units() const { return m_units; }

    std::optional<Currency> plus(Currency other) const;
    std::optional<Currency> minus(Currency other) const;
    std::optional<Currency> negated() const;
    // A line's amount: this price for `count` pieces (negative on a return).
    std::optional<Currency> times(std::int64_t count) const;
    // This amount times numerator/denominator, rounded to the minor unit: 95/100 is the
    // amount less 5 %, 725/10000 is 7.25 % of it. The fraction is exact, so a rate written
    // in decimals is applied without error. Nothing when the denominator is not positive.
    std::optional<Currency> applyRate(std::int64_t numerator,
                                      std::int64_t denominator,
                                      Rounding rounding) const;
    // This amount to the shop's minor unit.
    std::optional<Currency> rounded(Rounding rounding) const;

    // Reads text "as a currency value": an optional sign, digits with the locale's group
    // separators, and the locale's decimal point; more than four decimals round to even.
    static Result<Currency> parse(const QString& text, const QLocale& locale = QLocale::system());

    // Plain form for the database and exported files: "." as the decimal point, no group
    // separators, no more decimals than needed.
    QString toString() const { return moneytext::exact(m_units); }
    // The form a box shows for the keeper to read or type over: the locale's decimal point and
    // no group separator, so that parse() in the same locale reads back the same amount.
    QString toBoxText(const QLocale& locale = QLocale::system()) const
    {
        return moneytext::boxText(m_units, locale);
    }
    // As printed on reports, labels, receipts and slips: to the minor unit, grouped
    // ("1,234.50"); with a currency sign after any minus ("-$1,234.50").
    QString toShownText() const { return moneytext::shown(m_units); }
    QString toShownText(const QString& currencySign) const
    {
        return moneytext::withSign(m_units, currencySign);
    }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(std::int64_t units)
        : m_units(units)
    {}

    std::int64_t m_units = 0;
};

} // namespace kvt::data
