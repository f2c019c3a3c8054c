#include "data/schema.h"

#include "data/dialect.h"
#include "data/scopedconnection.h"
#include "environment/paths.h"
#include "filecopy/filecopy.h"
#include "sqltext/sqlerrortext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

namespace kvt::data {

namespace {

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

// A day's close reads the day's returns and other income.
const QString dayCloseIndexes[] = {
    QStringLiteral("create index if not exists returns_dated on returns (Dated)"),
    QStringLiteral("create index if not exists income_dated on income (Dated)")};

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
namespace invoices {

QString headerTable(const Dialect& dialect)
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

// The views in the order they are made: each reads only those before it.
QStringList viewStatements(const Dialect& dialect)
{
    return {dialect.createViewStatement(QStringLiteral("saleline"), kSaleLine),
            dialect.createViewStatement(QStringLiteral("returnline"), kReturnLine),
            dialect.createViewStatement(QStringLiteral("dayseller"), kDaySeller),
            dialect.createViewStatement(QStringLiteral("dayfigures"), kDayFigures)};
}

// Version 6: the headers, and the views. The header of an invoice already there is made from
// its lines: the account of its first line alphabetically stands for the one that opened it,
// since the order of its lines was not kept.
QStringList upgradeStatements(const Dialect& dialect)
{
    return QStringList{headerTable(dialect)} + viewStatements(dialect)
           + QStringList{headersFromLines()};
}

} // namespace invoices

// Column order matters: rows are written with positional inserts.
QStringList tableStatements(const Dialect& dialect)
{
    const QString currency = dialect.currencyType();
    const QString flag = dialect.flagType();
    const QString date = dialect.dateType();
    return {
        // listprice: the price on the cloth's tag, null while none is set; dated: the day the
        // cloth was added (null for clothes added before it was kept). style, size and colour:
        // the cloth's place in a style entered as a grid; null for a cloth entered alone.
        QStringLiteral("create table if not exists clothes ("
                       "serialno varchar(10) not null primary key, name varchar(40), "
                       "description varchar(40), qty integer, costprice %1, isstiched %2, "
                       "listprice %1, dated %3, style varchar(40), size varchar(10), "
                       "colour varchar(20))")
            .arg(currency, flag, date),
        // costprice: the cloth's cost when it was sold, so profits do not follow later edits.
        // loginid: the account that saved the line. A credit note's lines are sale lines of
        // negative quantity under a number of their own.
        QStringLiteral("create table if not exists selling ("
                       "invoice varchar(8), serialno varchar(10), customerid varchar(6), "
                       "qty integer, price %1, Dated %2, costprice %1, loginid varchar(80))")
            .arg(currency, date),
        QStringLiteral("create index if not exists selling_invoice on selling (invoice)"),
        // The statements select the sale lines by a range of days.
        QStringLiteral("create index if not exists selling_dated on selling (Dated)"),
        QStringLiteral("create table if not exists invoicenumber (faktur varchar(8), Dated %1)")
            .arg(date),
        QStringLiteral("create index if not exists invoicenumber_faktur on invoicenumber (faktur)"),
        QStringLiteral("create table if not exists income ("
                       "customerid varchar(6), amount %1, Dated %2)")
            .arg(currency, date),
        QStringLiteral("create table if not exists customer ("
                       "customerid varchar(6) not null primary key, name varchar(40), "
                       "Address varchar(40), Phones varchar(20), dues %1)")
            .arg(currency),
        // pass holds a salted Argon2id hash, never the password or its encoded form.
        returnsTable(dialect),
        QStringLiteral("create index if not exists returns_invoice on returns (invoice)"),
        dayCloseIndexes[0],
        dayCloseIndexes[1],
        dayCloseTable(dialect),
        dayCloseSellerTable(dialect),
        QStringLiteral("create table if not exists users ("
                       "loginid varchar(80) not null primary key, pass varchar(160) not null, "
                       "isadmin %1 not null)")
            .arg(flag),
    };
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString cannotMake(const QString& folder)
{
    return QStringLiteral("The shop folder %1 cannot be made.").arg(folder);
}

bool writeMarker(const QString& folder)
{
    QFile marker(folder + u'/' + kShopMarkerFileName);
    if (marker.exists())
        return true;
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    const QByteArray text = "This folder holds a KVT shop; its database is KVT.db beside this "
                            "file.\nWhile this file is here and KVT.db is not, KVT reports the "
                            "database as lost instead of starting a new, empty shop.\n";
    return marker.write(text) == text.size() && marker.flush();
}

// The shop's files hold customers' details and password hashes: only the owner reads them.
void keepShopFilesPrivate(const QString& folder)
{
    constexpr QFileDevice::Permissions kOwnerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                    | QFileDevice::WriteUser | QFileDevice::ExeUser;
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        for (const QString& name : {kDatabaseFileName + suffix, kShopMarkerFileName}) {
            const QString path = folder + u'/' + name;
            const QFileDevice::Permissions permissions = QFile::permissions(path);
            if (QFileInfo::exists(path) && (permissions & ~kOwnerBits))
                QFile::setPermissions(path, permissions & kOwnerBits);
        }
    }
}

Done runStatements(QSqlDatabase& database, const QStringList& statements)
{
    if (!database.transaction())
        return Failure{sqltext::errorText(database.lastError())};
    for (const QString& statement : statements) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            const QString error = sqltext::errorText(query.lastError());
            database.rollback();
            return Failure{error};
        }
    }
    if (!database.commit())
        return Failure{sqltext::errorText(database.lastError())};
    return {};
}

const QString kVersionTable = QStringLiteral("schemaversion");

// The version a database says it has; 0 for one made before versions were kept.
Result<int> readVersion(QSqlDatabase& database, const Dialect& dialect)
{
    QSqlQuery query(database);
    if (dialect.driverName() == QStringLiteral("QSQLITE")) {
        if (!query.exec(QStringLiteral("pragma user_version")) || !query.next())
            return Failure{sqltext::errorText(query.lastError())};
        return query.value(0).toInt();
    }
    if (!database.tables().contains(kVersionTable, Qt::CaseInsensitive))
        return 0;
    if (!query.exec(QStringLiteral("select version from %1").arg(kVersionTable)))
        return Failure{sqltext::errorText(query.lastError())};
    return query.next() ? query.value(0).toInt() : 0;
}

QStringList versionStatements(const Dialect& dialect, int version)
{
    if (dialect.driverName() == QStringLiteral("QSQLITE"))
        return {QStringLiteral("pragma user_version = %1").arg(version)};
    return {QStringLiteral("create table if not exists %1 (version integer not null)")
                .arg(kVersionTable),
            QStringLiteral("delete from %1").arg(kVersionTable),
            QStringLiteral("insert into %1 (version) values (%2)").arg(kVersionTable).arg(version)};
}

// The one place an older database is brought up to date: each step takes the tables from one
// version to the next, and the new version is written with the last step, in one transaction.
// A database without shop tables has nothing to bring up to date.
Done upgradeOpenDatabase(QSqlDatabase& database, const Dialect& dialect)
{
    if (!database.tables().contains(QStringLiteral("selling"), Qt::CaseInsensitive))
        return {};
    const Result<int> version = readVersion(database, dialect);
    if (!version)
        return version.failure();
    if (*version >= kSchemaVersion)
        return {};
    QStringList statements;
    // Version 1: the cost of each sale line at the time of sale. Rows sold before stay empty
    // there; a table made new already has the column.
    if (*version < 1
        && !database.record(QStringLiteral("selling")).contains(QStringLiteral("costprice")))
        statements << QStringLiteral("alter table selling add column costprice %1")
                          .arg(dialect.currencyType());
    // Version 2: the sale lines found by their day.
    if (*version < 2)
        statements << QStringLiteral("create index if not exists selling_dated on selling (Dated)");
    // Version 3: the seller of each sale line (empty on earlier lines), and the returns.
    if (*version < 3) {
        if (!database.record(QStringLiteral("selling")).contains(QStringLiteral("loginid")))
            statements << QStringLiteral("alter table selling add column loginid varchar(80)");
        statements << returnsTable(dialect)
                   << QStringLiteral(
                          "create index if not exists returns_invoice on returns (invoice)");
    }
    // Version 4: the price on a cloth's tag and the day a cloth was added, both empty on the
    // clothes there before.
    if (*version < 4) {
        const QSqlRecord clothes = database.record(QStringLiteral("clothes"));
        if (!clothes.contains(QStringLiteral("listprice")))
            statements << QStringLiteral("alter table clothes add column listprice %1")
                              .arg(dialect.currencyType());
        if (!clothes.contains(QStringLiteral("dated")))
            statements << QStringLiteral("alter table clothes add column dated %1")
                              .arg(dialect.dateType());
        // The price tags of the clothes added on one day. Made here for a new table too: on
        // a table of an earlier version the column exists only once the step above ran.
        statements << QStringLiteral("create index if not exists clothes_dated on clothes (dated)");
    }
    // Version 5: a cloth's style, size and colour (empty on the clothes there before), and the
    // closed days with the indexes their figures are read by.
    if (*version < 5) {
        const QSqlRecord clothes = database.record(QStringLiteral("clothes"));
        for (const auto& [column, type] : {std::pair{"style", "varchar(40)"},
                                           std::pair{"size", "varchar(10)"},
                                           std::pair{"colour", "varchar(20)"}}) {
            if (!clothes.contains(QLatin1StringView(column)))
                statements << QStringLiteral("alter table clothes add column %1 %2")
                                  .arg(QLatin1StringView(column), QLatin1StringView(type));
        }
        statements << QStringLiteral("create index if not exists clothes_style on clothes (style)")
                   << dayCloseTable(dialect) << dayCloseSellerTable(dialect)
                   << dayCloseIndexes[0] << dayCloseIndexes[1];
    }
    if (*version < 6)
        statements << invoices::upgradeStatements(dialect);
    statements << versionStatements(dialect, kSchemaVersion);
    return runStatements(database, statements);
}

// Opens the database, brings it up to date and closes it. `needsOpen` false: a database that
// cannot be opened is left for the session to report.
Done upgradeDatabase(const DatabaseConfig& config, bool needsOpen)
{
    ScopedConnection connection(config);
    if (!connection.isOpen())
        return needsOpen ? Done(Failure{sqltext::errorText(connection.lastError())}) : Done();
    return upgradeOpenDatabase(connection.database(), connection.dialect());
}

// The upgrade of the shop's own database, its failure said with the database's name.
Done upgradeShop(const DatabaseConfig& config, bool needsOpen)
{
    const Done upgraded = upgradeDatabase(config, needsOpen);
    if (upgraded)
        return {};
    const QString name = config.backend == Backend::Sqlite
                             ? QDir::toNativeSeparators(config.filePath)
                             : config.databaseName;
    return Failure{QStringLiteral("The database %1 cannot be brought up to date: %2")
                       .arg(name, upgraded.reason())};
}

} // namespace

QString headersFromLines()
{
    return QStringLiteral(
        "insert into invoice (invoice, kind, original, Dated, customerid, loginid, state, qty, "
        "amount, cost) select saleline.invoice, case when min(saleline.qty) < 0 then 'Credit' "
        "else 'Sale' end, (select min(returns.invoice) from returns where returns.creditnote = "
        "saleline.invoice), min(saleline.Dated), min(saleline.customerid), "
        "min(saleline.loginid), 'Complete', cast(sum(saleline.qty) as integer), "
        "cast(sum(saleline.amount) as bigint), cast(sum(saleline.cost) as bigint) from saleline "
        "where saleline.invoice is not null and not exists (select 1 from invoice where "
        "invoice.invoice = saleline.invoice) group by saleline.invoice");
}

std::optional<int> schemaVersion(const DatabaseConfig& config)
{
    ScopedConnection connection(config);
    if (!connection.isOpen())
        return std::nullopt;
    const Result<int> version = readVersion(connection.database(), connection.dialect());
    return version ? std::optional(*version) : std::nullopt;
}

Done upgradeShopTables(const DatabaseConfig& config)
{
    return upgradeDatabase(config, true);
}

bool isNewShopFolder(const QString& folder)
{
    const QDir dir(folder);
    return !dir.exists()
           || dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool isLostDatabase(const QString& folder)
{
    return QFileInfo::exists(folder + u'/' + kShopMarkerFileName)
           && !QFileInfo::exists(folder + u'/' + kDatabaseFileName);
}

QString lostDatabaseMessage(const QString& folder, const QString& safetyCopyFolder)
{
    const QString database = QDir::toNativeSeparators(folder + u'/' + kDatabaseFileName);
    const QString backup = QDir::toNativeSeparators(folder + QStringLiteral("/Backup/Backup.db"));
    const QStringList copies = filecopy::keptCopies(safetyCopyFolder + u'/' + kDatabaseFileName);
    // Only a copy that is there is named: a path to nothing would send the user looking.
    const QString from = copies.isEmpty()
                             ? QStringLiteral("the backup %1").arg(backup)
                             : QStringLiteral("the safety copy %1 or from the backup %2")
                                   .arg(QDir::toNativeSeparators(copies.first()), backup);
    return QStringLiteral("The shop's database %1 is missing.\n\n"
                          "This folder holds a shop, so KVT has not made a new, empty database "
                          "in its place. Restore the database from %2 by copying it to %1, then "
                          "start KVT again.")
        .arg(database, from);
}

Done createShopTables(const DatabaseConfig& config, bool mayCreateFile)
{
    ScopedConnection connection(config, mayCreateFile);
    if (!connection.isOpen())
        return Failure{sqltext::errorText(connection.lastError())};
    if (Done made = runStatements(connection.database(), tableStatements(connection.dialect()));
        !made)
        return made;
    return upgradeOpenDatabase(connection.database(), connection.dialect());
}

Done initShopDatabase(const QString& folder,
                      const DatabaseConfig& config,
                      const QString& safetyCopyFolder)
{
    // An embedded shop's folder comes first: it holds the database file the tables go into.
    if (config.backend == Backend::Sqlite) {
        if (Done prepared = prepareShopFolder(folder, config, safetyCopyFolder); !prepared)
            return prepared;
        return createShopTables(config, false);
    }
    if (Done made = createShopTables(config, false); !made)
        return made;
    return prepareShopFolder(folder, config, safetyCopyFolder);
}

Done prepareShopFolder(const QString& folder,
                       const DatabaseConfig& config,
                       const QString& safetyCopyFolder)
{
    if (config.backend != Backend::Sqlite) {
        if (!environment::makePrivateFolder(folder))
            return Failure{cannotMake(folder)};
        // A server that cannot be reached now is reported by the session's first open.
        return upgradeShop(config, false);
    }
    if (isLostDatabase(folder))
        return Failure{lostDatabaseMessage(folder, safetyCopyFolder)};
    if (!isNewShopFolder(folder)) {
        // A shop made before folders were marked is marked now, so that a later loss of its
        // database is recognised; files it left open to others are closed.
        if (QFileInfo::exists(config.filePath))
            writeMarker(folder);
        keepShopFilesPrivate(folder);
        if (!QFileInfo::exists(config.filePath))
            return {};
        return upgradeShop(config, true);
    }
    if (!environment::makePrivateFolder(folder))
        return Failure{cannotMake(folder)};
    // The database file is made private before SQLite writes to it; its journal follows it.
    QFile database(config.filePath);
    if (!database.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return Failure{QStringLiteral("The database %1 cannot be made: %2")
                           .arg(config.filePath, database.errorString())};
    database.close();
    if (Done made = createShopTables(config, false); !made) {
        QFile::remove(config.filePath); // half a shop would be taken for one next time
        return made;
    }
    // Marked last: a folder is taken for a shop whose database was lost only once it had one.
    if (!writeMarker(folder))
        return Failure{QStringLiteral("The shop folder %1 cannot be marked as a shop.").arg(folder)};
    return {};
}

} // namespace kvt::data
