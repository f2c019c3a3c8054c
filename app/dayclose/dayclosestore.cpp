#include "dayclose/dayclosestore.h"

#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "environment/dayformat.h"

#include <QMap>

namespace kvt::dayclose::dayclosestore {

using data::Currency;
using data::SessionScope;
using data::Transaction;

namespace {

const QString kClosedAtFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

Currency money(const QVariant& value)
{
    return data::currencyFromStored(value).value_or(Currency());
}

Currency operator+(Currency a, Currency b)
{
    return Currency::fromUnits(a.units() + b.units());
}

Currency operator-(Currency a, Currency b)
{
    return Currency::fromUnits(a.units() - b.units());
}

// A return's amount is its quantity at the price the credit note's line took: the lowest the
// cloth was sold for on the invoice, as the returns store gives back.
const QString kRefunds = QStringLiteral(
    "select coalesce(returns.loginid, '') as seller, returns.refund, "
    "cast(sum(returns.qty * (select min(sold.price) from selling sold where sold.invoice = "
    "returns.invoice and sold.serialno = returns.serialno and sold.qty > 0)) as bigint) as amount "
    "from returns where returns.Dated = ? group by coalesce(returns.loginid, ''), returns.refund");

// Sums are cast back to whole numbers: a server sums bigints as numeric, which its driver
// hands over as a floating-point number.
// The figures from the day's rows as they stand, on a scope that may hold a transaction.
Result<DayFigures> computeFigures(SessionScope& scope, const QDate& day)
{
    const QVariant stored = data::storedValue(day);
    QMap<QString, SellerFigures> sellers;
    const auto seller = [&sellers](const QString& loginid) -> SellerFigures& {
        SellerFigures& figures = sellers[loginid];
        figures.loginid = loginid;
        return figures;
    };

    if (!scope.run(QStringLiteral("select coalesce(loginid, '') as seller, "
                                  "count(distinct invoice) as invoices, "
                                  "cast(sum(qty * price) as bigint) as sold from selling "
                                  "where Dated = ? and qty > 0 group by coalesce(loginid, '')"),
                   {stored}))
        return Failure::told();
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        SellerFigures& figures = seller(rows.field(QStringLiteral("seller")).toString());
        figures.invoices = rows.field(QStringLiteral("invoices")).toInt();
        figures.sold = money(rows.field(QStringLiteral("sold")));
    }

    if (!scope.run(kRefunds, {stored}))
        return Failure::told();
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        SellerFigures& figures = seller(rows.field(QStringLiteral("seller")).toString());
        const Currency amount = money(rows.field(QStringLiteral("amount")));
        if (rows.field(QStringLiteral("refund")).toString() == QLatin1String("Cash"))
            figures.cashRefunds = figures.cashRefunds + amount;
        else
            figures.creditRefunds = figures.creditRefunds + amount;
    }

    DayFigures total{};
    total.day = day;
    // An invoice whose lines two accounts saved counts once in the total.
    if (!scope.run(QStringLiteral("select count(distinct invoice) as invoices from selling "
                                  "where Dated = ? and qty > 0"),
                   {stored}))
        return Failure::told();
    total.invoices = scope.rows().field(QStringLiteral("invoices")).toInt();
    if (!scope.run(QStringLiteral("select cast(sum(amount) as bigint) as income from income "
                                  "where Dated = ?"),
                   {stored}))
        return Failure::told();
    total.income = money(scope.rows().field(QStringLiteral("income")));

    for (const SellerFigures& figures : std::as_const(sellers)) {
        total.sellers.append(figures);
        total.sold = total.sold + figures.sold;
        total.cashRefunds = total.cashRefunds + figures.cashRefunds;
        total.creditRefunds = total.creditRefunds + figures.creditRefunds;
    }
    total.expected = total.sold - total.cashRefunds + total.income;
    return total;
}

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
    close.closedAt = QDateTime::fromString(rows.field(QStringLiteral("closedat")).toString(),
                                           kClosedAtFormat);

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
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    return computeFigures(scope, day);
}

Result<std::optional<ClosedDay>> closedDay(const QDate& day)
{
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
    if (!transaction.isActive())
        return Failure::told();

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
    if (!scope.run(QStringLiteral("select max(closeno) as highest from dayclose")))
        return Failure::told();

    ClosedDay close;
    close.closeno = scope.rows().field(QStringLiteral("highest")).toInt() + 1;
    close.loginid = till.user;
    close.figures = *figures;
    close.counted = counted;
    close.difference = counted - figures->expected;
    // Kept to the second, as the column holds it.
    const QDateTime now = till.now();
    close.closedAt = QDateTime::fromString(now.toString(kClosedAtFormat), kClosedAtFormat);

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
    if (!transaction.commit())
        return Failure::told();
    return close;
}

} // namespace kvt::dayclose::dayclosestore
