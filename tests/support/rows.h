#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Rows of the shop's tables as tests and benchmarks write them: each field has a value that
// makes a whole row, so a caller names only the fields it is about, and the row is written
// through its named columns, whatever order the table keeps them in. Amounts are counts of
// ten-thousandths; days are QDate or 'yyyy-MM-dd'; a null QVariant() writes a null.
namespace rows {

// An insert naming its columns, and the values to bind to them in their order.
struct Insert
{
    QString statement;
    QVariantList values;
};

struct Cloth
{
    QVariant serialno = QStringLiteral("0000000001");
    QVariant name = QStringLiteral("Shirt");
    QVariant description = QStringLiteral("Blue");
    QVariant qty = 1;
    QVariant costprice = qint64(100000);
    QVariant isstiched = false;
    QVariant listprice = QVariant();
    QVariant dated = QVariant();
    QVariant style = QVariant();
    QVariant size = QVariant();
    QVariant colour = QVariant();
};

struct Customer
{
    QVariant customerid = QStringLiteral("000001");
    QVariant name = QStringLiteral("Ann");
    QVariant address = QStringLiteral("Road");
    QVariant phones = QStringLiteral("1");
    QVariant dues = qint64(0);
};

struct User
{
    QVariant loginid = QStringLiteral("admin");
    QVariant pass = QStringLiteral("hash");
    QVariant isadmin = true;
};

struct SaleLine
{
    QVariant invoice = QStringLiteral("00000001");
    QVariant serialno = QStringLiteral("0000000001");
    QVariant customerid = QStringLiteral("000001");
    QVariant qty = 1;
    QVariant price = qint64(100000);
    QVariant dated = QStringLiteral("2026-01-02");
    QVariant costprice = QVariant();
    QVariant loginid = QVariant();
};

struct Return
{
    QVariant creditnote = QStringLiteral("00000002");
    QVariant lineno = 1;
    QVariant invoice = QStringLiteral("00000001");
    QVariant serialno = QStringLiteral("0000000001");
    QVariant qty = 1;
    QVariant refund = QStringLiteral("Cash");
    QVariant reason = QVariant();
    QVariant loginid = QVariant();
    QVariant dated = QStringLiteral("2026-01-02");
};

struct Income
{
    QVariant customerid = QStringLiteral("000001");
    QVariant amount = qint64(10000);
    QVariant dated = QStringLiteral("2026-01-02");
};

struct InvoiceNumber
{
    QVariant faktur = QStringLiteral("00000001");
    QVariant dated = QStringLiteral("2026-01-02");
};

struct DayClose
{
    QVariant closeno = 1;
    QVariant closeday = QStringLiteral("2026-01-02");
    QVariant loginid = QStringLiteral("admin");
    QVariant invoices = 0;
    QVariant sold = qint64(0);
    QVariant cashrefunds = qint64(0);
    QVariant creditrefunds = qint64(0);
    QVariant income = qint64(0);
    QVariant expected = qint64(0);
    QVariant counted = qint64(0);
    QVariant difference = qint64(0);
    QVariant closedat = QStringLiteral("2026-01-02 18:00:00");
};

struct DayCloseSeller
{
    QVariant closeno = 1;
    QVariant loginid = QStringLiteral("admin");
    QVariant invoices = 0;
    QVariant sold = qint64(0);
    QVariant cashrefunds = qint64(0);
    QVariant creditrefunds = qint64(0);
};

// An invoice's header: its totals are what its lines add up to, which the caller keeps true.
struct Invoice
{
    QVariant invoice = QStringLiteral("00000001");
    QVariant kind = QStringLiteral("Sale");
    QVariant original = QVariant();
    QVariant dated = QStringLiteral("2026-01-02");
    QVariant customerid = QStringLiteral("000001");
    QVariant loginid = QVariant();
    QVariant state = QStringLiteral("Complete");
    QVariant qty = 1;
    QVariant amount = qint64(100000);
    QVariant cost = qint64(0);
};

Insert insert(const Cloth& row);
Insert insert(const Customer& row);
Insert insert(const User& row);
Insert insert(const SaleLine& row);
Insert insert(const Return& row);
Insert insert(const Income& row);
Insert insert(const InvoiceNumber& row);
Insert insert(const DayClose& row);
Insert insert(const DayCloseSeller& row);
Insert insert(const Invoice& row);

// Prepares the insert on the query and binds its values: for a loop that writes many rows,
// prepare once and bind() each row.
bool prepare(QSqlQuery& query, const Insert& insert);
void bind(QSqlQuery& query, const Insert& insert);
// Prepares, binds and runs it.
bool exec(QSqlQuery& query, const Insert& insert);

} // namespace rows
