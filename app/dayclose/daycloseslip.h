#pragma once

#include "receipts/receipt.h"
#include "receipts/receiptprint.h"
#include "reportengine/reportdocument.h"
#include "result/result.h"

#include <QByteArray>
#include <QDate>

namespace kvt::dayclose {

// A day's figures as the till's receipt printer prints them, `dots` across: a closed day's Z
// from its saved close (number, figures, cash counted and the difference, who closed it and
// when), an open day's X from the figures as they stand. Read from the session's shop.
Result<reportengine::ReportDocument> layOutCloseSlip(const QDate& day,
                                                     const receipts::ReceiptHead& head,
                                                     int dots);

// What the till's receipt printer is sent for the day: its slip at the printer's width, with the
// drawer pulse where the settings open the drawer and only for a closed day's Z. An X is a
// reading in the middle of the day and leaves the drawer shut.
Result<QByteArray> closeSlipJob(const QDate& day,
                                const receipts::ReceiptHead& head,
                                const receipts::ReceiptPrinter& printer);

} // namespace kvt::dayclose
