#include "data/tablecatalogue.h"

#include "data/dialect.h"

#include <algorithm>

namespace kvt::data {

namespace {

QStringList columns(const char* names)
{
    return QString::fromLatin1(names).split(u' ');
}

// listprice: the price on the cloth's tag, null while none is set; dated: the day the cloth
// was added (null for clothes added before it was kept). style, size and colour: the cloth's
// place in a style entered as a grid; null for a cloth entered alone.
QString clothesTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists clothes ("
                          "serialno varchar(10) not null primary key, name varchar(40), "
                          "description varchar(40), qty integer, costprice %1, isstiched %2, "
                          "listprice %1, dated %3, style varchar(40), size varchar(10), "
                          "colour varchar(20))")
        .arg(dialect.currencyType(), dialect.flagType(), dialect.dateType());
}

// costprice: the cloth's cost when it was sold, so profits do not follow later edits.
// loginid: the account that saved the line. A credit note's lines are sale lines of negative
// quantity under a number of their own.
QString sellingTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists selling ("
                          "invoice varchar(8), serialno varchar(10), customerid varchar(6), "
                          "qty integer, price %1, Dated %2, costprice %1, loginid varchar(80))")
        .arg(dialect.currencyType(), dialect.dateType());
}

QString invoiceNumberTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists invoicenumber (faktur varchar(8), Dated %1)")
        .arg(dialect.dateType());
}

QString incomeTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists income ("
                          "customerid varchar(6), amount %1, Dated %2)")
        .arg(dialect.currencyType(), dialect.dateType());
}

QString customerTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists customer ("
                          "customerid varchar(6) not null primary key, name varchar(40), "
                          "Address varchar(40), Phones varchar(20), dues %1)")
        .arg(dialect.currencyType());
}

// What came back of a sale: line `lineno` of credit note `creditnote` gave back `qty` of the
// cloth sold under `invoice`. The money went back as cash or off the customer's dues.
QString returnsTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists returns ("
                          "creditnote varchar(8) not null, lineno integer not null, "
                          "invoice varchar(8) not null, serialno varchar(10) not null, "
                          "qty integer not null, refund varchar(6) not null "
                          "check (refund in ('Cash', 'Credit')), reason varchar(40), "
                          "loginid varchar(80), Dated %1, primary key (creditnote, lineno))")
        .arg(dialect.dateType());
}

// The closed days: one row per close, its figures as they were shown and printed, never
// recomputed. closedat is the moment of the close as 'yyyy-MM-dd hh:mm:ss'.
QString dayCloseTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists dayclose ("
                          "closeno integer not null primary key, closeday %2 not null unique, "
                          "loginid varchar(80), invoices integer not null, sold %1 not null, "
                          "cashrefunds %1 not null, creditrefunds %1 not null, "
                          "income %1 not null, expected %1 not null, counted %1 not null, "
                          "difference %1 not null, closedat varchar(19) not null)")
        .arg(dialect.currencyType(), dialect.dateType());
}

// A closed day's figures per seller; loginid is empty for lines saved before sellers were kept.
QString dayCloseSellerTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists daycloseseller ("
                          "closeno integer not null, loginid varchar(80) not null, "
                          "invoices integer not null, sold %1 not null, "
                          "cashrefunds %1 not null, creditrefunds %1 not null, "
                          "primary key (closeno, loginid))")
        .arg(dialect.currencyType());
}

// pass holds a salted Argon2id hash, never the password or its encoded form.
QString usersTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists users ("
                          "loginid varchar(80) not null primary key, pass varchar(160) not null, "
                          "isadmin %1 not null)")
        .arg(dialect.flagType());
}

// The invoice as a record, and the figures derived from the rows, defined once. Every
// invoice and credit note has a header: its kind (a credit note names the invoice its first
// line returns), day, customer, the account that saved its first line, its state and its
// totals, kept by the stores as its lines are written. Every invoice written so far is
// complete: none stays open for a later step (there is none yet).
// The views are what the reports and the stores read a figure from:
// - saleline: a sale line with its amount, its cost (the cost kept with the line, else the
//   cloth's own) and its profit;
// - returnline: a return with its price (the lowest its cloth was sold for on the invoice, as
//   the credit note's line took it) and its refund amount;
// - dayseller, dayfigures: a day's figures per seller and in total, as the X report shows
//   them and a close saves them, in parts the reader adds up.
QString invoiceTable(const Dialect& dialect)
{
    return QStringLiteral("create table if not exists invoice ("
                          "invoice varchar(8) not null primary key, kind varchar(6) not null "
                          "check (kind in ('Sale', 'Credit')), original varchar(8), Dated %2, "
                          "customerid varchar(6), loginid varchar(80), state varchar(8) not null "
                          "check (state in ('Open', 'Complete')), qty integer not null, "
                          "amount %1 not null, cost %1 not null)")
        .arg(dialect.currencyType(), dialect.dateType());
}

const QString kSaleLine = QStringLiteral(
    "select selling.invoice, selling.serialno, selling.customerid, selling.qty, selling.price, "
    "selling.Dated, selling.costprice, selling.loginid, selling.qty * selling.price as amount, "
    "coalesce(selling.costprice, clothes.costprice, 0) as unitcost, "
    "selling.qty * coalesce(selling.costprice, clothes.costprice, 0) as cost, "
    "selling.qty * (selling.price - coalesce(selling.costprice, clothes.costprice, 0)) as profit "
    "from selling left join clothes on clothes.serialno = selling.serialno");

const QString kSoldPrice = QStringLiteral(
    "(select min(sold.price) from selling sold where sold.invoice = returns.invoice "
    "and sold.serialno = returns.serialno and sold.qty > 0)");

// A return's refund, and the same again under the way it went back (0 under the other).
const QString kReturnLine
    = QStringLiteral(
          "select returns.creditnote, returns.lineno, returns.invoice, returns.serialno, "
          "returns.qty, "
          "returns.refund, returns.reason, returns.loginid, returns.Dated, %1 as price, "
          "returns.qty * %1 as amount, "
          "case when returns.refund = 'Cash' then returns.qty * %1 else 0 end as cashamount, "
          "case when returns.refund = 'Credit' then returns.qty * %1 else 0 end as creditamount "
          "from returns")
          .arg(kSoldPrice);

// The day views are unions of sums, one row per part (a seller's sales, a seller's refunds,
// the other income), which the reader adds up: a condition on the day then reaches each part
// and its day index on both engines, where a sum over a union would read every row.
// Credit notes are not invoices sold: only lines of a positive quantity count as sales.
const QString kDaySeller = QStringLiteral(
    "select saleline.Dated, coalesce(saleline.loginid, '') as loginid, "
    "count(distinct saleline.invoice) as invoices, sum(saleline.amount) as sold, "
    "0 as cashrefunds, 0 as creditrefunds from saleline where saleline.qty > 0 "
    "group by saleline.Dated, coalesce(saleline.loginid, '') "
    "union all select returnline.Dated, coalesce(returnline.loginid, ''), 0, 0, "
    "sum(returnline.cashamount), sum(returnline.creditamount) from returnline "
    "group by returnline.Dated, coalesce(returnline.loginid, '')");

// An invoice whose lines two accounts saved counts once in the day's total. expected: the
// part's share of the cash that should be in the drawer (what was sold, less the cash given
// back, plus the other income); lines: the sale lines and returns of the part; incomes: its
// rows of other income.
const QString kDayFigures = QStringLiteral(
    "select saleline.Dated, count(distinct saleline.invoice) as invoices, "
    "sum(saleline.amount) as sold, 0 as cashrefunds, 0 as creditrefunds, 0 as income, "
    "sum(saleline.amount) as expected, count(*) as lines, 0 as incomes "
    "from saleline where saleline.qty > 0 group by saleline.Dated "
    "union all select returnline.Dated, 0, 0, sum(returnline.cashamount), "
    "sum(returnline.creditamount), 0, -sum(returnline.cashamount), count(*), 0 "
    "from returnline group by returnline.Dated "
    "union all select income.Dated, 0, 0, 0, 0, sum(income.amount), sum(income.amount), 0, "
    "count(*) from income group by income.Dated");

QString saleLineView(const Dialect& dialect)
{
    return dialect.createViewStatement(QStringLiteral("saleline"), kSaleLine);
}

QString returnLineView(const Dialect& dialect)
{
    return dialect.createViewStatement(QStringLiteral("returnline"), kReturnLine);
}

QString daySellerView(const Dialect& dialect)
{
    return dialect.createViewStatement(QStringLiteral("dayseller"), kDaySeller);
}

QString dayFiguresView(const Dialect& dialect)
{
    return dialect.createViewStatement(QStringLiteral("dayfigures"), kDayFigures);
}

} // namespace

const QList<CatalogueTable>& catalogueTables()
{
    // Lock ranks: a sale line's locks first, in its order (the closed days, invoice numbers,
    // then sale lines), then what a return and other income add, then the rest.
    static const QList<CatalogueTable> tables = {
        {QStringLiteral("clothes"),
         0,
         YearEnd::Kept,
         70,
         columns("serialno name description qty costprice isstiched listprice dated style size "
                 "colour"),
         clothesTable,
         // The price tags of the clothes added on one day, and the clothes of a style.
         {QStringLiteral("create index if not exists clothes_dated on clothes (dated)"),
          QStringLiteral("create index if not exists clothes_style on clothes (style)")}},
        {QStringLiteral("customer"),
         0,
         YearEnd::Kept,
         80,
         columns("customerid name Address Phones dues"),
         customerTable,
         {}},
        {QStringLiteral("users"),
         0,
         YearEnd::Kept,
         90,
         columns("loginid pass isadmin"),
         usersTable,
         {}},
        {QStringLiteral("selling"),
         0,
         YearEnd::ArchivedAndCleared,
         40,
         columns("invoice serialno customerid qty price Dated costprice loginid"),
         sellingTable,
         // An invoice's lines, and the statements' range of days.
         {QStringLiteral("create index if not exists selling_invoice on selling (invoice)"),
          QStringLiteral("create index if not exists selling_dated on selling (Dated)")}},
        {QStringLiteral("returns"),
         3,
         YearEnd::ArchivedAndCleared,
         50,
         columns("creditnote lineno invoice serialno qty refund reason loginid Dated"),
         returnsTable,
         // An invoice's returns, and a day's close.
         {QStringLiteral("create index if not exists returns_invoice on returns (invoice)"),
          QStringLiteral("create index if not exists returns_dated on returns (Dated)")}},
        {QStringLiteral("income"),
         0,
         YearEnd::ArchivedAndCleared,
         60,
         columns("customerid amount Dated"),
         incomeTable,
         // A day's close.
         {QStringLiteral("create index if not exists income_dated on income (Dated)")}},
        {QStringLiteral("invoicenumber"),
         0,
         YearEnd::ArchivedAndCleared,
         30,
         columns("faktur Dated"),
         invoiceNumberTable,
         {QStringLiteral(
             "create index if not exists invoicenumber_faktur on invoicenumber (faktur)")}},
        {QStringLiteral("dayclose"),
         5,
         YearEnd::ArchivedAndCleared,
         10,
         columns("closeno closeday loginid invoices sold cashrefunds creditrefunds income "
                 "expected counted difference closedat"),
         dayCloseTable,
         {}},
        {QStringLiteral("daycloseseller"),
         5,
         YearEnd::ArchivedAndCleared,
         20,
         columns("closeno loginid invoices sold cashrefunds creditrefunds"),
         dayCloseSellerTable,
         {}},
        {QStringLiteral("invoice"),
         6,
         YearEnd::ArchivedAndCleared,
         35,
         columns("invoice kind original Dated customerid loginid state qty amount cost"),
         invoiceTable,
         {}},
    };
    return tables;
}

const QList<CatalogueView>& catalogueViews()
{
    // In the order they are made: each reads only those before it.
    static const QList<CatalogueView> views = {
        {QStringLiteral("saleline"), 6, saleLineView},
        {QStringLiteral("returnline"), 6, returnLineView},
        {QStringLiteral("dayseller"), 6, daySellerView},
        {QStringLiteral("dayfigures"), 6, dayFiguresView},
    };
    return views;
}

const CatalogueTable* catalogueTable(const QString& name)
{
    for (const CatalogueTable& table : catalogueTables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

QStringList shopTables()
{
    QStringList names;
    for (const CatalogueTable& table : catalogueTables())
        names << table.name;
    return names;
}

QStringList shopTablesOfEveryVersion()
{
    QStringList names;
    for (const CatalogueTable& table : catalogueTables())
        if (table.sinceVersion == 0)
            names << table.name;
    return names;
}

QStringList yearEndTables()
{
    QStringList names;
    for (const CatalogueTable& table : catalogueTables())
        if (table.yearEnd == YearEnd::ArchivedAndCleared)
            names << table.name;
    return names;
}

QStringList shopTablesInLockOrder()
{
    return *inLockOrder(shopTables());
}

Result<QStringList> inLockOrder(const QStringList& tables)
{
    QList<const CatalogueTable*> known;
    for (const QString& name : tables) {
        const CatalogueTable* table = catalogueTable(name);
        if (!table)
            return Failure{
                QStringLiteral("The table %1 is not one of the shop's tables.").arg(name)};
        if (!known.contains(table))
            known << table;
    }
    std::sort(known.begin(), known.end(), [](const CatalogueTable* a, const CatalogueTable* b) {
        return a->lockRank < b->lockRank;
    });
    QStringList ordered;
    for (const CatalogueTable* table : known)
        ordered << table->name;
    return ordered;
}

} // namespace kvt::data
