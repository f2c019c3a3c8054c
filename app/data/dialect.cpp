#include "data/dialect.h"

#include <QUrl>

namespace kvt::data {

QString Dialect::driverName() const
{
    return m_backend == Backend::PostgreSql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString Dialect::beginStatement() const
{
    return m_backend == Backend::PostgreSql ? QStringLiteral("begin")
                                            : QStringLiteral("begin immediate");
}

QString Dialect::writeLockStatement(const QString& table) const
{
    // Share row exclusive conflicts with itself and with every writer, not with readers.
    return m_backend == Backend::PostgreSql
               ? QStringLiteral("lock table %1 in share row exclusive mode").arg(table)
               : QString();
}

void Dialect::configure(QSqlDatabase& database, const DatabaseConfig& config, bool mayCreate) const
{
    if (m_backend == Backend::PostgreSql) {
        database.setHostName(config.host);
        database.setPort(config.port);
        database.setDatabaseName(config.databaseName);
        database.setUserName(config.user);
        database.setPassword(config.password);
        return;
    }
    // SQLite's URI form lets the file be opened read-write without creating it.
    QUrl uri = QUrl::fromLocalFile(config.filePath);
    uri.setQuery(mayCreate ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
}

} // namespace kvt::data
