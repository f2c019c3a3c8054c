/*
 * Opens a shop from the settings for the commands run without screens, readies it before it is
 * read, and turns a command's outcome into output and an exit status. readyShop refuses an
 * embedded shop whose file is missing before anything prepares the folder.
 */
#include "commands/commands.h"

#include "data/schema.h"
#include "data/serverpassword.h"
#include "environment/paths.h"
#include "environment/settings.h"
#include "secrets/keychainstore.h"

#include <QFileInfo>
#include <QTextStream>

namespace kvt::commands {

Result<data::Shop> openShop(const QString& home, bool server)
{
    data::Shop shop{.folder = environment::shopFolder({QStringLiteral("--home"), home}),
                    .settings = std::make_shared<environment::Settings>()};
    Result<data::DatabaseConfig> config = data::DatabaseConfig::fromSettings(*shop.settings,
                                                                             shop.folder);
    if (!config)
        return config.failure();
    // Forcing PostgreSql here also makes the keyring the secret store below.
    if (server)
        config.value().backend = data::Backend::PostgreSql;
    // The embedded database asks nothing of the keyring.
    secrets::KeychainStore keyring;
    secrets::NoSecretStore noKeyring;
    secrets::SecretStore& store = config->backend == data::Backend::PostgreSql
                                      ? static_cast<secrets::SecretStore&>(keyring)
                                      : noKeyring;
    data::ServerPassword password(*shop.settings, store);
    // A password the keyring refused stays in the file and is read from there.
    (void)password.moveIntoKeyring(*config);
    shop.database = password.withPassword(*config);
    return shop;
}

Done readyShop(const data::Shop& shop)
{
    const data::DatabaseConfig& config = shop.database;
    const bool embedded = config.backend == data::Backend::Sqlite;
    if (embedded && !QFileInfo(config.filePath).isFile() && !data::isLostDatabase(shop.folder))
        return Failure(QStringLiteral("There is no shop in %1: it holds no database %2.")
                           .arg(shop.folder, data::kDatabaseFileName),
                       kNotMade);
    // A server shop's folder is prepared only when it already exists.
    if (embedded || QFileInfo(shop.folder).isDir()) {
        const Done prepared = data::prepareShopFolder(shop.folder,
                                                      config,
                                                      shop.settings->safetyCopyFolder());
        if (!prepared)
            return Failure(prepared.reason(), kNotMade);
    }
    return {};
}

int exitStatus(const Result<QString>& outcome)
{
    if (outcome) {
        if (!outcome->isEmpty())
            QTextStream(stdout) << *outcome << '\n';
        return 0;
    }
    // A failure already told, such as by the fatal report, is not printed a second time.
    if (!outcome.told())
        QTextStream(stderr) << outcome.reason() << '\n';
    const int code = outcome.failure().code();
    // A code of 0 becomes kNotMade, so a failure never exits with the success status.
    return code != 0 ? code : kNotMade;
}

} // namespace kvt::commands
