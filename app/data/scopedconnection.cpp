#include "data/scopedconnection.h"

#include "data/logging.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QUuid>

namespace kvt::data {

namespace {

// The rows of a connection that never opens: none.
class NoRows final : public QSqlResult
{
public:
    explicit NoRows(const QSqlDriver* driver)
        : QSqlResult(driver)
    {}

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

// The driver of an embedded database named by no path. SQLite would take the empty name, with
// the URI's options, for a file "?mode=rw" in whatever folder the program runs in, and make it;
// this one opens nothing and says why, in the words every failed open is read in.
class NoFileDriver final : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&)
        override
    {
        setOpenError(true);
        setLastError(QSqlError(kEmptyDatabasePathMessage,
                               kEmptyDatabasePathMessage,
                               QSqlError::ConnectionError));
        return false;
    }
    void close() override {}
    QSqlResult* createResult() const override { return new NoRows(this); }
};

} // namespace

QSqlDatabase openConnection(const QString& name, const DatabaseConfig& config, bool mayCreate)
{
    const Dialect dialect(config.backend);
    if (config.backend == Backend::Sqlite && config.filePath.isEmpty()) {
        qCWarning(lcData) << "refused to open a database file with an empty path";
        QSqlDatabase database = QSqlDatabase::addDatabase(new NoFileDriver, name);
        database.open();
        return database;
    }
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
