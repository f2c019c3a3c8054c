#pragma once

#include "reportengine/reportdocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::reportengine {

// The rows a report lays out, as a table for a spreadsheet or a script: one record per body
// line, the columns in the report file's order (those only exported included) under their
// captions. Group headings and sums are layout and stay out.
struct ReportTable
{
    QStringList header;
    QList<QStringList> rows;
};

// Values written so that a spreadsheet reads them as what they are: money as a plain decimal
// to the cent ("-1234.50", no thousands separators), dates as yyyy-MM-dd (moments as
// yyyy-MM-dd HH:mm:ss), whole numbers plain.
QString exportValue(const QVariant& value, ValueFormat format);

ReportTable exportTable(const ReportDefinition& definition, const ReportRows& rows);

// The table as comma-separated values: UTF-8, lines ended by CR LF, a field quoted when it
// holds a comma, a quote or a line break, and its quotes doubled.
QByteArray csvText(const ReportTable& table);

// Writes csvText() to `path` whole or not at all; a failure says why.
Done writeCsv(const ReportTable& table, const QString& path);

} // namespace kvt::reportengine
