/*
 * Keeps a database connection of its own under a fixed name, separate from the program's session,
 * and opens it from the configuration it was built with. The archive path and the clear-out both
 * use that same stored configuration. Only a clear-out that succeeds is written to the till's
 * record.
 */
#include "maintenance/yearendconnection.h"

#include "data/session.h"
#include "maintenance/backupdata.h"

namespace kvt::maintenance {

namespace {

const QString kYearEndConnectionName = QStringLiteral("kvt-yearend");

} // namespace

YearEndConnection::YearEndConnection(const data::DatabaseConfig& config)
    : m_config(config)
    , m_connection(std::make_unique<data::Connection>(kYearEndConnectionName))
{}

YearEndConnection::~YearEndConnection() = default;

bool YearEndConnection::open()
{
    if (m_connection->open(m_config))
        return true;
    return data::reportFatal(m_connection->lastError(), QStringLiteral("Yearend"), false);
}

bool YearEndConnection::isOpen() const
{
    return m_connection->isOpen();
}

QString YearEndConnection::archive(const QDate& day) const
{
    return yearEndArchive(m_config, day);
}

Done YearEndConnection::clearYear(const data::Till& till, const QString& archive)
{
    const Done cleared = maintenance::clearYear(*m_connection, m_config, archive);
    // A failed clear-out is handed back unrecorded, so the till's record names only archives that
    // were written.
    if (cleared)
        till.record(QStringLiteral("ended the year, archived in %1").arg(archive));
    return cleared;
}

} // namespace kvt::maintenance
