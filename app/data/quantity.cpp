#include "data/quantity.h"

#include <QRegularExpression>

namespace kvt::data {

Parsed<qint32> parseQuantity(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!wholeNumber.match(text).hasMatch())
        return {std::nullopt, QStringLiteral("%1 is not a whole number.").arg(text)};

    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok)
        return {std::nullopt,
                QStringLiteral("The quantity %1 is too large. A quantity must lie between "
                               "-2147483648 and 2147483647.")
                    .arg(text)};
    return {value, {}};
}

} // namespace kvt::data
