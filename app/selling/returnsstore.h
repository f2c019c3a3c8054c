#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "result/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kvt::data {
class Connection;
}

namespace kvt::selling {

// How the money of a return goes back: in cash, or off what the customer owes.
enum class Refund { Cash, Credit };

// A cloth of a sold invoice, as a return sees it. A cloth sold on several lines of the invoice
// is one line here, at the lowest price it was sold for.
struct InvoiceLine
{
    QString serialno;
    QString name;
    qint32 sold = 0;
    qint32 returned = 0;
    data::Currency price;

    qint32 returnable() const { return sold - returned; }
};

// What an invoice number stands for when goods are brought back.
struct ReturnableInvoice
{
    enum class Kind { Sale, NoSuchInvoice, CreditNote };
    Kind kind = Kind::NoSuchInvoice;
    QString customerid;
    QList<InvoiceLine> lines;
};

// One line of a credit note as the keeper enters it.
struct ReturnLine
{
    // Empty for the first line of a credit note, which gets the next invoice number; later
    // lines go under the credit note the first one was given.
    QString creditnote;
    QString invoice;
    QString serialno;
    qint32 qty = 0;
    Refund refund = Refund::Cash;
    QString reason;
    QDate dated;
};

// The store of `returns` and of the credit notes' lines in `selling`. Each call runs in a
// session scope of its own; a failure without a reason is the session's.
namespace returnsstore {

Result<ReturnableInvoice> invoiceForReturn(const QString& invoice);

// Writes the credit note's sale line (the quantity negative, at the original price and cost,
// for the original customer), the return, the stock raised by the quantity and, for a credit
// refund, the customer's dues lowered by the amount, and the credit note's header (made by its
// first line, its totals negative), all or nothing. The quantity is checked against what is
// left to return under the same lock, so two tills cannot return the same unit. A return on a
// closed day is refused. The credit note's number, or the words that say why nothing was
// written. The till's account is kept as the one who took the return.
Result<QString> saveReturn(const data::Till& till,
                           const ReturnLine& line,
                           data::Connection* connection = nullptr);

} // namespace returnsstore

} // namespace kvt::selling
