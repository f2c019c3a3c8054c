/*
 * Runs --move-to-server or --move-to-file. It opens the shop with the server backend forced, picks
 * the file end of the copy, and passes the copy's status and message through as the command's
 * result.
 */
#include "commands/commands.h"

#include "maintenance/shopcopy.h"

#include <QFileInfo>

namespace kvt::commands {

Result<QString> moveShop(const CommandLine& commandLine)
{
    // The server is the one the settings name, whichever database the shop uses today.
    const Result<data::Shop> shop = openShop(commandLine.home, true);
    // A shop whose settings cannot be read ends with code 1.
    if (!shop)
        return Failure(shop.reason(), 1);
    const data::DatabaseConfig& server = shop->database;
    const bool toServer = commandLine.action == CommandLine::Action::MoveToServer;
    // Moving to the server copies from the config's database file, while moving to a file first
    // makes the given path absolute.
    const QString file = toServer ? server.filePath
                                  : QFileInfo(commandLine.moveFile).absoluteFilePath();
    const maintenance::MoveOutcome outcome = toServer ? maintenance::moveToServer(file, server)
                                                      : maintenance::moveToFile(server, file);
    if (outcome.status != 0)
        return Failure(outcome.message, outcome.status);
    return outcome.message;
}

} // namespace kvt::commands
