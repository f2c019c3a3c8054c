#pragma once

#include "data/databaseconfig.h"
#include "filecopy/filecopy.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::data {
class Connection;
}

namespace kvt::maintenance {

using kvt::Done;
using kvt::Failure;

// Where the copies of an embedded shop database lie: the `Backup` folder beside it.
QString backupFolder(const data::DatabaseConfig& config);
QString backupFile(const data::DatabaseConfig& config);
QString beforeRestoreFile(const data::DatabaseConfig& config);
// The archive a year-end made on `day` writes: never one that is there already, so a second
// year-end on one day gets a numbered name beside the first.
QString yearEndArchive(const data::DatabaseConfig& config, const QDate& day);

// True when the file at the path can be opened for reading.
bool FileExists(const QString& path);

// Copies the shop's data over the one backup file, checked before it replaces the last one.
// A server shop's data is written as an embedded shop's database, read in one snapshot, so
// every backup opens with the same tools. A failed copy leaves the last backup as it was.
// Runs on any thread. Done, else why it failed.
Done BackupDatabase(const data::DatabaseConfig& config, const filecopy::Progress& progress = {});

// Puts the backup in place of the shop's data: readyForRestore() on the program's thread,
// then restoreBackup() on any. Done, else why nothing was restored.
Done RestoreDatabase(const data::DatabaseConfig& config);

// Closes the program's session, which a restore replaces the data under. An embedded database
// that a connection of this program still has open is refused: done when the restore may go
// on, else why not.
Done readyForRestore(const data::DatabaseConfig& config);

// The backup is checked first, and refused when a newer version of the program made it. An
// embedded database is then written over in place, in the file other programs of the shop
// have open, with a checked copy of the backup brought up to this program's version; the
// database's lock is held from before its data is kept as the before-restore copy until the
// backup's data is committed, so what another program saves is in one or the other. On a
// server every table's rows are replaced in one transaction, which holds them from other tills
// while it runs and keeps them first.
Done restoreBackup(const data::DatabaseConfig& config, const filecopy::Progress& progress = {});

// The year-end's clear-out on the screen's own connection: in one transaction that keeps
// other tills from writing, the shop's data is first archived to `archive` (checked) and then
// the tables the catalogue marks for the year-end are emptied. Nothing is deleted when the
// archive cannot be written, and the result says why. A failing statement is fatal, as every
// statement is (Failure::told()).
Done clearYear(data::Connection& connection,
               const data::DatabaseConfig& config,
               const QString& archive);

} // namespace kvt::maintenance
