/*
 * Finds a program, first in the menu's own folder and then on PATH, and starts it detached. It
 * returns an empty text on success or a readable reason on failure, and keeps the new process's
 * id.
 */
#include "programstarter.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace portico {

DetachedProgramStarter::DetachedProgramStarter(QString ownFolder)
    : m_ownFolder(std::move(ownFolder))
{}

QString DetachedProgramStarter::locate(const QString& program) const
{
    const QString beside = QStandardPaths::findExecutable(program, {m_ownFolder});
    return beside.isEmpty() ? QStandardPaths::findExecutable(program) : beside;
}

QString DetachedProgramStarter::start(const QString& program)
{
    // The id is cleared first, so any failed start leaves it at 0.
    m_processId = 0;
    const QString path = locate(program);
    if (path.isEmpty())
        return QStringLiteral("There is no program \"%1\" in %2 or on the search path (PATH).")
            .arg(program, QDir::toNativeSeparators(m_ownFolder));
    QProcess process;
    process.setProgram(path);
    // startDetached writes the new process's id into m_processId.
    if (!process.startDetached(&m_processId))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), process.errorString());
    return {};
}

} // namespace portico
