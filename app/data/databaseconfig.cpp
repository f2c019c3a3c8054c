/*
 * Builds a DatabaseConfig from the shop's settings, checking backend, port and TLS mode before
 * filling the rest with defaults. Each checked value goes through one trimming reader. The first
 * refused value ends the reading with a Failure built by refused.
 */
#include "data/databaseconfig.h"

#include "environment/settings.h"

namespace kvt::data {

namespace {

Failure refused(const environment::Settings& settings,
                const QString& key,
                const QString& value,
                const QString& allowed)
{
    // The message names the key, the settings file, the value as read and the values allowed.
    return Failure{QStringLiteral("The setting %1 in %2 is \"%3\": it must be %4.")
                       .arg(key, settings.filePath(), value, allowed)};
}

} // namespace

Result<DatabaseConfig> DatabaseConfig::fromSettings(const environment::Settings& settings,
                                                    const QString& shopFolder)
{
    namespace keys = environment::keys;
    // An ini file reads a value with a comma as a list: it is refused whole.
    const auto text = [&settings](const QString& key) {
        const QVariant value = settings.value(key);
        // A value such as "sqlite, x" arrives as a list; joined back together it is refused as one
        // value rather than read from its first item.
        return (value.metaType().id() == QMetaType::QStringList
                    ? value.toStringList().join(QStringLiteral(", "))
                    : value.toString())
            .trimmed();
    };
    DatabaseConfig config;
    const QString backend = text(keys::kDatabaseBackend);
    if (backend.compare(kPostgreSqlBackend, Qt::CaseInsensitive) == 0)
        config.backend = Backend::PostgreSql;
    else if (!backend.isEmpty() && backend.compare(kSqliteBackend, Qt::CaseInsensitive) != 0)
        return refused(settings,
                       keys::kDatabaseBackend,
                       backend,
                       QStringLiteral("sqlite or postgresql"));

    const QString port = text(keys::kDatabasePort);
    if (!port.isEmpty()) {
        bool isNumber = false;
        config.port = port.toInt(&isNumber);
        // The sign check refuses "+5432" and "-1", which toInt accepts; "0" and "65536" fail the
        // range check.
        const bool digitsOnly = !port.contains(QLatin1Char('+'))
                                && !port.contains(QLatin1Char('-'));
        if (!isNumber || !digitsOnly || config.port < 1 || config.port > 65535)
            return refused(settings,
                           keys::kDatabasePort,
                           port,
                           QStringLiteral("a number from 1 to 65535"));
    }

    // The mode is compared in lower case, while a refusal quotes it as written.
    const QString sslMode = text(keys::kDatabaseSslMode).toLower();
    if (!sslMode.isEmpty()) {
        if (!kSslModes.contains(sslMode))
            return refused(settings,
                           keys::kDatabaseSslMode,
                           text(keys::kDatabaseSslMode),
                           QStringLiteral("one of ") + kSslModes.join(QStringLiteral(", ")));
        config.sslMode = sslMode;
    }

    config.filePath = shopFolder + u'/' + kDatabaseFileName;
    // Host, database name and user fall back to localhost, kvt and kvt when the key is absent, and
    // are not trimmed.
    config.host = settings.value(keys::kDatabaseHost, QStringLiteral("localhost")).toString();
    config.databaseName = settings.value(keys::kDatabaseName, QStringLiteral("kvt")).toString();
    config.user = settings.value(keys::kDatabaseUser, QStringLiteral("kvt")).toString();
    return config;
}

} // namespace kvt::data
