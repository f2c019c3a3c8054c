// Times a backup of a shop database against a plain file copy of the same file:
//   bench_backup PATH/KVT.db
// The backup goes to the `Backup` folder beside the database, as the program's does.
#include "data/databaseconfig.h"
#include "maintenance/backupdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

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
                       QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                       config.filePath,
                       plain});
    std::printf("cp + sync: %lld ms\n", static_cast<long long>(timer.restart()));
    QFile::remove(plain);

    const QString error = kvt::maintenance::BackupDatabase(config);
    std::printf("backup: %lld ms %s\n",
                static_cast<long long>(timer.elapsed()),
                error.isEmpty() ? "" : qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}
