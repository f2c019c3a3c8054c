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
// gets its tables anew. Empty when the database could not be made.
QString testDatabase()
{
    static const QString name = [] {
        const QString database = QStringLiteral("kvt_%1_%2")
                                     .arg(QCoreApplication::applicationName().toLower())
                                     .arg(QCoreApplication::applicationPid());
        const bool made = runOn(serverConfig(QStringLiteral("postgres")),
                                {QStringLiteral("drop database if exists %1").arg(database),
                                 QStringLiteral("create database %1").arg(database)});
        return made ? database : QString();
    }();
    return name;
}

} // namespace

std::unique_ptr<TestShop> TestShop::make(Backend backend)
{
    std::unique_ptr<TestShop> shop(new TestShop);
    const QString failure = shop->setUp(backend);
    if (failure.isEmpty())
        return shop;
    qWarning().noquote() << "The test shop could not be made:" << failure;
    return nullptr;
}

QString TestShop::setUp(Backend backend)
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder: ") + m_folder.errorString();
    if (backend == Backend::PostgreSql) {
        const QString database = testDatabase();
        if (database.isEmpty())
            return QStringLiteral("the test program's PostgreSQL database was not made");
        m_config = serverConfig(database);
        m_config.filePath = folder() + QStringLiteral("/KVT.db");
        if (!runOn(m_config,
                   {QStringLiteral("drop table if exists clothes, selling, invoicenumber, "
                                   "income, customer, users")}))
            return QStringLiteral("the tables of the last test were not dropped");
        const QString error = createShopTables(m_config, false);
        if (!error.isEmpty())
            return QStringLiteral("the shop tables were not made: ") + error;
    } else {
        DatabaseConfig config;
        config.filePath = folder() + QStringLiteral("/KVT.db");
        m_config = config;
        // The folder exists but is empty: a new shop.
        const QString error = prepareShopFolder(folder(), m_config);
        if (!error.isEmpty())
            return QStringLiteral("the shop folder was not prepared: ") + error;
    }
    configureSession({m_config, &m_messages, &m_programEnd});
    return QString();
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
