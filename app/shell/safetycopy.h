#pragma once

#include <QString>

namespace kvt::shell {

// The copy of the database the main menu makes as it loads. It makes the safety folder anew
// and copies the database file into it. It gives up silently (returning false) when there is
// no database file, when the folder's parent does not exist, or when the old copy cannot be
// deleted because it holds a read-only file.
bool makeSafetyCopy(const QString& databaseFile, const QString& safetyFolder);

} // namespace kvt::shell
