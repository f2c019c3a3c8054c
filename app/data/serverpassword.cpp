/*
 * Finds and keeps the server account's password, using the keyring store and the settings file.
 * read tries the keyring first, then the settings file's entry, then PGPASSFILE, then the
 * delivered default, and withPassword fills a config from it. store and moveIntoKeyring write to
 * the keyring when it answers, and drop the settings copy only after that write succeeds.
 */
#include "data/serverpassword.h"

#include "data/logging.h"
#include "environment/settings.h"
#include "secrets/secretstore.h"

namespace kvt::data {

namespace keys = environment::keys;

ServerPassword::ServerPassword(environment::Settings& settings, secrets::SecretStore& store)
    : m_settings(settings)
    , m_store(store)
{}

QString ServerPassword::keyOf(const DatabaseConfig& config)
{
    // Each account gets its own key, for example user kvt on host db1, port 5432, database shop
    // gives kvt@db1:5432/shop.
    return QStringLiteral("%1@%2:%3/%4")
        .arg(config.user, config.host, QString::number(config.port), config.databaseName);
}

ServerPasswordFound ServerPassword::read(const DatabaseConfig& config) const
{
    if (m_store.answers()) {
        const Result<std::optional<QString>> kept = m_store.read(keyOf(config));
        // A failed read or an absent key falls through to the settings file instead of failing.
        if (kept && kept->has_value())
            return {**kept, PasswordPlace::Keyring};
    }
    if (m_settings.contains(keys::kDatabasePassword))
        return {m_settings.databasePassword(), PasswordPlace::SettingsFile};
    // Left empty, libpq reads the file itself.
    if (qEnvironmentVariableIsSet("PGPASSFILE"))
        return {QString(), PasswordPlace::PasswordFile};
    return {environment::kDefaultDatabasePassword, PasswordPlace::None};
}

DatabaseConfig ServerPassword::withPassword(DatabaseConfig config) const
{
    config.password = read(config).password;
    return config;
}

Done ServerPassword::store(const DatabaseConfig& config, const QString& password)
{
    if (!m_store.answers())
        return m_settings.setValues({{keys::kDatabasePassword, password}});
    Done written = m_store.write(keyOf(config), password);
    // The settings copy goes only once the keyring holds the password, so a refused write loses
    // nothing.
    if (written)
        m_settings.remove(keys::kDatabasePassword);
    return written;
}

Done ServerPassword::moveIntoKeyring(const DatabaseConfig& config)
{
    // Nothing moves without a settings password or an answering keyring; that counts as done.
    if (!m_settings.contains(keys::kDatabasePassword) || !m_store.answers())
        return {};
    const QString key = keyOf(config);
    Done written = m_store.write(key, m_settings.databasePassword());
    if (!written) {
        qCWarning(lcData) << "The server password stays in the settings file:" << written.reason();
        return written;
    }
    m_settings.remove(keys::kDatabasePassword);
    qCInfo(lcData) << "The server password moved from the settings file into the desktop's keyring,"
                   << "under" << key;
    return written;
}

} // namespace kvt::data
