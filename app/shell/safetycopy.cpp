#include "shell/safetycopy.h"

#include "filecopy/filecopy.h"

#include <QDir>
#include <QFileInfo>

namespace kvt::shell {

bool makeSafetyCopy(const QString& databaseFile, const QString& safetyFolder)
{
    const QFileInfo database(databaseFile);
    if (databaseFile.isEmpty() || !database.isFile())
        return false;
    const QFileInfo folder(safetyFolder);
    if (!folder.absoluteDir().exists())
        return false; // as on a machine without the drive the folder lives on
    if (folder.exists() && !filecopy::deleteFolderWithoutForcing(folder.absoluteFilePath()))
        return false;
    if (!QDir().mkdir(folder.absoluteFilePath()))
        return false;
    return filecopy::copyFileOver(database.absoluteFilePath(),
                                   folder.absoluteFilePath() + u'/' + database.fileName())
        .isEmpty();
}

} // namespace kvt::shell
