#include "serverlink/serverhandle.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace kvt::serverlink {

PGconn* serverHandle(const QSqlDatabase& database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    // The driver names the type by libpq's struct (pg_conn*) or by its typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0
            && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace kvt::serverlink
