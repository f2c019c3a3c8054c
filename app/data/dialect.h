#pragma once

#include "data/databaseconfig.h"

#include <QSqlDatabase>
#include <QString>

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

    // Column types, for the statements that make a new shop's tables.
    QString currencyType() const { return QStringLiteral("bigint"); }
    QString flagType() const { return QStringLiteral("boolean"); }
    QString dateType() const { return QStringLiteral("date"); }

private:
    Backend m_backend;
};

} // namespace kvt::data
