#pragma once

#include "result/result.h"

#include <QString>
#include <QStringList>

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
    // Filled by data::ServerPassword (data/serverpassword.h). Empty on a server: libpq then
    // reads the password file named by PGPASSFILE.
    QString password;
    // How the server connection uses TLS (libpq's sslmode): prefer takes it where offered.
    QString sslMode = QStringLiteral("prefer");
    // Seconds a server connection waits to be set up before it fails; 0 waits as long as the
    // network lets it. Not a setting: a probe of a server sets it.
    int connectTimeout = 0;

    bool operator==(const DatabaseConfig&) const = default;

    // The database the settings name, its password left out. A backend, port or TLS mode the
    // program does not know is refused, naming the key, its value and what it may be: such a
    // shop must not start on another database than the one meant. An empty value is the
    // default; backends and TLS modes are read in any case.
    static Result<DatabaseConfig> fromSettings(const environment::Settings& settings,
                                               const QString& shopFolder);
};

inline const QString kDatabaseFileName = QStringLiteral("KVT.db");
// The values of Database/Backend, read in any case.
inline const QString kSqliteBackend = QStringLiteral("sqlite");
inline const QString kPostgreSqlBackend = QStringLiteral("postgresql");
// libpq's sslmode values.
inline const QStringList kSslModes = {QStringLiteral("disable"),
                                      QStringLiteral("allow"),
                                      QStringLiteral("prefer"),
                                      QStringLiteral("require"),
                                      QStringLiteral("verify-ca"),
                                      QStringLiteral("verify-full")};

} // namespace kvt::data
