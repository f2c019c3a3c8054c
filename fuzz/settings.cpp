// The program's settings file: whatever it holds, reading the database settings gives a
// config the connection can use or a refusal naming the setting, the number of safety copies
// is at least one, and a password written to the file, whatever its characters, reads back as
// written while every other setting keeps its value.

#include "environment/settings.h"
#include "data/databaseconfig.h"
#include "data/serverpassword.h"
#include "fuzzcheck.h"
#include "secrets/secretstore.h"

#include <QFile>
#include <QTemporaryDir>

using kvt::environment::Settings;
namespace keys = kvt::environment::keys;

namespace {

// A new file each time: settings files are cached by name within a process.
QString settingsFile()
{
    static QTemporaryDir folder;
    static int number = 0;
    return folder.filePath(QStringLiteral("KVT%1.conf").arg(++number));
}

QVariantMap everything(const QString& path)
{
    const Settings settings(path);
    QSettings file(path, QSettings::IniFormat);
    QVariantMap all;
    // Keys are named as the settings name them: "/a//b/" is "a/b".
    for (const QString& key : file.allKeys())
        all.insert(key.split(u'/', Qt::SkipEmptyParts).join(u'/'), settings.value(key));
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::parts(data, size, 2);
    const QString password = QString::fromUtf8(parts[1]);
    const QString detail = fuzz::shown(QString::fromUtf8(parts[0])) + u' ' + fuzz::shown(password);

    const QString path = settingsFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(parts[0]);
    }
    {
        Settings settings(path);
        FUZZ_CHECK(settings.safetyCopyKeep() >= 1, detail);
        const auto config = kvt::data::DatabaseConfig::fromSettings(settings,
                                                                    QStringLiteral("/shop"));
        if (config) {
            FUZZ_CHECK(config->filePath == QStringLiteral("/shop/KVT.db"), detail);
            FUZZ_CHECK(config->port >= 1 && config->port <= 65535, detail);
            FUZZ_CHECK(kvt::data::kSslModes.contains(config->sslMode), detail);
        } else {
            FUZZ_CHECK(config.reason().startsWith(QStringLiteral("The setting Database/")), detail);
        }
        kvt::secrets::NoSecretStore noKeyring;
        const kvt::data::ServerPassword password(settings, noKeyring);
        if (!qEnvironmentVariableIsSet("PGPASSFILE"))
            FUZZ_CHECK(password.read({}).password == settings.databasePassword(), detail);
    }

    QVariantMap before = everything(path);
    Settings(path).setValue(keys::kDatabasePassword, password);
    FUZZ_CHECK(Settings(path).databasePassword() == password,
               detail + u' ' + fuzz::shown(Settings(path).databasePassword()));
    QVariantMap after = everything(path);
    before.remove(keys::kDatabasePassword);
    after.remove(keys::kDatabasePassword);
    FUZZ_CHECK(before == after, detail);
    QFile::remove(path);
    return 0;
}
