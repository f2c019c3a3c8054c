#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "filecopy/filecopy.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <thread>

class QLabel;
class QTimer;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::maintenance {

// The small window shown while a backup or restore runs: the job runs once, off the window's
// thread, from when the window first becomes active; the window keeps painting meanwhile and
// shows how far a long copy has come. Three ticks of 800 ms after the job has finished, the
// window closes.
class Backup_Restore final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Backup_Restore)

public:
    // The job gives an empty text on success, else the reason it failed. It runs on a thread
    // of its own and tells its progress through the function it is given.
    using Job = std::function<QString(const filecopy::Progress& progress)>;

    Backup_Restore(dialogs::MessageBoxes& messages, Job job, QWidget* owner = nullptr);
    ~Backup_Restore() override;

    // "Backup" or "Restore", set before the window is shown.
    QString m_strType;

    void Form_Activate();
    void Timer1_Timer();

    QLabel* lblProgress() const { return m_lblProgress; }
    QTimer* Timer1() const { return m_Timer1; }
    bool succeeded() const { return m_succeeded; }

    // Refused until the job has ended: Escape and the window manager's close would otherwise
    // end the window while the copy runs, and its result with it.
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    bool isBackup() const { return m_strType == QStringLiteral("Backup"); }
    QString workingText() const;
    void showProgress(int percent);
    void jobFinished(const QString& error);

    dialogs::MessageBoxes& m_messages;
    Job m_job;
    QLabel* m_lblProgress = nullptr;
    QTimer* m_Timer1 = nullptr;
    qint16 m_ticks = 0;
    bool m_ran = false;
    bool m_finished = false;
    bool m_succeeded = false;
    std::thread m_worker;
};

// The menu's "Backup Database" and "Restore Database" entries: the questions, the window over
// the menu, and the copy of the shop's database, an embedded shop's file or a server shop's
// tables. A copy made or put back is said in the program's log, with the till's account.
void backupFlow(const data::Till& till,
                QWidget& menu,
                dialogs::MessageBoxes& messages,
                const data::DatabaseConfig& database);
void restoreFlow(const data::Till& till,
                 QWidget& menu,
                 dialogs::MessageBoxes& messages,
                 const data::DatabaseConfig& database);

} // namespace kvt::maintenance
