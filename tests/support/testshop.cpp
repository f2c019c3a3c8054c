#include "testshop.h"

#include "data/schema.h"
#include "data/session.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace kvt::data;

Q_DECLARE_METATYPE(kvt::data::Backend)

namespace {

bool postgresConfigured()
{
    return qEnvironmentVariableIsSet("KVT_TEST_PG_HOST");
}

DatabaseConfig serverConfig(const QString& databaseName)
{
    DatabaseConfig config;
    config.backend = Backend::PostgreSql;
    config.host = qEnvironmentVariable("KVT_TEST_PG_HOST");
    config.port = qEnvironmentVariableIntValue("KVT_TEST_PG_PORT");
    config.user = qEnvironmentVariable("KVT_TEST_PG_USER");
    config.password = qEnvironmentVariable("KVT_TEST_PG_PASSWORD");
    config.databaseName = databaseName;
    return config;
}

bool runOn(const DatabaseConfig& config, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"),
                                                          QStringLiteral("test-admin"));
        database.setHostName(config.host);
        database.setPort(config.port);
        database.setUserName(config.user);
        database.setPassword(config.password);
        database.setDatabaseName(config.databaseName);
        ok = database.open();
        for (const QString& statement : statements) {
            QSqlQuery query(database);
            if (ok && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                ok = false;
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-admin"));
    return ok;
}

// One database per test program, so programs running side by side do not meet; each test
// gets its tables anew.
QString testDatabase()
{
    static const QString name = [] {
        const QString database = QStringLiteral("kvt_%1_%2")
                                     .arg(QCoreApplication::applicationName().toLower())
                                     .arg(QCoreApplication::applicationPid());
        runOn(serverConfig(QStringLiteral("postgres")),
              {QStringLiteral("drop database if exists %1").arg(database),
               QStringLiteral("create database %1").arg(database)});
        return database;
    }();
    return name;
}

} // namespace

TestShop::TestShop(Backend backend)
{
    if (backend == Backend::PostgreSql) {
        m_config = serverConfig(testDatabase());
        m_config.filePath = folder() + QStringLiteral("/KVT.db");
        QVERIFY(runOn(m_config,
                      {QStringLiteral("drop table if exists clothes, selling, invoicenumber, "
                                      "income, customer, users")}));
        QCOMPARE(createShopTables(m_config, false), QString());
    } else {
        DatabaseConfig config;
        config.filePath = folder() + QStringLiteral("/KVT.db");
        m_config = config;
        // The folder exists but is empty: a new shop.
        QCOMPARE(prepareShopFolder(folder(), m_config), QString());
    }
    configureSession({m_config, &m_messages, &m_programEnd});
}

TestShop::~TestShop()
{
    CloseConnection();
    configureSession({});
}

void TestShop::addBackendRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("sqlite") << Backend::Sqlite;
    // Where ./test started a server, one that cannot be reached fails the program rather than
    // leaving its coverage out unnoticed.
    if (qEnvironmentVariableIsSet("KVT_TEST_PG_REQUIRED")
        && !(postgresConfigured() && runOn(serverConfig(QStringLiteral("postgres")), {})))
        QFAIL("The PostgreSQL test server is required (KVT_TEST_PG_REQUIRED) but cannot be "
              "reached (KVT_TEST_PG_HOST, KVT_TEST_PG_PORT).");
    if (postgresConfigured())
        QTest::newRow("postgresql") << Backend::PostgreSql;
}

QVariantList TestShop::column(const QString& statement,
                              const QString& column,
                              const QVariantList& values)
{
    QVariantList result;
    if (!OpenConnection() || !OpenRecordset(statement, values)) {
        QTest::qFail("the test's own statement failed", __FILE__, __LINE__);
        return result;
    }
    for (; !gRecordset->eof(); gRecordset->moveNext())
        result.append(gRecordset->field(column));
    CloseConnection();
    return result;
}
