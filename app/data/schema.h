#pragma once

#include "data/databaseconfig.h"

#include <QString>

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
// Returns an empty text when the program may go on, else what to report before it ends.
QString prepareShopFolder(const QString& folder,
                          const DatabaseConfig& config,
                          const QString& safetyCopyFolder = {});

// Makes the tables of the shop and the user accounts where they do not exist yet. Used for
// a new embedded database and, once, for a new server database.
QString createShopTables(const DatabaseConfig& config, bool mayCreateFile);

} // namespace kvt::data
