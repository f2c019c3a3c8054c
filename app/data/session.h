#pragma once

#include "data/databaseconfig.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::process {
class ProgramEnd;
}

namespace kvt::data {

// The name of the program's session connection (gConnection).
inline const QString kSessionConnectionName = QStringLiteral("kvt-session");

// A database connection under a name of its own: the program's session, or a screen's own
// connection (the year-end screen's), which then does not replace the session's. The
// session's connection to a server is a logical one: closing it ends its transaction but
// keeps the physical connection for the next, which is reopened when the server went away.
class Connection final
{
public:
    explicit Connection(const QString& name = kSessionConnectionName);
    ~Connection();
    Q_DISABLE_COPY_MOVE(Connection)

    bool open(const DatabaseConfig& config);
    // Opened by this object (or kept from the session before) and not closed by the driver.
    bool isOpen() const;
    QString name() const { return m_name; }
    Backend backend() const { return m_backend; }
    QSqlDatabase database() const;
    QSqlError lastError() const;
    QString driverName() const;

    // One scope at a time works on a connection (data/sessionscope.h): false when one already
    // does.
    [[nodiscard]] bool enterScope();
    void leaveScope();

private:
    bool keepsLink() const;

    QString m_name;
    Backend m_backend = Backend::Sqlite;
    bool m_opened = false;
    bool m_inScope = false;
};

// The rows of the one statement of a session, read front to back.
class Recordset final
{
public:
    Recordset() = default;
    Q_DISABLE_COPY_MOVE(Recordset)

    bool open(const QString& statement, const QVariantList& values, const QSqlDatabase& database);
    bool isOpen() const { return m_open; }
    void close();

    // True once the last row has been passed, and at once for a statement without rows.
    bool eof() const { return m_eof || m_failed; }
    // The value of a column of the current row; the name is matched without regard to case.
    // A name the rows do not have is a fault of the program: the fatal report, and no more
    // rows.
    QVariant field(const QString& column) const;
    void moveNext();

    QSqlError lastError() const { return m_query.lastError(); }
    // The rows a change (insert, update, delete) touched.
    int rowsAffected() const { return m_rowsAffected; }

private:
    QSqlQuery m_query;
    // The columns of the rows, read once: a look-up by name per value would build them anew.
    QSqlRecord m_columns;
    bool m_open = false;
    bool m_eof = true;
    mutable bool m_failed = false;
    int m_rowsAffected = 0;
};

// Both live from first use until CloseConnection releases them, so every session after a
// close works on fresh objects.
extern std::unique_ptr<Connection> gConnection;
extern std::unique_ptr<Recordset> gRecordset;

// What the session needs from the rest of the program: where the database is, and how to
// tell the user of a fatal failure and end the program.
struct SessionEnvironment
{
    DatabaseConfig config;
    dialogs::MessageBoxes* messages = nullptr;
    process::ProgramEnd* programEnd = nullptr;
};

// Also lets go of a connection the session kept, so the next operation opens one to the
// database now configured.
void configureSession(const SessionEnvironment& environment);
const DatabaseConfig& sessionConfig();

// Every database operation runs OpenConnection, one OpenRecordset, reads, then
// CloseConnection. A failure in either Open shows the fatal report, closes the session and
// ends the program; they return false only where the end is intercepted (tests), and the
// caller then stops what it was doing. Stores run these through a SessionScope
// (data/sessionscope.h), which closes on every path and can hold a transaction.
[[nodiscard]] bool OpenConnection();
[[nodiscard]] bool OpenRecordset(const QString& statement, const QVariantList& values = {});
void CloseConnection();

// Whether the session keeps its connection between operations: as the engine suits (a server
// connection is kept, the embedded file is not), or the other ways, for measuring what a kept
// connection saves.
enum class SessionLinks { AsTheEngineSuits, OnePerOperation, AlwaysKept };
void setSessionLinks(SessionLinks links);
// How many physical connections the session has opened so far.
int sessionLinksOpened();

// The text of the fatal report for an error of the given driver.
QString fatalReportText(const QSqlError& error, const QString& source);

// Shows the fatal report, closes the session and ends the program; gives false where the end
// is intercepted. Also for failures outside the session's calls (a password hash), and for a
// connection of its own, which leaves the program's session to the program's end.
bool reportFatal(const QSqlError& error, const QString& source, bool closeSession = true);

} // namespace kvt::data
