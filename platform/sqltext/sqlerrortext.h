#pragma once

#include <QString>

class QSqlError;

namespace kvt::sqltext {

// A database failure in words for a message: the database's own text, then the driver's, as
// two sentences ("file is not a database. Unable to execute statement"), either alone when the
// other is empty or the same. Never empty: a failure without either text says so.
QString errorText(const QSqlError& error);

} // namespace kvt::sqltext
