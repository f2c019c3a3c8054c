#pragma once

#include "receipts/receipt.h"
#include "result/result.h"

#include <QString>

#include <optional>

// The sale lines a receipt shows. Each call runs in a session scope of its own; a failure
// without a reason is the session's.
namespace kvt::receipts::receiptstore {

// The receipt of the invoice or credit note `invoice`: its lines in the order the invoice
// report prints them, and for a credit note the invoice it returns goods of. Nothing when the
// number has no sale lines.
Result<std::optional<Receipt>> readReceipt(const QString& invoice);

} // namespace kvt::receipts::receiptstore
