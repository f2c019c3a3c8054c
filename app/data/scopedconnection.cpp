#include "data/scopedconnection.h"

#include <QUuid>

namespace kvt::data {

ScopedConnection::ScopedConnection(const DatabaseConfig& config, bool mayCreate)
    : m_dialect(config.backend)
    , m_name(QStringLiteral("kvt-scoped-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_database = QSqlDatabase::addDatabase(m_dialect.driverName(), m_name);
    m_dialect.configure(m_database, config, mayCreate);
    if (m_database.open())
        m_dialect.prepareOpened(m_database);
}

ScopedConnection::~ScopedConnection()
{
    m_database.close();
    // No handle may be left when the connection is removed.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace kvt::data
