#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "result/result.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kvt::data {
class Connection;
}

namespace kvt::selling {

// One sale line as the selling screen saves it.
struct SaleLine
{
    QString invoice;
    QString serialno;
    QString customerid;
    qint32 qty = 0;
    data::Currency price;
    QDate dated;
    // The cloth's cost as it was read for the sale, kept with the line for the profit figures.
    data::Currency costprice;
};

// An invoice's totals as its header keeps them: the sum of its lines.
struct InvoiceTotals
{
    qint32 qty = 0;
    data::Currency amount;
    data::Currency cost;

    bool operator==(const InvoiceTotals&) const = default;
};

// The store of `selling`, `invoicenumber`, the invoices' headers (`invoice`) and `income`. Each call runs in a session scope of
// its own. A failure without a reason is the session's: the fatal report was shown and the
// program is ending.
namespace sellingstore {

// The number the next invoice gets, or the words that say why there is none.
Result<QString> currentInvoice();

// Writes the line, adds it to the invoice's header (the first line makes it), lowers the
// cloth's stock by the quantity sold and registers the invoice number, all or nothing. For the
// first line of an invoice the number is checked to be free (another till may have used it
// since it was shown); if it is not, the line goes under the next free number. Later lines keep the number they are given. The invoice number the line
// was saved under or, with nothing written, the words that say why no number could be given
// or why the line's day takes no more lines (it is closed).
// The till's account is kept as the line's seller (none when the till has none).
// `connection`: another till's own, instead of the program's session.
Result<QString> saveLine(const data::Till& till,
                         const SaleLine& line,
                         bool firstOfInvoice,
                         data::Connection* connection = nullptr);

// The totals of an invoice or a credit note as its header keeps them; none while it has no
// line.
Result<std::optional<InvoiceTotals>> invoiceTotals(const QString& invoice);

// Records an amount a customer handed over outside a sale; refused on a closed day.
// `connection`: another till's own, instead of the program's session.
Done addIncome(const data::Till& till,
               const QString& customerid,
               data::Currency amount,
               const QDate& dated,
               data::Connection* connection = nullptr);

} // namespace sellingstore

} // namespace kvt::selling
