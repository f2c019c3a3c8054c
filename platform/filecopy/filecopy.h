#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kvt::filecopy {

// Copies one file over another, making the destination's folder when it is missing (readable
// by its owner only) and overwriting without asking. The copy is written beside the
// destination, flushed to disk and then renamed into place, so a failed copy never leaves a
// half-written file where the old one stood. Returns an empty text on success, else what went
// wrong.
QString copyFileOver(const QString& source, const QString& destination);

// Copies an SQLite database over another file through a connection of its own, so that a
// database in use by another connection is copied as one consistent state. The copy is made
// readable by its owner only, written beside the destination, flushed to disk and renamed into
// place; a missing destination folder is made private. Returns an empty text on success.
QString copyDatabaseOver(const QString& source, const QString& destination);

// Checks that the file is a whole SQLite database (its integrity check passes) holding every
// one of the named tables. Opens it read-only and never creates it. Returns an empty text when
// it is, else why not.
QString checkDatabase(const QString& path, const QStringList& requiredTables);

// As copyDatabaseOver, and the copy is checked with checkDatabase() before it is renamed into
// place: a copy that fails the check is thrown away and the destination stays as it was.
QString copyCheckedDatabaseOver(const QString& source,
                                const QString& destination,
                                const QStringList& requiredTables);

// As copyDatabaseKeeping up to `keep` copies: the newest under the destination's own
// name, older ones beside it under datedName(). The old copy is kept (or replaced) only once
// the new one is complete; dated copies beyond the count are pruned, oldest first, except
// read-only ones. A read-only file at the destination is not replaced: nothing is written.
// A `keep` below 1 counts as 1.
QString copyDatabaseKeeping(const QString& source, const QString& destination, int keep);

// The name an older copy of `destination` is kept under: "KVT.db" made at 13:45:10 on
// 16 December 2026 becomes "KVT 2026-12-16 13-45-10.db" in the same folder.
QString datedName(const QString& destination, const QDateTime& made);

// The copies copyDatabaseKeeping() keeps for `destination` that exist, newest first.
QStringList keptCopies(const QString& destination);

} // namespace kvt::filecopy
