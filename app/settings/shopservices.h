#pragma once

#include "settings/settings.h"

namespace kvt::settings {

// What the settings screen finds at the server the typed values name, in its words.
ServerFinding probeServer(const data::DatabaseConfig& server);
// The embedded shop `file` into the empty server database, as KVT --move-to-server moves it:
// the words of the move, or why nothing changed there.
Result<QString> moveShopToServer(const QString& file,
                                 const data::DatabaseConfig& server,
                                 const std::function<void(int percent)>& progress);
// The environment with the program's own probe, move and logo.
SettingsEnvironment withShopServices(SettingsEnvironment environment);

} // namespace kvt::settings
