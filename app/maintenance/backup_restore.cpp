/*
 * Runs a backup or restore of the shop's database behind a small modal window that keeps painting.
 * The flows at the bottom ask their questions, then runInWindow builds the window with a job and
 * blocks in exec until it closes. The window starts the job once, on a worker thread, when it is
 * first shown or activated. The worker posts progress and its final error back through queued
 * calls, so every label change happens on the window's thread. After jobFinished, three timer
 * ticks close the window, and the caller reads succeeded() to decide whether the till records the
 * work.
 */
#include "maintenance/backup_restore.h"

#include "dialogs/messageboxes.h"
#include "maintenance/backupdata.h"
#include "shell/screen.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace kvt::maintenance {

namespace {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

// Shows the window modally over the menu and runs the job in it; gives whether it succeeded.
bool runInWindow(QWidget& menu,
                 dialogs::MessageBoxes& messages,
                 const QString& type,
                 Backup_Restore::Job job)
{
    Backup_Restore window(messages, std::move(job), &menu);
    window.m_strType = type;
    window.exec();
    // The outcome comes from succeeded(), not from the result of exec, so a window closed by
    // Escape during the closing ticks still reports a job that completed.
    return window.succeeded();
}

} // namespace

Backup_Restore::Backup_Restore(dialogs::MessageBoxes& messages, Job job, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_messages(messages)
    , m_job(std::move(job))
{
    setObjectName(QStringLiteral("Backup_Restore"));
    setModal(true);
    shell::setUpFixedScreen(*this, 3750, 1380);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(palette);
    setAutoFillBackground(true);

    m_lblProgress = new QLabel(this);
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblProgress->setAlignment(Qt::AlignCenter);
    m_lblProgress->setWordWrap(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    m_lblProgress->setFont(font);
    QPalette text = m_lblProgress->palette();
    text.setColor(QPalette::WindowText, QColor(0, 255, 0));
    m_lblProgress->setPalette(text);
    shell::place(*m_lblProgress, 420, 240, 2925, 975);

    // Started only by jobFinished; Timer1_Timer closes the window on the third 800 ms tick.
    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(800);
    connect(m_Timer1, &QTimer::timeout, this, &Backup_Restore::Timer1_Timer);

    shell::Tengah(*this, 2000);
}

Backup_Restore::~Backup_Restore()
{
    // The job reports to this window: it ends before the window does.
    if (m_worker.joinable())
        m_worker.join();
}

bool Backup_Restore::event(QEvent* event)
{
    // The base class handles the event first; the check below only adds the start of the job and
    // never consumes the event.
    const bool handled = QDialog::event(event);
    // Queued, so the window is shown whole before the job starts. Shown counts too: a window
    // system that never makes the window active must not leave it waiting over the menu for ever.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !m_ran)
        QTimer::singleShot(0, this, &Backup_Restore::Form_Activate);
    return handled;
}

void Backup_Restore::reject()
{
    // While the job runs, Escape or a close request is ignored; afterwards it closes the window as
    // rejected, which does not change succeeded().
    if (m_finished)
        QDialog::reject();
}

QString Backup_Restore::workingText() const
{
    return isBackup() ? QStringLiteral("Backing Up Current Data ...")
                      : QStringLiteral("Restoring Master Data ...");
}

void Backup_Restore::Form_Activate()
{
    // Switching away and back while the window waits does not copy a second time.
    if (m_ran)
        return;
    // Set before the thread starts, so the Show and WindowActivate calls queued together start
    // only one worker.
    m_ran = true;
    m_lblProgress->setText(workingText());
    // Balanced by the single restoreOverrideCursor in jobFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The job is copied into the thread, and each callback returns to this window through a queued
    // call, so the label is touched only on the window's thread; the destructor's join keeps this
    // pointer valid while the worker runs.
    m_worker = std::thread([this, job = m_job] {
        const QString error = job([this](int percent) {
            QMetaObject::invokeMethod(
                this, [this, percent] { showProgress(percent); }, Qt::QueuedConnection);
        });
        // Posted after the last progress call, so queue order delivers every progress update
        // before jobFinished.
        QMetaObject::invokeMethod(
            this, [this, error] { jobFinished(error); }, Qt::QueuedConnection);
    });
}

void Backup_Restore::showProgress(int percent)
{
    // Late progress is ignored once finished, so it cannot overwrite the final text. For 42 during
    // a backup, the label reads "Backing Up Current Data ... 42 %".
    if (!m_finished)
        m_lblProgress->setText(QStringLiteral("%1 %2 %").arg(workingText()).arg(percent));
}

void Backup_Restore::jobFinished(const QString& error)
{
    // The worker has nothing left to do once it has posted this call, so the join returns
    // promptly.
    m_worker.join();
    m_finished = true;
    QApplication::restoreOverrideCursor();
    // By the job's contract, empty text means success; any other text is both the failure and the
    // message shown.
    m_succeeded = error.isEmpty();
    if (!m_succeeded) {
        m_lblProgress->setText(isBackup() ? QStringLiteral("Data Backup Failed ...")
                                          : QStringLiteral("Data Restore Failed ..."));
        m_messages.show(error,
                        Icon::Critical,
                        Buttons::Ok,
                        isBackup() ? QStringLiteral("Backup Failed")
                                   : QStringLiteral("Restore Failed"));
    } else {
        // What is left on show for the ticks is the text as it reads for a small database.
        m_lblProgress->setText(workingText());
    }
    // Started only after the failure message call returns; three ticks follow, about 2.4 s.
    m_Timer1->start();
}

void Backup_Restore::Timer1_Timer()
{
    ++m_ticks;
    // Ticks 1 and 2 only count; on tick 3 the timer stops, so the count never passes 3.
    if (m_ticks != 3)
        return;
    if (m_succeeded)
        m_lblProgress->setText(isBackup() ? QStringLiteral("Data Backup Complete ...")
                                          : QStringLiteral("Data Restore Complete ..."));
    m_Timer1->stop();
    hide();
    done(m_succeeded ? QDialog::Accepted : QDialog::Rejected);
}

void backupFlow(const data::Till& till,
                QWidget& menu,
                dialogs::MessageBoxes& messages,
                const data::DatabaseConfig& database)
{
    if (messages.show(QStringLiteral("Are You Sure You Want To Backup The Data...??"),
                      Icon::Critical,
                      Buttons::YesNo,
                      QStringLiteral("Confirmation"))
        != Answer::Yes) {
        // Any answer other than Yes cancels the backup and says so.
        messages.show(QStringLiteral("Database Backup Canceled"),
                      Icon::None,
                      Buttons::Ok,
                      QStringLiteral("Backup Cancel"));
        return;
    }
    if (runInWindow(menu,
                    messages,
                    QStringLiteral("Backup"),
                    [database](const filecopy::Progress& progress) {
                        // Runs on the worker thread with its own copy of database; an empty
                        // reason() means success.
                        return BackupDatabase(database, progress).reason();
                    }))
        till.record(QStringLiteral("backed up the shop's database"));
}

void restoreFlow(const data::Till& till,
                 QWidget& menu,
                 dialogs::MessageBoxes& messages,
                 const data::DatabaseConfig& database)
{
    // FileExists opens the backup read-only, so an unreadable backup counts as missing and no
    // question is asked.
    if (!FileExists(backupFile(database))) {
        messages.show(QStringLiteral("There is no Backup Data to Restore from"),
                      Icon::None,
                      Buttons::Ok,
                      QStringLiteral("Empty Source"));
        return;
    }
    if (messages.show(QStringLiteral("Restoring the Database from backup files will replace the "
                                     "existing database.\r\nAre you sure you want to Continue?"),
                      Icon::Exclamation,
                      Buttons::YesNo,
                      QStringLiteral("Restore From Backup Data"))
        != Answer::Yes) {
        messages.show(QStringLiteral("Database Restore Canceled"), Icon::None, Buttons::Ok, {});
        return;
    }
    // The session is closed here, on the program's thread, before the copying starts on its own.
    const QString refusal = readyForRestore(database).reason();
    if (runInWindow(menu,
                    messages,
                    QStringLiteral("Restore"),
                    [database, refusal](const filecopy::Progress& progress) {
                        // A refusal from readyForRestore is not returned early: the window still
                        // opens and reports it as a failed restore, without copying anything.
                        return refusal.isEmpty() ? restoreBackup(database, progress).reason()
                                                 : refusal;
                    }))
        till.record(QStringLiteral("restored the shop's database from its backup"));
}

} // namespace kvt::maintenance
