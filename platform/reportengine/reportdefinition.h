#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::reportengine {

enum class ValueFormat { Text, Integer, Money, Date, DateTime };

struct ReportColumn
{
    QString field;    // column name in the query's result, without regard to case
    QString caption;  // heading over the column
    double width = 1; // share of the line width, relative to the other columns
    ValueFormat format = ValueFormat::Text;
    bool total = false; // summed per group and over the report
    // False for a column that only the exported rows carry: a value the page already shows
    // elsewhere (the day in a group heading, say) that a spreadsheet needs on every row.
    bool printed = true;
};

struct ReportGroup
{
    QString field;   // rows with the same value form a group; the query orders by it
    QString caption; // group heading, "{value}" replaced by the formatted value
    ValueFormat format = ValueFormat::Text;
    // Caption of the group's sum line, "{value}" replaced; empty for "<totalCaption> <heading>".
    QString totalCaption = {};
    bool sums = true; // false: the group has a heading and no sum line
    // False: rows whose value is empty (null) open no heading, for a group that only some rows
    // belong to (the moment a day was closed, over that day's lines).
    bool emptyHeading = true;
    // A field whose value on the group's first row is printed under the heading as a Code 128
    // symbol, for a scanner to read back (an invoice's number); empty for none.
    QString barcodeField = {};
    // A field whose value on the group's first row captions its sum line instead of
    // `totalCaption`, so that one file totals an invoice and a credit note each under its own
    // words; empty for none, and an empty value keeps `totalCaption`.
    QString totalCaptionField = {};
};

// A further field of a grid summed along each of its lines, shown after the line's total (the
// stock's value at cost beside its quantities, say).
struct GridSum
{
    QString field;
    QString caption;
    ValueFormat format = ValueFormat::Money;
    double width = 70; // points
};

// A cross-tab in place of the report's lines: the rows of each innermost group (of the whole
// report without groups) laid out as a grid whose lines are the values of one field, whose
// columns are the values of another, and whose cells sum a third, with totals both ways.
struct ReportGrid
{
    QString rowField; // a line per value, in the order the rows first bring them
    QString rowCaption;
    QString columnField; // a column per value found in the group's rows
    // Lists of the column values in their order, each a line of values apart by spaces, after
    // "{name}" texts are replaced. A grid's columns follow the list holding most of them;
    // values on no list come after, in their natural order (numbers by their value).
    QStringList columnOrder;
    QString valueField; // summed into the cells
    ValueFormat format = ValueFormat::Integer;
    QString totalCaption = QStringLiteral("Total"); // over the lines' totals and the columns'
    QList<GridSum> sums;
    double rowWidth = 100; // points, of the lines' captions
    double cellWidth = 36; // points, of each column and of the total
};

// A report file as read from disk: program data written by us, read at every run so that a
// shop can adjust a layout without a new build.
struct ReportDefinition
{
    QString title;
    // A field of the query whose value on the first row is the title instead, so that one file
    // prints an invoice and a credit note under their own titles; empty for none. `title`
    // stays for a report without rows or an empty value.
    QString titleField;
    QString query;     // a select; "{selection}" stands where the record selection goes
    QString selection; // the file's own record selection, an SQL condition; empty for none
    bool landscape = false;
    // Points: a page of this width as tall as its contents, for a roll of paper (a receipt
    // printer's, see reportengine::paintStrip); 0 for A4.
    double rollWidth = 0;
    double margin = 40; // points, around the page's contents
    QStringList header; // lines under the title; "{name}" texts replaced, see ReportTexts
    // "{name}" of the text that holds the full path of a picture put above the title on every
    // page (the shop's logo); empty for none.
    QString logo;
    QString footer; // "{page}" and "{pages}" besides the texts
    QList<ReportColumn> columns;
    QList<ReportGroup> groups; // outermost first
    QString totalCaption = QStringLiteral("Total");
    bool grandTotal = true; // the sum line over the whole report, when any column has totals
    // A grid in place of the lines; `columns` then only name what the exported rows hold.
    std::optional<ReportGrid> grid = {};
};

struct LoadedDefinition
{
    bool ok = false;
    ReportDefinition definition;
    QString error; // why the file could not be used, without the report's name
};

LoadedDefinition loadReportDefinition(const QString& path);
LoadedDefinition parseReportDefinition(const QByteArray& json);

} // namespace kvt::reportengine
