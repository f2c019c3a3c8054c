#pragma once

#include "result/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace kvt::reportengine {

// Whether the connection is to a PostgreSQL server.
bool isServerConnection(const QSqlDatabase& database);

// Opens a cursor named `name` for the statement on a server connection, in a transaction of its
// own, with the values bound to the statement's `?` placeholders in order. A server plans a
// cursor's statement for its first rows: a long report's first page then comes at once, where
// the same statement run whole is first sorted to its end. The rows are read with "fetch N
// from <name>". Done when the cursor is open, else the server's error.
Done declareServerCursor(QSqlDatabase& database,
                         const QString& name,
                         const QString& statement,
                         const QVariantList& values);

} // namespace kvt::reportengine
