#pragma once

#include <QLocale>
#include <QString>

namespace kvt::environment {

// How days are written on screens and in printed reports: the desktop locale's short order of
// day, month and year, always with a four-digit year, so "04/03/2026" means the same day
// wherever the keeper reads or types it.
QString dayFormat(const QLocale& locale = QLocale::system());

} // namespace kvt::environment
