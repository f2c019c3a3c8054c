#pragma once

#include "environment/sizesets.h"

#include <QList>
#include <QString>

namespace kvt::reports {

// The shop's size sets as the size reports' files take them (the text "sizes.order"): one set
// a line, its sizes apart by spaces. A style's sizes follow the set holding most of them.
QString sizeOrderText(const QList<environment::SizeSet>& sets);

} // namespace kvt::reports
