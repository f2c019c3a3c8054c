#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "result/result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kvt::data {
class Connection;
}

namespace kvt::dayclose {

// What one account did on a day: the invoices it sold (credit notes not counted), what they
// came to, and what it gave back in cash and off customers' dues. An empty account stands for
// lines saved before sellers were kept.
struct SellerFigures
{
    QString loginid;
    qint32 invoices = 0;
    data::Currency sold;
    data::Currency cashRefunds;
    data::Currency creditRefunds;

    bool operator==(const SellerFigures&) const = default;
};

// A day's figures, per seller and in total. Other income has no seller: it counts in the
// total only.
struct DayFigures
{
    QDate day;
    QList<SellerFigures> sellers; // in the order of the accounts' names
    qint32 invoices = 0;
    data::Currency sold;
    data::Currency cashRefunds;
    data::Currency creditRefunds;
    data::Currency income;
    // The cash that should be in the drawer: what was sold, less the cash given back, plus
    // the other income.
    data::Currency expected;

    bool operator==(const DayFigures&) const = default;
};

// A numbered day close as it was saved, and printed: its figures are never computed again.
struct ClosedDay
{
    qint32 closeno = 0;
    QString loginid;
    DayFigures figures;
    data::Currency counted;
    data::Currency difference; // counted less expected: below zero, cash is missing
    QDateTime closedAt;
};

// The store of `dayclose` and `daycloseseller`. Each call runs in a session scope of its own;
// a failure without a reason is the session's.
namespace dayclosestore {

// The day's figures as the sale lines, returns and income stand now (an X report).
Result<DayFigures> dayFigures(const QDate& day, data::Connection* connection = nullptr);

// The close of the day, read from its saved rows; none while the day is open.
Result<std::optional<ClosedDay>> closedDay(const QDate& day);

// Closes the day: figures computed and saved with `counted` and the difference, under the next
// close number, by the till's account at the till's time, all in one transaction that holds the writes of every till on
// the day's tables, so no sale can slip in between the figures and the close. A day already
// closed is refused. The close as saved.
// `connection`: another till's own, instead of the program's session.
Result<ClosedDay> closeDay(const data::Till& till,
                           const QDate& day,
                           data::Currency counted,
                           data::Connection* connection = nullptr);

} // namespace dayclosestore

} // namespace kvt::dayclose
