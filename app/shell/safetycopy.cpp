#include "shell/safetycopy.h"

#include "environment/paths.h"
#include "filecopy/filecopy.h"

#include <QDir>
#include <QFileInfo>

namespace kvt::shell {

namespace {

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
// files of the user's that are not ours.
bool isRefused(const QString& folder, const QString& shopFolder)
{
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return folder.isEmpty() || folder == u"/" || shopFolder.isEmpty()
           || isSameOrInside(folder, shopFolder) || isSameOrInside(shopFolder, folder)
           || folder == home;
}

} // namespace

bool makeSafetyCopy(const QString& databaseFile, const QString& safetyFolder, int keep)
{
    const QFileInfo database(databaseFile);
    if (databaseFile.isEmpty() || !database.isFile() || safetyFolder.isEmpty())
        return false;
    const QFileInfo folder(safetyFolder);
    if (!QFileInfo(folder.absolutePath()).isDir())
        return false; // as on a machine without the drive the folder lives on
    const QString canonical = canonicalFolder(folder);
    if (isRefused(canonical, database.canonicalPath()))
        return false;
    if (!folder.exists() && !environment::makePrivateFolder(canonical))
        return false;
    if (!QFileInfo(canonical).isDir())
        return false;
    return filecopy::copyDatabaseKeeping(database.absoluteFilePath(),
                                         canonical + u'/' + database.fileName(),
                                         keep)
        .isEmpty();
}

} // namespace kvt::shell
