// Times a backup of a shop database against a plain file copy of the same file:
//   bench_backup PATH/KVT.db
// The backup goes to the `Backup` folder beside the database, as the program's does, and its
// time is split into the copy, the flush to disk, the check and the rename.
#include "data/databaseconfig.h"
#include "filecopy/filecopy.h"
#include "maintenance/backupdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

long long ms(qint64 ns)
{
    return static_cast<long long>(ns / 1000000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_backup DATABASE\n");
        return 2;
    }
    kvt::data::DatabaseConfig config;
    config.filePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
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
        kvt::maintenance::shopTables(),
        [&](int) { ++reports; },
        &phases);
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
    return error.isEmpty() ? 0 : 1;
}
