/*
 * Runs one transaction on a scope's connection. The constructor sorts the named tables into lock
 * order, begins, takes the write locks and then calls the test observer; commit() or the
 * destructor ends it. The observer is process-wide and guarded by one mutex.
 */
#include "data/transaction.h"

#include "data/sessionscope.h"
#include "data/tablecatalogue.h"

#include <mutex>

namespace kvt::data {

namespace {

std::mutex observerMutex;
std::function<void()> lockedObserver;

void notifyLocked()
{
    // Copied under the mutex and called outside it, so an observer may itself call
    // setLockedObserver without deadlocking.
    std::function<void()> observer;
    {
        const std::lock_guard lock(observerMutex);
        observer = lockedObserver;
    }
    if (observer)
        observer();
}

} // namespace

Transaction::Transaction(SessionScope& scope, const QStringList& writeLockedTables)
    : m_scope(scope)
{
    // Sorted into the one order every transaction locks in, so no two wait for each other.
    const Result<QStringList> ordered = inLockOrder(writeLockedTables);
    if (!ordered) {
        m_scope.refuse(ordered.reason());
        return;
    }
    if (!m_scope.control(m_scope.dialect().beginStatement()))
        return;
    m_active = true;
    const QString lock = m_scope.dialect().writeLockStatement(*ordered);
    // An empty lock statement from the dialect means nothing is sent, and the transaction stays
    // active.
    if (!lock.isEmpty() && !m_scope.control(lock)) {
        m_active = false;
        return;
    }
    notifyLocked();
}

Transaction::~Transaction()
{
    if (m_active)
        m_scope.controlQuietly(QStringLiteral("rollback"));
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    // Cleared before the commit runs, so the destructor sends no rollback once a commit has been
    // tried, whatever its result.
    m_active = false;
    return m_scope.control(QStringLiteral("commit"));
}

void Transaction::setLockedObserver(std::function<void()> observer)
{
    const std::lock_guard lock(observerMutex);
    lockedObserver = std::move(observer);
}

} // namespace kvt::data
