/*
 * Works out where the program's shipped files and the shop's data live, from the executable's
 * folder, the command line and the environment, and makes private folders.
 */
#include "environment/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvt::environment {

QString installationFolder(const QString& executableFolder)
{
    const QDir installed(executableFolder + QStringLiteral("/../share/kvt"));
    if (installed.exists())
        return installed.canonicalPath();
    // KVT_SOURCE_RESOURCES_DIR is defined at build time; the folder is returned without being
    // checked.
    return QStringLiteral(KVT_SOURCE_RESOURCES_DIR);
}

bool makePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    return QDir().mkdir(info.absoluteFilePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
           || QFileInfo(folder).isDir(); // made by another till meanwhile
}

QString optionValue(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    // Only the first occurrence counts; an option that is absent or last gives empty text, which
    // shopFolder treats as not given.
    if (at < 0 || at + 1 >= arguments.size())
        return {};
    return arguments.at(at + 1);
}

QString shopFolder(const QStringList& arguments)
{
    QString folder = optionValue(arguments, QStringLiteral("--home"));
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KVT_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/KVT");
    // A relative folder is taken against the working directory and cleaned, so "data/../x" becomes
    // <cwd>/x.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace kvt::environment
