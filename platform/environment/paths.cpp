#include "environment/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace kvt::environment {

QString installationFolder(const QString& executableFolder)
{
    const QDir installed(executableFolder + QStringLiteral("/../share/kvt"));
    if (installed.exists())
        return installed.canonicalPath();
    return QStringLiteral(KVT_SOURCE_RESOURCES_DIR);
}

QString optionValue(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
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
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace kvt::environment
