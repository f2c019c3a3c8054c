#include "data/storedvalue.h"

namespace kvt::data {

QVariant storedValue(Currency amount)
{
    return QVariant::fromValue(qint64(amount.units()));
}

QVariant storedValue(const QDate& day)
{
    // A null QDate binds as a null of the date type on both engines.
    return day.isValid() ? QVariant(day) : QVariant(QMetaType::fromType<QDate>());
}

std::optional<Currency> currencyFromStored(const QVariant& value)
{
    // A fraction of a ten-thousandth (a real, or text such as "1.5") must not pass rounded.
    if (value.isNull() || value.typeId() == QMetaType::Double)
        return std::nullopt;
    bool ok = false;
    const qint64 units = value.toLongLong(&ok);
    return ok ? std::optional(Currency::fromUnits(units)) : std::nullopt;
}

QDate dateFromStored(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString(), Qt::ISODate);
}

} // namespace kvt::data
