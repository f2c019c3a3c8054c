#pragma once

#include "reportengine/queryinterrupter.h"
#include "reportengine/reportdocument.h"
#include "result/result.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kvt::reportengine {

// Makes a connection to the shop's database under the given connection name, with the
// password the connect text carried; the run opens it, and removes it when done.
using DatabaseFactory
    = std::function<QSqlDatabase(const QString& connectionName, const QString& password)>;

// What one run of a report needs besides the database.
struct RunRequest
{
    QString reportFile;
    QString selectionFormula;         // empty for none
    bool replaceOwnSelection = false; // else the formula narrows the file's own selection
    QString password;
    // Whether the result keeps the rows besides the pages, for exporting them.
    bool keepRows = true;
};

// A run's pages and rows. A run that fails gives the message for the user, naming the report.
struct ReportRun
{
    ReportDocument document;
    // What the pages were laid out from, for exporting the rows (see reportexport.h).
    ReportDefinition definition = {};
    ReportRows rows = {};
    // How many rows the query gave, whether kept or not.
    qint64 rowCount = 0;
};

// Reads the report file afresh, selects its rows and lays them out into pages.
Result<ReportRun> runReport(const RunRequest& request,
                            const DatabaseFactory& database,
                            const ReportTexts& texts);

struct PreparedRun;

// A run on a thread of its own that hands its pages over as they fill: a long report's first
// page is shown while the rest is still read and laid out. The report file and the selection
// are read before it returns; the query runs on the thread. Destroying it stops the run, the
// query too while it still sorts or sums towards its first row.
class ReportStream final : public QObject
{
    Q_OBJECT

public:
    ReportStream(RunRequest request, DatabaseFactory database, ReportTexts texts);
    ~ReportStream() override;
    Q_DISABLE_COPY_MOVE(ReportStream)

    // The report file or the selection was wrong, so no query was run: error() says why.
    bool refused() const;
    // Waits until the first page is laid out or the run has ended; false when the run failed
    // before its first page, with the reason in error().
    bool waitForFirstPage();

    // Page size, footer and texts, once the first page has come; without pages.
    ReportDocument frame() const;
    // The pages laid out since the last call.
    QList<ReportPage> takePages();
    bool isFinished() const;
    QString error() const; // empty unless the run failed

signals:
    // Sent from the run's thread, so connections to it are queued: a receiver takes the pages
    // in its own thread. Not sent again until the pages have been taken.
    void pagesReady();
    // The run ended, laid out to the last page or failed; pages may still wait to be taken.
    void finished();

private:
    void run();
    void hand(QList<ReportPage> pages, const ReportDocument& frame, bool last);
    void fail(const QString& error);

    const RunRequest m_request;
    const DatabaseFactory m_database;
    const ReportTexts m_texts;
    const std::unique_ptr<const PreparedRun> m_prepared;
    bool m_refused = false;
    // The standard library's thread and locks, which thread checkers see into: the run needs
    // no event loop of its own.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    ReportDocument m_frame;
    QList<ReportPage> m_pages; // handed over, not yet taken
    bool m_started = false;    // the first page has come
    bool m_finished = false;
    QString m_error;
    bool m_ended = false; // run() has returned, or never ran
    std::atomic_bool m_stop = false;
    QueryInterrupter m_interrupter;
    std::thread m_thread; // runs run(); the destructor waits for it
};

// The name a report goes by in messages: its file name without the folder and extension.
QString reportName(const QString& reportFile);

// The password in a connect text such as ";Pwd=secret"; empty when it names none.
QString passwordFromConnect(const QString& connect);

} // namespace kvt::reportengine
