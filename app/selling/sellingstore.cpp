#include "selling/sellingstore.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"

namespace kvt::selling::sellingstore {

using data::SessionScope;
using data::Transaction;

std::optional<data::NextNumber> currentInvoice()
{
    return data::NextIdentifier(data::IdentifierKind::InvoiceNumber);
}

std::optional<SavedLine> saveLine(const SaleLine& line,
                                  bool firstOfInvoice,
                                  data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // Under the locks no other till can take the number between the check and the writes.
    Transaction transaction(scope, {QStringLiteral("invoicenumber"), QStringLiteral("selling")});
    if (!transaction.isActive())
        return std::nullopt;

    SavedLine saved{line.invoice, {}};
    if (firstOfInvoice) {
        // Numbers are zero-padded to one width, so the greatest text is the greatest number.
        if (!scope.run(QStringLiteral("select max(faktur) as highest from invoicenumber")))
            return std::nullopt;
        const QVariant highest = scope.rows().field(QStringLiteral("highest"));
        if (!highest.isNull() && highest.toString() >= line.invoice) {
            const data::NextNumber next = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber,
                                                                highest.toString());
            if (!next.ok())
                return SavedLine{{}, next.refusal};
            saved.invoice = next.value;
        }
    }

    const QVariant day = data::storedValue(line.dated);
    if (!scope.run(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                  "Dated, costprice) values (?, ?, ?, ?, ?, ?, ?)"),
                   {saved.invoice,
                    line.serialno,
                    line.customerid,
                    line.qty,
                    data::storedValue(line.price),
                    day,
                    data::storedValue(line.costprice)}))
        return std::nullopt;
    // Lowered from what is stored, not set from what was shown: another till's sale of the
    // same cloth since then is not lost.
    if (!scope.run(QStringLiteral("update clothes set qty = qty - ? where serialno = ?"),
                   {line.qty, line.serialno}))
        return std::nullopt;
    if (!scope.run(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                   {saved.invoice, day}))
        return std::nullopt;
    if (!transaction.commit())
        return std::nullopt;
    return saved;
}

bool addIncome(const QString& customerid, data::Currency amount, const QDate& dated)
{
    SessionScope scope;
    return scope.run(QStringLiteral(
                         "insert into income (customerid, amount, Dated) values (?, ?, ?)"),
                     {customerid, data::storedValue(amount), data::storedValue(dated)});
}

} // namespace kvt::selling::sellingstore
