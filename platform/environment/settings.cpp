#include "environment/settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kvt::environment {

Settings::Settings(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
    keepPrivate();
}

QString Settings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/KVT/KVT.conf");
}

QString Settings::filePath() const
{
    return m_settings.fileName();
}

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
    keepPrivate();
}

QString Settings::databasePassword() const
{
    return value(keys::kDatabasePassword, kDefaultDatabasePassword).toString();
}

QString Settings::safetyCopyFolder() const
{
    return value(keys::kSafetyCopyFolder, QDir::homePath() + QStringLiteral("/BackupKVT")).toString();
}

void Settings::keepPrivate() const
{
    QFile file(m_settings.fileName());
    if (file.exists())
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kvt::environment
