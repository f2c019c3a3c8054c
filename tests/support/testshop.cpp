/*
 * Sets up an isolated shop database for each test, either an SQLite file in a fresh temporary
 * folder or a per-program PostgreSQL database whose tables are dropped and made anew, and points
 * the program's session at it. OtherTill runs work on a second connection in its own thread so
 * tests can make two tills contend for the same rows; waitUntilBlockedOrDone lets the test thread
 * see whether that work is waiting on a lock. The free functions return lists of statements that
 * turn freshly made tables back into the shape and rows of an earlier schema version, so tests can
 * run the program's upgrades on them.
 */
#include "testshop.h"

#include "data/schema.h"
#include "data/session.h"
#include "data/tablecatalogue.h"
#include "testserver.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTest>

using namespace kvt::data;

// Registering Backend as a metatype lets addBackendRows use it as a QTest data column.
Q_DECLARE_METATYPE(kvt::data::Backend)

namespace {

// One database per test program, so programs running side by side do not meet; each test
// gets its tables anew. Empty when the database could not be made.
QString testDatabase()
{
    // The static is set up on the first call only, so every shop in the program shares one
    // database; if making it fails, the empty name is kept and later shops fail without trying
    // again.
    static const QString name = [] {
        // An application named "ShopTests" with pid 4242 gives "kvt_shoptests_4242"; lower case
        // matches how PostgreSQL folds the unquoted name that makeDatabase uses.
        const QString database = QStringLiteral("kvt_%1_%2")
                                     .arg(QCoreApplication::applicationName().toLower())
                                     .arg(QCoreApplication::applicationPid());
        return testserver::makeDatabase(database) ? database : QString();
    }();
    return name;
}

} // namespace

std::unique_ptr<TestShop> TestShop::make(Backend backend)
{
    std::unique_ptr<TestShop> shop(new TestShop);
    // setUp returns an empty string on success and a reason otherwise; on failure the shop is
    // destroyed here and the caller gets null.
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
        m_config = testserver::database(database);
        // The server configuration also carries a path to KVT.db in the shop's temporary folder.
        m_config.filePath = folder() + QStringLiteral("/KVT.db");
        QStringList drops;
        // A view goes before those it reads.
        for (auto view = catalogueViews().crbegin(); view != catalogueViews().crend(); ++view)
            drops << QStringLiteral("drop view if exists %1").arg(view->name);
        // Every drop uses "if exists", so the first test in a program, run on a newly made empty
        // database, gets through this step.
        drops << QStringLiteral("drop table if exists schemaversion, %1")
                     .arg(shopTables().join(QStringLiteral(", ")));
        if (!testserver::run(m_config, drops))
            return QStringLiteral("the tables of the last test were not dropped");
        if (const kvt::Done made = createShopTables(m_config, false); !made)
            return QStringLiteral("the shop tables were not made: ") + made.reason();
    } else {
        DatabaseConfig config;
        // The temporary folder is new for each shop, so the SQLite file begins missing and each
        // test starts with a fresh database.
        config.filePath = folder() + QStringLiteral("/KVT.db");
        m_config = config;
        // The folder exists but is empty: a new shop.
        if (const kvt::Done prepared = prepareShopFolder(folder(), m_config); !prepared)
            return QStringLiteral("the shop folder was not prepared: ") + prepared.reason();
    }
    // Points the program's session at this shop, with the shop's message recorder and program-end
    // object; the destructor undoes this.
    configureSession({m_config, &m_messages, &m_programEnd});
    return QString();
}

TestShop::~TestShop()
{
    // The program's connection is closed before the session settings are cleared, since closing it
    // goes through the session.
    CloseConnection();
    configureSession({});
}

void TestShop::addBackendRows()
{
    QTest::addColumn<Backend>("backend");
    // The SQLite row is always added; the PostgreSQL row is added only when a host is named.
    QTest::newRow("sqlite") << Backend::Sqlite;
    // Where ./test started a server, one that cannot be reached fails the program rather than
    // leaving its coverage out unnoticed.
    if (testserver::required() && !testserver::reachable())
        QFAIL("The PostgreSQL test server is required (KVT_TEST_PG_REQUIRED) but cannot be "
              "reached (KVT_TEST_PG_HOST, KVT_TEST_PG_PORT).");
    if (testserver::named())
        QTest::newRow("postgresql") << Backend::PostgreSql;
}

QVariantList TestShop::column(const QString& statement,
                              const QString& column,
                              const QVariantList& values)
{
    QVariantList result;
    // The statement runs on the program's own session connection, so it sees exactly what the
    // program wrote to the shop.
    if (!OpenConnection() || !OpenRecordset(statement, values)) {
        QTest::qFail("the test's own statement failed", __FILE__, __LINE__);
        return result;
    }
    // Each row contributes the named field, in the order the recordset gives them.
    for (; !gRecordset->eof(); gRecordset->moveNext())
        result.append(gRecordset->field(column));
    CloseConnection();
    return result;
}

namespace {

// SQLite answers a busy database through the connection's busy handler: it says the till waits.
int noteBusy(void* blocked, int attempts)
{
    // Each call sets the flag the other till watches and then waits 2 ms; returning 1 makes SQLite
    // try again, and after 10000 tries it returns 0 and SQLite gives up with a busy error, which
    // is at least 20 seconds of waiting.
    static_cast<std::atomic<bool>*>(blocked)->store(true);
    sqlite3_sleep(2);
    return attempts < 10000 ? 1 : 0;
}

} // namespace

OtherTill::OtherTill(const DatabaseConfig& config, Work work)
    : m_config(config)
{
    // The counter makes each till's connection name unique within the program, since connections
    // are registered by name.
    static std::atomic<int> tills = 0;
    const QString name = QStringLiteral("other-till-%1").arg(++tills);
    // The constructor returns as soon as the thread starts, while the work goes on in the
    // background; the lambda uses this, so the till must outlive the thread, which the destructor
    // ensures by joining.
    m_thread = std::thread([this, name, work = std::move(work)] {
        {
            Connection connection(name);
            if (connection.open(m_config)) {
                if (m_config.backend == Backend::Sqlite) {
                    const QVariant handle = connection.database().driver()->handle();
                    // With the QSQLITE driver the handle is a QVariant holding a sqlite3 pointer;
                    // the type-name check makes sure of that before the handle is cast.
                    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
                        sqlite3_busy_handler(*static_cast<sqlite3* const*>(handle.constData()),
                                             noteBusy,
                                             &m_blocked);
                }
                work(connection);
            } else {
                qWarning() << "the other till cannot open the shop:" << connection.lastError();
            }
        }
        // The flag is set after the inner block ends, so the till's connection is already closed
        // by the time the test can see that the work is done.
        m_done = true;
    });
}

OtherTill::~OtherTill()
{
    finish();
}

void OtherTill::finish()
{
    // The joinable check lets finish be called more than once, and the destructor calls it again
    // after a test has already called it.
    if (m_thread.joinable())
        m_thread.join();
}

bool OtherTill::serverShowsAWaitingLock() const
{
    // A wait for a row another transaction writes is a wait on that transaction, which
    // pg_locks lists with no database: ask for the waiting sessions instead.
    return testserver::value(m_config,
                             QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                            "current_database() and wait_event_type = 'Lock'"))
               .toInt()
           > 0;
}

bool OtherTill::waitUntilBlockedOrDone()
{
    // 20000 rounds of at least 1 ms each allow about 20 seconds before the wait is given up.
    for (int round = 0; round < 20000; ++round) {
        if (m_done)
            return false;
        // On PostgreSQL the server itself is asked whether a session is waiting; on SQLite the
        // flag set by noteBusy gives the answer.
        if (m_config.backend == Backend::PostgreSql ? serverShowsAWaitingLock() : m_blocked.load()) {
            // Setting m_blocked here records the wait in the same flag on PostgreSQL too.
            m_blocked = true;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    qWarning("the other till neither waited nor finished");
    return false;
}

QString fatalReport(const QString& number, const QString& description, const QString& source)
{
    // The three arguments fill the number, description and source in that order, and the \r\n
    // pairs break the report into lines.
    return QStringLiteral("Error Occured: %1: %2 in: %3\r\n\r\n"
                          "Please call me and tell me about this error & how it came")
        .arg(number, description, source);
}

namespace {

// The tables as version 5 kept them: no invoice headers and no views. The rows stay.
QStringList beforeVersionSix()
{
    // Each earlier-version builder starts from the statements of the next later version and adds
    // its own, so the views and the invoice table are removed before any older table is changed.
    return {QStringLiteral("drop view dayfigures"),
            QStringLiteral("drop view dayseller"),
            QStringLiteral("drop view returnline"),
            QStringLiteral("drop view saleline"),
            QStringLiteral("drop table invoice")};
}

// The tables as version 4 kept them: clothes without a style, size or colour, and no closed
// days. The rows stay.
QStringList beforeVersionFive()
{
    return beforeVersionSix()
           + QStringList{QStringLiteral("drop index clothes_style"),
                         QStringLiteral("alter table clothes drop column style"),
                         QStringLiteral("alter table clothes drop column size"),
                         QStringLiteral("alter table clothes drop column colour"),
                         QStringLiteral("drop table dayclose"),
                         QStringLiteral("drop table daycloseseller")};
}

// The clothes as versions before 4 kept them: no tag price and no day added. The rows stay.
QStringList clothesBeforeVersionFour()
{
    return beforeVersionFive()
           + QStringList{QStringLiteral("drop index clothes_dated"),
                         QStringLiteral("alter table clothes drop column listprice"),
                         QStringLiteral("alter table clothes drop column dated")};
}

} // namespace

QStringList earlierVersionTables(Backend backend)
{
    // Before version 2 the selling table had no cost price, so it is rebuilt without one. The
    // schema version is then reset by setting SQLite's user_version to 0 or, on PostgreSQL, by
    // dropping the schemaversion table.
    return clothesBeforeVersionFour()
           + QStringList{QStringLiteral("drop table selling"),
                         QStringLiteral("drop table if exists returns"),
                         QStringLiteral(
                             "create table selling (invoice varchar(8), serialno varchar(10), "
                             "customerid varchar(6), qty integer, price bigint, Dated date)"),
                         QStringLiteral(
                             "insert into selling (invoice, serialno, customerid, qty, price, "
                             "Dated) values ('00000001', '0000000001', '000001', 2, 550000, "
                             "'2025-03-04')"),
                         backend == Backend::Sqlite ? QStringLiteral("pragma user_version = 0")
                                                    : QStringLiteral("drop table schemaversion")};
}

QStringList versionTwoTables(Backend backend)
{
    // Version 2 rebuilds selling with its cost price and date index and has no returns table; this
    // is recorded as schema version 2.
    return clothesBeforeVersionFour()
           + QStringList{QStringLiteral("drop table selling"),
                         QStringLiteral("drop table returns"),
                         QStringLiteral(
                             "create table selling (invoice varchar(8), serialno varchar(10), "
                             "customerid varchar(6), qty integer, price bigint, Dated date, "
                             "costprice bigint)"),
                         QStringLiteral("create index selling_dated on selling (Dated)"),
                         QStringLiteral(
                             "insert into selling (invoice, serialno, customerid, qty, price, "
                             "Dated, costprice) values ('00000001', '0000000001', '000001', 2, "
                             "550000, '2025-03-04', 400000)"),
                         backend == Backend::Sqlite
                             ? QStringLiteral("pragma user_version = 2")
                             : QStringLiteral("update schemaversion set version = 2")};
}

QStringList versionThreeTables(Backend backend)
{
    // The selling table is not rebuilt here, so it keeps the columns it was made with, including
    // costprice, which the insert fills.
    return clothesBeforeVersionFour()
           + QStringList{QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                        "costprice, isstiched) values ('0000000009', 'Coat', "
                                        "'Wool', 4, 300000, true)"),
                         QStringLiteral("insert into selling (invoice, serialno, customerid, qty, "
                                        "price, Dated, costprice) values ('00000001', "
                                        "'0000000009', '000001', 2, 550000, '2025-03-04', "
                                        "400000)"),
                         backend == Backend::Sqlite
                             ? QStringLiteral("pragma user_version = 3")
                             : QStringLiteral("update schemaversion set version = 3")};
}

QStringList versionFiveTables(Backend backend)
{
    // Invoice 00000001: two lines by kasir1 on 4 March, one of them without its cost (the
    // cloth's own stands in); 00000002 returns one coat of it for cash on 5 March, 00000003
    // one shirt off the dues; 00000004, a sale before sellers were kept. 4 March is closed.
    const auto sale = [](const char* values) {
        // The helper puts one row of values into the selling insert, keeping each row short to
        // write.
        return QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                              "Dated, costprice, loginid) values (%1)")
            .arg(QLatin1StringView(values));
    };
    const auto returned = [](const char* values) {
        return QStringLiteral("insert into returns (creditnote, lineno, invoice, serialno, qty, "
                              "refund, reason, loginid, Dated) values (%1)")
            .arg(QLatin1StringView(values));
    };
    // The day-close row for 4 March records as sold 2 × 550000 + 3 × 250000 = 1850000, the two
    // lines of invoice 00000001, which is also the amount expected and counted.
    return beforeVersionSix()
           + QStringList{
               QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                              "isstiched) values ('0000000009', 'Coat', 'Wool', 4, 300000, true), "
                              "('0000000010', 'Shirt', 'Linen', 9, 150000, true)"),
               sale("'00000001', '0000000009', '000001', 2, 550000, '2025-03-04', 400000, "
                    "'kasir1'"),
               sale("'00000001', '0000000010', '000001', 3, 250000, '2025-03-04', null, 'kasir1'"),
               sale("'00000002', '0000000009', '000001', -1, 550000, '2025-03-05', 400000, "
                    "'kasir2'"),
               sale("'00000003', '0000000010', '000001', -1, 250000, '2025-03-05', null, 'kasir2'"),
               sale("'00000004', '0000000010', '000002', 1, 260000, '2025-03-05', 150000, null"),
               returned("'00000002', 1, '00000001', '0000000009', 1, 'Cash', '', 'kasir2', "
                        "'2025-03-05'"),
               returned("'00000003', 1, '00000001', '0000000010', 1, 'Credit', '', 'kasir2', "
                        "'2025-03-05'"),
               QStringLiteral("insert into invoicenumber (faktur, Dated) values ('00000001', "
                              "'2025-03-04'), ('00000001', '2025-03-04'), ('00000002', "
                              "'2025-03-05'), ('00000003', '2025-03-05'), ('00000004', "
                              "'2025-03-05')"),
               QStringLiteral("insert into dayclose (closeno, closeday, loginid, invoices, sold, "
                              "cashrefunds, creditrefunds, income, expected, counted, "
                              "difference, closedat) values (1, '2025-03-04', 'kasir1', 1, "
                              "1850000, 0, 0, 0, 1850000, 1850000, 0, '2025-03-04 19:00:00')"),
               backend == Backend::Sqlite ? QStringLiteral("pragma user_version = 5")
                                          : QStringLiteral("update schemaversion set version = 5")};
}

QStringList versionFourTables(Backend backend)
{
    // Version 4 keeps the tag price and date added on clothes, which beforeVersionFive leaves in
    // place, and adds one coat and a sale of it.
    return beforeVersionFive()
           + QStringList{QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                        "costprice, isstiched) values ('0000000009', 'Coat', "
                                        "'Wool', 4, 300000, true)"),
                         QStringLiteral("insert into selling (invoice, serialno, customerid, qty, "
                                        "price, Dated, costprice) values ('00000001', "
                                        "'0000000009', '000001', 2, 550000, '2025-03-04', "
                                        "400000)"),
                         backend == Backend::Sqlite
                             ? QStringLiteral("pragma user_version = 4")
                             : QStringLiteral("update schemaversion set version = 4")};
}
