// Times saving one sale line through the selling store, as the selling screen saves it:
//   bench_tills [LINES]
// on the PostgreSQL server named by KVT_TEST_PG_HOST, _PORT, _USER, _PASSWORD (./test's
// throwaway server, or scripts/postgres.sh's start_test_postgres) with the session's connection
// kept and with a connection per operation, and on the embedded database both ways. Each way
// sells LINES lines (default 500) into a shop of its own and checks that every line and the
// stock are as sold, so a short run serves as a test of the results.
#include "data/schema.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "rows.h"
#include "selling/sellingstore.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace kvt;
using data::Backend;
using data::SessionLinks;

namespace {

class ExitingEnd final : public process::ProgramEnd
{
public:
    void endNow(int) override { std::exit(1); }
};

struct Way
{
    const char* name;
    Backend backend;
    SessionLinks links;
};

// The database on the test server of the shop of one way.
QString serverDatabase(int round)
{
    return QStringLiteral("kvt_bench_tills_%1_%2").arg(QCoreApplication::applicationPid()).arg(round);
}

// A new shop with one cloth and one customer; empty when it could not be made.
std::optional<data::DatabaseConfig> newShop(Backend backend, const QString& folder, int round)
{
    if (backend == Backend::Sqlite) {
        data::DatabaseConfig config;
        config.filePath = QStringLiteral("%1/shop%2/KVT.db").arg(folder).arg(round);
        if (!data::prepareShopFolder(QFileInfo(config.filePath).path(), config))
            return std::nullopt;
        return config;
    }
    const QString name = serverDatabase(round);
    if (!testserver::makeDatabase(name))
        return std::nullopt;
    const data::DatabaseConfig config = testserver::database(name);
    if (!data::createShopTables(config, false))
        return std::nullopt;
    return config;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 500;
    if (lines < 1) {
        std::fprintf(stderr, "usage: bench_tills [LINES]\n");
        return 2;
    }
    std::vector<Way> ways;
    if (testserver::named()) {
        ways.push_back({"server, connection kept", Backend::PostgreSql, SessionLinks::AlwaysKept});
        ways.push_back({"server, connection per operation",
                        Backend::PostgreSql,
                        SessionLinks::OnePerOperation});
    } else if (testserver::required()) {
        std::fprintf(stderr, "The PostgreSQL test server is required but not named.\n");
        return 1;
    }
    ways.push_back({"embedded, connection kept", Backend::Sqlite, SessionLinks::AlwaysKept});
    ways.push_back(
        {"embedded, connection per operation", Backend::Sqlite, SessionLinks::OnePerOperation});

    QTemporaryDir folder;
    dialogs::PrintedMessageBoxes boxes;
    ExitingEnd end;
    bool allWhole = true;
    std::printf("%d sale lines each\n\n| way | min µs | median µs |\n|---|---:|---:|\n", lines);
    for (std::size_t round = 0; round < ways.size(); ++round) {
        const Way& way = ways[round];
        const std::optional<data::DatabaseConfig> config = newShop(way.backend,
                                                                   folder.path(),
                                                                   int(round));
        if (!config) {
            std::fprintf(stderr, "%s: the shop could not be made\n", way.name);
            return 1;
        }
        data::setSessionLinks(way.links);
        data::configureSession({*config, &boxes, &end});
        {
            data::SessionScope scope;
            if (!scope.run(QStringLiteral(
                               "insert into clothes (serialno, name, description, qty, costprice, "
                               "isstiched) values ('0000000001', 'Coat', "
                               "'Wool', ?, ?, true)"),
                           {lines * 2, data::storedValue(*data::Currency::fromWhole(50))})
                || !scope.run(rows::insert(rows::Customer{}).statement,
                              rows::insert(rows::Customer{}).values))
                return 1;
        }

        std::vector<qint64> times;
        QElapsedTimer timer;
        QString invoice = *selling::sellingstore::currentInvoice();
        for (int line = 0; line < lines; ++line) {
            timer.start();
            const Result<QString> saved
                = selling::sellingstore::saveLine(kvt::data::Till{},
                                                  {invoice,
                                                   QStringLiteral("0000000001"),
                                                   QStringLiteral("000001"),
                                                   2,
                                                   *data::Currency::fromWhole(60),
                                                   QDate(2026, 12, 16),
                                                   *data::Currency::fromWhole(50)},
                                                  line == 0);
            times.push_back(timer.nsecsElapsed() / 1000);
            invoice = *saved;
        }
        std::printf("| %s | %lld | %lld |\n",
                    way.name,
                    static_cast<long long>(*std::min_element(times.begin(), times.end())),
                    static_cast<long long>(median(times)));

        data::SessionScope scope;
        const bool read
            = scope.run(QStringLiteral(
                            "select (select count(*) from selling where invoice = ? and qty = 2 "
                            "and price is not null and Dated is not null) as sold, "
                            "(select qty from clothes where serialno = '0000000001') as stock"),
                        {invoice});
        const bool whole = read && scope.rows().field(QStringLiteral("sold")).toInt() == lines
                           && scope.rows().field(QStringLiteral("stock")).toInt() == 0;
        if (!whole) {
            std::fprintf(stderr, "%s: the lines or the stock are not as sold\n", way.name);
            allWhole = false;
        }
    }
    data::CloseConnection();
    data::setSessionLinks(SessionLinks::AsTheEngineSuits);
    data::configureSession({});
    for (std::size_t round = 0; round < ways.size(); ++round)
        if (ways[round].backend == Backend::PostgreSql)
            testserver::dropDatabase(serverDatabase(int(round)));
    return allWhole ? 0 : 1;
}
