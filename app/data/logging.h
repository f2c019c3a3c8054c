#pragma once

#include <QLoggingCategory>

// The data layer's log: kvt.data (the session and its fatal reports) and kvt.odbc (the shop's
// data source). QT_LOGGING_RULES turns them on; no password or row's contents is ever logged.
Q_DECLARE_LOGGING_CATEGORY(lcData)
Q_DECLARE_LOGGING_CATEGORY(lcOdbc)
