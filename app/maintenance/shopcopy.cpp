/*
 * Copies a shop's rows between an embedded SQLite file and a server database, each side on a Qt
 * SQL connection of its own. copyShopRows first plans every catalogue table from the columns both
 * sides have and counts its source rows. copyTable then streams those rows in batched multi-row
 * inserts and checks the target's count against what it read. writeShopFile builds a new shop file
 * in a partial file; backupServer runs it inside a read-only snapshot transaction, and fillServer
 * loads a checked file into a server under write locks, optionally keeping the server's data
 * first. moveToServer and moveToFile add the refusal checks and return a code (0 on success, 1 or
 * kMoveRefused otherwise) with a message.
 */
#include "maintenance/shopcopy.h"

#include "data/dialect.h"
#include "data/schema.h"
#include "data/tablecatalogue.h"
#include "maintenance/backupdata.h"
#include "sqltext/sqlerrortext.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kvt::maintenance {

namespace {

// Rows per insert statement: few statements, and far below either engine's limit of values.
constexpr int kBatchRows = 250;
// A copy of fewer rows is over at once and tells nothing, as a one-step file copy does not.
constexpr qint64 kRowsWorthTelling = 8 * kBatchRows;

// A connection of this copy's own, gone with the object.
class OwnDatabase final
{
public:
    // The name is unique to each object, so several copies can hold connections at once without
    // sharing one of Qt's named connections.
    explicit OwnDatabase(const QString& driver)
        : m_name(QStringLiteral("kvt-shopcopy-") + QUuid::createUuid().toString())
    {
        m_database = QSqlDatabase::addDatabase(driver, m_name);
    }
    ~OwnDatabase()
    {
        m_database.close();
        // The handle is dropped before removeDatabase, because Qt warns and keeps the connection
        // while a QSqlDatabase still refers to it.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(OwnDatabase)

    QSqlDatabase& database() { return m_database; }

private:
    QString m_name;
    QSqlDatabase m_database;
};

// On failure the engine's words go into error and false is returned, so calls chain with && and
// the first failure's error is the one that stands.
bool run(const QSqlDatabase& database, const QString& statement, QString& error)
{
    QSqlQuery query(database);
    if (query.exec(statement))
        return true;
    error = sqltext::errorText(query.lastError());
    return false;
}

// A rollback whose own failure is dropped; it is used on paths that already return another error.
void rollback(const QSqlDatabase& database)
{
    QString ignored;
    run(database, QStringLiteral("rollback"), ignored);
}

// Gives nullopt, with error set, when the count cannot be run or read. The table name is pasted
// into the statement text.
std::optional<qint64> countRows(const QSqlDatabase& database, const QString& table, QString& error)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("select count(*) from %1").arg(table)) || !query.next()) {
        error = sqltext::errorText(query.lastError());
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

bool openServer(OwnDatabase& connection, const data::DatabaseConfig& server, QString& error)
{
    const data::Dialect dialect(server.backend);
    dialect.configure(connection.database(), server, false);
    if (connection.database().open())
        return true;
    // The message names the database and the host, so the keeper can see which settings failed.
    error = QStringLiteral("The database %1 on %2 cannot be reached: %3")
                .arg(server.databaseName,
                     server.host,
                     sqltext::errorText(connection.database().lastError()));
    return false;
}

bool openFileReadOnly(OwnDatabase& connection, const QString& file, QString& error)
{
    // A file URI with mode=ro plus Qt's read-only flag, so the source file is not written. The
    // fully encoded form keeps odd characters in the path intact, and the 5000 ms busy timeout
    // waits for a writer instead of failing at once.
    QUrl uri = QUrl::fromLocalFile(file);
    uri.setQuery(QStringLiteral("mode=ro"));
    connection.database().setDatabaseName(uri.toString(QUrl::FullyEncoded));
    connection.database().setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (connection.database().open())
        return true;
    error = QStringLiteral("%1 cannot be opened: %2")
                .arg(file, sqltext::errorText(connection.database().lastError()));
    return false;
}

// A value as the target column takes it. SQLite keeps days as text and flags as numbers; the
// server wants dates and booleans, and refuses what is neither.
QVariant asColumn(const QVariant& value, const QMetaType& type)
{
    // A null becomes a null of the column's type, so the bound parameter carries the type the
    // target expects.
    if (value.isNull())
        return QVariant(type);
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QDate: {
        // Text that does not parse as a date is passed on unchanged, and the server then refuses
        // it with its own error.
        const QDate day = value.toDate();
        return day.isValid() ? QVariant(day) : value;
    }
    default:
        return value;
    }
}

// One table's copy: the columns both sides have, in the target's order.
struct TablePlan
{
    QString table;
    QStringList columns;
    QList<QMetaType> types;
    // The source's row count, taken before anything is copied and checked against what was read.
    qint64 rows = 0;
};

// For 2 columns and 3 rows this gives "insert into t (a, b) values (?,?),(?,?),(?,?)".
QString insertStatement(const TablePlan& plan, qsizetype rows)
{
    QStringList marks(plan.columns.size(), QStringLiteral("?"));
    const QString row = u'(' + marks.join(u',') + u')';
    QStringList values(rows, row);
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(plan.table, plan.columns.join(QStringLiteral(", ")), values.join(u','));
}

QString copyTable(const QSqlDatabase& from,
                  const QSqlDatabase& to,
                  const TablePlan& plan,
                  const std::function<void(qint64)>& copied)
{
    QSqlQuery select(from);
    // Forward-only, so the driver need not keep rows already read in order to scroll back.
    select.setForwardOnly(true);
    if (!select.exec(QStringLiteral("select %1 from %2")
                         .arg(plan.columns.join(QStringLiteral(", ")), plan.table)))
        return QStringLiteral("Cannot read the table %1: %2")
            .arg(plan.table, sqltext::errorText(select.lastError()));
    // The full-batch statement is prepared once and reused; only the last, shorter batch is
    // prepared anew.
    QSqlQuery fullBatch(to);
    if (!fullBatch.prepare(insertStatement(plan, kBatchRows)))
        return QStringLiteral("Cannot write the table %1: %2")
            .arg(plan.table, sqltext::errorText(fullBatch.lastError()));
    QVariantList values;
    qint64 read = 0;
    // Binds the collected values by position, row after row and column after column, runs the
    // insert, empties the buffer and reports the rows to copied.
    const auto write = [&](qsizetype rows) -> QString {
        QSqlQuery partial(to);
        QSqlQuery& insert = rows == kBatchRows ? fullBatch : partial;
        if (rows != kBatchRows && !insert.prepare(insertStatement(plan, rows)))
            return sqltext::errorText(insert.lastError());
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bindValue(int(i), values.at(i));
        if (!insert.exec())
            return sqltext::errorText(insert.lastError());
        values.clear();
        copied(rows);
        return {};
    };
    while (select.next()) {
        for (qsizetype column = 0; column < plan.columns.size(); ++column)
            values << asColumn(select.value(int(column)), plan.types.at(column));
        // Every kBatchRows-th row flushes a full batch. For example, 600 rows are written as 250
        // and 250 in the loop, then the remaining 100 after it.
        if (++read % kBatchRows == 0)
            if (const QString error = write(kBatchRows); !error.isEmpty())
                return QStringLiteral("A row of the table %1 was refused: %2").arg(plan.table, error);
    }
    // next() also returns false on a read error; lastError tells the two apart, so a broken read
    // is not taken for the end of the table.
    if (select.lastError().isValid())
        return QStringLiteral("Cannot read the table %1: %2")
            .arg(plan.table, sqltext::errorText(select.lastError()));
    // values holds rows only when read % kBatchRows is not zero, and that remainder is the size of
    // the last batch.
    if (!values.isEmpty())
        if (const QString error = write(read % kBatchRows); !error.isEmpty())
            return QStringLiteral("A row of the table %1 was refused: %2").arg(plan.table, error);

    QString error;
    const std::optional<qint64> written = countRows(to, plan.table, error);
    if (!written)
        return QStringLiteral("Cannot count the table %1: %2").arg(plan.table, error);
    // All three counts must agree. The target table must have held no rows before, otherwise its
    // count is higher than read and the copy fails here.
    if (*written != read || read != plan.rows)
        return QStringLiteral("The table %1 was not copied whole: %2 rows read, %3 counted "
                              "before, %4 written")
            .arg(plan.table)
            .arg(read)
            .arg(plan.rows)
            .arg(*written);
    return {};
}

} // namespace

// Maps 0–100 onto from–to: with 0 and 50, 40% becomes 20; with 50 and 100, 40% becomes 70. An
// empty progress stays empty.
filecopy::Progress partOf(const filecopy::Progress& progress, int from, int to)
{
    if (!progress)
        return {};
    return [=](int percent) { progress(from + percent * (to - from) / 100); };
}

Done copyShopRows(const QSqlDatabase& from,
                  const QSqlDatabase& to,
                  const filecopy::Progress& progress)
{
    // Every table is planned and counted before any row is written, so a missing table fails
    // before the target is changed.
    QList<TablePlan> plans;
    qint64 total = 0;
    for (const data::CatalogueTable& catalogued : data::catalogueTables()) {
        const QString& table = catalogued.name;
        const QSqlRecord target = to.record(table);
        const QSqlRecord source = from.record(table);
        // A shop of an earlier version lacks the tables added since: it has no rows for them.
        if (source.isEmpty() && !target.isEmpty() && catalogued.sinceVersion > 0)
            continue;
        // Any other table missing on either side fails the whole copy.
        if (target.isEmpty() || source.isEmpty())
            return Failure{QStringLiteral("The table %1 is missing").arg(table)};
        TablePlan plan;
        plan.table = table;
        // Columns follow the target's order. A target column that the source or the catalogue
        // lacks is left out of the insert, so the target fills it itself.
        for (int i = 0; i < target.count(); ++i) {
            // The catalogue's columns both sides have. Field names match without regard to
            // case: the server folds them to lower case.
            if (source.indexOf(target.fieldName(i)) < 0
                || !catalogued.columns.contains(target.fieldName(i), Qt::CaseInsensitive))
                continue;
            plan.columns << target.fieldName(i);
            plan.types << target.field(i).metaType();
        }
        QString error;
        const std::optional<qint64> rows = countRows(from, table, error);
        if (!rows)
            return Failure{QStringLiteral("Cannot count the table %1: %2").arg(table, error)};
        plan.rows = *rows;
        total += *rows;
        plans << plan;
    }
    qint64 done = 0;
    // Progress is told only for copies of more than kRowsWorthTelling (2000) rows, as a share of
    // all tables' rows: 1000 of 4000 done gives 25.
    const auto copied = [&](qint64 rows) {
        done += rows;
        if (progress && total > kRowsWorthTelling)
            progress(int(done * 100 / total));
    };
    for (const TablePlan& plan : plans)
        if (QString error = copyTable(from, to, plan, copied); !error.isEmpty())
            return Done::fromReason(error);
    return {};
}

Done writeShopFile(const QSqlDatabase& from,
                   const QString& destination,
                   const filecopy::Progress& progress)
{
    // Everything is written into the partial file. On any failure that file is removed, and
    // destination is not touched here.
    const Result<QString> started = filecopy::startPartial(destination);
    if (!started)
        return Done::fromReason(started.reason());
    const QString& partial = *started;
    data::DatabaseConfig file;
    file.filePath = partial;
    // A new shop's tables are made in the partial file before the rows are copied into it.
    QString error = data::createShopTables(file, true).reason();
    if (error.isEmpty()) {
        OwnDatabase target(QStringLiteral("QSQLITE"));
        target.database().setDatabaseName(partial);
        if (!target.database().open())
            error = sqltext::errorText(target.database().lastError());
        // The file is flushed once, whole, and thrown away if anything fails: no journal.
        else if (run(target.database(), QStringLiteral("pragma journal_mode = off"), error)
                 && run(target.database(), QStringLiteral("pragma synchronous = off"), error)
                 && run(target.database(), QStringLiteral("begin"), error)) {
            // All rows go in within the one transaction begun above, and the commit runs only when
            // the copy worked.
            error = copyShopRows(from, target.database(), progress).reason();
            if (error.isEmpty())
                run(target.database(), QStringLiteral("commit"), error);
        }
    }
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return Done::fromReason(error);
    }
    // The result of finishing the partial file is the result of the whole write.
    return filecopy::finishPartial(partial, destination, data::shopTables());
}

Done backupServer(const data::DatabaseConfig& server,
                  const QString& destination,
                  const filecopy::Progress& progress)
{
    // The driver is chosen from the server's backend through its dialect.
    OwnDatabase connection(data::Dialect(server.backend).driverName());
    QString error;
    if (!openServer(connection, server, error))
        return Done::fromReason(error);
    // Every table is read as it was at one moment, whatever other tills write meanwhile.
    if (!run(connection.database(),
             QStringLiteral("begin transaction isolation level repeatable read, read only"),
             error))
        return Done::fromReason(error);
    // writeShopFile reads through this snapshot. The rollback afterwards ends the read-only
    // transaction whether the write worked or not.
    error = writeShopFile(connection.database(), destination, progress).reason();
    rollback(connection.database());
    return Done::fromReason(error);
}

Done fillServer(const data::DatabaseConfig& server,
                const QString& file,
                ServerRows existing,
                const QString& keepFirst,
                const filecopy::Progress& progress,
                bool* refused)
{
    // refused is set only when the target already holds rows, so moveToServer can tell that
    // refusal apart from other failures.
    if (refused)
        *refused = false;
    // The file is checked whole, against the tables of every version, before either connection is
    // opened.
    if (QString error = filecopy::checkDatabase(file, data::shopTablesOfEveryVersion()).reason();
        !error.isEmpty())
        return Done::fromReason(error);
    OwnDatabase source(QStringLiteral("QSQLITE"));
    OwnDatabase target(data::Dialect(server.backend).driverName());
    QString error;
    // The file is opened read-only and the server normally; if either fails, its error is
    // returned.
    if (!openFileReadOnly(source, file, error) || !openServer(target, server, error))
        return Done::fromReason(error);
    const data::Dialect dialect(server.backend);
    // The file's read lock, held until the connection closes, keeps its rows one state.
    if (!run(source.database(), QStringLiteral("begin"), error)
        || !run(target.database(), dialect.beginStatement(), error))
        return Done::fromReason(error);
    // In the tills' order: a till saving a sale line meanwhile waits for the first lock, or
    // the first lock waits for it, and neither holds what the other needs.
    if (!run(target.database(), dialect.writeLockStatement(data::shopTablesInLockOrder()), error)) {
        rollback(target.database());
        return Done::fromReason(error);
    }
    // With MustBeEmpty, a table with rows, or one that cannot be counted, rolls the transaction
    // back; only the case with rows sets refused.
    if (existing == ServerRows::MustBeEmpty)
        for (const QString& table : data::shopTables()) {
            const std::optional<qint64> rows = countRows(target.database(), table, error);
            if (rows && *rows == 0)
                continue;
            rollback(target.database());
            if (!rows)
                return Done::fromReason(error);
            if (refused)
                *refused = true;
            return Failure{
                QStringLiteral("The database %1 on %2 already holds a shop: its table %3 has "
                               "%4 rows. A shop is moved only into an empty database.")
                    .arg(server.databaseName, server.host, table)
                    .arg(*rows)};
        }
    int copyFrom = 0;
    // The server's current rows are written out inside the same locked transaction, so the kept
    // copy is exactly what gets replaced. Progress then runs 0–50 for keeping and 50–100 for the
    // copy.
    if (!keepFirst.isEmpty()) {
        error = writeShopFile(target.database(), keepFirst, partOf(progress, 0, 50)).reason();
        if (!error.isEmpty()) {
            rollback(target.database());
            return Failure{
                QStringLiteral("The server's data could not be kept first: %1").arg(error)};
        }
        copyFrom = 50;
    }
    // Replace empties every shop table inside the transaction, so copyTable's count check finds
    // them empty.
    if (existing == ServerRows::Replace)
        for (const QString& table : data::shopTables())
            if (!run(target.database(), QStringLiteral("delete from %1").arg(table), error)) {
                rollback(target.database());
                return Done::fromReason(error);
            }
    error = copyShopRows(source.database(), target.database(), partOf(progress, copyFrom, 100))
                .reason();
    // A file of an earlier version kept no invoice headers: they are made from its lines, as
    // its upgrade would.
    if (error.isEmpty()
        && !source.database().tables().contains(QStringLiteral("invoice"), Qt::CaseInsensitive))
        run(target.database(), data::headersFromLines(), error);
    // A failure in the copy, the headers or the commit rolls everything back, so the server keeps
    // its rows.
    if (!error.isEmpty() || !run(target.database(), QStringLiteral("commit"), error)) {
        rollback(target.database());
        return Done::fromReason(error);
    }
    // The planner's figures of the rows just written, so the first sale or report on the server
    // is planned on them rather than on an empty table's; the rows are in whether or not this
    // runs.
    QString ignored;
    run(target.database(),
        QStringLiteral("analyze %1").arg(data::shopTables().join(u", ")),
        ignored);
    return {};
}

MoveOutcome moveToServer(const QString& file,
                         const data::DatabaseConfig& server,
                         const filecopy::Progress& progress)
{
    // A missing file gives code 1 before the server is touched.
    if (!QFileInfo(file).isFile())
        return {1, QStringLiteral("There is no shop database %1 to move.").arg(file)};
    // The shop's tables are made on the server first, so fillServer finds every table it plans.
    if (const QString error = data::createShopTables(server, false).reason(); !error.isEmpty())
        return {1,
                QStringLiteral("The shop's tables cannot be made in the database %1 on %2: %3")
                    .arg(server.databaseName, server.host, error)};
    bool refused = false;
    // A server that already holds a shop gives kMoveRefused; any other failure gives 1.
    if (const QString error
        = fillServer(server, file, ServerRows::MustBeEmpty, {}, progress, &refused).reason();
        !error.isEmpty())
        return {refused ? kMoveRefused : 1, QStringLiteral("The shop was not moved. %1").arg(error)};
    return {0,
            QStringLiteral("The shop in %1 is now in the database %2 on %3; every table's rows "
                           "were counted.")
                .arg(file, server.databaseName, server.host)};
}

MoveOutcome moveToFile(const data::DatabaseConfig& server, const QString& file)
{
    // An existing file is taken only if it is a readable shop database whose shop tables hold no
    // rows.
    if (QFileInfo::exists(file)) {
        QString refusal = filecopy::checkDatabase(file,
                                                  data::shopTablesOfEveryVersion(),
                                                  filecopy::Check::Quick)
                              .reason();
        if (refusal.isEmpty()) {
            OwnDatabase existing(QStringLiteral("QSQLITE"));
            // A file that cannot be opened replaces the refusal's text, and the loop below then
            // stops at once.
            if (!openFileReadOnly(existing, file, refusal))
                refusal = QStringLiteral("%1 cannot be read").arg(file);
            for (const QString& table : data::shopTables()) {
                if (!refusal.isEmpty())
                    break;
                // A table outside the every-version list is counted only when the file has it.
                if (!data::shopTablesOfEveryVersion().contains(table)
                    && !existing.database().tables().contains(table))
                    continue;
                QString error;
                const std::optional<qint64> rows = countRows(existing.database(), table, error);
                // A count that fails is treated like a table with rows and refuses the file.
                if (!rows || *rows > 0)
                    refusal = QStringLiteral("%1 already holds a shop: its table %2 has rows")
                                  .arg(file, table);
            }
        }
        if (!refusal.isEmpty())
            return {kMoveRefused,
                    QStringLiteral("The shop was not moved. %1. A shop is moved only to a new file "
                                   "or over an empty shop database.")
                        .arg(refusal)};
    }
    // The server's rows are written to the file through the same snapshot path as a backup,
    // without progress.
    if (const QString error = backupServer(server, file).reason(); !error.isEmpty())
        return {1, QStringLiteral("The shop was not moved. %1").arg(error)};
    return {0,
            QStringLiteral("The shop in the database %1 on %2 is now in %3; every table's rows "
                           "were counted.")
                .arg(server.databaseName, server.host, file)};
}

} // namespace kvt::maintenance
