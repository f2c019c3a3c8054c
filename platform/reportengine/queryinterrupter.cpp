#include "reportengine/queryinterrupter.h"

#include "serverlink/servercancel.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace kvt::reportengine {

namespace {

// SQLite's connection under an open connection of Qt's driver; null for any other.
sqlite3* embeddedHandle(const QSqlDatabase& database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

QueryInterrupter::QueryInterrupter() = default;

QueryInterrupter::~QueryInterrupter() = default;

bool QueryInterrupter::attach(const QSqlDatabase& database)
{
    const std::lock_guard locker(m_mutex);
    if (m_interrupted)
        return false;
    m_embedded = embeddedHandle(database);
    auto server = std::make_unique<serverlink::ServerCancel>(database);
    if (server->isServer())
        m_server = std::move(server);
    return true;
}

void QueryInterrupter::detach()
{
    // Once this returns no other thread touches the connection, which may then close.
    const std::lock_guard locker(m_mutex);
    m_embedded = nullptr;
    m_server.reset();
}

void QueryInterrupter::interrupt()
{
    const std::lock_guard locker(m_mutex);
    m_interrupted = true;
    if (m_embedded)
        sqlite3_interrupt(m_embedded);
    if (m_server)
        m_server->cancel();
}

} // namespace kvt::reportengine
