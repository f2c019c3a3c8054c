#include "filecopy/filecopy.h"

#include "environment/paths.h"
#include "sqltext/sqlerrortext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace kvt::filecopy {

namespace {

Q_LOGGING_CATEGORY(lcCopy, "kvt.copy", QtWarningMsg)

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool syncToDisk(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A rename is on disk only once the folder holding it is.
bool syncFolder(const QString& folder)
{
    // Some file systems cannot flush a folder; the rename stands all the same.
    const bool synced = syncToDisk(folder, O_RDONLY | O_DIRECTORY);
    if (!synced)
        qCWarning(lcCopy) << "could not flush the folder" << folder << "to disk";
    return synced;
}

// The file a copy is written to before it is renamed into place. Its name marks it as ours, so
// one left behind by an interrupted copy is taken away by the next.
QString partialName(const QString& destination)
{
    return destination + QStringLiteral(".partial");
}

bool isReadOnly(const QFileInfo& file)
{
    return file.exists() && !file.permission(QFileDevice::WriteOwner);
}

// How long a restore waits for other connections of the shop to end their reads and writes,
// as long as the tills wait for each other.
constexpr int kWaitForLockMs = 30000;

// Tries again every millisecond, as the tills do: a till saving line after line leaves the
// database free only for a moment between two lines, which a longer sleep would miss every
// time until it gave up.
int waitForOthers(void*, int attempts)
{
    sqlite3_sleep(1);
    return attempts < kWaitForLockMs ? 1 : 0;
}

// Pages copied per step: small enough that a large database reports its progress often,
// large enough that a shop's usual database is copied in one step.
constexpr int kStepPages = 1024;

QString sqliteError(sqlite3* database, const QString& path)
{
    return QStringLiteral("%1: %2").arg(path,
                                        database ? QString::fromUtf8(sqlite3_errmsg(database))
                                                 : QStringLiteral("out of memory"));
}

// Copies every page of `from` into `to` with SQLite's online backup, telling how far it has
// come. What keeps `from` one state for the whole copy is the caller's.
Done copyPages(sqlite3* from, sqlite3* to, const QString& target, const Progress& progress)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return Failure{sqliteError(to, target)};
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK) {
        rc = sqlite3_backup_step(backup, kStepPages);
        const int pages = sqlite3_backup_pagecount(backup);
        if (progress && pages > kStepPages && (rc == SQLITE_OK || rc == SQLITE_DONE))
            progress(int((qint64(pages) - sqlite3_backup_remaining(backup)) * 100 / pages));
    }
    // Finishing before the last page rolls the target back to what it was.
    if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE)
        return Failure{sqliteError(to, target)};
    return {};
}

// Opens a database file that must exist; a read-only one through a URI, so that it is never
// made or written.
Done openExisting(const QString& path, bool readOnly, sqlite3*& database)
{
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(),
                        &database,
                        flags,
                        nullptr)
        != SQLITE_OK)
        return Failure{sqliteError(database, path)};
    return {};
}

// Copies the pages of the open database `from` into the empty target file, which is written
// once and flushed later, whole: no journal of its own.
Done copyPagesInto(sqlite3* from, const QString& target, const Progress& progress)
{
    sqlite3* to = nullptr;
    Done copied;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        copied = Failure{sqliteError(to, target)};
    if (copied) {
        sqlite3_exec(to,
                     "pragma journal_mode = off; pragma synchronous = off",
                     nullptr,
                     nullptr,
                     nullptr);
        copied = copyPages(from, to, target, progress);
    }
    sqlite3_close(to);
    return copied;
}

// Copies the source's pages into the empty target file. The source is read in one read
// transaction held for the whole copy, so the copy is one state of the database however many
// steps it takes, while other connections go on reading (and, in a journal of the database's
// own, wait to write until it ends).
Done backupInto(const QString& source, const QString& target, const Progress& progress)
{
    sqlite3* from = nullptr;
    Done copied = openExisting(source, true, from);
    if (copied) {
        sqlite3_busy_timeout(from, 5000);
        // A file that is not a database fails here, before anything is copied.
        if (sqlite3_exec(from, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr)
            != SQLITE_OK)
            copied = Failure{sqliteError(from, source)};
    }
    if (copied) {
        copied = copyPagesInto(from, target, progress);
        sqlite3_exec(from, "commit", nullptr, nullptr, nullptr);
    }
    sqlite3_close(from);
    return copied;
}

// The empty, private file a copy is written into beside the destination; its name.
Result<QString> makePartial(const QString& destination)
{
    const QString partial = partialName(destination);
    QFile::remove(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return Failure{QStringLiteral("Cannot write %1: %2").arg(partial, file.errorString())};
    return partial;
}

// Writes a consistent copy of the database to the partial file beside the destination, private
// from its creation. Gives the partial file's name.
Result<QString> writeSnapshot(const QString& source,
                              const QString& destination,
                              const Progress& progress)
{
    if (!QFileInfo(source).isFile())
        return Failure{QStringLiteral("Cannot read %1: no such file").arg(source)};
    const Result<QString> partial = makePartial(destination);
    if (!partial)
        return partial;
    if (const Done copied = backupInto(source, *partial, progress); !copied) {
        QFile::remove(*partial);
        return copied.failure();
    }
    return partial;
}

Done flushPartial(const QString& partial)
{
    if (syncToDisk(partial, O_RDONLY))
        return {};
    QFile::remove(partial);
    return Failure{QStringLiteral("Cannot flush %1 to disk").arg(partial)};
}

Done moveIntoPlace(const QString& partial, const QString& destination)
{
    std::error_code failed;
    std::filesystem::rename(partial.toStdString(), destination.toStdString(), failed);
    if (failed) {
        QFile::remove(partial);
        qCWarning(lcCopy) << "could not rename" << partial << "over" << destination;
        return Failure{QStringLiteral("Cannot replace %1: %2")
                           .arg(destination, QString::fromStdString(failed.message()))};
    }
    syncFolder(QFileInfo(destination).absolutePath());
    return {};
}

// Keeps the copy at the destination under its dated name. A hard link leaves the destination
// in place until the new copy replaces it; where links are not possible the old copy moves.
bool keepDated(const QString& destination)
{
    const QFileInfo current(destination);
    if (!current.exists())
        return true;
    const std::string dated = datedName(destination, current.lastModified()).toStdString();
    std::error_code failed;
    std::filesystem::create_hard_link(destination.toStdString(), dated, failed);
    if (!failed)
        return true;
    failed.clear();
    std::filesystem::rename(destination.toStdString(), dated, failed);
    return !failed;
}

QRegularExpression datedPattern(const QFileInfo& destination)
{
    return QRegularExpression(
        QStringLiteral("^%1 \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}%2$")
            .arg(QRegularExpression::escape(destination.completeBaseName()),
                 QRegularExpression::escape(
                     destination.suffix().isEmpty() ? QString() : u'.' + destination.suffix())));
}

// The dated copies, newest first: their names sort by the time in them.
QStringList datedCopies(const QString& destination)
{
    const QFileInfo info(destination);
    const QRegularExpression pattern = datedPattern(info);
    QStringList names = QDir(info.absolutePath())
                            .entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed);
    names.removeIf([&](const QString& name) { return !pattern.match(name).hasMatch(); });
    for (QString& name : names)
        name = info.absolutePath() + u'/' + name;
    return names;
}

void pruneDated(const QString& destination, int keep)
{
    const QStringList dated = datedCopies(destination);
    for (qsizetype i = std::max(keep - 1, 0); i < dated.size(); ++i)
        if (!isReadOnly(QFileInfo(dated.at(i))))
            QFile::remove(dated.at(i));
}

} // namespace

Done copyFileOver(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
    if (!environment::makePrivateFolder(QFileInfo(destination).absolutePath()))
        return Failure{QStringLiteral("Cannot make the folder of %1").arg(destination)};

    // QSaveFile writes to a temporary file in the same folder, flushes it to disk on commit
    // and renames it over the destination only when everything was written.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return Failure{QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString())};
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit();
            return Failure{QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
        }
        if (out.write(chunk) != chunk.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            out.commit();
            return Failure{QStringLiteral("Cannot write %1: %2").arg(destination, error)};
        }
    }
    if (!out.commit())
        return Failure{QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString())};
    return {};
}

Done copyDatabaseOver(const QString& source, const QString& destination, const Progress& progress)
{
    if (!environment::makePrivateFolder(QFileInfo(destination).absolutePath()))
        return Failure{QStringLiteral("Cannot make the folder of %1").arg(destination)};
    const Result<QString> partial = writeSnapshot(source, destination, progress);
    if (!partial)
        return partial.failure();
    if (Done flushed = flushPartial(*partial); !flushed)
        return flushed;
    return moveIntoPlace(*partial, destination);
}

Done checkDatabase(const QString& path, const QStringList& requiredTables, Check depth)
{
    if (!QFileInfo(path).isFile())
        return Failure{QStringLiteral("%1 is not there").arg(path)};
    const QString connection = QStringLiteral("kvt-check-") + QUuid::createUuid().toString();
    QString error;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("mode=ro"));
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!database.open()) {
            error = QStringLiteral("%1 cannot be opened as a database: %2")
                        .arg(path, sqltext::errorText(database.lastError()));
        } else {
            QSqlQuery check(database);
            const QString pragma = depth == Check::Quick ? QStringLiteral("pragma quick_check")
                                                         : QStringLiteral("pragma integrity_check");
            // A file that is not a database fails here, as a damaged one does.
            if (!check.exec(pragma) || !check.next())
                error = QStringLiteral("%1 is not a readable database: %2")
                            .arg(path, sqltext::errorText(check.lastError()));
            else if (check.value(0).toString() != QStringLiteral("ok"))
                error = QStringLiteral("%1 is damaged: %2").arg(path, check.value(0).toString());
            check.finish();
            if (error.isEmpty()) {
                QStringList present = database.tables();
                for (QString& table : present)
                    table = table.toLower();
                for (const QString& table : requiredTables)
                    if (!present.contains(table.toLower())) {
                        error = QStringLiteral("%1 is not a shop database: it has no table %2")
                                    .arg(path, table);
                        break;
                    }
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return Done::fromReason(error);
}

Done copyCheckedDatabaseOver(const QString& source,
                             const QString& destination,
                             const QStringList& requiredTables,
                             const Progress& progress,
                             CopyPhases* phases)
{
    if (!environment::makePrivateFolder(QFileInfo(destination).absolutePath()))
        return Failure{QStringLiteral("Cannot make the folder of %1").arg(destination)};
    QElapsedTimer timer;
    timer.start();
    const Result<QString> partial = writeSnapshot(source, destination, progress);
    if (phases)
        phases->copyNs = timer.nsecsElapsed();
    if (!partial)
        return partial.failure();
    return finishPartial(*partial, destination, requiredTables, phases);
}

Result<QString> startPartial(const QString& destination)
{
    if (!environment::makePrivateFolder(QFileInfo(destination).absolutePath()))
        return Failure{QStringLiteral("Cannot make the folder of %1").arg(destination)};
    return makePartial(destination);
}

Done finishPartial(const QString& partial,
                   const QString& destination,
                   const QStringList& requiredTables,
                   CopyPhases* phases)
{
    // The flush waits on the disk while the check works through the pages, which it reads from
    // memory either way: side by side, the two take the time of the longer.
    qint64 syncNs = 0;
    bool flushed = false;
    std::thread flusher([&] {
        QElapsedTimer flushing;
        flushing.start();
        flushed = syncToDisk(partial, O_RDONLY);
        syncNs = flushing.nsecsElapsed();
    });
    QElapsedTimer timer;
    timer.start();
    Done checked = checkDatabase(partial, requiredTables, Check::Quick);
    const qint64 checkNs = timer.nsecsElapsed();
    flusher.join();
    if (phases) {
        phases->syncNs = syncNs;
        phases->checkNs = checkNs;
    }
    if (checked && !flushed)
        checked = Failure{QStringLiteral("Cannot flush %1 to disk").arg(partial)};
    if (!checked) {
        QFile::remove(partial);
        return checked;
    }
    timer.restart();
    const Done moved = moveIntoPlace(partial, destination);
    if (phases)
        phases->renameNs = timer.nsecsElapsed();
    return moved;
}

Done restoreDatabaseInPlace(const QString& incoming,
                            const QString& live,
                            const QString& keepFirst,
                            const QStringList& requiredTables,
                            const Progress& progress)
{
    if (Done checked = checkDatabase(incoming, requiredTables, Check::Quick); !checked)
        return checked;
    const auto part = [&progress](int from, int to) -> Progress {
        if (!progress)
            return {};
        return [=](int percent) { progress(from + percent * (to - from) / 100); };
    };
    sqlite3* database = nullptr;
    Done restored = openExisting(live, false, database);
    if (restored) {
        sqlite3_busy_handler(database, waitForOthers, nullptr);
        // The lock is taken in the normal mode, which lets go of everything between two tries,
        // so a till that holds the database for its commit is not kept waiting for it. Switched
        // to exclusive locking inside the transaction, the connection keeps the lock when the
        // transaction ends, until it closes: over the copy kept first and the backup's own
        // transaction below, so no other connection writes (or reads) between the two.
        if (sqlite3_exec(database,
                         "begin exclusive; pragma locking_mode = exclusive; commit",
                         nullptr,
                         nullptr,
                         nullptr)
            != SQLITE_OK)
            restored = Failure{sqliteError(database, live)};
    }
    if (restored) {
        const Done kept = [&]() -> Done {
            const Result<QString> partial = startPartial(keepFirst);
            if (!partial)
                return partial.failure();
            if (Done copied = copyPagesInto(database, *partial, part(0, 50)); !copied) {
                QFile::remove(*partial);
                return copied;
            }
            return finishPartial(*partial, keepFirst, requiredTables);
        }();
        if (!kept)
            restored = Failure{QStringLiteral("The current database could not be kept first: %1")
                                   .arg(kept.reason())};
    }
    if (restored) {
        sqlite3* from = nullptr;
        restored = openExisting(incoming, true, from);
        if (restored
            && sqlite3_exec(from,
                            "begin; select count(*) from sqlite_master",
                            nullptr,
                            nullptr,
                            nullptr)
                   != SQLITE_OK)
            restored = Failure{sqliteError(from, incoming)};
        // Written through the live database's own journal: a copy cut short is rolled back.
        if (restored)
            restored = copyPages(from, database, live, part(50, 100));
        sqlite3_close(from);
    }
    sqlite3_close(database);
    return restored;
}

Done copyDatabaseKeeping(const QString& source, const QString& destination, int keep)
{
    keep = std::max(keep, 1);
    if (isReadOnly(QFileInfo(destination)))
        return Failure{QStringLiteral("%1 is read-only").arg(destination)};
    if (!environment::makePrivateFolder(QFileInfo(destination).absolutePath()))
        return Failure{QStringLiteral("Cannot make the folder of %1").arg(destination)};
    const Result<QString> partial = writeSnapshot(source, destination, {});
    if (!partial)
        return partial.failure();
    if (Done flushed = flushPartial(*partial); !flushed)
        return flushed;
    if (keep > 1 && !keepDated(destination)) {
        QFile::remove(*partial);
        return Failure{QStringLiteral("Cannot keep the older copy %1").arg(destination)};
    }
    const Done moved = moveIntoPlace(*partial, destination);
    if (moved)
        pruneDated(destination, keep);
    return moved;
}

QString datedName(const QString& destination, const QDateTime& made)
{
    const QFileInfo info(destination);
    QString name = info.completeBaseName() + u' '
                   + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    return info.absolutePath() + u'/' + name;
}

QStringList keptCopies(const QString& destination)
{
    QStringList copies = datedCopies(destination);
    if (QFileInfo(destination).isFile())
        copies.prepend(QFileInfo(destination).absoluteFilePath());
    return copies;
}

} // namespace kvt::filecopy
