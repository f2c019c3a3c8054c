#pragma once

#include "result/result.h"

#include <QLocale>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace kvt::data {

// A money amount: a 64-bit count of ten-thousandths, as prices, amounts and dues are kept.
class Currency final
{
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    // A whole amount, or nothing when it lies outside the range of the type.
    static std::optional<Currency> fromWhole(std::int64_t whole);

    constexpr std::int64_t units() const { return m_units; }

    // Reads text "as a currency value": an optional sign, digits with the locale's group
    // separators, and the locale's decimal point; more than four decimals round to even.
    static Result<Currency> parse(const QString& text, const QLocale& locale = QLocale::system());

    // Plain form for the database and exported files: "." as the decimal point, no group
    // separators, no more decimals than needed.
    QString toString() const;
    // The form a box shows for the keeper to read or type over: the locale's decimal point and
    // no group separator, so that parse() in the same locale reads back the same amount.
    QString toBoxText(const QLocale& locale = QLocale::system()) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(std::int64_t units)
        : m_units(units)
    {}

    std::int64_t m_units = 0;
};

} // namespace kvt::data
