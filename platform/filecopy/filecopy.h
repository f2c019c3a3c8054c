#pragma once

#include "result/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::filecopy {

using kvt::Done;
using kvt::Failure;
using kvt::Result;

// Told how far a database copy has come, in percent, after each of its steps. A copy done in
// one step (a small database) tells nothing.
using Progress = std::function<void(int percent)>;

// The time a checked copy spent in each of its phases, for the benchmark.
struct CopyPhases
{
    qint64 copyNs = 0;
    qint64 checkNs = 0;
    qint64 syncNs = 0;
    qint64 renameNs = 0;
};

// Copies one file over another, making the destination's folder when it is missing (readable
// by its owner only) and overwriting without asking. The copy is written beside the
// destination, flushed to disk and then renamed into place, so a failed copy never leaves a
// half-written file where the old one stood. Done, or what went wrong.
Done copyFileOver(const QString& source, const QString& destination);

// Copies an SQLite database over another file through a connection of its own, so that a
// database in use by another connection is copied as one consistent state. The copy is made
// readable by its owner only, written beside the destination, flushed to disk and renamed into
// place; a missing destination folder is made private. Done, or what went wrong.
Done copyDatabaseOver(const QString& source,
                      const QString& destination,
                      const Progress& progress = {});

// How closely a database file is checked. Quick finds damaged pages and a broken structure and
// takes a fraction of the time; Full also matches every index against its table, for a file
// about to take the place of the shop's own data.
enum class Check { Quick, Full };

// Checks that the file is a whole SQLite database holding every one of the named tables.
// Opens it read-only and never creates it. Done when it is, else why not.
Done checkDatabase(const QString& path,
                   const QStringList& requiredTables,
                   Check depth = Check::Full);

// As copyDatabaseOver, and the copy is checked with checkDatabase() (quickly: the copy is the
// source's pages as they were) before it is renamed into place: a copy that fails the check is
// thrown away and the destination stays as it was.
Done copyCheckedDatabaseOver(const QString& source,
                             const QString& destination,
                             const QStringList& requiredTables,
                             const Progress& progress = {},
                             CopyPhases* phases = nullptr);

// For a database written some other way (from a server's tables): the private, empty file
// beside the destination to write it into, made after any left by an interrupted copy is taken
// away, with the destination's folder made private when missing.
Result<QString> startPartial(const QString& destination);

// Puts a partial file written after startPartial() in place: flushed to disk, checked as
// checkDatabase() does, then renamed over the destination. A partial file that fails is
// removed and the destination stays as it was. Done, else why not.
Done finishPartial(const QString& partial,
                   const QString& destination,
                   const QStringList& requiredTables,
                   CopyPhases* phases = nullptr);

// Puts the contents of the database file `incoming` in place of those of the database `live`,
// written into the live file itself through SQLite's online backup, so that the file stays the
// one other programs have open. The live database's lock is taken first and held to the end:
// under it the live database is kept as copyCheckedDatabaseOver() keeps it over `keepFirst`,
// then replaced, so a write another connection commits meanwhile is either in that copy or made
// after the restore, never lost; others wait for the lock as for any write. `incoming` is
// checked first. Until the replacement is committed the live database is as it was, also after
// a crash. Done, else why not.
Done restoreDatabaseInPlace(const QString& incoming,
                            const QString& live,
                            const QString& keepFirst,
                            const QStringList& requiredTables,
                            const Progress& progress = {});

// As copyDatabaseKeeping up to `keep` copies: the newest under the destination's own
// name, older ones beside it under datedName(). The old copy is kept (or replaced) only once
// the new one is complete; dated copies beyond the count are pruned, oldest first, except
// read-only ones. A read-only file at the destination is not replaced: nothing is written.
// A `keep` below 1 counts as 1.
Done copyDatabaseKeeping(const QString& source, const QString& destination, int keep);

// The name an older copy of `destination` is kept under: "KVT.db" made at 13:45:10 on
// 16 December 2026 becomes "KVT 2026-12-16 13-45-10.db" in the same folder.
QString datedName(const QString& destination, const QDateTime& made);

// The copies copyDatabaseKeeping() keeps for `destination` that exist, newest first.
QStringList keptCopies(const QString& destination);

} // namespace kvt::filecopy
