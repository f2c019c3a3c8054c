#include "maintenance/backupdata.h"

#include "data/schema.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/transaction.h"
#include "filecopy/filecopy.h"
#include "maintenance/shopcopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

#include <optional>

namespace kvt::maintenance {

namespace {

// True when a connection of this program still has the file open.
bool heldOpen(const QString& file)
{
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase database = QSqlDatabase::database(name, false);
        if (!database.isOpen())
            continue;
        // The shop's connections name their file as a URI.
        const QString named = database.databaseName();
        const QString file = named.startsWith(QStringLiteral("file:")) ? QUrl(named).toLocalFile()
                                                                       : named;
        if (QFileInfo(file).absoluteFilePath() == wanted)
            return true;
    }
    return false;
}

// A backup made by a newer version of the program holds tables this one does not know: it
// would lose what they hold, or fail on them at the next sale. One whose version cannot be read
// is left to the check of the file, which says why.
Done refuseNewerVersion(const QString& backup)
{
    data::DatabaseConfig file;
    file.filePath = backup;
    const std::optional<int> version = data::schemaVersion(file);
    if (!version || *version <= data::kSchemaVersion)
        return {};
    return Failure{QStringLiteral("The backup %1 was made by a newer version of KVT (data "
                                  "version %2; this KVT knows up to %3) and cannot be restored "
                                  "by this one. Nothing has been changed.")
                       .arg(backup)
                       .arg(*version)
                       .arg(data::kSchemaVersion)};
}

} // namespace

const QStringList& shopTables()
{
    static const QStringList tables = {QStringLiteral("clothes"),
                                       QStringLiteral("customer"),
                                       QStringLiteral("users"),
                                       QStringLiteral("selling"),
                                       QStringLiteral("returns"),
                                       QStringLiteral("income"),
                                       QStringLiteral("invoicenumber"),
                                       QStringLiteral("invoice"),
                                       QStringLiteral("dayclose"),
                                       QStringLiteral("daycloseseller")};
    return tables;
}

const QStringList& shopTablesOfEveryVersion()
{
    static const QStringList tables = [] {
        QStringList all = shopTables();
        for (const char* added : {"returns", "dayclose", "daycloseseller", "invoice"})
            all.removeOne(QLatin1StringView(added));
        return all;
    }();
    return tables;
}

const QStringList& yearTables()
{
    static const QStringList tables = {QStringLiteral("selling"),
                                       QStringLiteral("returns"),
                                       QStringLiteral("income"),
                                       QStringLiteral("invoicenumber"),
                                       QStringLiteral("invoice"),
                                       QStringLiteral("dayclose"),
                                       QStringLiteral("daycloseseller")};
    return tables;
}

const QStringList& shopTablesInLockOrder()
{
    static const QStringList tables = {QStringLiteral("dayclose"),
                                       QStringLiteral("daycloseseller"),
                                       QStringLiteral("invoicenumber"),
                                       QStringLiteral("invoice"),
                                       QStringLiteral("selling"),
                                       QStringLiteral("returns"),
                                       QStringLiteral("income"),
                                       QStringLiteral("clothes"),
                                       QStringLiteral("customer"),
                                       QStringLiteral("users")};
    return tables;
}

QString backupFolder(const data::DatabaseConfig& config)
{
    return QFileInfo(config.filePath).absolutePath() + QStringLiteral("/Backup");
}

QString backupFile(const data::DatabaseConfig& config)
{
    return backupFolder(config) + QStringLiteral("/Backup.db");
}

QString beforeRestoreFile(const data::DatabaseConfig& config)
{
    return backupFolder(config) + QStringLiteral("/Before restore.db");
}

QString yearEndArchive(const data::DatabaseConfig& config, const QDate& day)
{
    const QString stem = backupFolder(config) + QStringLiteral("/Year end ")
                         + day.toString(QStringLiteral("yyyy-MM-dd"));
    QString path = stem + QStringLiteral(".db");
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = stem + QStringLiteral(" (%1).db").arg(number);
    return path;
}

bool FileExists(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

Done BackupDatabase(const data::DatabaseConfig& config, const filecopy::Progress& progress)
{
    if (config.backend != data::Backend::Sqlite)
        return backupServer(config, backupFile(config), progress);
    return filecopy::copyCheckedDatabaseOver(config.filePath,
                                             backupFile(config),
                                             shopTables(),
                                             progress);
}

Done RestoreDatabase(const data::DatabaseConfig& config)
{
    if (Done ready = readyForRestore(config); !ready)
        return ready;
    return restoreBackup(config);
}

Done readyForRestore(const data::DatabaseConfig& config)
{
    data::CloseConnection();
    if (config.backend == data::Backend::Sqlite && heldOpen(config.filePath))
        return Failure{QStringLiteral("%1 is still open in this program").arg(config.filePath)};
    return {};
}

Done restoreBackup(const data::DatabaseConfig& config, const filecopy::Progress& progress)
{
    const QString backup = backupFile(config);
    if (Done older = refuseNewerVersion(backup); !older)
        return older;
    // The rows of an earlier version's backup fill the server's tables as they are, the
    // columns it lacks left empty. The file is checked first there.
    if (config.backend != data::Backend::Sqlite)
        return fillServer(config, backup, ServerRows::Replace, beforeRestoreFile(config), progress);
    // A backup of an earlier version lacks the tables added since: the upgrade below makes them.
    if (Done checked = filecopy::checkDatabase(backup, shopTablesOfEveryVersion()); !checked)
        return checked;
    // The backup is copied beside the database and brought up to date there, before anything
    // of the shop is touched: the restored database is of this program's version from the
    // moment it is in place, and a backup that cannot be brought up to date changes nothing.
    const QString incoming = config.filePath + QStringLiteral(".restoring");
    Done restored = filecopy::copyCheckedDatabaseOver(backup,
                                                      incoming,
                                                      shopTablesOfEveryVersion(),
                                                      partOf(progress, 0, 30));
    if (restored) {
        data::DatabaseConfig copy;
        copy.filePath = incoming;
        if (const Done upgraded = data::upgradeShopTables(copy); !upgraded)
            restored = Failure{QStringLiteral("The backup cannot be brought up to date: %1")
                                   .arg(upgraded.reason())};
    }
    // Written into the database file itself under its lock: another program of the shop that
    // saves meanwhile waits, and what it saved before is in the before-restore copy.
    if (restored)
        restored = filecopy::restoreDatabaseInPlace(incoming,
                                                    config.filePath,
                                                    beforeRestoreFile(config),
                                                    shopTables(),
                                                    partOf(progress, 30, 100));
    QFile::remove(incoming);
    return restored;
}

Done clearYear(data::Connection& connection,
               const data::DatabaseConfig& config,
               const QString& archive)
{
    data::SessionScope scope(connection);
    // Locked in the order a sale locks them, so that a year-end and a sale at another till
    // wait for each other instead of each holding what the other needs.
    QStringList locked;
    for (const QString& table : shopTablesInLockOrder())
        if (yearTables().contains(table))
            locked << table;
    data::Transaction transaction(scope, locked);
    if (!transaction.isActive())
        return Failure::told();
    // The deleted tables are locked from here on, so the archive holds exactly the rows deleted
    // below. A server's rows are read on the transaction's own connection.
    if (Done archived = config.backend == data::Backend::Sqlite
                            ? filecopy::copyCheckedDatabaseOver(config.filePath,
                                                                archive,
                                                                shopTables())
                            : writeShopFile(connection.database(), archive);
        !archived)
        return archived;
    for (const QString& table : yearTables())
        if (!scope.run(QStringLiteral("delete from %1").arg(table)))
            return Failure::told();
    if (!transaction.commit())
        return Failure::told();
    return {};
}

} // namespace kvt::maintenance
