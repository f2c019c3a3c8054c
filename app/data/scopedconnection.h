#pragma once

#include "data/databaseconfig.h"
#include "data/dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace kvt::data {

// What a connection to an embedded database without a path says when it is refused.
inline const QString kEmptyDatabasePathMessage = QStringLiteral(
    "No database file is named: the path of the shop's database is empty.");

// Adds a connection under `name`, set up for the shop's database as the session's is, opens it
// and readies it (an embedded file then waits for another till's write). Opened or not, the
// connection stays under the name until the caller removes it. An embedded database without a
// path is refused (kEmptyDatabasePathMessage), never taken for a file in the working folder.
QSqlDatabase openConnection(const QString& name, const DatabaseConfig& config, bool mayCreate);

// A connection of its own for one piece of work (setting up the tables, a report's rows, a
// copy): added under a name no other connection has, set up for the shop's database as the
// session's is (an embedded file waits for another till's write), opened, and closed and
// removed when the scope ends, whichever way it is left.
class ScopedConnection final
{
public:
    // `mayCreate`: an embedded database file that is not there is made.
    explicit ScopedConnection(const DatabaseConfig& config, bool mayCreate = false);
    ~ScopedConnection();
    Q_DISABLE_COPY_MOVE(ScopedConnection)

    bool isOpen() const { return m_database.isOpen(); }
    QSqlDatabase& database() { return m_database; }
    const Dialect& dialect() const { return m_dialect; }
    QSqlError lastError() const { return m_database.lastError(); }

private:
    Dialect m_dialect;
    QString m_name;
    QSqlDatabase m_database;
};

} // namespace kvt::data
