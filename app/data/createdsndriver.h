#pragma once

#include "data/databaseconfig.h"

#include <QLoggingCategory>
#include <QString>

// The shop's data source's log, kvt.odbc: what was registered, and a driver that is missing.
Q_DECLARE_LOGGING_CATEGORY(lcOdbc)

namespace kvt::data {

// The shop's ODBC data source, for other programs (report writers, spreadsheets, isql) to
// open the shop's data. KVT itself never opens it: its session names the database directly.
inline const QString kDataSourceName = QStringLiteral("KorvelKVT");

// The registry's ODBC keys, which unixODBC keeps as ini files: a key below the driver key is
// a section of the driver list, a key below the data-source key one of the user's data sources.
inline const QString kDriversKey = QStringLiteral("SOFTWARE\\ODBC\\ODBCINST.INI");
inline const QString kDataSourcesKey = QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI");

// An ODBC driver as the data-source check needs it.
struct OdbcDriver
{
    QString title;   // how the messages name it
    QString section; // its name in the driver list
    QString path;    // its library as the driver list gives it; empty until found
};

// The driver that serves the configured database: Debian's SQLite3 driver for the embedded
// database, the PostgreSQL driver for a server.
OdbcDriver requiredDriver(const DatabaseConfig& config);

// A value of a key below kDriversKey or kDataSourcesKey. Found only when the key and the value
// are there and the value fits 254 bytes; any other key is never found.
bool ReadRegistryString(const QString& key, const QString& valueName, QString& text);

// Looks the driver of the configured database up in the driver list: `driver` becomes that
// driver, with the library path when found and an empty path when not.
bool FindAccessDriver(const DatabaseConfig& config, OdbcDriver& driver);

// True when the user's data sources list `name`.
bool DataSourceExists(const QString& name);

// Writes the user data source `name` for the database of `config`, served by `driver`: the
// driver, then what that driver needs to open the shop's database, never a password. True
// when every write succeeded.
bool CreateDataSource(const OdbcDriver& driver, const QString& name, const DatabaseConfig& config);

} // namespace kvt::data
