#include "data/schema.h"

#include "data/dialect.h"
#include "data/scopedconnection.h"
#include "data/tablecatalogue.h"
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

// The tables as their catalogue makes them. The indexes and views come with the upgrade that
// follows, once the columns they are on are there.
QStringList tableStatements(const Dialect& dialect)
{
    QStringList statements;
    for (const CatalogueTable& table : catalogueTables())
        statements << table.create(dialect);
    return statements;
}

// What every upgrade ends with: the tables added since (made new), every index, and the views
// newer than the database.
QStringList catalogueStatements(const Dialect& dialect, int fromVersion)
{
    QStringList statements = tableStatements(dialect);
    for (const CatalogueTable& table : catalogueTables())
        statements << table.indexes;
    // A view is dropped after the views that read it and made after those it reads.
    const QList<CatalogueView>& views = catalogueViews();
    for (auto view = views.crbegin(); view != views.crend(); ++view)
        if (view->sinceVersion > fromVersion)
            statements << QStringLiteral("drop view if exists %1").arg(view->name);
    for (const CatalogueView& view : views)
        if (view.sinceVersion > fromVersion)
            statements << view.create(dialect);
    return statements;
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
    // Version 2: the sale lines found by their day (an index of the catalogue's).
    // Version 3: the seller of each sale line (empty on earlier lines); the returns came too.
    if (*version < 3
        && !database.record(QStringLiteral("selling")).contains(QStringLiteral("loginid")))
        statements << QStringLiteral("alter table selling add column loginid varchar(80)");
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
    }
    // Version 5: a cloth's style, size and colour (empty on the clothes there before); the
    // closed days came too.
    if (*version < 5) {
        const QSqlRecord clothes = database.record(QStringLiteral("clothes"));
        for (const auto& [column, type] : {std::pair{"style", "varchar(40)"},
                                           std::pair{"size", "varchar(10)"},
                                           std::pair{"colour", "varchar(20)"}}) {
            if (!clothes.contains(QLatin1StringView(column)))
                statements << QStringLiteral("alter table clothes add column %1 %2")
                                  .arg(QLatin1StringView(column), QLatin1StringView(type));
        }
    }
    // The tables a version added, and the indexes on the columns added above.
    statements << catalogueStatements(dialect, *version);
    // Version 6: the invoices' headers; those of the invoices already there made from their
    // lines.
    if (*version < 6)
        statements << headersFromLines();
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
