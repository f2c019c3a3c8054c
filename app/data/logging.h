#pragma once

#include <QLoggingCategory>

// The data layer's log: kvt.data (the session and its fatal reports; the shop's data source
// logs to kvt.odbc, data/createdsndriver.h). QT_LOGGING_RULES turns it on; no password or
// row's contents is ever logged.
Q_DECLARE_LOGGING_CATEGORY(lcData)

// Who changed what at which till, for the changes whose tables keep no actor: kvt.writes, on
// by default. Names and numbers only, never a password.
Q_DECLARE_LOGGING_CATEGORY(lcWrites)
