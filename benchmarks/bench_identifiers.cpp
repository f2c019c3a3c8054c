// How long the next identifier takes on a large shop: the highest identifier is read with an
// aggregate over the key's index, against reading every identifier as a plain select would.
//   bench_identifiers [ROWS]
// It fails (exit 1) when either way gives a wrong answer, never on a time.
#include "data/identifiers.h"
#include "data/schema.h"
#include "data/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace kvt::data;

namespace {

// Builds the clothes table with serial numbers 1 to `rows`, using one bound insert inside a single
// transaction. The scope closes the handle before removeDatabase drops the "fill" connection, so
// Qt does not see the connection still in use.
void fill(const DatabaseConfig& config, int rows)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("fill"));
        database.setDatabaseName(config.filePath);
        database.open();
        database.transaction();
        QSqlQuery insert(database);
        insert.prepare(
            QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                           "isstiched) values (?, ?, ?, ?, ?, ?)"));
        for (int row = 1; row <= rows; ++row) {
            // Pads to ten digits so text order matches number order. For example, row 42 becomes
            // 0000000042, which the string std::max in the every-row loop relies on.
            insert.addBindValue(QStringLiteral("%1").arg(row, 10, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("Cloth %1").arg(row));
            insert.addBindValue(QStringLiteral("Cotton"));
            insert.addBindValue(10);
            insert.addBindValue(qint64(150000));
            insert.addBindValue(row % 2 == 0);
            insert.exec();
        }
        database.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

template<typename F>
double millisecondsPerCall(int calls, F&& call)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        call();
    // Gives the mean milliseconds per call. For example, 50 calls over 25,000,000 ns give 0.5 ms.
    // The divisor is never zero here, because both uses pass 50 or 5.
    return double(timer.nsecsElapsed()) / 1e6 / calls;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Defaults to 100000 rows. An argument that is not a number gives 0 through toInt, which
    // leaves an empty table whose next serial must be 0000000001.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    DatabaseConfig config;
    config.filePath = folder.filePath(QStringLiteral("KVT.db"));
    if (const kvt::Done prepared = prepareShopFolder(folder.path(), config); !prepared) {
        std::fprintf(stderr, "%s\n", qPrintable(prepared.reason()));
        return 1;
    }
    fill(config, rows);
    // Points the session at the filled shop, which NextIdentifier and OpenConnection both read. It
    // must come after fill, whose own connection is already removed by then.
    configureSession({config, nullptr, nullptr});

    QString next;
    const double aggregate = millisecondsPerCall(50, [&] {
        // Dereferences the result directly; `next` keeps the answer of the last of the fifty
        // calls.
        next = *NextIdentifier(IdentifierKind::ClothSerial);
    });
    int read = 0;
    QString highest;
    const double everyRow = millisecondsPerCall(5, [&] {
        // Resets the count at each run, so `read` ends as the row count of the last run alone.
        read = 0;
        if (!OpenConnection() || !OpenRecordset(QStringLiteral("select serialno from clothes")))
            return;
        for (; !gRecordset->eof(); gRecordset->moveNext(), ++read)
            highest = std::max(highest, gRecordset->field(QStringLiteral("serialno")).toString());
        CloseConnection();
    });
    QTextStream(stdout) << rows << " clothes; next serial number " << next << '\n'
                        << "aggregate:  " << aggregate << " ms a call\n"
                        << "every row:  " << everyRow << " ms a call\n";
    // The clothes are numbered 1 to ROWS, so both ways must name ROWS + 1 and its predecessor.
    const QString expected = QStringLiteral("%1").arg(rows + 1, 10, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("%1").arg(rows, 10, 10, QLatin1Char('0'));
    if (next != expected || read != rows || highest != last) {
        QTextStream(stderr) << "wrong: next " << next << " (expected " << expected << "), " << read
                            << " rows read, highest " << highest << '\n';
        return 1;
    }
    return 0;
}
