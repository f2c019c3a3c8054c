#pragma once

#include <QSqlDatabase>

#include <memory>
#include <mutex>

struct sqlite3;

namespace kvt::serverlink {
class ServerCancel;
}

namespace kvt::reportengine {

// Stops the statement a run's connection is running, from another thread: SQLite's interrupt
// on the embedded database, a cancel request on a server. A report's query may sort or sum a
// million lines before its first row; closing its window must not wait for that.
class QueryInterrupter final
{
public:
    QueryInterrupter();
    ~QueryInterrupter();
    Q_DISABLE_COPY_MOVE(QueryInterrupter)

    // On the run's thread, once its connection is open and before its statements: interrupt()
    // reaches them from now on. False when interrupt() came first: the run then ends at once.
    bool attach(const QSqlDatabase& database);
    // On the run's thread, before the connection closes.
    void detach();

    // From any thread: the statement running now fails, and every later attach() answers
    // false. A statement that starts just after it may not hear it (SQLite forgets an
    // interrupt that finds nothing running, a server drops the request); call again until the
    // run has ended.
    void interrupt();

private:
    std::mutex m_mutex; // held while the connection is used from another thread
    bool m_interrupted = false;
    sqlite3* m_embedded = nullptr;
    std::unique_ptr<serverlink::ServerCancel> m_server;
};

} // namespace kvt::reportengine
