#include "data/scopedconnection.h"

#include <QUuid>

namespace kvt::data {

QSqlDatabase openConnection(const QString& name, const DatabaseConfig& config, bool mayCreate)
{
    const Dialect dialect(config.backend);
    QSqlDatabase database = QSqlDatabase::addDatabase(dialect.driverName(), name);
    dialect.configure(database, config, mayCreate);
    if (database.open())
        dialect.prepareOpened(database);
    return database;
}

ScopedConnection::ScopedConnection(const DatabaseConfig& config, bool mayCreate)
    : m_dialect(config.backend)
    , m_name(QStringLiteral("kvt-scoped-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_database = openConnection(m_name, config, mayCreate);
}

ScopedConnection::~ScopedConnection()
{
    m_database.close();
    // No handle may be left when the connection is removed.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace kvt::data
