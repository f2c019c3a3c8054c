/*
 * Gives tests the settings for the PostgreSQL test server, read from KVT_TEST_PG_* environment
 * variables, and runs a test's own statements over a connection opened through
 * kvt::data::ScopedConnection. Databases are made and dropped through a connection to the server's
 * "postgres" database. run and value both go through withConnection, which opens the connection,
 * hands it to the work, and closes it again when it goes out of scope.
 */
#include "testserver.h"

#include "data/scopedconnection.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

using kvt::data::Backend;
using kvt::data::DatabaseConfig;

namespace testserver {

namespace {

// The server's own database, where databases are made and dropped.
DatabaseConfig administration()
{
    return database(QStringLiteral("postgres"));
}

} // namespace

bool named()
{
    return qEnvironmentVariableIsSet("KVT_TEST_PG_HOST");
}

bool required()
{
    return qEnvironmentVariableIsSet("KVT_TEST_PG_REQUIRED");
}

bool reachable()
{
    // An empty statement list makes run do nothing but open and close a connection, so reaching
    // the server and logging in is the whole test.
    return named() && run(administration(), {});
}

DatabaseConfig database(const QString& name)
{
    DatabaseConfig config;
    config.backend = Backend::PostgreSql;
    config.host = qEnvironmentVariable("KVT_TEST_PG_HOST");
    // qEnvironmentVariableIntValue gives 0 when the port variable is unset or not a number.
    config.port = qEnvironmentVariableIntValue("KVT_TEST_PG_PORT");
    config.user = qEnvironmentVariable("KVT_TEST_PG_USER");
    config.password = qEnvironmentVariable("KVT_TEST_PG_PASSWORD");
    config.databaseName = name;
    return config;
}

DatabaseConfig fileOrDatabase(const QString& fileOrName)
{
    // The match on ".db" is case sensitive; without a host named, every argument, whatever its
    // ending, is treated as a file path.
    if (named() && !fileOrName.endsWith(QStringLiteral(".db")))
        return database(fileOrName);
    DatabaseConfig config;
    config.filePath = fileOrName;
    return config;
}

bool makeDatabase(const QString& name)
{
    // The name goes into the statements unquoted, so PostgreSQL folds it to lower case; the drop
    // comes first so a database left from an earlier run does not make the create fail.
    return run(administration(),
               {QStringLiteral("drop database if exists %1").arg(name),
                QStringLiteral("create database %1").arg(name)});
}

bool dropDatabase(const QString& name)
{
    return run(administration(), {QStringLiteral("drop database if exists %1").arg(name)});
}

bool withConnection(const DatabaseConfig& config, const std::function<void(QSqlDatabase&)>& work)
{
    kvt::data::ScopedConnection connection(config);
    if (!connection.isOpen()) {
        qWarning() << "the test's own connection did not open:" << connection.lastError().text();
        return false;
    }
    work(connection.database());
    return true;
}

bool run(const DatabaseConfig& config, const QStringList& statements)
{
    bool ok = true;
    // The return inside the lambda leaves the lambda only, and this skips every statement after
    // the first that fails.
    const bool opened = withConnection(config, [&](QSqlDatabase& database) {
        for (const QString& statement : statements) {
            QSqlQuery query(database);
            if (!query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                ok = false;
                return;
            }
        }
    });
    // Both conditions are needed: true requires that the connection opened and that every
    // statement succeeded.
    return opened && ok;
}

QVariant value(const DatabaseConfig& config, const QString& statement)
{
    QVariant result;
    withConnection(config, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        if (query.exec(statement) && query.next())
            result = query.value(0);
    });
    return result;
}

} // namespace testserver
