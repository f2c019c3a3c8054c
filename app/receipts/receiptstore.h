#pragma once

#include "data/currency.h"
#include "result/result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kvt::receipts {

struct ReceiptLine
{
    QString name;
    QString description;
    qint32 qty = 0; // negative on a credit note
    data::Currency price;

    // Nothing when it does not fit an amount.
    std::optional<data::Currency> amount() const;
};

// An invoice, or a credit note, as its receipt shows it.
struct Receipt
{
    QString invoice;
    // The invoice a credit note returns goods of; empty for a sale.
    QString originalInvoice = {};
    QDate dated = {};
    QString seller = {}; // the account that saved the first line; empty when not recorded
    QList<ReceiptLine> lines = {};

    bool isCreditNote() const { return !originalInvoice.isEmpty(); }
    // Nothing when it does not fit an amount.
    std::optional<data::Currency> total() const;
};

// The sale lines a receipt shows. Each call runs in a session scope of its own; a failure
// without a reason is the session's.
namespace receiptstore {

// The receipt of the invoice or credit note `invoice`: its lines in the order the invoice
// report prints them, and for a credit note the invoice it returns goods of. Nothing when the
// number has no sale lines.
Result<std::optional<Receipt>> readReceipt(const QString& invoice);

} // namespace receiptstore

} // namespace kvt::receipts
