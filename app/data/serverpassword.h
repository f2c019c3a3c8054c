#pragma once

#include "data/databaseconfig.h"
#include "result/result.h"

#include <QString>

namespace kvt::environment {
class Settings;
}
namespace kvt::secrets {
class SecretStore;
}

namespace kvt::data {

// Where the password of the server account is held.
enum class PasswordPlace {
    Keyring,      // the desktop's keyring
    SettingsFile, // DatabasePassword in the settings file
    PasswordFile, // libpq's password file named by PGPASSFILE, which libpq reads itself
    None,         // nowhere: the password the shop's database is delivered with is used
};

struct ServerPasswordFound
{
    QString password; // empty for the password file
    PasswordPlace place = PasswordPlace::None;
};

// The one way to the password of the server account, for every connection of the program
// (the session, the reports, the moves to and from the server): the desktop's keyring when a
// keyring answers, else the settings file, else libpq's password file (PGPASSFILE) when the
// settings hold no password, else the delivered password. The password is never logged,
// shown, or part of a failure's reason.
class ServerPassword final
{
public:
    ServerPassword(environment::Settings& settings, secrets::SecretStore& store);

    // The keyring's key for the account: user@host:port/database.
    static QString keyOf(const DatabaseConfig& config);

    ServerPasswordFound read(const DatabaseConfig& config) const;
    PasswordPlace place(const DatabaseConfig& config) const { return read(config).place; }
    // The config with its password filled in.
    DatabaseConfig withPassword(DatabaseConfig config) const;

    // Keeps a new password: in the keyring when one answers, the settings file then holding
    // none; else in the settings file. A keyring that answers but refuses changes nothing.
    Done store(const DatabaseConfig& config, const QString& password);
    // A password found in the settings file while a keyring answers goes into the keyring,
    // and out of the file once the keyring holds it. The delivered password, which the file
    // does not hold, stays where it is: it is no secret of the shop's.
    Done moveIntoKeyring(const DatabaseConfig& config);

private:
    environment::Settings& m_settings;
    secrets::SecretStore& m_store;
};

} // namespace kvt::data
