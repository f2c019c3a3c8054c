#pragma once

#include <QString>

namespace portico {

// Starts another program by name and leaves it running on its own.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // An empty text when the program started, else why it could not be started.
    virtual QString start(const QString& program) = 0;
};

// The standard program search: the menu's own folder first, then the folders on PATH. The
// program is started detached, so it outlives the menu.
class DetachedProgramStarter final : public ProgramStarter
{
public:
    explicit DetachedProgramStarter(QString ownFolder);

    QString start(const QString& program) override;

    // The file start() runs for `program`, or an empty text when there is none.
    QString locate(const QString& program) const;

    // The process the last successful start() made, or 0.
    qint64 startedProcessId() const { return m_processId; }

private:
    QString m_ownFolder;
    qint64 m_processId = 0;
};

} // namespace portico
