/*
 * Reads an invoice for a return and saves one returned cloth as a line of a credit note. Both
 * paths use readInvoice. The screen's list calls it without a transaction, and saveReturn calls it
 * inside its locked transaction, so the returnable count it reads holds until the writes.
 * saveReturn first checks its input, takes the locks and refuses a closed day. Then it reads the
 * invoice for the one cloth and picks or makes the credit note number. It writes the selling line,
 * the return, the stock, the dues for a credit refund, the header and, for a first line, the
 * number, and then commits. Any failed step returns before the commit.
 */
#include "selling/returnsstore.h"

#include "selling/closedday.h"
#include "selling/invoiceheader.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"

#include <optional>

namespace kvt::selling::returnsstore {

using data::SessionScope;
using data::Transaction;

namespace {

// Any refund other than Credit is written as Cash.
QString refundText(Refund refund)
{
    return refund == Refund::Credit ? QStringLiteral("Credit") : QStringLiteral("Cash");
}

// An invoice as a return reads it, with what the return writes besides.
struct ReadInvoice
{
    ReturnableInvoice invoice;
    // Of invoice.lines, in their order: the cost of the line sold at the lowest price, which
    // the credit note's line carries.
    QList<QVariant> costs;
    // The last line number under the credit note asked about; 0 when it has none yet.
    int lastLine = 0;
};

// A cloth as the list shows it: the pieces of a style share its name, so a cloth of a style
// is named with its colour and size too.
const QString kListedName = QStringLiteral(
    "case when coalesce(c.style, '') = '' then c.name "
    "else c.name || ' ' || coalesce(c.colour, '') || ' ' || coalesce(c.size, '') end");

// The invoice as it stands on this scope; under a transaction's locks, as it stays. One read,
// which a till's return waits for on a server: the invoice's lines with what was returned of
// each cloth, and the last line under `creditnote`. With `serialno`, only that cloth's lines,
// without their names (what a return writes). Only a credit note has lines of a negative
// quantity.
Result<ReadInvoice> readInvoice(SessionScope& scope,
                                const QString& invoice,
                                const QString& creditnote = {},
                                const QString& serialno = {})
{
    // Starts as NoSuchInvoice, the struct's default, and stays so unless some row has a positive
    // quantity.
    ReadInvoice found;
    // Both subqueries run per row. returned sums every return of this cloth on this invoice.
    // lastline is the highest line under the credit note asked about; it is null, read as 0, when
    // there is none.
    const QString returned = QStringLiteral(
        "(select sum(r.qty) from returns r where r.invoice = s.invoice "
        "and r.serialno = s.serialno) as returned, "
        "(select max(r.lineno) from returns r where r.creditnote = ?) as lastline ");
    const bool oneCloth = !serialno.isEmpty();
    // The credit note is bound first because the lastline subquery comes before the where clause.
    // With one cloth, negative rows are kept too, so a credit note is still recognised when the
    // cloth is not on it. Without one, sorting by serial puts a cloth's lines next to each other
    // for the merge below.
    const bool read
        = oneCloth
              ? scope.run(QStringLiteral("select s.serialno, '' as name, s.customerid, s.qty, "
                                         "s.price, s.costprice, ")
                              + returned
                              + QStringLiteral("from selling s where s.invoice = ? "
                                               "and (s.serialno = ? or s.qty < 0)"),
                          {creditnote, invoice, serialno})
              : scope.run(QStringLiteral("select s.serialno, ") + kListedName
                              + QStringLiteral(" as name, s.customerid, s.qty, "
                                               "s.price, s.costprice, ")
                              + returned
                              + QStringLiteral(
                                  "from selling s left join clothes c on c.serialno = s.serialno "
                                  "where s.invoice = ? order by s.serialno"),
                          {creditnote, invoice});
    if (!read)
        return Failure::told();
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        const qint32 qty = rows.field(QStringLiteral("qty")).toInt();
        // The first negative line ends the read: the number is a credit note's, and the lines
        // gathered so far are dropped.
        if (qty < 0) {
            found.invoice.kind = ReturnableInvoice::Kind::CreditNote;
            found.invoice.lines.clear();
            return found;
        }
        // lastline is the same on every row, so keeping the last one read is enough.
        found.lastLine = rows.field(QStringLiteral("lastline")).toInt();
        // A zero line is skipped before it can start a list line or change the price.
        if (qty == 0)
            continue;
        const QString serial = rows.field(QStringLiteral("serialno")).toString();
        // A stored price that cannot be read counts as a default Currency.
        const data::Currency price = data::currencyFromStored(rows.field(QStringLiteral("price")))
                                         .value_or(data::Currency());
        const QVariant cost = rows.field(QStringLiteral("costprice"));
        // Taken from every row read, so the last positive row's customer is the one kept.
        found.invoice.customerid = rows.field(QStringLiteral("customerid")).toString();
        // A new list line starts when the serial changes, with sold at 0 and this row's price and
        // cost. The additions below then count this row too.
        if (found.invoice.lines.isEmpty() || found.invoice.lines.last().serialno != serial) {
            found.invoice.lines.append({serial,
                                        rows.field(QStringLiteral("name")).toString(),
                                        0,
                                        rows.field(QStringLiteral("returned")).toInt(),
                                        price});
            found.costs.append(cost);
        }
        InvoiceLine& line = found.invoice.lines.last();
        line.sold += qty;
        QVariant& lineCost = found.costs.last();
        // For example, lines at 10.00 with cost 6 and at 8.00 with cost 7 end as price 8.00 with
        // cost 7. At equal prices the lower known cost wins, and a known cost beats a null.
        const bool cheaperCost = !cost.isNull()
                                 && (lineCost.isNull() || cost.toLongLong() < lineCost.toLongLong());
        if (price < line.price || (price == line.price && cheaperCost)) {
            line.price = price;
            lineCost = cost;
        }
    }
    // Only positive lines make a sale, so an invoice of zero lines alone stays NoSuchInvoice.
    if (!found.invoice.lines.isEmpty())
        found.invoice.kind = ReturnableInvoice::Kind::Sale;
    return found;
}

} // namespace

Result<ReturnableInvoice> invoiceForReturn(const QString& invoice)
{
    // No transaction here: the list is as it stood at the read. saveReturn reads it again under
    // its locks.
    SessionScope scope;
    const Result<ReadInvoice> found = readInvoice(scope, invoice);
    if (!found)
        return found.failure();
    return found->invoice;
}

Result<QString> saveReturn(const data::Till& till,
                           const ReturnLine& line,
                           data::Connection* connection)
{
    // Both input checks come before any session or lock is taken.
    if (line.qty <= 0)
        return Failure{QStringLiteral("The quantity returned must be more than 0.")};
    // The same 40 characters the returns tab allows in its reason box.
    if (line.reason.size() > 40)
        return Failure{QStringLiteral("The reason can be 40 characters at most.")};

    // Runs on the caller's connection when one is given, otherwise on a default scope.
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // The same locks as a sale line's, and the returns: no other till takes the number or
    // returns the same units between the check and the writes.
    Transaction transaction(scope,
                            {QStringLiteral("dayclose"),
                             QStringLiteral("invoicenumber"),
                             QStringLiteral("invoice"),
                             QStringLiteral("selling"),
                             QStringLiteral("returns")});
    // Nothing is written when the transaction is not active; the session has told the reason.
    if (!transaction.isActive())
        return Failure::told();
    // Checked after the locks, dayclose being the first of them, as refuseClosedDay requires.
    if (const Done open = refuseClosedDay(scope, line.dated); !open)
        return open.failure();

    // Read again under the locks for the one cloth, so the count checked below cannot change
    // before the commit.
    const Result<ReadInvoice> read = readInvoice(scope,
                                                 line.invoice,
                                                 line.creditnote,
                                                 line.serialno);
    if (!read)
        return read.failure();
    const ReturnableInvoice* invoice = &read->invoice;
    if (invoice->kind == ReturnableInvoice::Kind::NoSuchInvoice)
        return Failure{QStringLiteral("There is no invoice %1.").arg(line.invoice)};
    if (invoice->kind == ReturnableInvoice::Kind::CreditNote)
        return Failure{
            QStringLiteral("%1 is a credit note: nothing can be returned on it.").arg(line.invoice)};
    std::optional<InvoiceLine> sold;
    QVariant cost;
    // With one cloth read there is at most one line of its serial; costs shares the lines'
    // indexes.
    for (qsizetype each = 0; each < invoice->lines.size(); ++each)
        if (invoice->lines[each].serialno == line.serialno) {
            sold = invoice->lines[each];
            cost = read->costs[each];
        }
    if (!sold)
        return Failure{QStringLiteral("The cloth %1 was not sold on invoice %2.")
                           .arg(line.serialno, line.invoice)};
    // returnable is sold minus every return already written, other tills' included. For example, 3
    // sold and 1 returned allows 2.
    if (line.qty > sold->returnable())
        return Failure{
            QStringLiteral("Only %1 of the cloth %2 on invoice %3 can still be returned.")
                .arg(sold->returnable())
                .arg(line.serialno, line.invoice)};
    // times gives no value when the amount does not fit, so such a refund is refused before any
    // write.
    if (!sold->price.times(line.qty))
        return Failure{QStringLiteral("The amount of %1 of the cloth %2 is too large to pay back.")
                           .arg(line.qty)
                           .arg(line.serialno)};

    QString creditnote = line.creditnote;
    int lineno = 1;
    // A first line takes the number after the highest in invoicenumber. A later line goes one past
    // the credit note's last line.
    if (creditnote.isEmpty()) {
        if (!scope.run(QStringLiteral("select max(faktur) as highest from invoicenumber")))
            return Failure::told();
        // On an empty table max gives null, which is passed on as no number at all.
        const QVariant highest = scope.rows().field(QStringLiteral("highest"));
        const Result<QString> next = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber,
                                                           highest.isNull()
                                                               ? std::nullopt
                                                               : std::optional(highest.toString()));
        // A failure here is passed back with its own words.
        if (!next)
            return next;
        creditnote = *next;
    } else {
        lineno = read->lastLine + 1;
    }

    const QVariant day = data::storedValue(line.dated);
    // An empty till user is stored as null in both selling and returns.
    const QVariant login = till.user.isEmpty() ? QVariant() : QVariant(till.user);
    // The credit note's line carries a negative quantity at the lowest sold price, with that
    // line's cost, for the invoice's customer.
    if (!scope.run(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                  "Dated, costprice, loginid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {creditnote,
                    line.serialno,
                    invoice->customerid,
                    -line.qty,
                    data::storedValue(sold->price),
                    day,
                    cost,
                    login}))
        return Failure::told();
    if (!scope.run(QStringLiteral(
                       "insert into returns (creditnote, lineno, invoice, serialno, qty, "
                       "refund, reason, loginid, Dated) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {creditnote,
                    lineno,
                    line.invoice,
                    line.serialno,
                    line.qty,
                    refundText(line.refund),
                    line.reason,
                    login,
                    day}))
        return Failure::told();
    // Returned pieces go back into stock. The dues update after this reads the return's amount
    // back through the returnline view, so it must follow the returns insert.
    if (!scope.run(QStringLiteral("update clothes set qty = qty + ? where serialno = ?"),
                   {line.qty, line.serialno}))
        return Failure::told();
    // The refund as every report reads it.
    if (line.refund == Refund::Credit
        && !scope.run(QStringLiteral("update customer set dues = dues - (select returnline.amount "
                                     "from returnline where returnline.creditnote = ? and "
                                     "returnline.lineno = ?) where customerid = ?"),
                      {creditnote, lineno, invoice->customerid}))
        return Failure::told();
    // Given the negative quantity, so the header's totals go down; a credit note's first line
    // makes its header.
    if (!addToHeader(scope,
                     {creditnote,
                      HeaderLine::Kind::Credit,
                      line.invoice,
                      line.dated,
                      invoice->customerid,
                      till.user,
                      line.serialno,
                      -line.qty,
                      sold->price,
                      cost}))
        return Failure::told();
    // Only a line numbered 1 records the credit note's number; later lines use the one already
    // recorded.
    if (lineno == 1
        && !scope.run(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                      {creditnote, day}))
        return Failure::told();
    // Until this commit succeeds, none of the writes above is kept.
    if (!transaction.commit())
        return Failure::told();
    // The number goes back so the screen can send later lines under it.
    return creditnote;
}

} // namespace kvt::selling::returnsstore
