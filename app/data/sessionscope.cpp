#include "data/sessionscope.h"

#include <utility>

namespace kvt::data {

namespace {

Backend sessionBackend()
{
    return sessionConfig().backend;
}

// Whether a scope works on the program's session now. The session is the main thread's.
bool gSessionInScope = false;

} // namespace

SessionScope::SessionScope()
    : m_dialect(sessionBackend())
{
    if (!enter())
        return;
    m_open = OpenConnection();
    if (m_open && !gRecordset)
        gRecordset = std::make_unique<Recordset>();
}

SessionScope::SessionScope(Connection& connection)
    : m_own(&connection)
    , m_dialect(connection.isOpen() ? connection.backend() : sessionBackend())
{
    if (!enter())
        return;
    m_open = connection.isOpen() || connection.open(sessionConfig());
    if (!m_open)
        fail(connection.lastError());
}

bool SessionScope::enter()
{
    m_entered = m_own ? m_own->enterScope() : !std::exchange(gSessionInScope, true);
    if (m_entered)
        return true;
    // The scope already working on the connection is ended with the program, its
    // uncommitted work undone rather than lost unseen.
    reportFatal(QSqlError(QStringLiteral("A second scope was opened on a connection that a "
                                         "scope is working on."),
                          QString(),
                          QSqlError::StatementError,
                          QStringLiteral("3705")),
                QStringLiteral("KVT"),
                !m_own);
    return false;
}

SessionScope::~SessionScope()
{
    if (!m_entered)
        return;
    if (m_own) {
        m_ownRows.close();
        m_own->leaveScope();
    } else {
        CloseConnection();
        gSessionInScope = false;
    }
}

Connection& SessionScope::connection() const
{
    return m_own ? *m_own : *gConnection;
}

Recordset& SessionScope::rows()
{
    return m_own ? m_ownRows : *gRecordset;
}

void SessionScope::closeRows()
{
    if (m_own)
        m_ownRows.close();
    else if (gRecordset)
        gRecordset->close();
}

bool SessionScope::fail(const QSqlError& error)
{
    const QString source = connection().driverName();
    closeRows();
    m_open = false;
    // A connection of its own outlives the scope: leave no half-done transaction on it.
    if (m_own && m_own->isOpen())
        QSqlQuery(m_own->database()).exec(QStringLiteral("rollback"));
    return reportFatal(error, source, !m_own);
}

bool SessionScope::refuse(const QString& why)
{
    return fail(QSqlError(why, QString(), QSqlError::StatementError));
}

bool SessionScope::stillOpen() const
{
    // The program's session may have been closed under the scope by a fatal report.
    if (m_open && !m_own && !(gConnection && gConnection->isOpen()))
        m_open = false;
    return m_open;
}

bool SessionScope::run(const QString& statement, const QVariantList& values)
{
    if (!stillOpen())
        return false;
    closeRows();
    m_rowsAffected = 0;
    if (!m_own) {
        m_open = OpenRecordset(statement, values);
        if (m_open)
            m_rowsAffected = gRecordset->rowsAffected();
        return m_open;
    }
    if (!m_ownRows.open(statement, values, m_own->database()))
        return fail(m_ownRows.lastError());
    m_rowsAffected = m_ownRows.rowsAffected();
    return true;
}

bool SessionScope::control(const QString& statement)
{
    if (!stillOpen())
        return false;
    // A select still being read would keep SQLite from committing.
    closeRows();
    QSqlQuery query(connection().database());
    if (!query.exec(statement))
        return fail(query.lastError());
    return true;
}

void SessionScope::controlQuietly(const QString& statement)
{
    if (!stillOpen())
        return;
    closeRows();
    QSqlQuery query(connection().database());
    query.exec(statement);
}

} // namespace kvt::data
