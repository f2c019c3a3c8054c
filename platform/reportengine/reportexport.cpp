/*
 * Turns a report's selected rows into a table of text and then into comma-separated values.
 * exportTable matches each column of the definition to a field of the rows and formats every cell
 * through exportValue. csvText writes the header and each record with the quoting helpers, and
 * writeCsv saves that text to a file in one step.
 */
#include "reportengine/reportexport.h"

#include "moneytext/moneytext.h"

#include <QDate>
#include <QSaveFile>

namespace kvt::reportengine {

namespace {

// Quotes only when needed and doubles every quote inside, so the field 5,"x" is written as
// "5,""x""". The test runs on the UTF-8 bytes, which is sound because these four characters are
// single bytes in UTF-8.
void appendField(QByteArray& out, const QString& field)
{
    const QByteArray bytes = field.toUtf8();
    const bool quoted = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n')
                        || bytes.contains('\r');
    if (!quoted) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Every record ends in CR LF, the last one too; an empty list of fields gives a line with nothing
// but CR LF.
void appendRecord(QByteArray& out, const QStringList& fields)
{
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0)
            out += ',';
        appendField(out, fields[index]);
    }
    out += "\r\n";
}

} // namespace

QString exportValue(const QVariant& value, ValueFormat format)
{
    // Money and dates in the forms a spreadsheet reads; everything else as printed.
    if (value.isNull())
        return {};
    // The raw value goes to moneytext::plain as a whole number.
    if (format == ValueFormat::Money)
        return moneytext::plain(value.toLongLong());
    if (format == ValueFormat::Date) {
        const QDate date = dateValue(value);
        // A value that cannot be read as a date is exported as its own text rather than left
        // empty.
        return date.isValid() ? date.toString(Qt::ISODate) : value.toString();
    }
    if (format == ValueFormat::DateTime) {
        const QDateTime moment = dateTimeValue(value);
        return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : value.toString();
    }
    return formatValue(value, format);
}

ReportTable exportTable(const ReportDefinition& definition, const ReportRows& rows)
{
    ReportTable table;
    // Holds, for each column, the position of its field in rows.fields, or -1 when the rows lack
    // that field; for columns [name, total] over fields [id, total, name] this gives [2, 1].
    QList<int> indexes;
    for (const ReportColumn& column : definition.columns) {
        table.header.append(column.caption);
        indexes.append(int(rows.fields.indexOf(column.field)));
    }
    table.rows.reserve(rows.rows.size());
    for (const QVariantList& row : rows.rows) {
        QStringList record;
        record.reserve(indexes.size());
        for (int column = 0; column < indexes.size(); ++column)
            record.append(indexes[column] < 0 ? QString()
                                              : exportValue(row[indexes[column]],
                                                            definition.columns[column].format));
        table.rows.append(std::move(record));
    }
    return table;
}

QByteArray csvText(const ReportTable& table)
{
    QByteArray out;
    appendRecord(out, table.header);
    for (const QStringList& row : table.rows)
        appendRecord(out, row);
    return out;
}

// QSaveFile writes to a temporary file and only commit() puts it in place, so a failure at any
// step leaves a file already at `path` as it was.
Done writeCsv(const ReportTable& table, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csvText(table)) < 0 || !file.commit())
        return Failure(file.errorString());
    return {};
}

} // namespace kvt::reportengine
