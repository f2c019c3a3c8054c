#include "reports/sizeorder.h"

namespace kvt::reports {

namespace {

QStringList numbers(int from, int to, int step)
{
    QStringList sizes;
    for (int size = from; size <= to; size += step)
        sizes.append(QString::number(size));
    return sizes;
}

} // namespace

QList<QStringList> shopSizeSets()
{
    return {
        {QStringLiteral("XS"),
         QStringLiteral("S"),
         QStringLiteral("M"),
         QStringLiteral("L"),
         QStringLiteral("XL"),
         QStringLiteral("XXL")},
        numbers(34, 48, 2),
        numbers(36, 46, 1),
        numbers(2, 14, 1),
    };
}

QString sizeOrderText(const QList<QStringList>& sets)
{
    QStringList lines;
    for (const QStringList& set : sets)
        lines.append(set.join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kvt::reports
