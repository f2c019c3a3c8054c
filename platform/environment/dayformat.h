#pragma once

#include <QLocale>
#include <QString>

namespace kvt::environment {

// How days are written on screens and in printed reports: the desktop locale's short order of
// day, month and year, always with a four-digit year, so "04/03/2026" means the same day
// wherever the keeper reads or types it.
QString dayFormat(const QLocale& locale = QLocale::system());

// A moment of a day as slips, receipts and reports print it: the day as dayFormat writes it,
// then the hours and minutes ("04/03/2026 18:05").
QString dayTimeFormat(const QLocale& locale = QLocale::system());

// The hours and minutes of dayTimeFormat, for a time printed beside a day written apart.
QString timeFormat();

} // namespace kvt::environment
