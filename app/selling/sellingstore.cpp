/*
 * Writes and reads the selling side of the database: sale lines, invoice headers, invoice number
 * rows and other income. saveLine and addIncome each take a session scope on the given connection
 * or the program's own, lock the tables they touch in a transaction, refuse a closed day, then
 * write and commit; each failure returns before the commit, so the caller gets the words and no
 * number. currentInvoice only asks for the next number, so saveLine checks it again under the
 * locks and may move a first line to a later one. invoiceTotals reads a header's sums in its own
 * scope without a transaction.
 */
#include "selling/sellingstore.h"

#include "selling/closedday.h"
#include "selling/invoiceheader.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"

namespace kvt::selling::sellingstore {

using data::SessionScope;
using data::Transaction;

Result<QString> currentInvoice()
{
    // Nothing is locked here: the number can be used by another till before the first line is
    // saved, which saveLine catches.
    return data::NextIdentifier(data::IdentifierKind::InvoiceNumber);
}

Result<QString> saveLine(const data::Till& till,
                         const SaleLine& line,
                         bool firstOfInvoice,
                         data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // Under the locks no other till can take the number between the check and the writes,
    // nor close the day.
    Transaction transaction(scope,
                            {QStringLiteral("dayclose"),
                             QStringLiteral("invoicenumber"),
                             QStringLiteral("invoice"),
                             QStringLiteral("selling")});
    // A lock that could not be taken was already reported by the session, so the failure carries
    // no words of its own.
    if (!transaction.isActive())
        return Failure::told();
    // Checked only once the dayclose lock is held; the refusal's words become the result.
    if (const Done open = refuseClosedDay(scope, line.dated); !open)
        return open.failure();

    QString invoice = line.invoice;
    // Later lines skip the check and go under the number they are given, so every line of one
    // invoice stays under the number its first line got. Example: the screen showed "00057" and
    // another till already saved "00057", so highest is "00057" >= "00057" and the line goes under
    // the number after it; had highest been "00056", "00057" is kept.
    if (firstOfInvoice) {
        // Numbers are zero-padded to one width, so the greatest text is the greatest number.
        if (!scope.run(QStringLiteral("select max(faktur) as highest from invoicenumber")))
            return Failure::told();
        const QVariant highest = scope.rows().field(QStringLiteral("highest"));
        // A null highest means the table has no rows yet (max over no rows), so the shown number
        // is kept.
        if (!highest.isNull() && highest.toString() >= line.invoice) {
            const Result<QString> next = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber,
                                                               highest.toString());
            if (!next)
                return next;
            invoice = *next;
        }
    }

    // One stored day is used for both the selling row and the invoicenumber row, so the two always
    // agree.
    const QVariant day = data::storedValue(line.dated);
    // The line is written under `invoice`, which may differ from `line.invoice`; a till without an
    // account stores NULL as the seller, not an empty text.
    if (!scope.run(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                  "Dated, costprice, loginid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {invoice,
                    line.serialno,
                    line.customerid,
                    line.qty,
                    data::storedValue(line.price),
                    day,
                    data::storedValue(line.costprice),
                    till.user.isEmpty() ? QVariant() : QVariant(till.user)}))
        return Failure::told();
    if (!addToHeader(scope,
                     {invoice,
                      HeaderLine::Kind::Sale,
                      {},
                      line.dated,
                      line.customerid,
                      till.user,
                      line.serialno,
                      line.qty,
                      line.price,
                      data::storedValue(line.costprice)}))
        return Failure::told();
    // Lowered from what is stored, not set from what was shown: another till's sale of the
    // same cloth since then is not lost.
    if (!scope.run(QStringLiteral("update clothes set qty = qty - ? where serialno = ?"),
                   {line.qty, line.serialno}))
        return Failure::told();
    // A row is added for every line, not only the first, so one invoice number can have several
    // rows; max() still finds the greatest.
    if (!scope.run(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                   {invoice, day}))
        return Failure::told();
    if (!transaction.commit())
        return Failure::told();
    // The caller must keep this number for the invoice's later lines, as it may not be the one it
    // sent.
    return invoice;
}

// Only the first row is read; no row yields an empty optional, not a failure.
Result<std::optional<InvoiceTotals>> invoiceTotals(const QString& invoice)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select qty, amount, cost from invoice where invoice = ?"),
                   {invoice}))
        return Failure::told();
    data::Recordset& rows = scope.rows();
    if (rows.eof())
        return std::optional<InvoiceTotals>();
    // A stored amount that cannot be read as money becomes a default-constructed Currency instead
    // of failing the call.
    const auto money = [&rows](const char* field) {
        return data::currencyFromStored(rows.field(QLatin1StringView(field)))
            .value_or(data::Currency());
    };
    return std::optional(
        InvoiceTotals{rows.field(QStringLiteral("qty")).toInt(), money("amount"), money("cost")});
}

Done addIncome(const data::Till& till,
               const QString& customerid,
               data::Currency amount,
               const QDate& dated,
               data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // Only dayclose and income are locked: income rows touch no stock or invoice number.
    Transaction transaction(scope, {QStringLiteral("dayclose"), QStringLiteral("income")});
    if (!transaction.isActive())
        return Failure::told();
    if (const Done open = refuseClosedDay(scope, dated); !open)
        return open;
    if (!scope.run(QStringLiteral(
                       "insert into income (customerid, amount, Dated) values (?, ?, ?)"),
                   {customerid, data::storedValue(amount), data::storedValue(dated)}))
        return Failure::told();
    // The till's record is written only after the commit succeeds, so a refused or failed income
    // leaves no entry.
    if (!transaction.commit())
        return Failure::told();
    // The income table keeps no account.
    till.record(QStringLiteral("other income of %1 from customer %2 on %3")
                    .arg(amount.toString(), customerid, dated.toString(Qt::ISODate)));
    return {};
}

} // namespace kvt::selling::sellingstore
