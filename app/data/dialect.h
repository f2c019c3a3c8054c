#pragma once

#include "data/databaseconfig.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvt::data {

// Everything that differs between the embedded database and the server, in one place.
class Dialect final
{
public:
    explicit Dialect(Backend backend)
        : m_backend(backend)
    {}

    QString driverName() const;
    // Points a connection at the database. With `mayCreate` false an embedded database
    // file that is missing is an error, never a new empty file.
    void configure(QSqlDatabase& database, const DatabaseConfig& config, bool mayCreate) const;

    // Readies a connection just opened. On the embedded database a till that finds another
    // writing waits its turn, trying again every millisecond: the engine's own waiting backs off
    // to long sleeps, and a till then keeps missing its turn behind busier ones until it fails.
    void prepareOpened(const QSqlDatabase& database) const;

    // Column types, for the statements that make a new shop's tables.
    QString currencyType() const { return QStringLiteral("bigint"); }
    QString flagType() const { return QStringLiteral("boolean"); }
    QString dateType() const { return QStringLiteral("date"); }

    // Ends an insert so that a key another till holds already adds nothing instead of failing
    // the statement.
    QString skipTakenKey(const QString& keyColumn) const
    {
        return QStringLiteral(" on conflict (%1) do nothing").arg(keyColumn);
    }

    // Makes the view, or replaces it with this definition where the engine can (a server);
    // the embedded database leaves a view already there as it is.
    QString createViewStatement(const QString& name, const QString& select) const;

    // SQLite takes the write lock at the begin, so two tills wait for each other there instead
    // of one failing at its commit.
    QString beginStatement() const;
    // Keeps every other till from writing the tables until the transaction ends, while reads
    // go on; one statement, taking the locks in the order given. Empty where the begin already
    // holds the database's one write lock (SQLite).
    QString writeLockStatement(const QStringList& tables) const;

    // Whether the program's session keeps its connection between operations. A server
    // connection costs a TCP connection and a password exchange; the embedded file costs
    // little to open, and is left closed so that a restore may replace it.
    bool keepsSessionLink() const { return m_backend == Backend::PostgreSql; }
    // A kept connection the server has not closed, looked at without a round trip: an idle
    // server connection receives nothing unless the server ended it.
    bool linkStillThere(const QSqlDatabase& database) const;
    // Ends whatever transaction is still open on a kept connection; false when the connection
    // cannot be kept (lost, or busy with a statement).
    bool endOpenTransaction(const QSqlDatabase& database) const;

private:
    Backend m_backend;
};

} // namespace kvt::data
