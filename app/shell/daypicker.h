#pragma once

#include "data/clock.h"

#include <QString>

class QDateEdit;
class QWidget;

namespace kvt::shell {

// A day picker showing the clock's today in the desktop's order of day, month and year, with a calendar to
// pick from. It widens itself, when shown, to what the longest day of its format needs in its
// letters (a month's name can be wider than the width it was placed in).
QDateEdit* makeDayPicker(const QString& name, const data::Clock& clock, QWidget* parent = nullptr);

// The width `picker` needs to show each day of a year whole, in its format and letters.
int wholeDayWidth(const QDateEdit& picker);

} // namespace kvt::shell
