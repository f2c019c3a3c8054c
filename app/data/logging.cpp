/*
 * Defines the data layer's two log categories and the lowest level each shows by default.
 */
#include "data/logging.h"

Q_LOGGING_CATEGORY(lcData, "kvt.data", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWrites, "kvt.writes", QtInfoMsg)
