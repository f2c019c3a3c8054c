#include "filecopy/filecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvt::filecopy {

QString copyFileOver(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(source, in.errorString());
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        return QStringLiteral("Cannot make the folder of %1").arg(destination);

    // QSaveFile writes to a temporary file in the same folder, flushes it to disk on commit
    // and renames it over the destination only when everything was written.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString());
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit();
            return QStringLiteral("Cannot read %1: %2").arg(source, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            out.commit();
            return QStringLiteral("Cannot write %1: %2").arg(destination, error);
        }
    }
    if (!out.commit())
        return QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString());
    return {};
}

bool deleteFolderWithoutForcing(const QString& folder)
{
    QDirIterator files(folder,
                       QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (!file.permission(QFileDevice::WriteOwner))
            return false; // read-only: the deletion stops here
        if (!QFile::remove(file.filePath()))
            return false;
    }
    return QDir(folder).removeRecursively();
}

} // namespace kvt::filecopy
