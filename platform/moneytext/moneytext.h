#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace kvt::moneytext {

// Amounts are counted in ten-thousandths of the currency.
inline constexpr int kDecimals = 4;
inline constexpr std::int64_t kScale = 10000;

// The shop's minor unit: the decimals an amount is rounded to when it is computed from a rate
// and when it is shown. The one place that says two.
inline constexpr int kMinorDecimals = 2;
// Ten-thousandths in one minor unit (100 for cents).
inline constexpr std::int64_t kMinorUnit = [] {
    std::int64_t unit = 1;
    for (int i = kMinorDecimals; i < kDecimals; ++i)
        unit *= 10;
    return unit;
}();

// The amount as it is printed and shown for reading: rounded half away from zero to the minor
// unit, groups of three apart by commas, "-" before it when it is below zero once rounded
// ("1,234.50", "-0.10", "0.00").
QString shown(std::int64_t units);

// The shown amount with the shop's currency sign between the minus and the digits
// ("-$1,234.50"), as receipts and slips print it.
QString withSign(std::int64_t units, const QString& currencySign);

// For a spreadsheet: as shown, without group separators ("1234.50").
QString plain(std::int64_t units);

// Exact, for the database and files: "." as the decimal point, no group separators, no more
// decimals than needed ("12.5", "-0.0005").
QString exact(std::int64_t units);

// Exact, with the locale's decimal point and no group separator, as a box shows an amount for
// the keeper to read or type over.
QString boxText(std::int64_t units, const QLocale& locale);

} // namespace kvt::moneytext
