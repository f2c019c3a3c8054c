#include "reportengine/reportrun.h"

#include "reportengine/selectionformula.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace kvt::reportengine {

namespace {

RunResult failed(const QString& reportFile, const QString& why)
{
    return {false,
            {},
            QStringLiteral("The report \"%1\" cannot be shown: %2.")
                .arg(reportName(reportFile), why)};
}

// Removes the connection when the run ends, whichever way it ends.
class ConnectionScope final
{
public:
    explicit ConnectionScope(QString name)
        : m_name(std::move(name))
    {}
    ~ConnectionScope() { QSqlDatabase::removeDatabase(m_name); }
    Q_DISABLE_COPY_MOVE(ConnectionScope)

private:
    QString m_name;
};

RunResult selectRows(const RunRequest& request,
                     const ReportDefinition& definition,
                     const SqlCondition& condition,
                     const DatabaseFactory& database,
                     ReportRows& rows)
{
    const QString name = QStringLiteral("kvt-report-") + QUuid::createUuid().toString(QUuid::Id128);
    ConnectionScope scope(name);
    {
        QSqlDatabase db = database(name, request.password);
        if (!db.isOpen() && !db.open())
            return failed(request.reportFile,
                          QStringLiteral("the database cannot be opened (%1)")
                              .arg(db.lastError().text()));
        QSqlQuery query(db);
        query.setForwardOnly(true);
        QString statement = definition.query;
        statement.replace(QLatin1String("{selection}"), condition.sql);
        if (!query.prepare(statement))
            return failed(request.reportFile,
                          QStringLiteral("its query failed (%1)").arg(query.lastError().text()));
        for (const QVariant& value : condition.values)
            query.addBindValue(value);
        if (!query.exec())
            return failed(request.reportFile,
                          QStringLiteral("its query failed (%1)").arg(query.lastError().text()));
        const QSqlRecord record = query.record();
        for (int index = 0; index < record.count(); ++index)
            rows.fields.append(record.fieldName(index).toLower());
        for (const ReportColumn& column : definition.columns)
            if (!rows.fields.contains(column.field))
                return failed(request.reportFile,
                              QStringLiteral("its query gives no field \"%1\"").arg(column.field));
        for (const ReportGroup& group : definition.groups)
            if (!rows.fields.contains(group.field))
                return failed(request.reportFile,
                              QStringLiteral("its query gives no field \"%1\"").arg(group.field));
        while (query.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int index = 0; index < record.count(); ++index)
                row.append(query.value(index));
            rows.rows.append(std::move(row));
        }
        if (query.lastError().isValid())
            return failed(request.reportFile,
                          QStringLiteral("its query failed (%1)").arg(query.lastError().text()));
    }
    return {true, {}, {}};
}

} // namespace

QString reportName(const QString& reportFile)
{
    const QString name = QFileInfo(reportFile).completeBaseName();
    return name.isEmpty() ? reportFile : name;
}

QString passwordFromConnect(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0
            && part.left(equals).trimmed().compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1);
    }
    return {};
}

RunResult runReport(const RunRequest& request,
                    const DatabaseFactory& database,
                    const ReportTexts& texts)
{
    const LoadedDefinition loaded = loadReportDefinition(request.reportFile);
    if (!loaded.ok)
        return failed(request.reportFile, loaded.error);
    const ReportDefinition& definition = loaded.definition;

    // The file's own selection is trusted program data; a formula from a screen is parsed and
    // reaches the database only as bound values.
    SqlCondition condition;
    QStringList parts;
    if (!definition.selection.isEmpty()
        && !(request.replaceOwnSelection && !request.selectionFormula.isEmpty()))
        parts.append(QLatin1Char('(') + definition.selection + QLatin1Char(')'));
    if (!request.selectionFormula.isEmpty()) {
        const ParsedSelection parsed = parseSelectionFormula(request.selectionFormula);
        if (!parsed.ok)
            return failed(request.reportFile,
                          parsed.error.left(1).toLower() + parsed.error.mid(1).chopped(1));
        parts.append(QLatin1Char('(') + parsed.condition.sql + QLatin1Char(')'));
        condition.values = parsed.condition.values;
    }
    condition.sql = parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QLatin1String(" and "));

    ReportRows rows;
    if (RunResult result = selectRows(request, definition, condition, database, rows); !result.ok)
        return result;
    ReportDocument document = layOutReport(definition, rows, texts);
    return {true, std::move(document), {}, definition, std::move(rows)};
}

} // namespace kvt::reportengine
