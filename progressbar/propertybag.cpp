/*
 * Keeps a control's saved properties as a map from name to value. A write equal to its default
 * drops the entry, and a read of a missing entry returns that default. Two helpers turn a saved
 * value into a 32-bit number or colour, and fall back when it cannot be read or does not fit.
 */
#include "progressbar/propertybag.h"

#include <limits>
#include <utility>

namespace KorvelXPProgresbar {

PropertyBag::PropertyBag(QVariantMap contents)
    : m_contents(std::move(contents))
{}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    return m_contents.value(name, defaultValue);
}

void PropertyBag::WriteProperty(const QString& name,
                                const QVariant& value,
                                const QVariant& defaultValue)
{
    // Because a default is never stored, a later ReadProperty with the same default still returns
    // the written value.
    if (value == defaultValue)
        m_contents.remove(name);
    else
        m_contents.insert(name, value);
}

qint32 int32Of(const QVariant& saved, qint32 fallback)
{
    bool ok = false;
    const qlonglong number = saved.toLongLong(&ok);
    // A saved 3000000000 is a valid number but exceeds qint32, so the fallback is returned.
    if (!ok || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return fallback;
    return qint32(number);
}

quint32 colourOf(const QVariant& saved, quint32 fallback)
{
    bool ok = false;
    const qlonglong number = saved.toLongLong(&ok);
    // The signed and unsigned ranges are both accepted. A saved -1 passes, and the cast below
    // turns it into 0xFFFFFFFF, the same 32 bits.
    if (!ok || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<quint32>::max())
        return fallback;
    return quint32(number);
}

} // namespace KorvelXPProgresbar
