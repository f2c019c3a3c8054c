// How long the next identifier takes on a large shop: the highest identifier is read with an
// aggregate over the key's index, against reading every identifier as a plain select would.
//   bench_identifiers [ROWS]
#include "data/identifiers.h"
#include "data/schema.h"
#include "data/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace kvt::data;

namespace {

void fill(const DatabaseConfig& config, int rows)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("fill"));
        database.setDatabaseName(config.filePath);
        database.open();
        database.transaction();
        QSqlQuery insert(database);
        insert.prepare(QStringLiteral("insert into clothes values (?, ?, ?, ?, ?, ?)"));
        for (int row = 1; row <= rows; ++row) {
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
    return double(timer.nsecsElapsed()) / 1e6 / calls;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    DatabaseConfig config;
    config.filePath = folder.filePath(QStringLiteral("KVT.db"));
    prepareShopFolder(folder.path(), config);
    fill(config, rows);
    configureSession({config, nullptr, nullptr});

    QString next;
    const double aggregate = millisecondsPerCall(50, [&] {
        next = NextIdentifier(IdentifierKind::ClothSerial)->value;
    });
    const double everyRow = millisecondsPerCall(5, [&] {
        if (!OpenConnection() || !OpenRecordset(QStringLiteral("select serialno from clothes")))
            return;
        QString last;
        for (; !gRecordset->eof(); gRecordset->moveNext())
            last = gRecordset->field(QStringLiteral("serialno")).toString();
        CloseConnection();
    });
    QTextStream(stdout) << rows << " clothes; next serial number " << next << '\n'
                        << "aggregate:  " << aggregate << " ms a call\n"
                        << "every row:  " << everyRow << " ms a call\n";
    return 0;
}
