#pragma once

#include <QString>

namespace kvt::environment {
class Settings;
}

namespace kvt::data {

enum class Backend { Sqlite, PostgreSql };

// Where the shop's database is and how to reach it. The embedded default is the file
// KVT.db in the shop folder; a shop with several tills points every workstation at one
// PostgreSQL server instead.
struct DatabaseConfig
{
    Backend backend = Backend::Sqlite;
    QString filePath; // embedded database file
    QString host;     // server
    int port = 5432;
    QString databaseName;
    QString user;
    // Empty on a server: libpq then reads the password file named by PGPASSFILE.
    QString password;
    // How the server connection uses TLS (libpq's sslmode): prefer takes it where offered.
    QString sslMode = QStringLiteral("prefer");
    // Seconds a server connection waits to be set up before it fails; 0 waits as long as the
    // network lets it. Not a setting: a probe of a server sets it.
    int connectTimeout = 0;

    bool operator==(const DatabaseConfig&) const = default;

    static DatabaseConfig fromSettings(const environment::Settings& settings,
                                       const QString& shopFolder);
};

inline const QString kDatabaseFileName = QStringLiteral("KVT.db");

} // namespace kvt::data
