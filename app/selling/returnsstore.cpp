#include "selling/returnsstore.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"

#include <optional>

namespace kvt::selling::returnsstore {

using data::SessionScope;
using data::Transaction;

namespace {

QString refundText(Refund refund)
{
    return refund == Refund::Credit ? QStringLiteral("Credit") : QStringLiteral("Cash");
}

// The invoice as it stands on this scope; under a transaction's locks, as it stays.
Result<ReturnableInvoice> readInvoice(SessionScope& scope, const QString& invoice)
{
    ReturnableInvoice found;
    if (!scope.run(QStringLiteral("select count(*) as n from returns where creditnote = ?"),
                   {invoice}))
        return Failure::told();
    if (scope.rows().field(QStringLiteral("n")).toInt() > 0) {
        found.kind = ReturnableInvoice::Kind::CreditNote;
        return found;
    }
    if (!scope.run(QStringLiteral(
                       "select s.serialno, min(c.name) as name, min(s.customerid) as customerid, "
                       "sum(s.qty) as sold, min(s.price) as price from selling s "
                       "left join clothes c on c.serialno = s.serialno "
                       "where s.invoice = ? and s.qty > 0 group by s.serialno order by s.serialno"),
                   {invoice}))
        return Failure::told();
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        found.customerid = rows.field(QStringLiteral("customerid")).toString();
        found.lines.append({rows.field(QStringLiteral("serialno")).toString(),
                            rows.field(QStringLiteral("name")).toString(),
                            rows.field(QStringLiteral("sold")).toInt(),
                            0,
                            data::currencyFromStored(rows.field(QStringLiteral("price")))
                                .value_or(data::Currency())});
    }
    if (found.lines.isEmpty())
        return found;
    found.kind = ReturnableInvoice::Kind::Sale;
    if (!scope.run(QStringLiteral("select serialno, sum(qty) as returned from returns "
                                  "where invoice = ? group by serialno"),
                   {invoice}))
        return Failure::told();
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        const QString serial = rows.field(QStringLiteral("serialno")).toString();
        for (InvoiceLine& line : found.lines)
            if (line.serialno == serial)
                line.returned = rows.field(QStringLiteral("returned")).toInt();
    }
    return found;
}

} // namespace

Result<ReturnableInvoice> invoiceForReturn(const QString& invoice)
{
    SessionScope scope;
    return readInvoice(scope, invoice);
}

Result<QString> saveReturn(const ReturnLine& line, data::Connection* connection)
{
    if (line.qty <= 0)
        return Failure{QStringLiteral("The quantity returned must be more than 0.")};
    if (line.reason.size() > 40)
        return Failure{QStringLiteral("The reason can be 40 characters at most.")};

    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // The same locks as a sale line's, and the returns: no other till takes the number or
    // returns the same units between the check and the writes.
    Transaction transaction(scope,
                            {QStringLiteral("invoicenumber"),
                             QStringLiteral("selling"),
                             QStringLiteral("returns")});
    if (!transaction.isActive())
        return Failure::told();

    const Result<ReturnableInvoice> invoice = readInvoice(scope, line.invoice);
    if (!invoice)
        return invoice.failure();
    if (invoice->kind == ReturnableInvoice::Kind::NoSuchInvoice)
        return Failure{QStringLiteral("There is no invoice %1.").arg(line.invoice)};
    if (invoice->kind == ReturnableInvoice::Kind::CreditNote)
        return Failure{
            QStringLiteral("%1 is a credit note: nothing can be returned on it.").arg(line.invoice)};
    std::optional<InvoiceLine> sold;
    for (const InvoiceLine& each : invoice->lines)
        if (each.serialno == line.serialno)
            sold = each;
    if (!sold)
        return Failure{QStringLiteral("The cloth %1 was not sold on invoice %2.")
                           .arg(line.serialno, line.invoice)};
    if (line.qty > sold->returnable())
        return Failure{
            QStringLiteral("Only %1 of the cloth %2 on invoice %3 can still be returned.")
                .arg(sold->returnable())
                .arg(line.serialno, line.invoice)};

    if (!scope.run(QStringLiteral("select min(costprice) as cost from selling where invoice = ? "
                                  "and serialno = ? and qty > 0 and price = ?"),
                   {line.invoice, line.serialno, data::storedValue(sold->price)}))
        return Failure::told();
    const QVariant cost = scope.rows().field(QStringLiteral("cost"));

    QString creditnote = line.creditnote;
    int lineno = 1;
    if (creditnote.isEmpty()) {
        if (!scope.run(QStringLiteral("select max(faktur) as highest from invoicenumber")))
            return Failure::told();
        const QVariant highest = scope.rows().field(QStringLiteral("highest"));
        const Result<QString> next = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber,
                                                           highest.isNull()
                                                               ? std::nullopt
                                                               : std::optional(highest.toString()));
        if (!next)
            return next;
        creditnote = *next;
    } else {
        if (!scope.run(QStringLiteral(
                           "select max(lineno) as last from returns where creditnote = ?"),
                       {creditnote}))
            return Failure::told();
        lineno = scope.rows().field(QStringLiteral("last")).toInt() + 1;
    }

    const QVariant day = data::storedValue(line.dated);
    const QVariant login = line.loginid.isEmpty() ? QVariant() : QVariant(line.loginid);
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
    if (!scope.run(QStringLiteral("update clothes set qty = qty + ? where serialno = ?"),
                   {line.qty, line.serialno}))
        return Failure::told();
    if (line.refund == Refund::Credit) {
        const data::Currency amount = data::Currency::fromUnits(sold->price.units() * line.qty);
        if (!scope.run(QStringLiteral("update customer set dues = dues - ? where customerid = ?"),
                       {data::storedValue(amount), invoice->customerid}))
            return Failure::told();
    }
    if (lineno == 1
        && !scope.run(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                      {creditnote, day}))
        return Failure::told();
    if (!transaction.commit())
        return Failure::told();
    return creditnote;
}

} // namespace kvt::selling::returnsstore
