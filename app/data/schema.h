#pragma once

#include "data/databaseconfig.h"

#include <QString>

namespace kvt::data {

// A shop folder that does not exist yet, or exists and is empty, is new: it gets an empty
// database. An existing shop whose database file is gone gets nothing: the first open of
// the session fails and says so.
bool isNewShopFolder(const QString& folder);

// Makes the shop folder and, for the embedded database, a new database file holding the
// empty tables. Returns an empty text on success, else what went wrong.
QString prepareShopFolder(const QString& folder, const DatabaseConfig& config);

// Makes the tables of the shop and the user accounts where they do not exist yet. Used for
// a new embedded database and, once, for a new server database.
QString createShopTables(const DatabaseConfig& config, bool mayCreateFile);

} // namespace kvt::data
