#pragma once

#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace kvt::data {

class SessionScope;

// One transaction on a scope's connection. It begins when made, commits only by commit(), and
// rolls back when it ends uncommitted, whatever way the caller leaves. Tables named at the
// start cannot be written by any other till until it ends, so a check and the change it
// decides stay true together; they are locked in the order of their lock ranks in the table
// catalogue, whatever order they are named in. A table the catalogue does not know, a failing
// begin or a failing commit is fatal as any failing statement is.
class Transaction final
{
public:
    explicit Transaction(SessionScope& scope, const QStringList& writeLockedTables = {});
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    bool isActive() const { return m_active; }
    [[nodiscard]] bool commit();

    // Called on the transaction's thread once it holds its locks; lets a test put another
    // till's work exactly there. Empty to stop.
    static void setLockedObserver(std::function<void()> observer);

private:
    SessionScope& m_scope;
    bool m_active = false;
};

} // namespace kvt::data
