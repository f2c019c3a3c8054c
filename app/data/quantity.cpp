#include "data/quantity.h"

#include <QRegularExpression>

namespace kvt::data {

Result<qint32> parseQuantity(const QString& text)
{
    // Blanks around the number are whatever trimming takes, as for an amount; inside it, and
    // for its digits, only ASCII counts.
    static const QRegularExpression wholeNumber(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString number = text.trimmed();
    if (!wholeNumber.match(number).hasMatch())
        return Failure{QStringLiteral("%1 is not a whole number.").arg(text)};

    bool ok = false;
    const qint32 value = number.toInt(&ok);
    if (!ok)
        return Failure{QStringLiteral("The quantity %1 is too large. A quantity must lie between "
                                      "-2147483648 and 2147483647.")
                           .arg(text)};
    return value;
}

} // namespace kvt::data
