/*
 * Connects the settings screen's hooks for probing a server, moving the shop to it and importing
 * or removing the logo to the maintenance and reports code. The probe result is folded into three
 * kinds of finding, and the move result becomes a Result carrying the move's own message.
 */
#include "settings/shopservices.h"

#include "maintenance/serverprobe.h"
#include "maintenance/shopcopy.h"
#include "reports/shoplogo.h"

namespace kvt::settings {

ServerFinding probeServer(const data::DatabaseConfig& server)
{
    const maintenance::ProbeResult result = maintenance::probeDatabase(server);
    // takesAMove is tested first, so a database that can take the move is Empty whatever its
    // finding. Otherwise a shop found there is HoldsShop, and every other finding is Unusable. The
    // text comes from probeText in every case.
    const ServerFinding::Kind kind = result.takesAMove() ? ServerFinding::Kind::Empty
                                     : result.finding == maintenance::ProbeFinding::Shop
                                         ? ServerFinding::Kind::HoldsShop
                                         : ServerFinding::Kind::Unusable;
    return {kind, maintenance::probeText(result, server)};
}

Result<QString> moveShopToServer(const QString& file,
                                 const data::DatabaseConfig& server,
                                 const std::function<void(int percent)>& progress)
{
    const maintenance::MoveOutcome outcome = maintenance::moveToServer(file, server, progress);
    // A nonzero status is a failure that carries the move's message. Zero returns that same
    // message as the success text.
    if (outcome.status != 0)
        return Failure{outcome.message};
    return outcome.message;
}

// Takes the environment by value and returns the copy with its four hooks replaced. Every other
// field stays as the caller gave it.
SettingsEnvironment withShopServices(SettingsEnvironment environment)
{
    environment.probeServer = probeServer;
    environment.moveToServer = moveShopToServer;
    environment.importLogo = reports::importLogo;
    environment.removeLogo = reports::removeLogo;
    return environment;
}

} // namespace kvt::settings
