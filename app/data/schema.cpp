#include "data/schema.h"

#include "data/dialect.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace kvt::data {

namespace {

const QString kSetupConnection = QStringLiteral("kvt-setup");

// Column order matters: rows are written with positional inserts.
QStringList tableStatements(const Dialect& dialect)
{
    const QString currency = dialect.currencyType();
    const QString flag = dialect.flagType();
    const QString date = dialect.dateType();
    return {
        QStringLiteral("create table if not exists clothes ("
                       "serialno varchar(10) not null primary key, name varchar(40), "
                       "description varchar(40), qty integer, costprice %1, isstiched %2)")
            .arg(currency, flag),
        QStringLiteral("create table if not exists selling ("
                       "invoice varchar(8), serialno varchar(10), customerid varchar(6), "
                       "qty integer, price %1, Dated %2)")
            .arg(currency, date),
        QStringLiteral("create index if not exists selling_invoice on selling (invoice)"),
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
        QStringLiteral("create table if not exists users ("
                       "loginid varchar(80) not null primary key, pass varchar(160) not null, "
                       "isadmin %1 not null)")
            .arg(flag),
    };
}

QString runStatements(QSqlDatabase& database, const QStringList& statements)
{
    if (!database.transaction())
        return database.lastError().text();
    for (const QString& statement : statements) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            const QString error = query.lastError().text();
            database.rollback();
            return error;
        }
    }
    return database.commit() ? QString() : database.lastError().text();
}

} // namespace

bool isNewShopFolder(const QString& folder)
{
    const QDir dir(folder);
    return !dir.exists()
           || dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString createShopTables(const DatabaseConfig& config, bool mayCreateFile)
{
    QString error;
    {
        const Dialect dialect(config.backend);
        QSqlDatabase database = QSqlDatabase::addDatabase(dialect.driverName(), kSetupConnection);
        dialect.configure(database, config, mayCreateFile);
        if (!database.open())
            error = database.lastError().text();
        else
            error = runStatements(database, tableStatements(dialect));
        database.close();
    }
    QSqlDatabase::removeDatabase(kSetupConnection);
    return error;
}

QString prepareShopFolder(const QString& folder, const DatabaseConfig& config)
{
    if (!isNewShopFolder(folder))
        return {};
    if (!QDir().mkpath(folder))
        return QStringLiteral("The shop folder %1 cannot be made.").arg(folder);
    if (config.backend != Backend::Sqlite)
        return {};
    return createShopTables(config, true);
}

} // namespace kvt::data
