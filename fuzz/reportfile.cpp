// The report files a shop may edit by hand: whatever a file holds, it is either refused with a
// reason to show the keeper, or read into a report that lays out. Laid out over the same rows
// once whole and once a row at a time, taking the pages as they fill (as the preview does), it
// gives the same pages, and nothing on them is placed at a position that is no number. A file
// naming the logo gets the program's picture, placed on the page. A group's barcode is drawn
// where its value can be encoded, on the page and over nothing else; its field's own values
// are now a number, now letters no symbol holds, now none. A grid's lines, columns and sums
// are filled as any other field.

#include "barcode/code128.h"
#include "fuzzcheck.h"
#include "reportengine/reportdefinition.h"
#include "reportengine/reportdocument.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

using namespace kvt::reportengine;

namespace {

// Enough rows of a few days to fill more than one page and to open and close groups.
constexpr int kRows = 70;
constexpr int kRowsADay = 9;

QVariant valueFor(ValueFormat format, int row)
{
    const int day = row / kRowsADay;
    switch (format) {
    case ValueFormat::Integer:
        return row % 4 - 1;
    case ValueFormat::Money:
        return qint64(row) * 1234567 - 2500000;
    case ValueFormat::Date:
        return QDate(2026, 12, 1 + day);
    case ValueFormat::Text:
        break;
    }
    return QStringLiteral("Cloth %1, O'Brien's \"%2\"").arg(day).arg(row % 3);
}

// A barcode field named by no column or group: an invoice number, a value no symbol holds, or
// none, a day at a time.
QVariant barcodeValueFor(int row)
{
    const int day = row / kRowsADay;
    switch (day % 3) {
    case 0:
        return QStringLiteral("%1").arg(day + 1, 8, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("Gr\u00f6\u00dfe %1").arg(day);
    }
    return QVariant(QMetaType(QMetaType::QString));
}

// Every field the file names, each filled as its first mention formats it (the title's as text).
ReportRows rowsFor(const ReportDefinition& definition)
{
    ReportRows rows;
    QList<std::optional<ValueFormat>> formats; // none for a barcode's own field
    const auto add = [&](const QString& field, std::optional<ValueFormat> format) {
        if (!field.isEmpty() && !rows.fields.contains(field)) {
            rows.fields.append(field);
            formats.append(format);
        }
    };
    for (const ReportColumn& column : definition.columns)
        add(column.field, column.format);
    for (const ReportGroup& group : definition.groups)
        add(group.field, group.format);
    if (!definition.titleField.isEmpty())
        add(definition.titleField, ValueFormat::Text);
    if (definition.grid) {
        add(definition.grid->rowField, ValueFormat::Text);
        add(definition.grid->columnField, ValueFormat::Text);
        add(definition.grid->valueField, definition.grid->format);
        for (const GridSum& sum : definition.grid->sums)
            add(sum.field, sum.format);
    }
    for (const ReportGroup& group : definition.groups)
        add(group.barcodeField, std::nullopt);
    for (int row = 0; row < kRows; ++row) {
        QVariantList values;
        for (const std::optional<ValueFormat> format : formats)
            values.append(format ? valueFor(*format, row) : barcodeValueFor(row));
        rows.rows.append(values);
    }
    return rows;
}

// A logo as the program hands one in: a picture file of its own, made once.
QString logoFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("logo.png"));
        QImage logo(240, 120, QImage::Format_ARGB32);
        logo.fill(Qt::darkBlue);
        logo.save(file);
        return file;
    }();
    return path;
}

// The run day is fixed, so that two layouts on either side of midnight still agree.
const ReportTexts& texts()
{
    static const ReportTexts texts{{QStringLiteral("date"), QStringLiteral("16/12/2026")},
                                   {QStringLiteral("shop.name"), QStringLiteral("The Shop")},
                                   {QStringLiteral("shop.address"), QString()},
                                   {QStringLiteral("shop.taxnumber"), QString()},
                                   {QStringLiteral("shop.logo"), logoFile()}};
    return texts;
}

ReportDocument laidOutRowByRow(const ReportDefinition& definition, const ReportRows& rows)
{
    ReportLayout layout(definition, rows.fields, texts());
    QList<ReportPage> pages;
    for (const QVariantList& row : rows.rows) {
        layout.addRow(row);
        pages.append(layout.takePages());
    }
    layout.finish();
    pages.append(layout.takePages());
    ReportDocument document = layout.frame();
    document.pages = pages;
    document.complete = true;
    return document;
}

bool same(const PageItem& one, const PageItem& other)
{
    const auto bits = [](const QRectF& rect) {
        return QList<quint64>{std::bit_cast<quint64>(rect.x()),
                              std::bit_cast<quint64>(rect.y()),
                              std::bit_cast<quint64>(rect.width()),
                              std::bit_cast<quint64>(rect.height())};
    };
    return bits(one.rect) == bits(other.rect) && one.text == other.text
           && one.alignment == other.alignment && one.role == other.role
           && one.barcode == other.barcode;
}

// A barcode holds a value the symbol can carry, lies across the page under its head, covers no
// other item and, where the head leaves room for the headings of all `groups` with a barcode
// each (a generous 100 points a heading), ends above the footer's rule.
bool barcodePlaced(const QList<PageItem>& page,
                   qsizetype barcode,
                   const ReportDocument& document,
                   qsizetype groups)
{
    const QList<PageItem> items = page.mid(0, page.size() - 2);
    const double footerTop = page[page.size() - 2].rect.top();
    const PageItem& item = items[barcode];
    // The head ends with the rule under the columns' captions, the page's first rule.
    const auto headRule = std::find_if(items.begin(), items.end(), [](const PageItem& other) {
        return other.text.isEmpty() && other.rect.height() == 0;
    });
    if (headRule == items.end() || !kvt::barcode::checkCode128(item.text) || item.rect.left() < 0
        || item.rect.right() > document.pageSize.width() || item.rect.top() < headRule->rect.top())
        return false;
    if (headRule->rect.top() + 100.0 * double(groups) < footerTop && item.rect.bottom() > footerTop)
        return false;
    for (qsizetype other = 0; other < items.size(); ++other)
        if (other != barcode && items[other].rect.intersects(item.rect))
            return false;
    // Painted as it is laid out: the symbol's shapes fill its place.
    QImage picture(item.rect.size().toSize(), QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    return kvt::barcode::paintCode128(painter, QRectF(QPointF(), item.rect.size()), item.text).ok();
}

bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

QString describe(const PageItem& item)
{
    return QStringLiteral("(%1, %2, %3 x %4) %5")
        .arg(item.rect.x())
        .arg(item.rect.y())
        .arg(item.rect.width())
        .arg(item.rect.height())
        .arg(fuzz::shown(item.text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application<QGuiApplication>();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = fuzz::shown(QString::fromUtf8(file));
    const LoadedDefinition loaded = parseReportDefinition(file);
    if (!loaded.ok) {
        FUZZ_CHECK(!loaded.error.isEmpty(), detail);
        return 0;
    }
    FUZZ_CHECK(loaded.error.isEmpty(), detail + u' ' + loaded.error);

    const ReportRows rows = rowsFor(loaded.definition);
    const ReportDocument whole = layOutReport(loaded.definition, rows, texts());
    const ReportDocument rowByRow = laidOutRowByRow(loaded.definition, rows);
    FUZZ_CHECK(!whole.pages.isEmpty(), detail);
    FUZZ_CHECK(whole.pages.size() == rowByRow.pages.size(),
               detail
                   + QStringLiteral(" %1 pages, then %2")
                         .arg(whole.pages.size())
                         .arg(rowByRow.pages.size()));
    FUZZ_CHECK(whole.pageSize == rowByRow.pageSize && whole.footer == rowByRow.footer, detail);
    // A logo is the program's picture or none, placed within the page.
    const bool namesTheLogo = loaded.definition.logo == QLatin1String("{shop.logo}");
    FUZZ_CHECK(whole.logo.isNull() != namesTheLogo, detail);
    FUZZ_CHECK(whole.logoRect == rowByRow.logoRect && finite(whole.logoRect)
                   && (whole.logo.isNull()
                       || QRectF(QPointF(), whole.pageSize).contains(whole.logoRect)),
               detail);
    for (int page = 0; page < whole.pages.size(); ++page) {
        const QList<PageItem> first = pageItems(whole, page);
        const QList<PageItem> second = pageItems(rowByRow, page);
        FUZZ_CHECK(first.size() == second.size(), detail + QStringLiteral(" page %1").arg(page));
        for (qsizetype item = 0; item + 2 < first.size(); ++item)
            if (first[item].barcode)
                FUZZ_CHECK(barcodePlaced(first, item, whole, loaded.definition.groups.size()),
                           detail + QStringLiteral(" page %1: ").arg(page) + describe(first[item]));
        for (qsizetype item = 0; item < first.size(); ++item) {
            FUZZ_CHECK(same(first[item], second[item]),
                       detail + QStringLiteral(" page %1: ").arg(page) + describe(first[item])
                           + QStringLiteral(", then ") + describe(second[item]));
            FUZZ_CHECK(finite(first[item].rect),
                       detail + QStringLiteral(" page %1: ").arg(page) + describe(first[item]));
        }
    }
    return 0;
}
