#pragma once

#include "data/databaseconfig.h"
#include "result/result.h"

#include <QString>

#include <optional>

namespace kvt::data {

// The file KVT writes beside the embedded database when it makes a shop. A folder holding it
// and no database has lost its database; it is never taken for a new shop.
inline const QString kShopMarkerFileName = QStringLiteral("KVT.shop");

// A shop folder that does not exist yet, or exists and is empty (so unmarked), is new.
bool isNewShopFolder(const QString& folder);

// A marked shop folder whose database file is gone.
bool isLostDatabase(const QString& folder);

// Readies the shop folder at start-up. A new folder is made readable by its owner only and,
// for the embedded database, gets a new private database file holding the empty tables and
// the shop's marker. A shop folder that has lost its database gets nothing: the result is the
// message to show, naming the newest copy in the safety folder and the backup to restore
// from. An existing shop is marked if it was not, and its files are closed to others. Any
// other non-empty folder is left alone (the first open of the session fails and says so).
// Done when the program may go on, else what to report before it ends.
Done prepareShopFolder(const QString& folder,
                       const DatabaseConfig& config,
                       const QString& safetyCopyFolder = {});

// The version of the tables this program writes. A database keeps the version of its tables
// (SQLite: user_version; a server: a one-row table), and an older one is brought up to date
// when the shop folder is prepared and when the server's tables are made.
inline constexpr int kSchemaVersion = 6;

// Fills the header of every invoice and credit note that has lines and no header, its totals
// from its lines: for the tables of a shop written before headers were kept.
QString headersFromLines();

// The version a database's tables have; 0 for a database made before versions were kept,
// nothing when it cannot be opened or read.
std::optional<int> schemaVersion(const DatabaseConfig& config);

// Brings the tables of an existing database of an earlier version up to date, as the next
// start would; one of a later version is left as it is. For a database nothing uses yet (the
// copy of a backup about to be restored). Done, else why not.
Done upgradeShopTables(const DatabaseConfig& config);

// Makes the tables of the shop and the user accounts where they do not exist yet, and brings
// tables of an earlier version up to date. Used for a new embedded database and for a server
// database (made new, or brought up to date by a later run).
Done createShopTables(const DatabaseConfig& config, bool mayCreateFile);

// What --init-database does before the program starts: the tables on the configured database,
// and the shop folder as every start prepares it. A server shop keeps its data-source flag and
// its backups in that folder too.
Done initShopDatabase(const QString& folder,
                      const DatabaseConfig& config,
                      const QString& safetyCopyFolder = {});

} // namespace kvt::data
