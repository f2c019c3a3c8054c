// Times a backup of a shop database against a plain file copy of the same file:
//   bench_backup PATH/KVT.db
//   bench_backup --lines N     (a new shop of N sale lines in a temporary folder)
// The backup goes to the `Backup` folder beside the database, as the program's does, and its
// time is split into the copy, the flush to disk, the check and the rename. It fails (exit 1)
// when the backup fails or does not hold every sale line, never on a time.
#include "data/databaseconfig.h"
#include "data/schema.h"
#include "data/tablecatalogue.h"
#include "filecopy/filecopy.h"
#include "maintenance/backupdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long long ms(qint64 ns)
{
    return static_cast<long long>(ns / 1000000);
}

// The sale lines in a database file, or -1 when it cannot be read.
int saleLines(const QString& path)
{
    int lines = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("count"));
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(database);
        if (database.open() && query.exec(QStringLiteral("select count(*) from selling"))
            && query.next())
            lines = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return lines;
}

// A new shop in `folder` with `lines` sale lines; false when it cannot be made.
bool makeShop(const QString& folder, kvt::data::DatabaseConfig& config, int lines)
{
    config.filePath = folder + QStringLiteral("/KVT.db");
    if (!kvt::data::prepareShopFolder(folder, config))
        return false;
    bool ok = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("fill"));
        database.setDatabaseName(config.filePath);
        ok = database.open() && database.transaction();
        QSqlQuery insert(database);
        ok = ok
             && insert.prepare(QStringLiteral(
                 "insert into selling (invoice, serialno, customerid, qty, price, Dated, "
                 "costprice) values (?, ?, ?, ?, ?, ?, ?)"));
        for (int line = 0; ok && line < lines; ++line) {
            insert.addBindValue(QStringLiteral("%1").arg(line / 3 + 1, 8, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("%1").arg(line % 500 + 1, 10, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("000001"));
            insert.addBindValue(1);
            insert.addBindValue(qint64(150000));
            insert.addBindValue(QStringLiteral("2026-01-01"));
            insert.addBindValue(qint64(100000));
            ok = insert.exec();
        }
        ok = ok && database.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool made = arguments.size() == 3 && arguments[1] == u"--lines";
    if (arguments.size() != 2 && !made) {
        std::fprintf(stderr, "usage: bench_backup DATABASE | bench_backup --lines N\n");
        return 2;
    }
    kvt::data::DatabaseConfig config;
    QTemporaryDir folder;
    if (made) {
        if (!makeShop(folder.path(), config, arguments[2].toInt())) {
            std::fprintf(stderr, "the shop could not be made\n");
            return 1;
        }
    } else {
        config.filePath = QFileInfo(arguments[1]).absoluteFilePath();
    }
    std::printf("database: %.1f MB\n", QFileInfo(config.filePath).size() / 1e6);

    const QString plain = kvt::maintenance::backupFolder(config) + QStringLiteral("/plain copy");
    QElapsedTimer timer;
    timer.start();
    // The plain copy flushed to disk too, as the backup is.
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("mkdir -p \"$(dirname \"$1\")\" && cp \"$0\" \"$1\" && "
                                      "sync \"$1\""),
                       config.filePath,
                       plain});
    const qint64 plainNs = timer.nsecsElapsed();
    std::printf("cp + sync: %lld ms\n", ms(plainNs));
    QFile::remove(plain);

    kvt::filecopy::CopyPhases phases;
    int reports = 0;
    timer.restart();
    const QString error = kvt::filecopy::copyCheckedDatabaseOver(
                              config.filePath,
                              kvt::maintenance::backupFile(config),
                              kvt::data::shopTables(),
                              [&](int) { ++reports; },
                              &phases)
                              .reason();
    const qint64 backupNs = timer.nsecsElapsed();
    std::printf("backup: %lld ms (%.2f x cp) %s\n"
                "  copy %lld ms in %d steps, flush %lld ms, check %lld ms, rename %lld ms\n",
                ms(backupNs),
                plainNs > 0 ? double(backupNs) / double(plainNs) : 0.0,
                error.isEmpty() ? "" : qPrintable(error),
                ms(phases.copyNs),
                reports,
                ms(phases.syncNs),
                ms(phases.checkNs),
                ms(phases.renameNs));
    const int lines = saleLines(config.filePath);
    const int backedUp = saleLines(kvt::maintenance::backupFile(config));
    if (!error.isEmpty() || lines < 0 || backedUp != lines) {
        std::fprintf(stderr, "the backup holds %d of %d sale lines\n", backedUp, lines);
        return 1;
    }
    return 0;
}
