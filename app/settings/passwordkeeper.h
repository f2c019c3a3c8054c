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

namespace kvt::settings {

// Where the server's password is kept. The settings screen stores a typed password through it
// and says where the password is held now; it never reads a password back.
class PasswordKeeper
{
public:
    virtual ~PasswordKeeper() = default;

    // Keeps `password` as the password of the server `server` names.
    [[nodiscard]] virtual Done store(const data::DatabaseConfig& server, const QString& password) = 0;
    // Where the password of that server is held now, in words that finish "held in ..." (such
    // as "the settings file"); empty when none is.
    virtual QString whereHeld(const data::DatabaseConfig& server) const = 0;
    // The server with the password kept for it, to connect with (Test Connection, the move).
    virtual data::DatabaseConfig withKeptPassword(data::DatabaseConfig server) const = 0;
};

// The password where the program reads it (data::ServerPassword): the desktop's keyring when
// one answers, else DatabasePassword in the settings file, readable by its owner only; where
// neither holds one, libpq's password file named by PGPASSFILE.
class ServerPasswords final : public PasswordKeeper
{
public:
    ServerPasswords(environment::Settings& settings, secrets::SecretStore& keyring);

    Done store(const data::DatabaseConfig& server, const QString& password) override;
    QString whereHeld(const data::DatabaseConfig& server) const override;
    data::DatabaseConfig withKeptPassword(data::DatabaseConfig server) const override;

private:
    environment::Settings& m_settings;
    secrets::SecretStore& m_keyring;
};

} // namespace kvt::settings
