/*
 * Runs reports against the database. prepareRun reads the report file and builds the SQL
 * condition. selectRows opens a connection of its own, runs the query, checks that it gives every
 * field the layout needs and hands the rows on one by one. runReport does all of this on the
 * caller's thread. ReportStream does it on its own thread and puts pages into a buffer under a
 * mutex; the window's thread empties that buffer with takePages after pagesReady or finished.
 * Destroying the stream sets a stop flag, keeps interrupting the query and then joins the thread.
 */
#include "reportengine/reportrun.h"

#include "reportengine/queryinterrupter.h"
#include "reportengine/selectionformula.h"
#include "reportengine/servercursor.h"
#include "sqltext/sqlerrortext.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <chrono>
#include <optional>

namespace kvt::reportengine {

// The report file read and the selection made ready for the query.
struct PreparedRun
{
    Done failure; // ok when the run can go on
    ReportDefinition definition = {};
    SqlCondition condition = {};
};

namespace {

// QtWarningMsg leaves info messages off by default, so the message for a stopped run shows only
// when this category is enabled.
Q_LOGGING_CATEGORY(lcReports, "kvt.reports", QtWarningMsg)

Failure failed(const QString& reportFile, const QString& why)
{
    // Every failure message names the report through reportName and wraps the reason as the end of
    // a single sentence.
    return Failure(
        QStringLiteral("The report \"%1\" cannot be shown: %2.").arg(reportName(reportFile), why));
}

// Removes the connection when the run ends, whichever way it ends.
class ConnectionScope final
{
public:
    explicit ConnectionScope(QString name)
        : m_name(std::move(name))
    {}
    // Runs after the QSqlDatabase handle made in selectRows has gone out of scope, because the
    // scope object is declared before that inner block.
    ~ConnectionScope() { QSqlDatabase::removeDatabase(m_name); }
    Q_DISABLE_COPY_MOVE(ConnectionScope)

private:
    QString m_name;
};

// Reads the report file afresh on every call.
PreparedRun prepareRun(const RunRequest& request)
{
    const LoadedDefinition loaded = loadReportDefinition(request.reportFile);
    if (!loaded.ok)
        return {failed(request.reportFile, loaded.error)};
    const ReportDefinition& definition = loaded.definition;

    // The file's own selection is trusted program data; a formula from a screen is parsed and
    // reaches the database only as bound values.
    SqlCondition condition;
    QStringList parts;
    // The file's own selection is kept unless the screen asked to replace it and also gave a
    // formula. With both kept the condition reads "(own) and (parsed formula)".
    if (!definition.selection.isEmpty()
        && !(request.replaceOwnSelection && !request.selectionFormula.isEmpty()))
        parts.append(QLatin1Char('(') + definition.selection + QLatin1Char(')'));
    if (!request.selectionFormula.isEmpty()) {
        const ParsedSelection parsed = parseSelectionFormula(request.selectionFormula);
        if (!parsed.ok)
            return {failed(request.reportFile,
                           parsed.error.left(1).toLower() + parsed.error.mid(1).chopped(1))};
        parts.append(QLatin1Char('(') + parsed.condition.sql + QLatin1Char(')'));
        // Only the parsed formula brings bound values, so their order matches the placeholders in
        // the joined condition.
        condition.values = parsed.condition.values;
    }
    // With no selection at all, "1 = 1" still gives the {selection} placeholder a valid condition.
    condition.sql = parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QLatin1String(" and "));
    return {Done(), definition, condition};
}

// Lets the interrupter reach the connection for as long as this lives.
class Attachment final
{
public:
    // The interrupter may be null, as it is for runReport; the destructor then does nothing.
    explicit Attachment(QueryInterrupter* interrupter)
        : m_interrupter(interrupter)
    {}
    ~Attachment()
    {
        if (m_interrupter)
            m_interrupter->detach();
    }
    Q_DISABLE_COPY_MOVE(Attachment)

private:
    QueryInterrupter* m_interrupter;
};

// Runs the report's query, tells `begin` the names of its columns (in lower case) and hands
// the rows to `take` one by one; `take` stops the reading by answering false. An interrupter,
// when given, can stop the query from another thread; the run then fails.
Done selectRows(const RunRequest& request,
                const PreparedRun& prepared,
                const DatabaseFactory& database,
                QueryInterrupter* interrupter,
                const std::function<void(const QStringList&)>& begin,
                const std::function<bool(const QVariantList&)>& take)
{
    const ReportDefinition& definition = prepared.definition;
    // A fresh name for each run keeps runs on different threads from sharing a named connection.
    const QString name = QStringLiteral("kvt-report-") + QUuid::createUuid().toString(QUuid::Id128);
    ConnectionScope scope(name);
    {
        QSqlDatabase db = database(name, request.password);
        // The factory may return a connection that is already open; only a closed one is opened
        // here.
        if (!db.isOpen() && !db.open())
            return failed(request.reportFile,
                          QStringLiteral("the database cannot be opened (%1)")
                              .arg(sqltext::errorText(db.lastError())));
        // Left before the connection closes at the end of this block.
        const Attachment attachment(interrupter);
        // A false answer from attach fails the run as stopped before any statement is sent.
        if (interrupter && !interrupter->attach(db))
            return failed(request.reportFile, QStringLiteral("it was stopped"));
        QString statement = definition.query;
        // Only the condition's SQL text goes into the statement; its values are bound separately
        // below.
        statement.replace(QLatin1String("{selection}"), prepared.condition.sql);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const auto queryFailed = [&](const QString& why) {
            return failed(request.reportFile, QStringLiteral("its query failed (%1)").arg(why));
        };
        // A server's rows come through a cursor, so many at a time; the transaction that holds
        // it ends as the connection is closed.
        const bool throughCursor = isServerConnection(db);
        // A cursor is read 2000 rows at a time; see the loop's exit test below.
        constexpr int kRowsAtATime = 2000;
        const auto fetch = [&] {
            return query.exec(QStringLiteral("fetch %1 from kvt_report").arg(kRowsAtATime));
        };
        if (throughCursor) {
            if (const Done declared = declareServerCursor(db,
                                                          QStringLiteral("kvt_report"),
                                                          statement,
                                                          prepared.condition.values);
                !declared)
                return queryFailed(declared.reason());
            if (!fetch())
                return queryFailed(sqltext::errorText(query.lastError()));
        } else {
            if (!query.prepare(statement))
                return queryFailed(sqltext::errorText(query.lastError()));
            // The values are bound by position, in the order the condition holds them.
            for (const QVariant& value : prepared.condition.values)
                query.addBindValue(value);
            if (!query.exec())
                return queryFailed(sqltext::errorText(query.lastError()));
        }
        // The column names are lower-cased and then compared with the names the definition uses,
        // so those must match the lower-cased form.
        const QSqlRecord record = query.record();
        QStringList fields;
        for (int index = 0; index < record.count(); ++index)
            fields.append(record.fieldName(index).toLower());
        // Every field the columns, groups, grid and title use is checked before any row is read,
        // so a missing field fails the run with its name.
        for (const ReportColumn& column : definition.columns)
            if (!fields.contains(column.field))
                return failed(request.reportFile,
                              QStringLiteral("its query gives no field \"%1\"").arg(column.field));
        for (const ReportGroup& group : definition.groups)
            for (const QString& field : {group.field, group.barcodeField, group.totalCaptionField})
                if (!field.isEmpty() && !fields.contains(field))
                    return failed(request.reportFile,
                                  QStringLiteral("its query gives no field \"%1\"").arg(field));
        if (definition.grid) {
            QStringList named{definition.grid->rowField,
                              definition.grid->columnField,
                              definition.grid->valueField};
            for (const GridSum& sum : definition.grid->sums)
                named.append(sum.field);
            for (const QString& field : named)
                if (!fields.contains(field))
                    return failed(request.reportFile,
                                  QStringLiteral("its query gives no field \"%1\"").arg(field));
        }
        if (!definition.titleField.isEmpty() && !fields.contains(definition.titleField))
            return failed(request.reportFile,
                          QStringLiteral("its query gives no field \"%1\"")
                              .arg(definition.titleField));
        begin(fields);
        // The same list is reused for every row; take gets it by reference, so anything it keeps
        // must be a copy, as rows.rows.append makes.
        QVariantList row;
        for (;;) {
            int read = 0;
            while (query.next()) {
                ++read;
                row.clear();
                row.reserve(fields.size());
                for (int index = 0; index < fields.size(); ++index)
                    row.append(query.value(index));
                // A refusal ends the read with success; the caller decides what a stop means, as
                // ReportStream::run does by checking m_stop.
                if (!take(row))
                    return {};
            }
            // next() also returns false on an error, so lastError tells a failed read from the end
            // of the rows.
            if (query.lastError().isValid())
                return queryFailed(sqltext::errorText(query.lastError()));
            // A fetch that returns fewer than 2000 rows is the cursor's last. For 4500 rows the
            // fetches give 2000, 2000 and 500; for exactly 4000 rows a third fetch gives none and
            // the loop stops.
            if (!throughCursor || read < kRowsAtATime)
                break;
            if (!fetch())
                return queryFailed(sqltext::errorText(query.lastError()));
        }
    }
    // The connection is removed when the scope object is destroyed, after this return.
    return {};
}

} // namespace

QString reportName(const QString& reportFile)
{
    // "reports/sales.year.rpt" gives "sales.year"; when the file name has no base name, the whole
    // text is used.
    const QString name = QFileInfo(reportFile).completeBaseName();
    return name.isEmpty() ? reportFile : name;
}

QString passwordFromConnect(const QString& connect)
{
    // ";Pwd=secret" splits into "Pwd=secret". The equals sign is at 3, the key "Pwd" matches, and
    // "secret" is returned. The key is trimmed and compared without case, while the value is
    // returned as written. A part with no equals sign, or one that starts with it, is skipped.
    for (const QString& part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0
            && part.left(equals).trimmed().compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1);
    }
    return {};
}

Result<ReportRun> runReport(const RunRequest& request,
                            const DatabaseFactory& database,
                            const ReportTexts& texts)
{
    const PreparedRun prepared = prepareRun(request);
    if (!prepared.failure)
        return prepared.failure.failure();
    std::optional<ReportLayout> layout;
    ReportRows rows;
    qint64 rowCount = 0;
    const Done selected = selectRows(
        request,
        prepared,
        database,
        nullptr,
        [&](const QStringList& fields) {
            rows.fields = fields;
            // The layout can be built only once the field names are known, so it is made here
            // rather than before the query.
            layout.emplace(prepared.definition, fields, texts);
        },
        [&](const QVariantList& row) {
            layout->addRow(row);
            ++rowCount;
            // With keepRows set, every row is copied as well as laid out.
            if (request.keepRows)
                rows.rows.append(row);
            return true;
        });
    if (!selected)
        return selected.failure();
    // finish() lays out the last rows; the frame and the pages are taken only after it.
    layout->finish();
    ReportDocument document = layout->frame();
    document.pages = layout->takePages();
    document.complete = true;
    return ReportRun{std::move(document), prepared.definition, std::move(rows), rowCount};
}

// prepareRun runs in the initialiser list, so m_prepared is ready before the thread could start.
ReportStream::ReportStream(RunRequest request, DatabaseFactory database, ReportTexts texts)
    : m_request(std::move(request))
    , m_database(std::move(database))
    , m_texts(std::move(texts))
    , m_prepared(std::make_unique<PreparedRun>(prepareRun(m_request)))
{
    // The file and the selection are read here, so that a wrong one is known at once; the
    // query runs on the thread.
    if (!m_prepared->failure) {
        // On refusal no thread starts and m_ended is already true, so the destructor neither waits
        // nor joins, and waitForFirstPage returns false at once.
        m_refused = true;
        m_error = m_prepared->failure.reason();
        m_finished = true;
        m_ended = true;
        return;
    }
    // m_ended is set under the mutex after run() returns, so the destructor's wait wakes as soon
    // as the thread has finished its work.
    m_thread = std::thread([this] {
        run();
        const std::lock_guard locker(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    });
}

ReportStream::~ReportStream()
{
    // Set first so that the next row makes take answer false, even when the query itself cannot be
    // interrupted.
    m_stop = true;
    // A statement that began just as the first request came may not have heard it: ask again
    // until the run has ended.
    std::unique_lock locker(m_mutex);
    while (!m_ended) {
        locker.unlock();
        m_interrupter.interrupt();
        locker.lock();
        // Interrupts again every 50 ms until the thread reports that it has ended; the lock is
        // released around interrupt().
        m_changed.wait_for(locker, std::chrono::milliseconds(50), [this] { return m_ended; });
    }
    locker.unlock();
    if (m_thread.joinable())
        m_thread.join();
}

void ReportStream::run()
{
    const PreparedRun& prepared = *m_prepared;
    std::optional<ReportLayout> layout;
    QElapsedTimer sinceHanded;
    const Done selected = selectRows(
        m_request,
        prepared,
        m_database,
        &m_interrupter,
        [&](const QStringList& fields) { layout.emplace(prepared.definition, fields, m_texts); },
        [&](const QVariantList& row) {
            // The flag is checked once per row, so a stop takes effect at the next row read.
            if (m_stop)
                return false;
            layout->addRow(row);
            // The first page as soon as it is full, then the pages a few times a second: each
            // handing wakes the window, which need not hear of every page.
            if (!sinceHanded.isValid() || sinceHanded.hasExpired(100)) {
                if (QList<ReportPage> pages = layout->takePages(); !pages.isEmpty()) {
                    hand(std::move(pages), layout->frame(), false);
                    sinceHanded.start();
                }
            }
            return true;
        });
    // Stopped: the window that asked for the run is closing, and hears of nothing more.
    if (m_stop) {
        qCInfo(lcReports).noquote()
            << "the run of" << reportName(m_request.reportFile) << "was stopped";
        return;
    }
    if (!selected) {
        qCWarning(lcReports).noquote()
            << "the run of" << reportName(m_request.reportFile) << "failed";
        return fail(selected.reason());
    }
    layout->finish();
    hand(layout->takePages(), layout->frame(), true);
}

// m_frame is set only on the first handing. pagesReady is sent only when the buffer was empty,
// because a receiver that has not yet taken the pages will take these with them.
void ReportStream::hand(QList<ReportPage> pages, const ReportDocument& frame, bool last)
{
    bool wasEmpty = false;
    {
        const std::lock_guard locker(m_mutex);
        if (!m_started)
            m_frame = frame;
        m_started = true;
        m_finished = last;
        wasEmpty = m_pages.isEmpty();
        m_pages.append(std::move(pages));
        m_changed.notify_all();
    }
    // The signals are sent after the lock is released, so a receiver connected directly can call
    // takePages without locking the mutex a second time.
    if (wasEmpty)
        emit pagesReady();
    if (last)
        emit finished();
}

// m_finished is set without m_started, which is how waitForFirstPage reports a run that failed
// before its first page.
void ReportStream::fail(const QString& error)
{
    {
        const std::lock_guard locker(m_mutex);
        m_error = error;
        m_finished = true;
        m_changed.notify_all();
    }
    emit finished();
}

bool ReportStream::waitForFirstPage()
{
    std::unique_lock locker(m_mutex);
    // Returns at once for a refused stream, whose m_finished was set in the constructor.
    m_changed.wait(locker, [this] { return m_started || m_finished; });
    return m_started;
}

ReportDocument ReportStream::frame() const
{
    const std::lock_guard locker(m_mutex);
    return m_frame;
}

QList<ReportPage> ReportStream::takePages()
{
    const std::lock_guard locker(m_mutex);
    // Leaves the buffer empty, so the next handing sends pagesReady again.
    return std::exchange(m_pages, {});
}

bool ReportStream::refused() const
{
    // Read without the lock: it is written only in the constructor, before any thread starts.
    return m_refused;
}

bool ReportStream::isFinished() const
{
    const std::lock_guard locker(m_mutex);
    return m_finished;
}

QString ReportStream::error() const
{
    const std::lock_guard locker(m_mutex);
    return m_error;
}

} // namespace kvt::reportengine
