#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace KorvelXPProgresbar {

// The saved properties of a control: names with values, each read and written together with
// its default. An entry equal to its default is not kept, so a saved form holds only what
// its designer changed.
class PropertyBag final
{
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap contents);

    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);

    const QVariantMap& contents() const { return m_contents; }

private:
    QVariantMap m_contents;
};

// A saved value as a 32-bit number; the fallback when it is none or does not fit.
qint32 int32Of(const QVariant& saved, qint32 fallback);
// A saved colour: its 32 bits, whether saved signed or unsigned; else the fallback.
quint32 colourOf(const QVariant& saved, quint32 fallback);

} // namespace KorvelXPProgresbar
