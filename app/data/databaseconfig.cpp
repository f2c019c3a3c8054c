#include "data/databaseconfig.h"

#include "environment/settings.h"

namespace kvt::data {

DatabaseConfig DatabaseConfig::fromSettings(const environment::Settings& settings,
                                            const QString& shopFolder)
{
    namespace keys = environment::keys;
    DatabaseConfig config;
    const QString backend = settings.value(keys::kDatabaseBackend).toString().toLower();
    config.backend = (backend == u"postgresql") ? Backend::PostgreSql : Backend::Sqlite;
    config.filePath = shopFolder + u'/' + kDatabaseFileName;
    config.host = settings.value(keys::kDatabaseHost, QStringLiteral("localhost")).toString();
    config.port = settings.value(keys::kDatabasePort, 5432).toInt();
    config.databaseName = settings.value(keys::kDatabaseName, QStringLiteral("kvt")).toString();
    config.user = settings.value(keys::kDatabaseUser, QStringLiteral("kvt")).toString();
    // The password lives in the private settings file, or in a password file of libpq's own
    // (PGPASSFILE); it never comes from the command line.
    const bool ownPasswordFile = !settings.value(keys::kDatabasePassword).isValid()
                                 && qEnvironmentVariableIsSet("PGPASSFILE");
    config.password = ownPasswordFile ? QString() : settings.databasePassword();
    config.sslMode = settings.value(keys::kDatabaseSslMode, config.sslMode).toString();
    return config;
}

} // namespace kvt::data
