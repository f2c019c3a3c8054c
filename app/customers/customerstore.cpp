/*
 * Reads and writes the customer table for the customer screen. Each function opens a session
 * scope, runs one parameterised statement and turns a failed run into a told failure. Customers
 * are matched by code and name together, so after another till renames a customer, later writes
 * for it match no row. Update and dues writes return the changed row count so the caller can
 * detect that. Successful writes are recorded through the till.
 */
#include "customers/customerstore.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"

namespace kvt::customers::customerstore {

using data::SessionScope;

Result<QString> nextCode()
{
    // The shared identifier source for customer codes gives either the code or the reason none is
    // free.
    return data::NextIdentifier(data::IdentifierKind::CustomerCode);
}

Result<QList<CustomerEntry>> listCustomers()
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select customerid, name from customer order by customerid")))
        return Failure::told();
    QList<CustomerEntry> entries;
    // Walks the cursor until its end; an empty table gives an empty list, not a failure.
    for (; !scope.rows().eof(); scope.rows().moveNext())
        entries.append({scope.rows().field(QStringLiteral("customerid")).toString(),
                        scope.rows().field(QStringLiteral("name")).toString()});
    return entries;
}

Result<QString> addCustomer(const data::Till& till,
                            const QString& code,
                            const QString& name,
                            const QString& address,
                            const QString& phones,
                            data::Connection* connection)
{
    // addUnderFreeNumber calls the lambda with a candidate code. The lambda answers true only when
    // exactly one row went in, so a code already taken, which the dialect's skip clause leaves
    // unwritten, answers false.
    const Result<QString> added = data::addUnderFreeNumber(
        data::IdentifierKind::CustomerCode, code, [&](const QString& free) -> Result<bool> {
            // Uses the caller's connection when one is given, otherwise the program's session.
            SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
            // A new customer always starts with stored dues of a default Currency, which is zero.
            if (!scope.run(QStringLiteral("insert into customer (customerid, name, Address, "
                                          "Phones, dues) values (?, ?, ?, ?, ?)")
                               + scope.dialect().skipTakenKey(QStringLiteral("customerid")),
                           {free, name, address, phones, data::storedValue(data::Currency())}))
                return Failure::told();
            return scope.rowsAffected() == 1;
        });
    // Recorded under the code actually given, which may differ from the one asked for.
    if (added)
        till.record(QStringLiteral("added customer %1").arg(*added));
    return added;
}

Result<std::optional<CustomerDetails>> findCustomer(const QString& code, const QString& name)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select name, Address, Phones from customer "
                                  "where customerid = ? and name = ?"),
                   {code, name}))
        return Failure::told();
    // No row means there is no such pair of code and name: the result is an empty optional, not a
    // failure.
    if (scope.rows().eof())
        return std::optional<CustomerDetails>();
    return std::optional(CustomerDetails{scope.rows().field(QStringLiteral("name")).toString(),
                                         scope.rows().field(QStringLiteral("Address")).toString(),
                                         scope.rows().field(QStringLiteral("Phones")).toString()});
}

Result<int> updateCustomer(const data::Till& till,
                           const QString& code,
                           const QString& readName,
                           const QString& name,
                           const QString& address,
                           const QString& phones)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("update customer set name = ?, Address = ?, Phones = ? "
                                  "where customerid = ? and name = ?"),
                   {name, address, phones, code, readName}))
        return Failure::told();
    // Only a write that matched is recorded; a count of zero is still returned, for the screen to
    // treat as a change made elsewhere.
    if (scope.rowsAffected() > 0)
        till.record(QStringLiteral("changed customer %1").arg(code));
    return scope.rowsAffected();
}

Result<std::optional<data::Currency>> findDues(const QString& code, const QString& name)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select dues from customer where customerid = ? and name = ?"),
                   {code, name}))
        return Failure::told();
    if (scope.rows().eof())
        return std::optional<data::Currency>();
    // A stored value that currencyFromStored cannot turn into an amount, as for dues never set,
    // reads as zero.
    return std::optional(data::currencyFromStored(scope.rows().field(QStringLiteral("dues")))
                             .value_or(data::Currency()));
}

Result<int> setDues(const data::Till& till,
                    const QString& code,
                    const QString& name,
                    data::Currency dues,
                    std::optional<data::Currency> readDues,
                    data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    QString statement = QStringLiteral(
        "update customer set dues = ? where customerid = ? and name = ?");
    QVariantList values{data::storedValue(dues), code, name};
    // Without readDues the write replaces whatever amount is stored.
    if (readDues) {
        // Compared and set in one statement; dues never set read as 0.
        statement += QStringLiteral(" and coalesce(dues, 0) = ?");
        values.append(data::storedValue(*readDues));
    }
    if (!scope.run(statement, values))
        return Failure::told();
    if (scope.rowsAffected() > 0)
        till.record(QStringLiteral("set the dues of customer %1 to %2").arg(code, dues.toString()));
    return scope.rowsAffected();
}

} // namespace kvt::customers::customerstore
