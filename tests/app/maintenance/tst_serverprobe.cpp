/*
 * Checks that probeDatabase sorts what a database configuration points at into one finding, and
 * that probeText words each finding. The data-driven case builds one PostgreSQL target per row: a
 * shop with or without rows, a bare database, a bad or absent password, a missing database, or a
 * loopback port that is closed or listens without answering. It then probes with a one-second
 * limit, undoes its setup and compares. The file case takes one SQLite shop through empty, filled,
 * trimmed, missing, garbage and tableless states. takesAMove is expected only for an empty shop or
 * a database without tables.
 */
#include "data/schema.h"
#include "data/tablecatalogue.h"
#include "maintenance/backupdata.h"
#include "maintenance/serverprobe.h"
#include "testserver.h"
#include "testshop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <chrono>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvt::maintenance;
using namespace std::chrono_literals;
using kvt::data::Backend;
using kvt::data::DatabaseConfig;
using kvt::data::shopTables;

namespace {

// A loopback TCP socket of the test's own on a port the system chose. Listening, it takes
// connections into its queue and never answers them; closed, nothing listens on the port.
class LoopbackPort final
{
public:
    explicit LoopbackPort(bool listening)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The socket is never accepted from or read, so a client's connection waits in the backlog
        // of 4 and gets no reply.
        if (listening)
            ::listen(m_socket, 4);
        else
            close();
    }
    // close sets the descriptor to -1, so calling it again after the constructor has closed the
    // socket does nothing.
    ~LoopbackPort() { close(); }
    // A copy would hold the same descriptor and close it a second time.
    Q_DISABLE_COPY_MOVE(LoopbackPort)

    int port() const { return m_port; }

private:
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // Holds -1 once closed, or when socket() failed.
    int m_socket;
    // Stays 0 when no port could be bound.
    int m_port = 0;
};

// What a probe is pointed at.
enum class Target {
    ShopWithRows,
    EmptyShop,
    DatabaseWithoutTables,
    WrongPassword,
    NoPassword,
    MissingDatabase,
    // A loopback port with its socket closed.
    NothingListens,
    // A loopback port that listens but never answers.
    NoAnswer,
};

// Runs one statement through testserver::run and returns whether it succeeded.
bool run(const DatabaseConfig& config, const QString& statement)
{
    return testserver::run(config, {statement});
}

bool addRows(const DatabaseConfig& config)
{
    for (const QString& serial : {QStringLiteral("0000000001"), QStringLiteral("0000000002")})
        if (!run(config, QStringLiteral("insert into clothes (serialno) values ('%1')").arg(serial)))
            return false;
    for (int line = 1; line <= 3; ++line)
        if (!run(config,
                 QStringLiteral("insert into selling (invoice, serialno, qty) values "
                                "('0000000%1', '0000000001', 1)")
                     .arg(line)))
            return false;
    return true;
}

} // namespace

// QTest data columns of these types need them registered as metatypes.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(ProbeFinding)

class TestServerProbe final : public QObject
{
    Q_OBJECT

private slots:
    void aServerIsToldAsFound_data();
    void aServerIsToldAsFound();
    void aShopFileIsToldAsFound();

private:
    // The shop made for the current row, released right after the probe so that no comparison
    // failure leaves it open.
    std::unique_ptr<TestShop> m_shop;
};

void TestServerProbe::aServerIsToldAsFound_data()
{
    // The expected text for an unreached server holds %1, which the test fills with the port it
    // bound.
    QTest::addColumn<Target>("target");
    QTest::addColumn<ProbeFinding>("finding");
    QTest::addColumn<QString>("text");

    QTest::newRow("a shop") << Target::ShopWithRows << ProbeFinding::Shop
                            << "A shop with 2 clothes and 3 sale lines.";
    QTest::newRow("an empty shop") << Target::EmptyShop << ProbeFinding::EmptyShop
                                   << "The database holds a shop without any rows yet.";
    QTest::newRow("no tables") << Target::DatabaseWithoutTables << ProbeFinding::NoShop
                               << "The database is reached but holds no shop yet.";
    QTest::newRow("wrong password") << Target::WrongPassword << ProbeFinding::Refused
                                    << "The server refused the user name or password.";
    QTest::newRow("no password at hand") << Target::NoPassword << ProbeFinding::Refused
                                         << "The server refused the user name or password.";
    QTest::newRow("missing database") << Target::MissingDatabase << ProbeFinding::NoDatabase
                                      << "The server has no database named kvt_probe_none.";
    QTest::newRow("nothing listens") << Target::NothingListens << ProbeFinding::Unreached
                                     << "The server could not be reached at 127.0.0.1:%1.";
    QTest::newRow("no answer in time") << Target::NoAnswer << ProbeFinding::Unreached
                                       << "The server could not be reached at 127.0.0.1:%1.";
}

void TestServerProbe::aServerIsToldAsFound()
{
    QFETCH(Target, target);
    QFETCH(ProbeFinding, finding);
    QFETCH(QString, text);
    // With no server named, the test is skipped, unless testserver::required() demands a server,
    // in which case it fails.
    if (!testserver::named()) {
        if (testserver::required())
            QFAIL("The PostgreSQL test server is required but not configured.");
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    }

    // Rows that do not overwrite the database name probe kvt_probe_none, which the
    // missing-database row expects not to exist.
    DatabaseConfig config = testserver::database(QStringLiteral("kvt_probe_none"));
    // The process id in the name keeps runs in parallel from sharing the same bare database.
    const QString bare = QStringLiteral("kvt_probe_bare_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<LoopbackPort> port;
    // Saved so the NoPassword row's change can be undone after the probe.
    const QByteArray passwordFile = qgetenv("PGPASSFILE");
    switch (target) {
    case Target::ShopWithRows:
    case Target::EmptyShop:
        m_shop = TestShop::make(Backend::PostgreSql);
        QVERIFY(m_shop);
        config = m_shop->config();
        if (target == Target::ShopWithRows)
            QVERIFY(addRows(config));
        break;
    case Target::DatabaseWithoutTables:
        QVERIFY(testserver::makeDatabase(bare));
        config.databaseName = bare;
        break;
    case Target::WrongPassword:
        // Appending to the server's real password makes it wrong while keeping the user valid.
        config.password += QStringLiteral("-not");
        break;
    case Target::NoPassword:
        // libpq would read a password file; there is none.
        config.password.clear();
        qputenv("PGPASSFILE", QFile::encodeName(QDir::tempPath() + "/kvt-no-such-passfile"));
        break;
    case Target::MissingDatabase:
        break;
    case Target::NothingListens:
    case Target::NoAnswer:
        // Only NoAnswer keeps the socket listening. The pointer holds the socket open until the
        // function returns, which is after the probe.
        port = std::make_unique<LoopbackPort>(target == Target::NoAnswer);
        QVERIFY(port->port() > 0);
        config.host = QStringLiteral("127.0.0.1");
        config.port = port->port();
        text = text.arg(port->port());
        break;
    }

    QElapsedTimer clock;
    clock.start();
    // Only the probe is timed, for the NoAnswer bound below.
    const ProbeResult result = probeDatabase(config, 1s);
    const qint64 took = clock.elapsed();
    // The environment and the bare database are put back before any comparison, because a failing
    // QCOMPARE returns at once and would skip this.
    if (target == Target::NoPassword)
        qputenv("PGPASSFILE", passwordFile);
    if (target == Target::DatabaseWithoutTables)
        QVERIFY(testserver::dropDatabase(bare));
    m_shop.reset();

    QCOMPARE(probeText(result, config), text);
    QCOMPARE(result.finding, finding);
    QCOMPARE(result.takesAMove(),
             target == Target::EmptyShop || target == Target::DatabaseWithoutTables);
    // A server that takes the connection and says nothing is given up on, not waited for.
    if (target == Target::NoAnswer)
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
}

void TestServerProbe::aShopFileIsToldAsFound()
{
    m_shop = TestShop::make(Backend::Sqlite);
    QVERIFY(m_shop);
    DatabaseConfig config = m_shop->config();

    // Called without a time limit, so probeDatabase uses its default one. A fresh SQLite shop has
    // tables but no rows.
    ProbeResult result = probeDatabase(config);
    QCOMPARE(result.finding, ProbeFinding::EmptyShop);
    QVERIFY(result.takesAMove());

    QVERIFY(addRows(config));
    result = probeDatabase(config);
    QCOMPARE(probeText(result, config), QStringLiteral("A shop with 2 clothes and 3 sale lines."));
    QVERIFY(!result.takesAMove());
    // Keeps only cloth 0000000001 and the sale line with invoice 00000001, which checks the
    // singular wording.
    QVERIFY(run(config, QStringLiteral("delete from clothes where serialno = '0000000002'")));
    QVERIFY(run(config, QStringLiteral("delete from selling where invoice <> '00000001'")));
    QCOMPARE(probeText(probeDatabase(config), config),
             QStringLiteral("A shop with 1 cloth and 1 sale line."));

    // Nothing exists at other.db yet.
    config.filePath = m_shop->folder() + QStringLiteral("/other.db");
    QCOMPARE(probeText(probeDatabase(config), config),
             QStringLiteral("There is no shop database file %1.").arg(config.filePath));
    // Looking does not make the file.
    QVERIFY(!QFile::exists(config.filePath));

    QFile notes(config.filePath);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // 4096 bytes of 'n' are not a database, so the probe reports Failed with the engine's reason
    // after the fixed prefix.
    notes.write(QByteArray(4096, 'n'));
    notes.close();
    result = probeDatabase(config);
    QCOMPARE(result.finding, ProbeFinding::Failed);
    QVERIFY(
        probeText(result, config).startsWith(QStringLiteral("The database could not be used: ")));

    // Makes a real database file at the path, then drops every shop table, leaving a database that
    // is no shop.
    QVERIFY(QFile::remove(config.filePath));
    QVERIFY(kvt::data::createShopTables(config, true));
    for (const QString& table : shopTables())
        QVERIFY(run(config, QStringLiteral("drop table %1").arg(table)));
    QCOMPARE(probeText(probeDatabase(config), config),
             QStringLiteral("The file %1 holds no shop.").arg(config.filePath));
}

QTEST_GUILESS_MAIN(TestServerProbe)
#include "tst_serverprobe.moc"
