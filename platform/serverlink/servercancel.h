#pragma once

#include <QSqlDatabase>

typedef struct pg_cancel PGcancel;

namespace kvt::serverlink {

// Asks the server to stop the statement a connection is running, from any thread: made on
// the connection's thread while it is open, and used only while it stays open. Does nothing
// for a connection that is not to a PostgreSQL server.
class ServerCancel final
{
public:
    explicit ServerCancel(const QSqlDatabase& database);
    ~ServerCancel();
    Q_DISABLE_COPY_MOVE(ServerCancel)

    bool isServer() const { return m_cancel != nullptr; }
    // The statement running then fails with the server's "canceling statement due to user
    // request"; a request that finds none running is dropped by the server.
    void cancel() const;

private:
    PGcancel* m_cancel = nullptr;
};

} // namespace kvt::serverlink
