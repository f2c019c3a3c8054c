/*
 * Loads one invoice or credit note from the selling table, joined to the clothes table for each
 * line's name and description, and adds up its lines. readReceipt takes the invoice number, the
 * original invoice, the date and the seller from the first row and adds one line for every row. A
 * receipt whose total() gives nothing is turned into a failure, so any receipt it does return has
 * a total.
 */
#include "receipts/receiptstore.h"

#include "data/sessionscope.h"
#include "data/storedvalue.h"

namespace kvt::receipts {

std::optional<data::Currency> ReceiptLine::amount() const
{
    return price.times(qty);
}

std::optional<data::Currency> Receipt::total() const
{
    // With no lines the total is a default Currency. Once a line's amount, or the sum so far,
    // gives nothing, the sum stays nothing and the loop stops, since no later line can bring it
    // back.
    std::optional<data::Currency> sum = data::Currency();
    for (const ReceiptLine& line : lines) {
        const std::optional<data::Currency> amount = line.amount();
        sum = amount ? sum->plus(*amount) : std::nullopt;
        if (!sum)
            break;
    }
    return sum;
}

namespace receiptstore {

Result<std::optional<Receipt>> readReceipt(const QString& invoice)
{
    data::SessionScope scope;
    if (!scope.run(QStringLiteral(
                       "select c.name, c.description, s.qty, s.price, s.Dated, s.loginid, "
                       "(select min(r.invoice) from returns r where r.creditnote = s.invoice) "
                       "as original from selling s left join clothes c on c.serialno = "
                       "s.serialno where s.invoice = ? order by s.Dated, s.serialno"),
                   {invoice}))
        return Failure::told();
    std::optional<Receipt> receipt;
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        // The order by Dated, serialno puts the earliest line first, so the header comes from that
        // row.
        if (!receipt) {
            receipt = Receipt{invoice,
                              rows.field(QStringLiteral("original")).toString(),
                              data::dateFromStored(rows.field(QStringLiteral("dated"))),
                              rows.field(QStringLiteral("loginid")).toString()};
        }
        // A price that currencyFromStored cannot read becomes a default Currency, and the read
        // goes on without failing.
        receipt->lines.append({rows.field(QStringLiteral("name")).toString(),
                               rows.field(QStringLiteral("description")).toString(),
                               rows.field(QStringLiteral("qty")).toInt(),
                               data::currencyFromStored(rows.field(QStringLiteral("price")))
                                   .value_or(data::Currency())});
    }
    if (receipt && !receipt->total())
        return Failure{
            QStringLiteral("Invoice No. %1 adds up to more than an amount can hold.").arg(invoice)};
    return receipt;
}

} // namespace receiptstore

} // namespace kvt::receipts
