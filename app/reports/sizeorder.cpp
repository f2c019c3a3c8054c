/*
 * Joins each size set's sizes with spaces, and the sets with line breaks, in the order given.
 */
#include "reports/sizeorder.h"

#include <QStringList>

namespace kvt::reports {

QString sizeOrderText(const QList<environment::SizeSet>& sets)
{
    QStringList lines;
    for (const environment::SizeSet& set : sets)
        lines.append(set.sizes.join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kvt::reports
