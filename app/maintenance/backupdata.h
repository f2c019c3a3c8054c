#pragma once

#include "data/databaseconfig.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::data {
class Connection;
}

namespace kvt::maintenance {

// The tables a file must hold to count as a shop database.
const QStringList& shopTables();

// Where the copies of an embedded shop database lie: the `Backup` folder beside it.
QString backupFolder(const data::DatabaseConfig& config);
QString backupFile(const data::DatabaseConfig& config);
QString beforeRestoreFile(const data::DatabaseConfig& config);
// The archive a year-end made on `day` writes: never one that is there already, so a second
// year-end on one day gets a numbered name beside the first.
QString yearEndArchive(const data::DatabaseConfig& config, const QDate& day);

// True when the file at the path can be opened for reading.
bool FileExists(const QString& path);

// Copies the database over the one backup file, checked before it replaces the last one. A
// failed copy leaves the last backup as it was. Empty on success, else why it failed.
QString BackupDatabase(const data::DatabaseConfig& config);

// Puts the backup in place of the database. The backup is checked first; the database is then
// kept as the before-restore copy, the program's session is closed, and the checked copy is
// renamed over the database, so the database file is at every moment either the old or the
// new one, whole. Refused, with nothing changed, while a connection of this program still has
// the database open. Empty on success, else why nothing was restored.
QString RestoreDatabase(const data::DatabaseConfig& config);

// The year-end's clear-out on the screen's own connection: in one transaction that keeps
// other tills from writing, the database is first archived to `archive` (checked) and then
// the sale lines, other income and invoice numbers are deleted. Nothing is deleted when the
// archive cannot be written; the reason is given in `error` and the result is false. A failing
// statement is fatal, as every statement is.
bool clearYear(data::Connection& connection,
               const QString& databaseFile,
               const QString& archive,
               QString& error);

} // namespace kvt::maintenance
