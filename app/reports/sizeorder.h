#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::reports {

// The size sets the shop's clothes come in, each from its smallest size to its largest: letters
// (XS to XXL), EU sizes 34 to 48 in steps of 2, shoes 36 to 46, children's 2 to 14 years.
QList<QStringList> shopSizeSets();

// The sets as the size reports' files take them (the text "sizes.order"): one set a line, its
// sizes apart by spaces. A style's sizes follow the set holding most of them.
QString sizeOrderText(const QList<QStringList>& sets);

} // namespace kvt::reports
