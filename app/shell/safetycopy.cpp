#include "shell/safetycopy.h"

#include "environment/paths.h"
#include "filecopy/filecopy.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kvt::shell {

namespace {

Q_LOGGING_CATEGORY(lcSafetyCopy, "kvt.copy", QtWarningMsg)

// The folder with symbolic links resolved; a folder not made yet is named through its parent.
QString canonicalFolder(const QFileInfo& folder)
{
    if (folder.exists())
        return folder.canonicalFilePath();
    const QString parent = QFileInfo(folder.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? QString() : QDir(parent).filePath(folder.fileName());
}

bool isSameOrInside(const QString& inner, const QString& outer)
{
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

// A folder the copies may not live in: where they would mix with the shop's own files or with
// files of the user's that are not ours. Both folders are canonical.
SafetyFolderRefusal refusalOf(const QString& folder, const QString& shopFolder)
{
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (folder.isEmpty() || shopFolder.isEmpty())
        return SafetyFolderRefusal::NotSet;
    if (folder == u"/")
        return SafetyFolderRefusal::Root;
    if (isSameOrInside(folder, shopFolder) || isSameOrInside(shopFolder, folder))
        return SafetyFolderRefusal::ShopFolder;
    if (folder == home)
        return SafetyFolderRefusal::Home;
    return SafetyFolderRefusal::None;
}

bool isRefused(const QString& folder, const QString& shopFolder)
{
    return refusalOf(folder, shopFolder) != SafetyFolderRefusal::None;
}

} // namespace

SafetyFolderRefusal safetyFolderRefusal(const QString& safetyFolder, const QString& shopFolder)
{
    if (safetyFolder.isEmpty())
        return SafetyFolderRefusal::NotSet;
    const QFileInfo shop(shopFolder);
    const QString canonicalShop = shop.exists() ? shop.canonicalFilePath()
                                                : shop.absoluteFilePath();
    // A folder whose parent is missing is not refused: no copy is made there until it exists.
    const QFileInfo folder(safetyFolder);
    const QString canonical = canonicalFolder(folder);
    return refusalOf(canonical.isEmpty() ? QDir::cleanPath(folder.absoluteFilePath()) : canonical,
                     canonicalShop);
}

bool makeSafetyCopy(const QString& databaseFile, const QString& safetyFolder, int keep)
{
    // The copy gives up quietly by design: the keeper is not stopped at the menu for it.
    const QFileInfo database(databaseFile);
    if (databaseFile.isEmpty() || !database.isFile() || safetyFolder.isEmpty()) {
        qCInfo(lcSafetyCopy) << "no safety copy: no database file, or no folder set";
        return false;
    }
    const QFileInfo folder(safetyFolder);
    if (!QFileInfo(folder.absolutePath()).isDir()) {
        // As on a machine without the drive the folder lives on.
        qCInfo(lcSafetyCopy) << "no safety copy: the parent of" << safetyFolder << "is missing";
        return false;
    }
    const QString canonical = canonicalFolder(folder);
    if (isRefused(canonical, database.canonicalPath())) {
        qCWarning(lcSafetyCopy) << "no safety copy: the folder" << safetyFolder
                                << "is refused (the shop folder, home, / or inside them)";
        return false;
    }
    if ((!folder.exists() && !environment::makePrivateFolder(canonical))
        || !QFileInfo(canonical).isDir()) {
        qCWarning(lcSafetyCopy) << "no safety copy: cannot make the folder" << canonical;
        return false;
    }
    const Done copied = filecopy::copyDatabaseKeeping(database.absoluteFilePath(),
                                                      canonical + u'/' + database.fileName(),
                                                      keep);
    if (!copied) {
        qCWarning(lcSafetyCopy).noquote() << "no safety copy:" << copied.reason();
        return false;
    }
    qCInfo(lcSafetyCopy) << "safety copy made in" << canonical;
    return true;
}

} // namespace kvt::shell
