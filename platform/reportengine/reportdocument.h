#pragma once

#include "reportengine/reportdefinition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QPainter;
class QPagedPaintDevice;

namespace kvt::reportengine {

// The rows a report's query gave, with the names of its columns in lower case.
struct ReportRows
{
    QStringList fields;
    QList<QVariantList> rows;
};

enum class FontRole { Title, Text, Bold };

// One thing drawn on a page, in points from the page's top left corner.
struct PageItem
{
    QRectF rect;
    QString text; // empty for a rule drawn along the rect's top edge
    int alignment = 0;
    FontRole role = FontRole::Text;
};

// A report laid out once into pages; painting a page afterwards needs no further layout.
struct ReportDocument
{
    QSizeF pageSize; // points
    QList<QList<PageItem>> pages;
};

// Texts the header and footer lines may name as "{name}": "title" and "date" (the run day)
// always, and whatever else the program hands in (the shop's name and address, say).
using ReportTexts = QHash<QString, QString>;

QString formatValue(const QVariant& value, ValueFormat format);

// A date column's value: the embedded database gives dates back as ISO text, the server as
// dates. Invalid when the value holds no date.
QDate dateValue(const QVariant& value);

ReportDocument layOutReport(const ReportDefinition& definition,
                            const ReportRows& rows,
                            const ReportTexts& texts);

// Paints one page so that it fills `target` on the painter's device, keeping its proportions.
void paintPage(QPainter& painter, const ReportDocument& document, int page, const QRectF& target);

// Paints every page onto a printer or PDF writer, one device page each.
void paintDocument(QPagedPaintDevice& device, const ReportDocument& document);

// Writes the report as a PDF file; false with the reason in `error` when the file cannot be
// written.
bool writePdf(const ReportDocument& document, const QString& path, QString* error);

} // namespace kvt::reportengine
