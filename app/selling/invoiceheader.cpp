#include "selling/invoiceheader.h"

#include "data/sessionscope.h"
#include "data/storedvalue.h"

namespace kvt::selling {

bool addToHeader(data::SessionScope& scope, const HeaderLine& line)
{
    // The line's amount and cost as the saleline view has them: its quantity at its price and
    // at its cost, the cloth's own cost standing in where the line keeps none.
    const QVariant amount = data::storedValue(
        data::Currency::fromUnits(line.price.units() * line.qty));
    const QVariant cost = line.costprice.isNull() ? QVariant()
                                                  : data::storedValue(data::Currency::fromUnits(
                                                      line.costprice.toLongLong() * line.qty));
    return scope.run(
        QStringLiteral(
            "insert into invoice (invoice, kind, original, Dated, customerid, loginid, state, qty, "
            "amount, cost) values (?, ?, ?, ?, ?, ?, 'Complete', ?, ?, coalesce(?, ? * (select "
            "clothes.costprice from clothes where clothes.serialno = ?), 0)) on conflict (invoice) "
            "do update set qty = invoice.qty + excluded.qty, amount = invoice.amount + "
            "excluded.amount, cost = invoice.cost + excluded.cost"),
        {line.invoice,
         line.kind == HeaderLine::Kind::Credit ? QStringLiteral("Credit") : QStringLiteral("Sale"),
         line.original.isEmpty() ? QVariant() : QVariant(line.original),
         data::storedValue(line.dated),
         line.customerid,
         line.loginid.isEmpty() ? QVariant() : QVariant(line.loginid),
         line.qty,
         amount,
         cost,
         line.qty,
         line.serialno});
}

} // namespace kvt::selling
