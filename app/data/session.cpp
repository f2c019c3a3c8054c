/*
 * Keeps the program's one database session: a named Qt connection, a single forward-only recordset
 * on it, and the fatal report that ends the program when either fails. OpenConnection creates
 * gConnection and opens it with the configured database, OpenRecordset runs one statement into
 * gRecordset, and CloseConnection releases both. Where keepsLink allows, the session's physical
 * link outlives each Connection object: keptLink remembers the config it was opened with, the
 * destructor only ends the open transaction, and the next open reuses the link if the config
 * matches and the link still answers. Column look-ups by name are cached per thread for the
 * recordset read last.
 */
#include "data/session.h"

#include "data/dialect.h"
#include "data/logging.h"
#include "data/scopedconnection.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"

#include <QSqlRecord>

#include <optional>

namespace kvt::data {

// Created on first use by OpenConnection and OpenRecordset, destroyed by CloseConnection.
std::unique_ptr<Connection> gConnection;
std::unique_ptr<Recordset> gRecordset;

namespace {

// The columns asked for by name in the rows last read, and where they are: a long list asks for
// the same few names on every row, and the record compares a name with every column's name
// before it. The rows of one recordset at a time, on the thread that reads them.
struct AskedColumns
{
    const Recordset* rows = nullptr;
    QList<std::pair<QString, int>> names;
};
// Holds the names of one recordset at a time: reading a field of another recordset clears it
// first.
thread_local AskedColumns askedColumns;

// Called whenever a recordset's columns change, so indexes from its previous statement are never
// reused; another recordset's cache is left alone.
void forgetAskedColumns(const Recordset* rows)
{
    if (askedColumns.rows == rows) {
        askedColumns.rows = nullptr;
        askedColumns.names.clear();
    }
}

SessionEnvironment& environment()
{
    static SessionEnvironment instance;
    return instance;
}

// The physical connection the session keeps on a server, and the database it reaches.
struct KeptLink
{
    SessionLinks links = SessionLinks::AsTheEngineSuits;
    std::optional<DatabaseConfig> config;
    int opened = 0;
};

KeptLink& keptLink()
{
    static KeptLink instance;
    return instance;
}

// The QSqlDatabase handle must be gone before removeDatabase, which otherwise warns that the
// connection is still in use. Forgetting the kept config makes the next open connect anew.
void dropLink(const QString& name)
{
    {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (database.isValid())
            database.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (name == kSessionConnectionName)
        keptLink().config.reset();
}

// The numbers ADO gives for using a closed object and for opening one that is open.
constexpr int kObjectClosed = 3704;
constexpr int kObjectAlreadyOpen = 3705;
// The number for a name that is not in a collection (a column of the rows).
constexpr int kItemNotFound = 3265;

} // namespace

// Always gives false, so callers can return it directly. The order is message, then close, then
// program end; with no programEnd set, the caller goes on with false.
bool reportFatal(const QSqlError& error, const QString& source, bool closeSession)
{
    // The database's own text may quote a value of a row: only the number and the driver's text.
    qCCritical(lcData).noquote() << "fatal report: error" << error.nativeErrorCode() << "from"
                                 << source << "-" << error.driverText();
    const SessionEnvironment& env = environment();
    if (env.messages)
        env.messages->show(fatalReportText(error, source),
                           dialogs::Icon::Critical,
                           dialogs::Buttons::Ok);
    if (closeSession)
        CloseConnection();
    if (env.programEnd)
        env.programEnd->endNow(1);
    return false;
}

Connection::Connection(const QString& name)
    : m_name(name)
{}

// When the transaction ends cleanly, the named connection stays registered for the next
// Connection. Otherwise, or for a link that is not kept, the name is removed.
Connection::~Connection()
{
    // The logical close: what this session began ends here, the physical connection stays
    // for the next session where it is still good.
    if (m_opened && keepsLink() && keptLink().config
        && Dialect(m_backend).endOpenTransaction(database()))
        return;
    dropLink(m_name);
}

// Only the session's name can keep its link: a screen's own connection is always dropped.
bool Connection::keepsLink() const
{
    if (m_name != kSessionConnectionName)
        return false;
    switch (keptLink().links) {
    case SessionLinks::OnePerOperation:
        return false;
    case SessionLinks::AlwaysKept:
        return true;
    case SessionLinks::AsTheEngineSuits:
        break;
    }
    return Dialect(m_backend).keepsSessionLink();
}

// m_backend is set first because keepsLink reads it. The reuse needs an equal config (the optional
// compares its value) and a live link. Every physical attempt under the session name is counted,
// even a failing one.
bool Connection::open(const DatabaseConfig& config)
{
    m_backend = config.backend;
    m_opened = false;
    const Dialect dialect(config.backend);
    if (keepsLink() && keptLink().config == config && dialect.linkStillThere(database())) {
        m_opened = true;
        return true;
    }
    dropLink(m_name);
    m_opened = openConnection(m_name, config, false).isOpen();
    if (m_name == kSessionConnectionName)
        ++keptLink().opened;
    if (m_opened && keepsLink())
        keptLink().config = config;
    return m_opened;
}

bool Connection::isOpen() const
{
    // A fresh Connection reports closed even when a kept link under its name is open, so
    // OpenConnection still calls open, which then reuses that link.
    return m_opened && database().isOpen();
}

QSqlDatabase Connection::database() const
{
    // false: a registered but closed connection is not reopened here; an unknown name gives an
    // invalid handle.
    return QSqlDatabase::database(m_name, false);
}

QSqlError Connection::lastError() const
{
    return database().lastError();
}

QString Connection::driverName() const
{
    return database().driverName();
}

// Entering a second time fails until leaveScope.
bool Connection::enterScope()
{
    if (m_inScope)
        return false;
    m_inScope = true;
    return true;
}

void Connection::leaveScope()
{
    m_inScope = false;
}

// For a select, the first row is fetched here, so field reads it without a moveNext; a change has
// no rows and is at eof at once.
bool Recordset::open(const QString& statement,
                     const QVariantList& values,
                     const QSqlDatabase& database)
{
    m_query = QSqlQuery(database);
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        m_query.addBindValue(value);
    if (!m_query.exec())
        return false;
    m_open = true;
    m_failed = false;
    m_columns = m_query.record();
    forgetAskedColumns(this);
    m_rowsAffected = m_query.isSelect() ? 0 : m_query.numRowsAffected();
    m_eof = !(m_query.isSelect() && m_query.next());
    return true;
}

// Back to the state of a new Recordset, so OpenRecordset can open it again.
void Recordset::close()
{
    m_query.finish();
    m_query = QSqlQuery();
    m_columns = QSqlRecord();
    forgetAskedColumns(this);
    m_open = false;
    m_eof = true;
    m_failed = false;
    m_rowsAffected = 0;
}

// The cache is keyed by the exact text asked: "Name" and "name" get separate entries with the same
// index, found by the record's case-blind indexOf.
QVariant Recordset::field(const QString& column) const
{
    if (eof())
        return QVariant();
    if (askedColumns.rows != this) {
        askedColumns.rows = this;
        askedColumns.names.clear();
    }
    int index = -1;
    for (const auto& [name, at] : std::as_const(askedColumns.names))
        if (name == column) {
            index = at;
            break;
        }
    if (index < 0) {
        index = m_columns.indexOf(column);
        if (index >= 0)
            askedColumns.names.append({column, index});
    }
    if (index < 0) {
        // The session stays as it is: its scope is still reading these rows.
        m_failed = true;
        reportFatal(QSqlError(QStringLiteral("The rows have no column named %1.").arg(column),
                              QString(),
                              QSqlError::StatementError,
                              QString::number(kItemNotFound)),
                    QStringLiteral("KVT"),
                    false);
        return QVariant();
    }
    return m_query.value(index);
}

// Does nothing once past the last row; after a failed look-up eof() is true regardless.
void Recordset::moveNext()
{
    if (!m_eof)
        m_eof = !m_query.next();
}

// While a session object exists its link is left for its destructor to keep or drop.
void configureSession(const SessionEnvironment& env)
{
    environment() = env;
    if (!gConnection)
        dropLink(kSessionConnectionName);
}

void setSessionLinks(SessionLinks links)
{
    keptLink().links = links;
    if (!gConnection)
        dropLink(kSessionConnectionName);
}

int sessionLinksOpened()
{
    return keptLink().opened;
}

const DatabaseConfig& sessionConfig()
{
    return environment().config;
}

bool OpenConnection()
{
    if (!gConnection)
        gConnection = std::make_unique<Connection>();
    if (gConnection->isOpen())
        return true;
    // On failure the driver's name is the report's source.
    if (!gConnection->open(environment().config))
        return reportFatal(gConnection->lastError(), gConnection->driverName());
    return true;
}

bool OpenRecordset(const QString& statement, const QVariantList& values)
{
    // Checked in order: the connection (3704), a recordset still open from an earlier statement
    // (3705), then the statement itself.
    if (!gConnection || !gConnection->isOpen())
        return reportFatal(QSqlError(QStringLiteral("The connection is not open."),
                                     QString(),
                                     QSqlError::ConnectionError,
                                     QString::number(kObjectClosed)),
                           QStringLiteral("KVT"));
    if (!gRecordset)
        gRecordset = std::make_unique<Recordset>();
    if (gRecordset->isOpen())
        return reportFatal(QSqlError(QStringLiteral(
                                         "The recordset of this session is already open."),
                                     QString(),
                                     QSqlError::StatementError,
                                     QString::number(kObjectAlreadyOpen)),
                           gConnection->driverName());
    if (!gRecordset->open(statement, values, gConnection->database()))
        return reportFatal(gRecordset->lastError(), gConnection->driverName());
    return true;
}

// The rows are closed before the connection, whose destructor then keeps or drops the link.
void CloseConnection()
{
    if (gRecordset)
        gRecordset->close();
    gRecordset.reset();
    gConnection.reset();
}

// With no native code and no database text, the report reads "Error Occured: 0: " followed by the
// driver's text, " in: " and the source.
QString fatalReportText(const QSqlError& error, const QString& source)
{
    QString number = error.nativeErrorCode();
    if (number.isEmpty())
        number = QStringLiteral("0");
    QString description = error.databaseText();
    if (description.isEmpty())
        description = error.driverText();
    return QStringLiteral("Error Occured: ") + number + QStringLiteral(": ") + description
           + QStringLiteral(" in: ") + source + QStringLiteral("\r\n\r\n")
           + QStringLiteral("Please call me and tell me about this error & how it came");
}

} // namespace kvt::data
