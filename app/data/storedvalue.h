#pragma once

#include "data/currency.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace kvt::data {

// The one place money and days cross into and out of the database, for both engines. An
// amount is stored as its count of ten-thousandths (bigint); a day is bound as a date, which
// SQLite keeps as yyyy-mm-dd text (so days sort as they follow) and PostgreSQL as a date.
QVariant storedValue(Currency amount);
QVariant storedValue(const QDate& day);

// Nothing for a null or for a value that is not a whole count of ten-thousandths.
std::optional<Currency> currencyFromStored(const QVariant& value);
// An invalid date for a null or for a value that is not a day.
QDate dateFromStored(const QVariant& value);

} // namespace kvt::data
