#pragma once

#include "data/currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace kvt::data {
class SessionScope;
}

namespace kvt::selling {

// What one line written under an invoice or a credit note adds to its header. The first line
// makes the header; every later one adds to the totals stored, not to totals read before, so
// two tills writing lines of one invoice under the lock lose neither.
struct HeaderLine
{
    enum class Kind { Sale, Credit };
    QString invoice;
    Kind kind = Kind::Sale;
    QString original; // a credit note's invoice; empty for a sale
    QDate dated;
    QString customerid;
    QString loginid;
    QString serialno;
    qint32 qty = 0;
    data::Currency price;
    // The cost of one piece kept with the line; null where the line keeps none.
    QVariant costprice;
};

// Writes the line's share into its header, on a scope that holds the sale's locks. False when
// the statement failed (the session has told it).
[[nodiscard]] bool addToHeader(data::SessionScope& scope, const HeaderLine& line);

} // namespace kvt::selling
