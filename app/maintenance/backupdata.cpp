#include "maintenance/backupdata.h"

#include "data/session.h"
#include "data/sessionscope.h"
#include "data/transaction.h"
#include "filecopy/filecopy.h"
#include "maintenance/shopcopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

#include <filesystem>

namespace kvt::maintenance {

namespace {

// The journal files SQLite keeps beside a database. Left beside a database that was replaced
// they would be played into the new file on its next opening.
const QStringList kJournalSuffixes = {QStringLiteral("-wal"),
                                      QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};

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

} // namespace

const QStringList& shopTables()
{
    static const QStringList tables = {QStringLiteral("clothes"),
                                       QStringLiteral("customer"),
                                       QStringLiteral("users"),
                                       QStringLiteral("selling"),
                                       QStringLiteral("income"),
                                       QStringLiteral("invoicenumber")};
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

QString BackupDatabase(const data::DatabaseConfig& config, const filecopy::Progress& progress)
{
    if (config.backend != data::Backend::Sqlite)
        return backupServer(config, backupFile(config), progress);
    return filecopy::copyCheckedDatabaseOver(config.filePath,
                                             backupFile(config),
                                             shopTables(),
                                             progress);
}

QString RestoreDatabase(const data::DatabaseConfig& config)
{
    if (QString refusal = readyForRestore(config); !refusal.isEmpty())
        return refusal;
    return restoreBackup(config);
}

QString readyForRestore(const data::DatabaseConfig& config)
{
    data::CloseConnection();
    if (config.backend == data::Backend::Sqlite && heldOpen(config.filePath))
        return QStringLiteral("%1 is still open in this program").arg(config.filePath);
    return {};
}

QString restoreBackup(const data::DatabaseConfig& config, const filecopy::Progress& progress)
{
    const QString backup = backupFile(config);
    if (config.backend != data::Backend::Sqlite)
        return fillServer(config, backup, ServerRows::Replace, beforeRestoreFile(config), progress);
    if (QString refusal = filecopy::checkDatabase(backup, shopTables()); !refusal.isEmpty())
        return refusal;
    if (QString error = filecopy::copyCheckedDatabaseOver(config.filePath,
                                                          beforeRestoreFile(config),
                                                          shopTables(),
                                                          partOf(progress, 0, 50));
        !error.isEmpty())
        return QStringLiteral("The current database could not be kept first: %1").arg(error);
    // The copy of the backup is made and checked beside the database under a name of its own,
    // and only then renamed over it.
    const QString incoming = config.filePath + QStringLiteral(".restoring");
    if (QString error = filecopy::copyCheckedDatabaseOver(backup,
                                                          incoming,
                                                          shopTables(),
                                                          partOf(progress, 50, 100));
        !error.isEmpty()) {
        QFile::remove(incoming);
        return error;
    }
    // Every change is in the before-restore copy, which was read through the journal.
    for (const QString& suffix : kJournalSuffixes)
        QFile::remove(config.filePath + suffix);
    std::error_code failed;
    std::filesystem::rename(incoming.toStdString(), config.filePath.toStdString(), failed);
    if (failed) {
        QFile::remove(incoming);
        return QStringLiteral("Cannot replace %1: %2")
            .arg(config.filePath, QString::fromStdString(failed.message()));
    }
    return {};
}

bool clearYear(data::Connection& connection,
               const data::DatabaseConfig& config,
               const QString& archive,
               QString& error)
{
    data::SessionScope scope(connection);
    data::Transaction transaction(scope, shopTables().mid(3));
    if (!transaction.isActive())
        return false;
    // The deleted tables are locked from here on, so the archive holds exactly the rows deleted
    // below. A server's rows are read on the transaction's own connection.
    error = config.backend == data::Backend::Sqlite
                ? filecopy::copyCheckedDatabaseOver(config.filePath, archive, shopTables())
                : writeShopFile(connection.database(), archive);
    if (!error.isEmpty())
        return false;
    for (const QString& table : shopTables().mid(3))
        if (!scope.run(QStringLiteral("delete from %1").arg(table)))
            return false;
    return transaction.commit();
}

} // namespace kvt::maintenance
