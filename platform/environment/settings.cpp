/*
 * Wraps one ini settings file that may hold the database password, and keeps it readable by its
 * owner only. The constructor tightens an existing file's permissions, and setValue, remove and
 * setValues each run under a umask of 077 and sync at once, so a change is on disk when the call
 * returns. Typed keys go through the three read overloads: each falls back to the key's default
 * and then passes what it read through the key's optional check. The named getters read single
 * keys in the same way.
 */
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
    // Only a file that already exists is changed here; a file not yet written gets its mode from
    // the umask in the writers.
    keepPrivate();
}

QString Settings::defaultFilePath()
{
    // The platform's per-user config folder, with a KVT folder and file under it.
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
    // umask returns the mask it replaces, and that mask is put back after the sync; the mask
    // applies to the whole process while it is set.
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
    // The sync rewrites the whole file, so the mask matters here as much as in setValue.
    const mode_t previous = ::umask(077);
    m_settings.remove(key);
    m_settings.sync();
    ::umask(previous);
}

Done Settings::setValues(const QList<Change>& changes)
{
    // An empty list writes nothing and reports success, whatever state the file is in.
    if (changes.isEmpty())
        return {};
    makePrivateFolder(QFileInfo(m_settings.fileName()).absolutePath());
    const mode_t previous = ::umask(077);
    for (const auto& [key, value] : changes) {
        // A default-constructed QVariant is invalid, so {"Receipts/Queue", QVariant()} takes that
        // key out of the file.
        if (value.isValid())
            m_settings.setValue(key, value);
        else
            m_settings.remove(key);
    }
    m_settings.sync();
    ::umask(previous);
    // The status reflects the sync just made; only this writer reports it, while setValue and
    // remove leave it unread.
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
    // Reached only for a status outside the three cases above.
    return {};
}

QString Settings::read(const Setting<QString>& setting) const
{
    const QVariant stored = value(setting.key, setting.byDefault);
    // The file keeps a text with commas unquoted, which reads back as a list.
    const QString text = stored.metaType().id() == QMetaType::QStringList
                             ? stored.toStringList().join(QStringLiteral(", "))
                             : stored.toString();
    return setting.checked ? setting.checked(text, setting.byDefault) : text;
}

int Settings::read(const Setting<int>& setting) const
{
    bool isNumber = false;
    // Read as text, so " 12 " gives 12. Text that is not a whole number, or a missing key, returns
    // the default without running the check: SafetyCopyKeep=0 is checked up to 1, but
    // SafetyCopyKeep=x gives 7.
    const int number = value(setting.key).toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        return setting.byDefault;
    return setting.checked ? setting.checked(number, setting.byDefault) : number;
}

bool Settings::read(const Setting<bool>& setting) const
{
    // A missing key gives the default. A present key is true only for "true" in any case, so "yes"
    // or "1" read false, and the check then runs on that.
    if (!contains(setting.key))
        return setting.byDefault;
    const bool flag
        = value(setting.key).toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive)
          == 0;
    return setting.checked ? setting.checked(flag, setting.byDefault) : flag;
}

QString Settings::databasePassword() const
{
    return value(keys::kDatabasePassword, kDefaultDatabasePassword).toString();
}

QString Settings::safetyCopyFolder() const
{
    // The fallback is worked out from the home folder at each call.
    return value(keys::kSafetyCopyFolder, QDir::homePath() + QStringLiteral("/BackupKVT")).toString();
}

int Settings::safetyCopyKeep() const
{
    return read(setting::kSafetyCopyKeep);
}

// A file written by an earlier version may be readable by others.
void Settings::keepPrivate() const
{
    QFile file(m_settings.fileName());
    if (file.exists())
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kvt::environment
