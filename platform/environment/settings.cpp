#include "environment/settings.h"

#include "environment/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>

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
    // The file is written to a new file renamed into place; a umask that leaves others out
    // makes that file private from its first byte, not only after a later chmod.
    makePrivateFolder(QFileInfo(m_settings.fileName()).absolutePath());
    const mode_t previous = ::umask(077);
    m_settings.setValue(key, value);
    m_settings.sync();
    ::umask(previous);
}

bool Settings::contains(const QString& key) const
{
    return m_settings.contains(key);
}

void Settings::remove(const QString& key)
{
    const mode_t previous = ::umask(077);
    m_settings.remove(key);
    m_settings.sync();
    ::umask(previous);
}

Done Settings::setValues(const QList<Change>& changes)
{
    if (changes.isEmpty())
        return {};
    makePrivateFolder(QFileInfo(m_settings.fileName()).absolutePath());
    const mode_t previous = ::umask(077);
    for (const auto& [key, value] : changes) {
        if (value.isValid())
            m_settings.setValue(key, value);
        else
            m_settings.remove(key);
    }
    m_settings.sync();
    ::umask(previous);
    switch (m_settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return Failure{
            QStringLiteral("The settings file %1 could not be written.").arg(m_settings.fileName())};
    case QSettings::FormatError:
        return Failure{QStringLiteral("The settings file %1 is not an ini file KVT can read.")
                           .arg(m_settings.fileName())};
    }
    return {};
}

QString Settings::databasePassword() const
{
    return value(keys::kDatabasePassword, kDefaultDatabasePassword).toString();
}

QString Settings::safetyCopyFolder() const
{
    return value(keys::kSafetyCopyFolder, QDir::homePath() + QStringLiteral("/BackupKVT")).toString();
}

int Settings::safetyCopyKeep() const
{
    bool isNumber = false;
    const int keep = value(keys::kSafetyCopyKeep).toInt(&isNumber);
    return isNumber ? std::max(keep, 1) : 7;
}

// A file written by an earlier version may be readable by others.
void Settings::keepPrivate() const
{
    QFile file(m_settings.fileName());
    if (file.exists())
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kvt::environment
