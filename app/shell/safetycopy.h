#pragma once

#include <QString>

namespace kvt::shell {

// How many safety copies are kept unless the setting says otherwise.
inline constexpr int kDefaultSafetyCopyKeep = 7;

// The copy of the database the main menu makes as it loads: the newest as KVT.db in the
// safety folder, up to `keep` - 1 older ones dated beside it. It gives up silently (returning
// false) when there is no database file, when the folder's parent does not exist, when the
// folder is one whose files are not the copies' to share (the shop folder, a folder inside it
// or holding it, the home folder itself, the root), or when the newest copy is read-only.
// It makes the folder when it is missing and touches no file in it but its own copies.
// Why a folder may not hold the safety copies of the shop in `shopFolder` (the same refusals
// the copy applies), or None. Symbolic links are followed; a folder not made yet is judged
// through its parent.
enum class SafetyFolderRefusal { None, NotSet, ShopFolder, Home, Root };
SafetyFolderRefusal safetyFolderRefusal(const QString& safetyFolder, const QString& shopFolder);

bool makeSafetyCopy(const QString& databaseFile,
                    const QString& safetyFolder,
                    int keep = kDefaultSafetyCopyKeep);

} // namespace kvt::shell
