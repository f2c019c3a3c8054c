/*
 * Probes a database's settings without changing anything and turns the finding into a sentence for
 * the keeper. probeDatabase screens the target first: an embedded file must exist and pass a quick
 * page check, and a server login is tried through serverlink so that fromLogin can sort a refusal
 * by its SQLSTATE. Only after that does it open a scoped connection, with the timeout as its
 * connect timeout, and countShop counts the catalogue's tables there. probeText maps each
 * ProbeFinding to words and falls back to the detail text for Failed.
 */
#include "maintenance/serverprobe.h"

#include "data/scopedconnection.h"
#include "data/tablecatalogue.h"
#include "filecopy/filecopy.h"
#include "maintenance/backupdata.h"
#include "serverlink/serverlogin.h"
#include "sqltext/sqlerrortext.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace kvt::maintenance {

using data::Backend;

namespace {

// libpq's SQLSTATEs for a login the server turned away.
const QString kWrongPassword = QStringLiteral("28P01");
// A role the server will not let in is treated like a wrong password: both are Refused.
const QString kNotAllowedIn = QStringLiteral("28000");
const QString kNoSuchDatabase = QStringLiteral("3D000");

// A database that answered but could not be used: both counts are zero and the reason goes in
// detail.
ProbeResult failed(const QString& detail)
{
    return {ProbeFinding::Failed, 0, 0, detail};
}

// Called only for a login that did not connect. A wrong password, a role not allowed in, or no
// password to give are all Refused; an answer with no SQLSTATE means no server answered, so it is
// Unreached with libpq's message.
ProbeResult fromLogin(const serverlink::LoginAnswer& answer)
{
    if (answer.sqlState == kWrongPassword || answer.sqlState == kNotAllowedIn
        || answer.passwordMissing)
        return {ProbeFinding::Refused, 0, 0, {}};
    if (answer.sqlState == kNoSuchDatabase)
        return {ProbeFinding::NoDatabase, 0, 0, {}};
    // A refusal for any other reason comes from a server that answered.
    if (!answer.sqlState.isEmpty())
        return failed(answer.message);
    return {ProbeFinding::Unreached, 0, 0, answer.message};
}

// The shop's tables that are there, and their rows.
ProbeResult countShop(const QSqlDatabase& database)
{
    // Names are kept lower-cased, so the later comparisons with "clothes" and "selling" hold
    // whatever case the engine reports them in.
    QStringList present;
    for (const QString& table : database.tables())
        if (data::catalogueTable(table))
            present << table.toLower();
    // None of the catalogue's tables is there: the database holds something else, or nothing.
    if (present.isEmpty())
        return {ProbeFinding::NoShop, 0, 0, {}};
    // Starts as EmptyShop and becomes Shop at the first table with a row; for example clothes 0
    // and selling 3 gives Shop with clothes 0 and saleLines 3.
    ProbeResult result{ProbeFinding::EmptyShop, 0, 0, {}};
    for (const QString& table : present) {
        QSqlQuery count(database);
        // One failing count ends the probe as Failed, and the counts gathered so far are dropped.
        if (!count.exec(QStringLiteral("select count(*) from %1").arg(table)) || !count.next())
            return failed(sqltext::errorText(count.lastError()));
        const qint64 rows = count.value(0).toLongLong();
        if (rows > 0)
            result.finding = ProbeFinding::Shop;
        // Only these two counts are kept; the other tables' rows only decide between Shop and
        // EmptyShop.
        if (table == QLatin1String("clothes"))
            result.clothes = rows;
        else if (table == QLatin1String("selling"))
            result.saleLines = rows;
    }
    return result;
}

// counted(1, "cloth", "clothes") gives "1 cloth"; 0 and 2 take the plural.
QString counted(qint64 count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

ProbeResult probeDatabase(const data::DatabaseConfig& config, std::chrono::seconds timeout)
{
    if (config.backend == Backend::Sqlite) {
        // A path that is missing or is not a regular file is NoDatabase before any connection is
        // opened on it.
        if (!QFileInfo(config.filePath).isFile())
            return {ProbeFinding::NoDatabase, 0, 0, {}};
        // Any file opens; only a look at its pages tells a database from something else.
        if (const Done whole = filecopy::checkDatabase(config.filePath, {}, filecopy::Check::Quick);
            !whole)
            return failed(whole.reason());
    } else {
        // Qt's driver keeps nothing of a refused login but its words; libpq's own connection
        // gives the server's code.
        const serverlink::LoginAnswer answer = serverlink::tryLogin({config.host,
                                                                     config.port,
                                                                     config.databaseName,
                                                                     config.user,
                                                                     config.password,
                                                                     config.sslMode},
                                                                    timeout);
        // Only a login that connected goes on to the counting connection.
        if (!answer.connected)
            return fromLogin(answer);
    }
    // A copy, so the caller's settings keep their own timeout. The connect timeout is at least one
    // second: a timeout of 0 still gives 1.
    data::DatabaseConfig bounded = config;
    bounded.connectTimeout = int(qMax<qint64>(1, timeout.count()));
    data::ScopedConnection connection(bounded);
    if (!connection.isOpen())
        return failed(sqltext::errorText(connection.lastError()));
    return countShop(connection.database());
}

QString probeText(const ProbeResult& result, const data::DatabaseConfig& config)
{
    // Every backend other than PostgreSql is worded as a file.
    const bool server = config.backend == Backend::PostgreSql;
    switch (result.finding) {
    case ProbeFinding::Unreached:
        return QStringLiteral("The server could not be reached at %1:%2.")
            .arg(config.host)
            .arg(config.port);
    case ProbeFinding::Refused:
        return QStringLiteral("The server refused the user name or password.");
    case ProbeFinding::NoDatabase:
        return server
                   ? QStringLiteral("The server has no database named %1.").arg(config.databaseName)
                   : QStringLiteral("There is no shop database file %1.").arg(config.filePath);
    case ProbeFinding::NoShop:
        return server ? QStringLiteral("The database is reached but holds no shop yet.")
                      : QStringLiteral("The file %1 holds no shop.").arg(config.filePath);
    case ProbeFinding::EmptyShop:
        return QStringLiteral("The database holds a shop without any rows yet.");
    case ProbeFinding::Shop:
        return QStringLiteral("A shop with %1 and %2.")
            .arg(counted(result.clothes, QStringLiteral("cloth"), QStringLiteral("clothes")),
                 counted(result.saleLines,
                         QStringLiteral("sale line"),
                         QStringLiteral("sale lines")));
    // Failed leaves the switch and takes the detail sentence below, as any value not listed would.
    case ProbeFinding::Failed:
        break;
    }
    return QStringLiteral("The database could not be used: %1").arg(result.detail);
}

} // namespace kvt::maintenance
