#include "data/dialect.h"

#include "serverlink/serverhandle.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

namespace kvt::data {

using serverlink::serverHandle;

namespace {

// How long a till waits for another till's write before the wait is reported as an error.
constexpr int kWaitForWriterMs = 30000;

int waitForWriter(void*, int attempts)
{
    sqlite3_sleep(1);
    return attempts < kWaitForWriterMs ? 1 : 0;
}

} // namespace

QString Dialect::driverName() const
{
    return m_backend == Backend::PostgreSql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString Dialect::beginStatement() const
{
    return m_backend == Backend::PostgreSql ? QStringLiteral("begin")
                                            : QStringLiteral("begin immediate");
}

QString Dialect::createViewStatement(const QString& name, const QString& select) const
{
    return QStringLiteral("%1 %2 as %3")
        .arg(m_backend == Backend::PostgreSql ? QStringLiteral("create or replace view")
                                              : QStringLiteral("create view if not exists"),
             name,
             select);
}

QString Dialect::writeLockStatement(const QStringList& tables) const
{
    // Share row exclusive conflicts with itself and with every writer, not with readers.
    return m_backend == Backend::PostgreSql && !tables.isEmpty()
               ? QStringLiteral("lock table %1 in share row exclusive mode").arg(tables.join(u", "))
               : QString();
}

void Dialect::prepareOpened(const QSqlDatabase& database) const
{
    if (m_backend != Backend::Sqlite || !database.isOpen() || !database.driver())
        return;
    const QVariant handle = database.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite3_busy_handler(*static_cast<sqlite3* const*>(handle.constData()),
                             waitForWriter,
                             nullptr);
}

void Dialect::configure(QSqlDatabase& database, const DatabaseConfig& config, bool mayCreate) const
{
    if (m_backend == Backend::PostgreSql) {
        database.setHostName(config.host);
        database.setPort(config.port);
        database.setDatabaseName(config.databaseName);
        database.setUserName(config.user);
        database.setPassword(config.password);
        // Only the letters of an sslmode reach the connection text, so a setting cannot add
        // options of its own; an unknown mode is refused by the driver when it opens.
        QString sslMode = config.sslMode;
        sslMode.remove(QRegularExpression(QStringLiteral("[^A-Za-z-]")));
        QString options = QStringLiteral("sslmode=")
                          + (sslMode.isEmpty() ? QStringLiteral("prefer") : sslMode);
        if (config.connectTimeout > 0)
            options += QStringLiteral(";connect_timeout=%1").arg(config.connectTimeout);
        database.setConnectOptions(options);
        return;
    }
    // SQLite's URI form lets the file be opened read-write without creating it.
    QUrl uri = QUrl::fromLocalFile(config.filePath);
    uri.setQuery(mayCreate ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
}

} // namespace kvt::data

namespace kvt::data {

bool Dialect::linkStillThere(const QSqlDatabase& database) const
{
    if (m_backend != Backend::PostgreSql)
        return database.isOpen();
    PGconn* connection = serverHandle(database);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return false;
    // No listening is done on the session, so anything to read, or a closed socket, is the
    // server ending the connection (shut down, or the backend terminated).
    pollfd socket{PQsocket(connection), POLLIN, 0};
    const int ready = ::poll(&socket, 1, 0);
    return ready == 0;
}

bool Dialect::endOpenTransaction(const QSqlDatabase& database) const
{
    if (m_backend != Backend::PostgreSql) {
        if (!database.isOpen() || !database.driver())
            return false;
        const QVariant handle = database.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return false;
        if (sqlite3_get_autocommit(*static_cast<sqlite3* const*>(handle.constData())) != 0)
            return true;
        QSqlQuery rollback(database);
        return rollback.exec(QStringLiteral("rollback"));
    }
    PGconn* connection = serverHandle(database);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return false;
    switch (PQtransactionStatus(connection)) {
    case PQTRANS_IDLE:
        return true;
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR: {
        QSqlQuery rollback(database);
        return rollback.exec(QStringLiteral("rollback"))
               && PQtransactionStatus(connection) == PQTRANS_IDLE;
    }
    default:
        return false;
    }
}

} // namespace kvt::data
