/*
 * Computes a day's sales figures from the dayseller and dayfigures views, reads a saved close back
 * from the dayclose and daycloseseller tables, and saves a new close. computeFigures and readClose
 * take the scope they run on from their caller. That lets closeDay run both inside its one locking
 * transaction, while dayFigures and closedDay each open a scope of their own. Every money sum goes
 * through a checked plus or minus, and an overflow becomes the kTooLarge failure rather than a
 * wrapped total. A failed query returns Failure::told(), which carries no reason of its own
 * because the session has already given it.
 */
#include "dayclose/dayclosestore.h"

#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "environment/dayformat.h"

#include <algorithm>
#include <utility>

namespace kvt::dayclose::dayclosestore {

using data::Currency;
using data::SessionScope;
using data::Transaction;

namespace {

// The text form of the closedat column: closeDay writes with it and readClose parses with it, so
// one format serves both directions.
const QString kClosedAtFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

Currency money(const QVariant& value)
{
    // A stored value that currencyFromStored gives no amount for is read as a default-constructed
    // Currency, so a missing figure does not fail the read.
    return data::currencyFromStored(value).value_or(Currency());
}

// The reason returned whenever a checked sum or difference of the day's money does not fit in a
// Currency.
const QString kTooLarge = QStringLiteral(
    "The day's figures add up to more than an amount can hold.");

// The figures from the day's rows as they stand, on a scope that may hold a transaction: the
// views dayseller and dayfigures, which the X report reads too.
Result<DayFigures> computeFigures(SessionScope& scope, const QDate& day)
{
    // The day is converted once to its stored form and bound to both view queries, so both filter
    // on the same value.
    const QVariant stored = data::storedValue(day);
    DayFigures total{};
    total.day = day;
    // Sums are cast back to whole numbers: a server sums bigints as numeric, which its driver
    // hands over as a floating-point number.
    if (!scope.run(QStringLiteral("select loginid, cast(sum(invoices) as integer) as invoices, "
                                  "cast(sum(sold) as bigint) as sold, "
                                  "cast(sum(cashrefunds) as bigint) as cashrefunds, "
                                  "cast(sum(creditrefunds) as bigint) as creditrefunds "
                                  "from dayseller where Dated = ? group by loginid"),
                   {stored}))
        return Failure::told();
    // One SellerFigures per loginid group. A NULL loginid reads as an empty string, which is the
    // account the header keeps for older lines.
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext())
        total.sellers.append({rows.field(QStringLiteral("loginid")).toString(),
                              rows.field(QStringLiteral("invoices")).toInt(),
                              money(rows.field(QStringLiteral("sold"))),
                              money(rows.field(QStringLiteral("cashrefunds"))),
                              money(rows.field(QStringLiteral("creditrefunds")))});
    // In the order of the accounts' names as the program compares them, whatever the server's
    // collation.
    std::sort(total.sellers.begin(),
              total.sellers.end(),
              [](const SellerFigures& a, const SellerFigures& b) { return a.loginid < b.loginid; });

    // The money is added up here, each sum checked: the sellers' figures may each be an amount
    // while their total is not. The invoices are counted and the other income summed by the
    // day's view, as the X report does.
    for (const SellerFigures& seller : std::as_const(total.sellers)) {
        // Each running total is added with a checked plus that yields nullopt on overflow. For
        // example, two sellers who each sold close to the largest amount give an empty sold, and
        // the call fails with kTooLarge.
        const std::optional<Currency> sold = total.sold.plus(seller.sold);
        const std::optional<Currency> cash = total.cashRefunds.plus(seller.cashRefunds);
        const std::optional<Currency> credit = total.creditRefunds.plus(seller.creditRefunds);
        if (!sold || !cash || !credit)
            return Failure{kTooLarge};
        total.sold = *sold;
        total.cashRefunds = *cash;
        total.creditRefunds = *credit;
    }
    // An aggregate without group by returns one row even for a day with no rows, so this row is
    // read without an eof check. Its NULL sums then read as 0 and as the default amount.
    if (!scope.run(QStringLiteral("select cast(sum(invoices) as integer) as invoices, "
                                  "cast(sum(income) as bigint) as income "
                                  "from dayfigures where Dated = ?"),
                   {stored}))
        return Failure::told();
    data::Recordset& rows = scope.rows();
    total.invoices = rows.field(QStringLiteral("invoices")).toInt();
    total.income = money(rows.field(QStringLiteral("income")));
    // Credit refunds go off customers' dues rather than out of the drawer, so expected is only
    // sold less cash refunds plus income. For example, 500.00 sold, 20.00 refunded in cash and
    // 15.00 of income give 495.00. An overflow at either step leaves expected empty.
    const std::optional<Currency> drawn = total.sold.minus(total.cashRefunds);
    const std::optional<Currency> expected = drawn ? drawn->plus(total.income) : std::nullopt;
    if (!expected)
        return Failure{kTooLarge};
    total.expected = *expected;
    return total;
}

// Reads the close saved for a day from its stored rows only, with nothing recomputed. An empty
// optional means the day has no close. If several rows match, only the first is read.
Result<std::optional<ClosedDay>> readClose(SessionScope& scope, const QDate& day)
{
    if (!scope.run(QStringLiteral("select closeno, loginid, invoices, sold, cashrefunds, "
                                  "creditrefunds, income, expected, counted, difference, closedat "
                                  "from dayclose where closeday = ?"),
                   {data::storedValue(day)}))
        return Failure::told();
    data::Recordset& rows = scope.rows();
    if (rows.eof())
        return std::optional<ClosedDay>();
    ClosedDay close;
    close.closeno = rows.field(QStringLiteral("closeno")).toInt();
    close.loginid = rows.field(QStringLiteral("loginid")).toString();
    close.figures.day = day;
    close.figures.invoices = rows.field(QStringLiteral("invoices")).toInt();
    close.figures.sold = money(rows.field(QStringLiteral("sold")));
    close.figures.cashRefunds = money(rows.field(QStringLiteral("cashrefunds")));
    close.figures.creditRefunds = money(rows.field(QStringLiteral("creditrefunds")));
    close.figures.income = money(rows.field(QStringLiteral("income")));
    close.figures.expected = money(rows.field(QStringLiteral("expected")));
    close.counted = money(rows.field(QStringLiteral("counted")));
    close.difference = money(rows.field(QStringLiteral("difference")));
    // A closedat string in any other form gives an invalid QDateTime rather than a failure.
    close.closedAt = QDateTime::fromString(rows.field(QStringLiteral("closedat")).toString(),
                                           kClosedAtFormat);

    // The sellers come from the close's own rows under its closeno, as they were saved, not from
    // the views.
    if (!scope.run(QStringLiteral("select loginid, invoices, sold, cashrefunds, creditrefunds "
                                  "from daycloseseller where closeno = ? order by loginid"),
                   {close.closeno}))
        return Failure::told();
    for (data::Recordset& sellers = scope.rows(); !sellers.eof(); sellers.moveNext())
        close.figures.sellers.append({sellers.field(QStringLiteral("loginid")).toString(),
                                      sellers.field(QStringLiteral("invoices")).toInt(),
                                      money(sellers.field(QStringLiteral("sold"))),
                                      money(sellers.field(QStringLiteral("cashrefunds"))),
                                      money(sellers.field(QStringLiteral("creditrefunds")))});
    return std::optional(close);
}

} // namespace

Result<DayFigures> dayFigures(const QDate& day, data::Connection* connection)
{
    // A connection that is passed in, such as another till's, backs the scope; null falls back to
    // the program's session.
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    return computeFigures(scope, day);
}

Result<std::optional<ClosedDay>> closedDay(const QDate& day)
{
    // The saved close is always read on the program's session.
    SessionScope scope;
    return readClose(scope, day);
}

Result<ClosedDay> closeDay(const data::Till& till,
                           const QDate& day,
                           Currency counted,
                           data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // Every table the figures are read from, in the lock order: no sale, return or income of
    // another till lands between the figures and the close, and two closes of one day are one
    // after the other.
    Transaction transaction(scope,
                            {QStringLiteral("dayclose"),
                             QStringLiteral("daycloseseller"),
                             QStringLiteral("invoicenumber"),
                             QStringLiteral("selling"),
                             QStringLiteral("returns"),
                             QStringLiteral("income")});
    // If the transaction could not be started, nothing is read or written and the session's
    // failure is returned.
    if (!transaction.isActive())
        return Failure::told();

    // This check runs inside the transaction that will also insert, so a second close of the same
    // day finds the first one and is refused with its number.
    const Result<std::optional<ClosedDay>> earlier = readClose(scope, day);
    if (!earlier)
        return earlier.failure();
    if (*earlier)
        return Failure{QStringLiteral("The Day %1 Is Already Closed (Day Close No. %2)!")
                           .arg(day.toString(environment::dayFormat()))
                           .arg((*earlier)->closeno)};

    const Result<DayFigures> figures = computeFigures(scope, day);
    if (!figures)
        return figures.failure();
    // max over an empty dayclose is NULL, which toInt reads as 0, so the first close ever made
    // gets number 1.
    if (!scope.run(QStringLiteral("select max(closeno) as highest from dayclose")))
        return Failure::told();

    ClosedDay close;
    // The next number follows the highest saved one: a highest of 41 gives close 42.
    close.closeno = scope.rows().field(QStringLiteral("highest")).toInt() + 1;
    close.loginid = till.user;
    close.figures = *figures;
    close.counted = counted;
    // counted less expected: 480.00 counted against 495.00 expected gives -15.00, meaning cash is
    // missing. An overflow fails the close with kTooLarge.
    const std::optional<Currency> difference = counted.minus(figures->expected);
    if (!difference)
        return Failure{kTooLarge};
    close.difference = *difference;
    // Kept to the second, as the column holds it.
    const QDateTime now = till.now();
    // Passing the time through the column's text format drops the milliseconds, so the returned
    // close matches what readClose will later parse.
    close.closedAt = QDateTime::fromString(now.toString(kClosedAtFormat), kClosedAtFormat);

    // The values are bound in the order of the column list. An empty till.user is saved as NULL
    // rather than as an empty string.
    if (!scope.run(QStringLiteral("insert into dayclose (closeno, closeday, loginid, invoices, "
                                  "sold, cashrefunds, creditrefunds, income, expected, counted, "
                                  "difference, closedat) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {close.closeno,
                    data::storedValue(day),
                    till.user.isEmpty() ? QVariant() : QVariant(till.user),
                    figures->invoices,
                    data::storedValue(figures->sold),
                    data::storedValue(figures->cashRefunds),
                    data::storedValue(figures->creditRefunds),
                    data::storedValue(figures->income),
                    data::storedValue(figures->expected),
                    data::storedValue(counted),
                    data::storedValue(close.difference),
                    close.closedAt.toString(kClosedAtFormat)}))
        return Failure::told();
    // Each seller gets one row under the same closeno. If any insert fails, the call returns
    // before the commit, so the transaction is never committed.
    for (const SellerFigures& seller : figures->sellers)
        if (!scope.run(QStringLiteral("insert into daycloseseller (closeno, loginid, invoices, "
                                      "sold, cashrefunds, creditrefunds) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       {close.closeno,
                        seller.loginid,
                        seller.invoices,
                        data::storedValue(seller.sold),
                        data::storedValue(seller.cashRefunds),
                        data::storedValue(seller.creditRefunds)}))
            return Failure::told();
    // The close is returned only after the commit succeeds; a failed commit gives the session's
    // failure.
    if (!transaction.commit())
        return Failure::told();
    return close;
}

} // namespace kvt::dayclose::dayclosestore
