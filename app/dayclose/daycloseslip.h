#pragma once

#include "receipts/receipt.h"
#include "reportengine/reportdocument.h"
#include "result/result.h"

#include <QDate>

namespace kvt::dayclose {

// A day's figures as the till's receipt printer prints them, `dots` across: a closed day's Z
// from its saved close (number, figures, cash counted and the difference, who closed it and
// when), an open day's X from the figures as they stand. Read from the session's shop.
Result<reportengine::ReportDocument> layOutCloseSlip(const QDate& day,
                                                     const receipts::ReceiptHead& head,
                                                     int dots);

} // namespace kvt::dayclose
