#include "serverlink/servercancel.h"

#include "serverlink/serverhandle.h"

#include <libpq-fe.h>

namespace kvt::serverlink {

ServerCancel::ServerCancel(const QSqlDatabase& database)
{
    if (PGconn* connection = serverHandle(database))
        m_cancel = PQgetCancel(connection);
}

ServerCancel::~ServerCancel()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
}

void ServerCancel::cancel() const
{
    if (!m_cancel)
        return;
    // The reason it failed is of no use: the statement then simply runs on to its end.
    char reason[256];
    PQcancel(m_cancel, reason, int(sizeof reason));
}

} // namespace kvt::serverlink
