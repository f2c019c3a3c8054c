#include "settings/passwordkeeper.h"

#include "environment/settings.h"

namespace kvt::settings {

SettingsFilePasswords::SettingsFilePasswords(environment::Settings& settings)
    : m_settings(settings)
{}

Done SettingsFilePasswords::store(const data::DatabaseConfig&, const QString& password)
{
    return m_settings.setValues({{environment::keys::kDatabasePassword, password}});
}

QString SettingsFilePasswords::whereHeld(const data::DatabaseConfig&) const
{
    if (m_settings.value(environment::keys::kDatabasePassword).isValid())
        return QStringLiteral("the settings file");
    if (qEnvironmentVariableIsSet("PGPASSFILE"))
        return QStringLiteral("the password file named by PGPASSFILE");
    return {};
}

} // namespace kvt::settings
