/*
 * Tests how a till's session behaves when the PostgreSQL server goes away: while idle, between
 * operations, or in the middle of a sale. ServerLine is a loopback TCP relay, and init points the
 * session's configuration at the relay's port instead of the server's. Cutting the relay drops the
 * session's connections without stopping the shared server, while endConnection ends one server
 * backend from the server's side. Each test sells through sellingstore::saveLine, then checks rows
 * over a direct connection on m_shop->config(), which bypasses the relay. The tests are skipped
 * when no PostgreSQL test server is named.
 */
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "rows.h"
#include "selling/sellingstore.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace kvt::data;

namespace {

// Stands between the tills and the server, so that a test can take the server away from the
// session and bring it back without stopping the server other test programs share.
class ServerLine final
{
public:
    // m_serverPort is the real server's port; the relay's own port stays 0 until the first open.
    explicit ServerLine(quint16 serverPort)
        : m_serverPort(serverPort)
    {}
    // Cutting here joins the forwarding thread before the members it uses go away.
    ~ServerLine() { cut(); }
    Q_DISABLE_COPY_MOVE(ServerLine)

    quint16 port() const { return m_port; }

    // Listens (on the same port as before, once there was one) and forwards every connection.
    bool open()
    {
        // SO_REUSEADDR lets a later open bind the same port again right after a cut.
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The first open binds port 0, so the system picks a free port, which getsockname reads
        // back. Later opens bind that same port, so the session's configuration stays valid after
        // the relay comes back.
        sockaddr_in address = loopback(m_port);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            return false;
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // The pipe lets cut wake the forwarding thread out of its poll.
        if (::pipe(m_wake) != 0)
            return false;
        m_thread = std::thread([this] { forward(); });
        return true;
    }

    // The server is gone: every connection is closed and new ones are refused.
    void cut()
    {
        // Not joinable means never opened or already cut, so calling cut in a test and again in
        // the destructor does nothing the second time.
        if (!m_thread.joinable())
            return;
        const char stop = 's';
        // One byte on the pipe makes poll return with the wake entry readable. forward then leaves
        // its loop and closes every relayed socket.
        [[maybe_unused]] const auto written = ::write(m_wake[1], &stop, 1);
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        ::close(m_listener);
    }

private:
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Runs on m_thread. peers maps each socket to its partner in both directions, so bytes read on
    // either side go to the other. The poll set is rebuilt on each pass: the wake pipe at index 0,
    // the listener at 1, then every relayed socket.
    void forward()
    {
        std::map<int, int> peers;
        for (;;) {
            std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto& [socket, peer] : peers)
                watched.push_back({socket, POLLIN, 0});
            // No timeout; a failed poll is simply retried.
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents)
                break;
            if (watched[1].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in address = loopback(m_serverPort);
                // Each accepted client is joined to a fresh connection to the real server; if the
                // server refuses, both sockets are closed and the client sees its connection end.
                if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address)
                    == 0) {
                    peers[client] = server;
                    peers[server] = client;
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            // The contains check skips a socket already removed earlier in this pass because its
            // partner closed.
            for (std::size_t i = 2; i < watched.size(); ++i) {
                if (!watched[i].revents || !peers.contains(watched[i].fd))
                    continue;
                const int from = watched[i].fd;
                const int to = peers[from];
                char buffer[65536];
                // End of stream, a read error or an incomplete send closes both ends and drops
                // both map entries, so a close on one side reaches the other. MSG_NOSIGNAL keeps a
                // send to a closed peer from raising SIGPIPE.
                const ssize_t read = ::read(from, buffer, sizeof buffer);
                if (read > 0 && ::send(to, buffer, std::size_t(read), MSG_NOSIGNAL) == read)
                    continue;
                ::close(from);
                ::close(to);
                peers.erase(from);
                peers.erase(to);
            }
        }
        // The map holds both directions of every pair, so each socket is closed exactly once.
        for (const auto& [socket, peer] : peers)
            ::close(socket);
    }

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

// The server ends a till's connection, as an administrator would, and the till's backend is
// gone when this returns.
void endConnection(const DatabaseConfig& config, int backend)
{
    // Waits up to 500 rounds of 10 ms, about 5 seconds, for the pid to leave pg_stat_activity, so
    // a test does not go on while the backend is still ending.
    testserver::value(config, QStringLiteral("select pg_terminate_backend(%1)").arg(backend));
    const QString stillThere
        = QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(backend);
    for (int round = 0; round < 500 && testserver::value(config, stillThere).toInt() > 0; ++round)
        QThread::msleep(10);
}

// The fatal message a till shows when the server is lost; DotMatchesEverythingOption lets .+ take
// the server's error text across line breaks.
const QRegularExpression kFatalFromServer(
    QStringLiteral("^Error Occured: \\w+: .+ in: QPSQL\r\n\r\nPlease call me and tell me about "
                   "this error & how it came$"),
    QRegularExpression::DotMatchesEverythingOption);

} // namespace

// The server going away while a till works: the till tells of it and ends, nothing it was
// writing stays half-written, and a session once the server is back works.
class TestServerDrop final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aKeptConnectionServesEveryOperation();
    void aServerGoneBetweenOperationsIsFatal();
    void aConnectionEndedMidSaleLeavesNothingHalfWritten();
    void aConnectionEndedBetweenOperationsIsOpenedAnew();

private:
    kvt::Result<QString> sellOne(const QString& invoice);
    int count(const QString& table) const;
    QVariant sessionBackend();

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<ServerLine> m_line;
    DatabaseConfig m_throughLine;
};

// The session reaches the server only through the relay, while the seed rows go in directly. The
// cloth starts with 10 in stock, which the later checks compare against.
void TestServerDrop::init()
{
    if (!testserver::named())
        QSKIP("needs the PostgreSQL test server");
    m_shop = TestShop::make(Backend::PostgreSql);
    QVERIFY(m_shop);
    m_line = std::make_unique<ServerLine>(quint16(m_shop->config().port));
    QVERIFY(m_line->open());
    m_throughLine = m_shop->config();
    m_throughLine.port = m_line->port();
    configureSession({m_throughLine, &m_shop->messages(), &m_shop->programEnd()});
    testserver::withConnection(m_shop->config(), [](QSqlDatabase& database) {
        QSqlQuery query(database);
        QVERIFY(rows::exec(query,
                           rows::insert(rows::Cloth{.serialno = "0000000001",
                                                    .name = "Coat",
                                                    .description = "Wool",
                                                    .qty = 10,
                                                    .costprice = qint64(500000),
                                                    .isstiched = true})));
        QVERIFY(rows::exec(query, rows::insert(rows::Customer{})));
    });
}

// The locked observer is cleared first so a failed test cannot leave it set for the next one. The
// session is closed before the relay and the shop are destroyed.
void TestServerDrop::cleanup()
{
    Transaction::setLockedObserver({});
    if (m_shop)
        QVERIFY2(m_shop->messages().unanswered().isEmpty(),
                 qPrintable(m_shop->messages().unanswered()));
    CloseConnection();
    m_line.reset();
    m_shop.reset();
}

// Sells 3 of the seeded cloth to customer 000001, so a stored sale takes its stock from 10 to 7.
kvt::Result<QString> TestServerDrop::sellOne(const QString& invoice)
{
    return kvt::selling::sellingstore::saveLine(testTill(),
                                                {invoice,
                                                 QStringLiteral("0000000001"),
                                                 QStringLiteral("000001"),
                                                 3,
                                                 *Currency::fromWhole(60),
                                                 QDate(2026, 12, 16),
                                                 *Currency::fromWhole(50)},
                                                true);
}

int TestServerDrop::count(const QString& table) const
{
    return testserver::value(m_shop->config(), QStringLiteral("select count(*) from ") + table)
        .toInt();
}

// The pid of the server backend serving the session, or an invalid QVariant when the query fails.
QVariant TestServerDrop::sessionBackend()
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select pg_backend_pid() as pid")))
        return {};
    return scope.rows().field(QStringLiteral("pid"));
}

// Four operations on one kept connection: the count of opened links rises by one, and the backend
// pid stays the same.
void TestServerDrop::aKeptConnectionServesEveryOperation()
{
    const int before = sessionLinksOpened();
    const QVariant backend = sessionBackend();
    QVERIFY(sellOne(QStringLiteral("00000001")));
    QVERIFY(sellOne(QStringLiteral("00000002")));
    QCOMPARE(sessionBackend(), backend);
    QCOMPARE(sessionLinksOpened(), before + 1);
    // The logical close still ends what the session began: no transaction stays open.
    QCOMPARE(testserver::value(m_shop->config(),
                               QStringLiteral("select state from pg_stat_activity where pid = %1")
                                   .arg(backend.toInt()))
                 .toString(),
             QStringLiteral("idle"));
}

// With the relay cut, the next sale fails with the fatal message and ends the program. Only the
// first sale and its stock change of 10 to 7 remain.
void TestServerDrop::aServerGoneBetweenOperationsIsFatal()
{
    QVERIFY(sellOne(QStringLiteral("00000001")));
    m_line->cut();

    m_shop->messages().expectMatching(kFatalFromServer);
    QVERIFY(!sellOne(QStringLiteral("00000002")));
    QVERIFY(m_shop->programEnd().ended());
    QCOMPARE(count(QStringLiteral("selling")), 1);
    QCOMPARE(testserver::value(m_shop->config(),
                               QStringLiteral(
                                   "select qty from clothes where serialno = '0000000001'"))
                 .toInt(),
             7);

    // The next start, once the server is back.
    QVERIFY(m_line->open());
    m_shop->programEnd().reset();
    QVERIFY(sellOne(QStringLiteral("00000002")));
    QCOMPARE(count(QStringLiteral("selling")), 2);
}

// The server ends the connection while the sale holds its locks, so the sale cannot finish. Its
// sale line, its invoice number and its stock change must all be rolled back, leaving the stock at
// 10.
void TestServerDrop::aConnectionEndedMidSaleLeavesNothingHalfWritten()
{
    const QVariant backend = sessionBackend();
    QVERIFY(backend.isValid());
    // Once the sale holds its locks, the server ends the till's connection.
    Transaction::setLockedObserver([&] { endConnection(m_shop->config(), backend.toInt()); });
    m_shop->messages().expectMatching(kFatalFromServer);
    QVERIFY(!sellOne(QStringLiteral("00000001")));
    Transaction::setLockedObserver({});
    QVERIFY(m_shop->programEnd().ended());
    QCOMPARE(count(QStringLiteral("selling")), 0);
    QCOMPARE(count(QStringLiteral("invoicenumber")), 0);
    QCOMPARE(testserver::value(m_shop->config(),
                               QStringLiteral(
                                   "select qty from clothes where serialno = '0000000001'"))
                 .toInt(),
             10);

    m_shop->programEnd().reset();
    QVERIFY(sellOne(QStringLiteral("00000001")));
    QCOMPARE(count(QStringLiteral("selling")), 1);
}

// A connection ended while the till is idle is not fatal: the next sale opens a new link, counted
// once, to a different backend, and the program goes on.
void TestServerDrop::aConnectionEndedBetweenOperationsIsOpenedAnew()
{
    const QVariant backend = sessionBackend();
    const int before = sessionLinksOpened();
    endConnection(m_shop->config(), backend.toInt());

    QVERIFY(sellOne(QStringLiteral("00000001")));
    QVERIFY(!m_shop->programEnd().ended());
    QCOMPARE(sessionLinksOpened(), before + 1);
    QVERIFY(sessionBackend() != backend);
}

QTEST_GUILESS_MAIN(TestServerDrop)
#include "tst_serverdrop.moc"
