#include "data/logging.h"

Q_LOGGING_CATEGORY(lcData, "kvt.data", QtWarningMsg)
