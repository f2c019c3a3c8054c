#pragma once

#include "data/dialect.h"
#include "data/session.h"

#include <QString>
#include <QVariantList>

namespace kvt::data {

// A session that closes whichever way its scope is left. It runs on the program's session
// (gConnection, gRecordset: opened here, closed at the end of the scope; one scope at a time)
// or on a connection of the caller's own, which is opened when needed and stays open. A scope
// opened while another works on the same connection would close it under the other and lose
// its work unseen: it is the fatal report instead.
// Statements run one after the other, each read fully before the next. A failure shows the
// fatal report and ends the program, as OpenRecordset does; where the end is intercepted
// (tests) the call gives false and every later one does too.
class SessionScope final
{
public:
    SessionScope();
    explicit SessionScope(Connection& connection);
    ~SessionScope();
    Q_DISABLE_COPY_MOVE(SessionScope)

    bool isOpen() const { return stillOpen(); }
    [[nodiscard]] bool run(const QString& statement, const QVariantList& values = {});
    // The rows of the last statement.
    Recordset& rows();
    // The rows the last change (insert, update, delete) touched; still there after a commit.
    int rowsAffected() const { return m_rowsAffected; }
    const Dialect& dialect() const { return m_dialect; }

    // A statement of the engine's own (begin, lock, commit) with no values and no rows.
    [[nodiscard]] bool control(const QString& statement);
    // For a rollback, whose failure the scope's end makes harmless.
    void controlQuietly(const QString& statement);
    // A request the program should never make, refused before any statement as a failing
    // statement is: the fatal report. Always false.
    bool refuse(const QString& why);

private:
    bool fail(const QSqlError& error);
    bool stillOpen() const;
    Connection& connection() const;
    void closeRows();

    bool enter();

    Connection* m_own = nullptr;
    bool m_entered = false;
    Recordset m_ownRows;
    Dialect m_dialect;
    mutable bool m_open = false;
    int m_rowsAffected = 0;
};

} // namespace kvt::data
