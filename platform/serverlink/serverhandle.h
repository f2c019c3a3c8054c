#pragma once

#include <QSqlDatabase>

typedef struct pg_conn PGconn;

namespace kvt::serverlink {

// libpq's connection under an open PostgreSQL connection of Qt's driver; null for any other.
PGconn* serverHandle(const QSqlDatabase& database);

} // namespace kvt::serverlink
