#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "result/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace kvt::data {
class Connection;
}

namespace kvt::customers {

// One entry of the pick lists: a customer's code and name, which together name the customer.
struct CustomerEntry
{
    QString code;
    QString name;

    bool operator==(const CustomerEntry&) const = default;
};

struct CustomerDetails
{
    QString name;
    QString address;
    QString phones;
};

// The store of the `customer` table. Texts are written and matched exactly as given. Each call
// runs in a session scope of its own. A failure without a reason is the session's: the fatal
// report was shown and the program is ending.
namespace customerstore {

// The customer table keeps no account: its writes say in the program's log who made them.

// The code the next customer gets, or the words that say why there is none.
Result<QString> nextCode();
// Every customer, in the order of their codes.
Result<QList<CustomerEntry>> listCustomers();

// Adds a customer with dues of 0 under `code` or, where another till has given that code to a
// customer meanwhile, under the next free one. The code the customer got, or the words that
// say why none is left (nothing written). `connection`: one of the caller's own, kept open
// across many additions, instead of the program's session.
Result<QString> addCustomer(const data::Till& till,
                            const QString& code,
                            const QString& name,
                            const QString& address,
                            const QString& phones,
                            data::Connection* connection = nullptr);

// The customer with this code and this name; none when there is none.
Result<std::optional<CustomerDetails>> findCustomer(const QString& code, const QString& name);

// Replaces the name, address and phone text of the customer with this code and the name
// `readName`, the one the keeper chose. The number of rows changed: 0 when another till has
// renamed or removed the customer meanwhile.
Result<int> updateCustomer(const data::Till& till,
                           const QString& code,
                           const QString& readName,
                           const QString& name,
                           const QString& address,
                           const QString& phones);

// The dues of the customer with this code and this name; none when there is no such customer.
// Dues never set read as 0.
Result<std::optional<data::Currency>> findDues(const QString& code, const QString& name);

// Replaces the dues of the customer with this code and this name and, given `readDues` (the
// dues the keeper was shown), only while they are still those: another till's change since
// then is never overwritten unseen. The number of rows changed (0 when no customer has both,
// or the dues changed meanwhile).
Result<int> setDues(const data::Till& till,
                    const QString& code,
                    const QString& name,
                    data::Currency dues,
                    std::optional<data::Currency> readDues = std::nullopt,
                    data::Connection* connection = nullptr);

} // namespace customerstore

} // namespace kvt::customers
