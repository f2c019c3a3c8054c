/*
 * Gives the settings screen data::ServerPassword behind the PasswordKeeper interface. Each call
 * builds a fresh ServerPassword from the held settings and keyring, so nothing is cached between
 * calls, and both must outlive this object.
 */
#include "settings/passwordkeeper.h"

#include "data/serverpassword.h"

namespace kvt::settings {

ServerPasswords::ServerPasswords(environment::Settings& settings, secrets::SecretStore& keyring)
    : m_settings(settings)
    , m_keyring(keyring)
{}

Done ServerPasswords::store(const data::DatabaseConfig& server, const QString& password)
{
    return data::ServerPassword(m_settings, m_keyring).store(server, password);
}

QString ServerPasswords::whereHeld(const data::DatabaseConfig& server) const
{
    // PasswordPlace::None, and any value the switch does not list, leaves the switch and returns
    // empty text.
    switch (data::ServerPassword(m_settings, m_keyring).place(server)) {
    case data::PasswordPlace::Keyring:
        return QStringLiteral("the desktop's keyring");
    case data::PasswordPlace::SettingsFile:
        return QStringLiteral("the settings file");
    case data::PasswordPlace::PasswordFile:
        return QStringLiteral("the password file named by PGPASSFILE");
    case data::PasswordPlace::None:
        break;
    }
    return {};
}

data::DatabaseConfig ServerPasswords::withKeptPassword(data::DatabaseConfig server) const
{
    return data::ServerPassword(m_settings, m_keyring).withPassword(std::move(server));
}

} // namespace kvt::settings
