#pragma once

#include "reportengine/reportdefinition.h"
#include "result/result.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace kvt::reportengine {

// The rows a report's query gave, with the names of its columns in lower case.
struct ReportRows
{
    QStringList fields;
    QList<QVariantList> rows;
};

enum class FontRole : quint8 { Title, Text, Bold };

// One thing drawn on a page, in points from the page's top left corner.
struct PageItem
{
    QRectF rect;
    QString text; // empty for a rule drawn along the rect's top edge
    int alignment = 0;
    FontRole role = FontRole::Text;
    bool barcode = false; // the text drawn as a Code 128 symbol filling the rect, digits and all
};

// A page item as a document keeps it: a long report holds millions of them.
struct PackedItem
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    quint32 textStart = 0;  // in the page's texts
    quint16 textLength = 0; // in bytes
    quint16 alignment = 0;
    FontRole role = FontRole::Text;
    bool barcode = false;
};

struct ReportPage
{
    QList<PackedItem> items;
    QByteArray texts; // the items' texts in UTF-8, one after another
    // A finished page of a layout keeps its items here instead, a few bytes each (see
    // compactPage); `items` is then empty.
    QByteArray compacted;
};

// Moves a page's items into their compact form: a long report keeps tens of thousands of pages
// in its preview. The items of a page share a handful of places (a column's edge, width and
// alignment) and a line's items share its top, so an item takes two or three bytes instead of
// a PackedItem's 28. Nothing drawn changes.
void compactPage(ReportPage& page);
// A page's items as they were laid out, read back from the compact form when it has one.
QList<PackedItem> packedItems(const ReportPage& page);

// Texts the header and footer lines may name as "{name}": "title" and "date" (the run day)
// always, and whatever else the program hands in (the shop's name and address, say).
using ReportTexts = QHash<QString, QString>;

// The engine's own clock: the day a report prints as its "date" where its texts give none. A
// program with a clock of its own passes its day in the texts instead.
QDate systemDay();

// A report laid out into pages; painting a page afterwards needs no further layout.
struct ReportDocument
{
    QSizeF pageSize; // points
    QList<ReportPage> pages;
    // The line under each page, with "{page}" and "{pages}" filled in as it is painted: a
    // preview shows its first pages before the last is laid out.
    QString footer;
    ReportTexts texts;
    // False while pages are still to come; "{pages}" is then not known yet.
    bool complete = true;
    // The picture above the title of every page, and its place; null when the report names
    // none or its file cannot be read.
    QImage logo = {};
    QRectF logoRect = {};
    double margin = 40; // points, around the page's contents and its footer
};

// The font of a role, in page points: what a layout measures its texts with.
QFont reportFont(FontRole role);

// The footer's rule and text on one page; nothing for a document without a footer (a receipt).
QList<PageItem> footerItems(const ReportDocument& document, int page);

// Everything drawn on one page, its footer last.
QList<PageItem> pageItems(const ReportDocument& document, int page);

QString formatValue(const QVariant& value, ValueFormat format);

// The picture of a report's logo from its file's full path, kept at four pixels a point of the
// 150 x 60 points it is drawn in at most; null when the file is not there, over 5 MB or no
// picture.
QImage readLogo(const QString& path);

// A date column's value: the embedded database gives dates back as ISO text, the server as
// dates. Invalid when the value holds no date.
QDate dateValue(const QVariant& value);

// A datetime column's value: ISO text to the second from the embedded database ("2026-03-01
// 18:05:00"), a timestamp or the same text from the server. Invalid when it holds no moment.
QDateTime dateTimeValue(const QVariant& value);

ReportDocument layOutReport(const ReportDefinition& definition,
                            const ReportRows& rows,
                            const ReportTexts& texts);

class Layout;

// Lays a report out a row at a time, in the order the query gives them. Pages are taken off
// as they fill, so a long report's first pages can be shown while its later rows are read.
class ReportLayout final
{
public:
    // `fields`: the query's column names in lower case, as ReportRows holds them.
    ReportLayout(const ReportDefinition& definition,
                 const QStringList& fields,
                 const ReportTexts& texts);
    ~ReportLayout();
    Q_DISABLE_COPY_MOVE(ReportLayout)

    void addRow(const QVariantList& row);
    // Closes the open groups and adds the report's total; no rows may follow.
    void finish();

    // The pages filled since the last call: all but the page still being filled, or after
    // finish() all that are left.
    QList<ReportPage> takePages();
    // Page size, footer and texts, without pages and marked incomplete.
    ReportDocument frame() const;

private:
    std::unique_ptr<Layout> m_layout;
};

// Paints one page so that it fills `target` on the painter's device, keeping its proportions.
void paintPage(QPainter& painter, const ReportDocument& document, int page, const QRectF& target);

// Paints every page one under the other on white, each scaled to `width` pixels across: the
// picture of a document on a roll of paper (a receipt printer's, `width` its dots across).
// Lay the document out at the roll's width in points for text of a readable size.
QImage paintStrip(const ReportDocument& document, int width);

// Paints every page onto a printer or PDF writer, one device page each.
void paintDocument(QPagedPaintDevice& device, const ReportDocument& document);

// Writes the report as a PDF file, whole or not at all (see writePdfFile); false with the
// reason when the file cannot be written.
Done writePdf(const ReportDocument& document, const QString& path);

} // namespace kvt::reportengine
