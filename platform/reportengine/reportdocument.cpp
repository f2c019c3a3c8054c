#include "reportengine/reportdocument.h"

#include "barcode/code128.h"
#include "environment/dayformat.h"
#include "moneytext/moneytext.h"
#include "reportengine/pdffile.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace kvt::reportengine {

namespace {

Q_LOGGING_CATEGORY(lcLayout, "kvt.reports", QtWarningMsg)

constexpr double kMargin = 40;
constexpr double kRowHeight = 13;
constexpr double kPadding = 3;
// A group's barcode, digits included, in points: 40 x 12 mm, which a hand scanner reads off
// paper at the module width an eight-digit number gets; and the room kept above and below it.
constexpr QSizeF kBarcodeSize(40 * 72 / 25.4, 12 * 72 / 25.4);
constexpr double kBarcodeGap = 3;

QFont fontFor(FontRole role)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes in page points: the page painter scales points to the device, so the same
    // layout holds on screen, on paper and in a PDF.
    font.setPixelSize(role == FontRole::Title ? 15 : 9);
    font.setBold(role != FontRole::Text);
    // No ligatures: "fi" in "Profit" stays two letters for whoever copies or searches the
    // PDF's text, and plain text is laid out faster.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// "{name}" becomes the text of that name; a name the program handed no text for becomes
// nothing, so a report file may name texts that a program leaves out.
QString substituted(const QString& text, const ReportTexts& texts)
{
    static const QRegularExpression name(QStringLiteral(R"(\{([A-Za-z0-9_.]+)\})"));
    QString result;
    qsizetype from = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(from, match.capturedStart() - from) + texts.value(match.captured(1));
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

// A header line that names texts and gets nothing from any of them is left out, caption and
// all ("Tax No. " for a shop without a tax number).
QString headerLine(const QString& line, const ReportTexts& texts)
{
    static const QRegularExpression name(QStringLiteral(R"(\{([A-Za-z0-9_.]+)\})"));
    bool named = false;
    for (auto it = name.globalMatch(line); it.hasNext();) {
        if (!texts.value(it.next().captured(1)).isEmpty())
            return substituted(line, texts);
        named = true;
    }
    return named ? QString() : line;
}

// The most room the picture at the head of a page takes, in points, and the pixels it is
// kept at: four to a point print sharp, more only make the file larger.
constexpr QSizeF kLogoRoom(150, 60);
constexpr int kLogoPixelsAPoint = 4;
constexpr qint64 kLogoMostBytes = 5 * 1024 * 1024;

// The picture the report names, from the file the program's text gives; null when there is
// none or it cannot be read, and the page is then laid out without it.
QImage logoFor(const ReportDefinition& definition, const ReportTexts& texts)
{
    if (definition.logo.isEmpty())
        return {};
    return readLogo(substituted(definition.logo, texts));
}

} // namespace

QImage readLogo(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile() || file.size() > kLogoMostBytes)
        return {};
    QImageReader reader(file.filePath());
    reader.setAutoTransform(true);
    const QSize most = (kLogoRoom * kLogoPixelsAPoint).toSize();
    const QSize size = reader.size();
    if (size.width() > most.width() || size.height() > most.height())
        reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

namespace {

bool isNumeric(ValueFormat format)
{
    return format == ValueFormat::Integer || format == ValueFormat::Money;
}

// Column values in their natural order: numbers by their value and before words, words
// alphabetically, no value last.
bool naturallyBefore(const QString& one, const QString& other)
{
    if (one.isEmpty() != other.isEmpty())
        return other.isEmpty();
    bool oneIsNumber = false;
    bool otherIsNumber = false;
    const double oneNumber = one.toDouble(&oneIsNumber);
    const double otherNumber = other.toDouble(&otherIsNumber);
    if (oneIsNumber && otherIsNumber && oneNumber != otherNumber)
        return oneNumber < otherNumber;
    if (oneIsNumber != otherIsNumber)
        return oneIsNumber;
    const int folded = one.compare(other, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : one < other;
}

// A grid's place on the line, in points, fitted to the page's width: the lines' captions, as
// many columns as fit, then the total and the further sums at the right edge, where every grid
// of the report has them.
struct GridPlaces
{
    double rowWidth = 0;
    double cellWidth = 0;
    QList<double> sumWidths;
    int across = 1;    // columns side by side; more go in further bands under the first
    double rightX = 0; // left edge of the total
};

GridPlaces gridPlaces(const ReportGrid& grid, double lineWidth)
{
    GridPlaces places{grid.rowWidth, grid.cellWidth, {}, 1, 0};
    double right = grid.cellWidth;
    for (const GridSum& sum : grid.sums) {
        places.sumWidths.append(sum.width);
        right += sum.width;
    }
    // Too wide for the page even with a single column: everything narrower by the same share.
    const double least = grid.rowWidth + grid.cellWidth + right;
    if (least > lineWidth) {
        const double scale = lineWidth / least;
        places.rowWidth *= scale;
        places.cellWidth *= scale;
        right *= scale;
        for (double& width : places.sumWidths)
            width *= scale;
    }
    places.across = std::max(1,
                             int((lineWidth - places.rowWidth - right) / places.cellWidth + 1e-9));
    places.rightX = kMargin + lineWidth - right;
    return places;
}

} // namespace

class Layout
{
public:
    Layout(ReportDefinition definition, const QStringList& fields, ReportTexts texts)
        : m_definition(std::move(definition))
        , m_texts(std::move(texts))
        , m_logo(logoFor(m_definition, m_texts))
    {
        m_pageSize = m_definition.landscape ? QSizeF(842, 595) : QSizeF(595, 842);
        // A roll's page is as tall as what is laid on it: its height is known at the end.
        if (m_definition.rollWidth > 0)
            m_pageSize = QSizeF(m_definition.rollWidth, 0);
        if (!m_logo.isNull())
            m_logoRect = QRectF(QPointF(m_margin, m_margin),
                                QSizeF(m_logo.size())
                                    .scaled(kLogoRoom.boundedTo(
                                                QSizeF(m_pageSize.width() - 2 * m_margin,
                                                       kLogoRoom.height())),
                                            Qt::KeepAspectRatio));
        m_bottom = m_definition.rollWidth > 0 ? std::numeric_limits<double>::max()
                                              : m_pageSize.height() - m_margin - 2 * kRowHeight;
        const double lineWidth = m_pageSize.width() - 2 * m_margin;
        double shares = 0;
        for (const ReportColumn& column : m_definition.columns)
            shares += column.width;
        double x = m_margin;
        for (const ReportColumn& column : m_definition.columns) {
            const double width = lineWidth * column.width / shares;
            m_columnX.append({x, width});
            m_columnIndex.append(int(fields.indexOf(column.field)));
            x += width;
        }
        for (const ReportGroup& group : m_definition.groups) {
            m_groupIndex.append(int(fields.indexOf(group.field)));
            m_barcodeIndex.append(
                group.barcodeField.isEmpty() ? -1 : int(fields.indexOf(group.barcodeField)));
            m_totalCaptionIndex.append(group.totalCaptionField.isEmpty()
                                           ? -1
                                           : int(fields.indexOf(group.totalCaptionField)));
        }
        if (m_definition.grid)
            readyGrid(fields);
        m_groupSums.fill(zeroSums(), m_definition.groups.size());
        m_reportSums = zeroSums();
        // A title taken from the rows waits for the first of them to start the first page.
        m_titleIndex = m_definition.titleField.isEmpty()
                           ? -1
                           : int(fields.indexOf(m_definition.titleField));
        if (m_definition.titleField.isEmpty())
            newPage();
    }

    void addRow(const QVariantList& row)
    {
        if (!m_started)
            startWithTitleOf(row);
        int changed = 0;
        while (changed < m_openKeys.size() && sameGroup(row, changed))
            ++changed;
        closeGroupsFrom(changed);
        for (int level = changed; level < m_definition.groups.size(); ++level) {
            const QString key = groupKey(row, level);
            const QString barcode = barcodeOf(row, level);
            const QString value = groupValue(row, level);
            if (hasHeading(level, value))
                groupHeading(level, key, barcode);
            m_openKeys.append(key);
            m_openBarcodes.append(barcode);
            m_openTotalCaptions.append(totalCaptionOf(row, level));
            m_openValues.append(value);
            m_openRaw.append(rawGroupValue(row, level));
        }
        if (m_definition.grid) {
            addToGrid(row);
            return;
        }
        bodyLine(row);
        for (int column = 0; column < m_definition.columns.size(); ++column) {
            const qint64 value = numberAt(row, column);
            m_reportSums[column] += value;
            for (QList<qint64>& sums : m_groupSums)
                sums[column] += value;
        }
    }

    void finish()
    {
        if (!m_started)
            newPage();
        closeGroupsFrom(0);
        if (m_definition.grid) {
            // Without groups the one grid's own total line is the report's.
            if (m_definition.groups.isEmpty())
                drawGrid();
            else if (m_definition.grandTotal)
                gridSumLine(m_definition.totalCaption, m_gridReportTotals);
            endPage();
            return;
        }
        if (hasTotals() && m_definition.grandTotal)
            sumLine(m_definition.totalCaption, m_reportSums, true);
        if (m_definition.rollWidth > 0)
            m_pageSize.setHeight(m_y + m_margin
                                 + (m_definition.footer.isEmpty() ? 0 : kRowHeight + 6));
        endPage();
    }

    QList<ReportPage> takePages() { return std::exchange(m_done, {}); }

    ReportDocument frame() const
    {
        return {m_pageSize, {}, m_definition.footer, m_texts, false, m_logo, m_logoRect, m_margin};
    }

private:
    QList<qint64> zeroSums() const { return QList<qint64>(m_definition.columns.size(), 0); }

    void startWithTitleOf(const QVariantList& row)
    {
        const QString title = m_titleIndex < 0 ? QString() : row[m_titleIndex].toString();
        if (!title.isEmpty()) {
            m_definition.title = title;
            m_texts.insert(QStringLiteral("title"), title);
        }
        newPage();
    }

    bool hasTotals() const
    {
        return std::any_of(m_definition.columns.begin(),
                           m_definition.columns.end(),
                           [](const ReportColumn& column) { return column.total; });
    }

    QString groupValue(const QVariantList& row, int level) const
    {
        const int index = m_groupIndex[level];
        return index < 0 ? QString() : formatValue(row[index], m_definition.groups[level].format);
    }

    bool hasHeading(int level, const QString& value) const
    {
        return m_definition.groups[level].emptyHeading || !value.isEmpty();
    }

    QString groupKey(const QVariantList& row, int level) const
    {
        const QString value = groupValue(row, level);
        return m_definition.groups[level].caption.isEmpty()
                   ? value
                   : QString(m_definition.groups[level].caption)
                         .replace(QLatin1String("{value}"), value);
    }

    // Ends the innermost open group, with its sum line unless the file asks for none.
    void closeGroup(int level, const QList<qint64>& sums)
    {
        const ReportGroup& group = m_definition.groups[level];
        // Under a grid the innermost group's rows are its grid, whose total line is the
        // group's; an outer group's sum line totals its grids.
        if (m_definition.grid && level == m_definition.groups.size() - 1)
            drawGrid();
        else if (m_definition.grid && group.sums)
            gridSumLine(groupSumCaption(level), m_gridGroupTotals[level]);
        else if (group.sums)
            sumLine(groupSumCaption(level), sums);
        m_openKeys.removeLast();
        m_openBarcodes.removeLast();
        m_openTotalCaptions.removeLast();
        m_openValues.removeLast();
        m_openRaw.removeLast();
    }

    void closeGroupsFrom(int changed)
    {
        for (int level = int(m_openKeys.size()) - 1; level >= changed; --level) {
            closeGroup(level, m_groupSums[level]);
            m_groupSums[level] = zeroSums();
            if (m_definition.grid)
                m_gridGroupTotals[level].fill(0);
        }
    }

    QVariant rawGroupValue(const QVariantList& row, int level) const
    {
        const int index = m_groupIndex[level];
        return index < 0 ? QVariant() : row[index];
    }

    // Whether the row belongs to the open group of this level: the same value from the
    // database, or else (say, two spellings of one day) the same heading.
    bool sameGroup(const QVariantList& row, int level) const
    {
        const QVariant raw = rawGroupValue(row, level);
        return raw == m_openRaw[level] || m_openKeys[level] == groupKey(row, level);
    }

    // What the group's barcode holds: the value of its field on the group's first row, as the
    // database gave it. Empty for none, and when the value cannot be drawn as a symbol: the
    // heading is then printed alone rather than the report failing.
    QString barcodeOf(const QVariantList& row, int level) const
    {
        const int index = m_barcodeIndex[level];
        if (index < 0)
            return {};
        const QString value = formatValue(row[index], ValueFormat::Text);
        if (value.isEmpty())
            return {};
        if (const Done encodable = barcode::checkCode128(value); !encodable) {
            qCWarning(lcLayout) << "A group heading is printed without its barcode:"
                                << encodable.reason();
            return {};
        }
        return value;
    }

    QString totalCaptionOf(const QVariantList& row, int level) const
    {
        const int index = m_totalCaptionIndex[level];
        return index < 0 ? QString() : formatValue(row[index], ValueFormat::Text);
    }

    qint64 numberAt(const QVariantList& row, int column) const
    {
        const int index = m_columnIndex[column];
        if (index < 0 || !m_definition.columns[column].total)
            return 0;
        return row[index].toLongLong();
    }

    void text(const QRectF& rect, const QString& value, int alignment, FontRole role)
    {
        // No line of a page holds more; the rest would be cut off anyway.
        const QByteArray utf8 = QStringView(value).left(8192).toUtf8();
        m_page.items.append(PackedItem{float(rect.x()),
                                       float(rect.y()),
                                       float(rect.width()),
                                       float(rect.height()),
                                       quint32(m_page.texts.size()),
                                       quint16(utf8.size()),
                                       quint16(alignment),
                                       role});
        m_page.texts += utf8;
    }

    void barcodeItem(const QRectF& rect, const QString& value)
    {
        text(rect, value, 0, FontRole::Text);
        m_page.items.last().barcode = true;
    }

    void rule(double y, double from, double to)
    {
        m_page.items.append(PackedItem{float(from), float(y), float(to - from), 0});
    }

    void endPage()
    {
        compactPage(m_page);
        m_page.texts.squeeze();
        m_done.append(std::exchange(m_page, {}));
    }

    void fullRule(double y) { rule(y, m_margin, m_pageSize.width() - m_margin); }

    // Starts a new page when `height` does not fit; a group that goes on there has its
    // heading repeated, barcode and all, so each page says which day or invoice (say) its lines
    // belong to. The repeated headings go on the new page whether they fit or not: a page
    // whose head leaves no room for them would otherwise be followed by page after page.
    void room(double height)
    {
        if (m_y + height <= m_bottom || m_repeatingHeadings)
            return;
        newPage();
        m_repeatingHeadings = true;
        for (int level = 0; level < m_openKeys.size(); ++level)
            if (hasHeading(level, m_openValues[level]))
                groupHeading(level,
                             m_openKeys[level] + QStringLiteral(" (continued)"),
                             m_openBarcodes[level]);
        if (m_inGrid)
            gridHeading();
        m_repeatingHeadings = false;
    }

    void newPage()
    {
        m_started = true;
        if (!m_page.items.isEmpty())
            endPage();
        const double width = m_pageSize.width() - 2 * m_margin;
        m_y = m_margin;
        if (!m_logo.isNull())
            m_y += m_logoRect.height() + 6;
        text(QRectF(m_margin, m_y, width, 20),
             m_definition.title,
             Qt::AlignLeft | Qt::AlignVCenter,
             FontRole::Title);
        text(QRectF(m_margin, m_y, width, 20),
             m_texts.value(QStringLiteral("date")),
             Qt::AlignRight | Qt::AlignVCenter,
             FontRole::Text);
        m_y += 22;
        for (const QString& line : m_definition.header) {
            const QString shown = headerLine(line, m_texts);
            if (shown.isEmpty())
                continue;
            text(QRectF(m_margin, m_y, width, kRowHeight),
                 shown,
                 Qt::AlignLeft | Qt::AlignVCenter,
                 FontRole::Text);
            m_y += kRowHeight;
        }
        m_y += kRowHeight / 2;
        for (int column = 0; column < m_definition.columns.size(); ++column)
            text(cell(column),
                 m_definition.columns[column].caption,
                 alignmentOf(column),
                 FontRole::Bold);
        m_y += kRowHeight + 2;
        fullRule(m_y);
        m_y += 3;
    }

    QRectF cell(int column) const
    {
        const auto [x, width] = m_columnX[column];
        return QRectF(x + kPadding, m_y, width - 2 * kPadding, kRowHeight);
    }

    int alignmentOf(int column) const
    {
        return (isNumeric(m_definition.columns[column].format) ? Qt::AlignRight : Qt::AlignLeft)
               | Qt::AlignVCenter;
    }

    // The heading, with the group's barcode under it unless `barcode` is empty.
    void groupHeading(int level, const QString& caption, const QString& barcode)
    {
        const double barcodeHeight = barcode.isEmpty() ? 0
                                                       : kBarcodeSize.height() + 2 * kBarcodeGap;
        // A heading never stands alone at the foot of a page; a grid's heading keeps its
        // captions, a line and its total with it.
        const bool gridFollows = m_definition.grid && level == m_definition.groups.size() - 1;
        room((gridFollows ? 5 : 3) * kRowHeight + barcodeHeight);
        m_y += 3;
        const double left = m_margin + kPadding + 10 * level;
        text(QRectF(left, m_y, m_pageSize.width() - m_margin - kPadding - left, kRowHeight),
             caption,
             Qt::AlignLeft | Qt::AlignVCenter,
             FontRole::Bold);
        m_y += kRowHeight;
        if (!barcode.isEmpty()) {
            // Under the heading, and on the page however deep the group is nested.
            const double x = std::min(left, m_pageSize.width() - m_margin - kBarcodeSize.width());
            barcodeItem(QRectF(QPointF(x, m_y + kBarcodeGap), kBarcodeSize), barcode);
            m_y += barcodeHeight;
        }
    }

    void bodyLine(const QVariantList& row)
    {
        room(kRowHeight);
        for (int column = 0; column < m_definition.columns.size(); ++column) {
            const int index = m_columnIndex[column];
            if (index >= 0)
                text(cell(column),
                     formatValue(row[index], m_definition.columns[column].format),
                     alignmentOf(column),
                     FontRole::Text);
        }
        m_y += kRowHeight;
    }

    void sumLine(const QString& caption, const QList<qint64>& sums, bool grand = false)
    {
        room(kRowHeight + 4);
        int firstTotal = 0;
        while (firstTotal < sums.size() && !m_definition.columns[firstTotal].total)
            ++firstTotal;
        const double captionEnd = firstTotal < m_columnX.size() ? m_columnX[firstTotal].first
                                                                : m_pageSize.width() - m_margin;
        m_y += 1;
        for (int column = firstTotal; column < sums.size(); ++column)
            if (m_definition.columns[column].total)
                rule(m_y,
                     m_columnX[column].first + kPadding,
                     m_columnX[column].first + m_columnX[column].second - kPadding);
        m_y += 1;
        text(QRectF(m_margin + kPadding, m_y, captionEnd - m_margin - 2 * kPadding, kRowHeight),
             caption,
             Qt::AlignLeft | Qt::AlignVCenter,
             FontRole::Bold);
        for (int column = firstTotal; column < sums.size(); ++column)
            if (m_definition.columns[column].total)
                text(cell(column),
                     formatValue(sums[column], m_definition.columns[column].format),
                     alignmentOf(column),
                     FontRole::Bold);
        m_y += kRowHeight + (grand ? 0 : 4);
    }

    QString groupSumCaption(int level) const
    {
        const ReportGroup& group = m_definition.groups[level];
        if (!m_openTotalCaptions[level].isEmpty())
            return m_openTotalCaptions[level];
        return group.totalCaption.isEmpty()
                   ? QStringLiteral("%1 %2").arg(m_definition.totalCaption, m_openKeys[level])
                   : QString(group.totalCaption)
                         .replace(QLatin1String("{value}"), m_openValues[level]);
    }

    void readyGrid(const QStringList& fields)
    {
        const ReportGrid& grid = *m_definition.grid;
        m_gridRowIndex = int(fields.indexOf(grid.rowField));
        m_gridColumnIndex = int(fields.indexOf(grid.columnField));
        m_gridValueIndex = int(fields.indexOf(grid.valueField));
        for (const GridSum& sum : grid.sums)
            m_gridSumIndex.append(int(fields.indexOf(sum.field)));
        for (const QString& lists : grid.columnOrder)
            for (const QString& list : substituted(lists, m_texts).split(QLatin1Char('\n'))) {
                QHash<QString, int> places;
                for (const QString& value : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    places.insert(value, int(places.size()));
                if (!places.isEmpty())
                    m_columnOrder.append(places);
            }
        m_places = gridPlaces(grid, m_pageSize.width() - 2 * kMargin);
        m_gridGroupTotals.fill(QList<qint64>(1 + grid.sums.size(), 0), m_definition.groups.size());
        m_gridReportTotals = QList<qint64>(1 + grid.sums.size(), 0);
    }

    QString gridText(const QVariantList& row, int index) const
    {
        return index < 0 ? QString() : formatValue(row[index], ValueFormat::Text);
    }

    static qint64 gridNumber(const QVariantList& row, int index)
    {
        return index < 0 ? 0 : row[index].toLongLong();
    }

    void addToGrid(const QVariantList& row)
    {
        const QString line = gridText(row, m_gridRowIndex);
        const QString column = gridText(row, m_gridColumnIndex);
        int lineAt = m_cells.lineAt.value(line, -1);
        if (lineAt < 0) {
            lineAt = int(m_cells.lines.size());
            m_cells.lines.append(line);
            m_cells.lineAt.insert(line, lineAt);
            m_cells.lineSums.append(QList<qint64>(m_gridSumIndex.size(), 0));
        }
        int columnAt = m_cells.columnAt.value(column, -1);
        if (columnAt < 0) {
            columnAt = int(m_cells.columns.size());
            m_cells.columns.append(column);
            m_cells.columnAt.insert(column, columnAt);
        }
        QList<qint64> totals(1 + m_gridSumIndex.size(), 0);
        totals[0] = gridNumber(row, m_gridValueIndex);
        m_cells.cells[qMakePair(lineAt, columnAt)] += totals[0];
        for (int sum = 0; sum < m_gridSumIndex.size(); ++sum) {
            totals[sum + 1] = gridNumber(row, m_gridSumIndex[sum]);
            m_cells.lineSums[lineAt][sum] += totals[sum + 1];
        }
        for (int index = 0; index < totals.size(); ++index) {
            m_gridReportTotals[index] += totals[index];
            for (QList<qint64>& group : m_gridGroupTotals)
                group[index] += totals[index];
        }
    }

    // The grid's columns in the order of the list holding most of them (the first of equals);
    // the rest after them in their natural order.
    QList<int> orderedColumns(const QStringList& columns) const
    {
        const QHash<QString, int>* best = nullptr;
        qsizetype bestHits = 0;
        for (const QHash<QString, int>& list : m_columnOrder) {
            const qsizetype hits = std::count_if(columns.begin(),
                                                 columns.end(),
                                                 [&list](const QString& column) {
                                                     return list.contains(column);
                                                 });
            if (hits > bestHits) {
                best = &list;
                bestHits = hits;
            }
        }
        const auto place = [best](const QString& column) {
            return best ? best->value(column, -1) : -1;
        };
        QList<int> order(columns.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int one, int other) {
            const int onePlace = place(columns[one]);
            const int otherPlace = place(columns[other]);
            if ((onePlace < 0) != (otherPlace < 0))
                return onePlace >= 0;
            if (onePlace >= 0)
                return onePlace < otherPlace;
            return naturallyBefore(columns[one], columns[other]);
        });
        return order;
    }

    QRectF gridCell(double x, double width) const
    {
        return QRectF(x + kPadding, m_y, width - 2 * kPadding, kRowHeight);
    }

    double columnX(int place) const
    {
        return kMargin + m_places.rowWidth + place * m_places.cellWidth;
    }

    // One line of the grid: its caption, the band's cells, and in the last band the total and
    // the further sums. An empty text leaves its cell empty.
    void gridLine(const QString& caption,
                  const QStringList& cells,
                  const QStringList& right,
                  FontRole role)
    {
        const int numbers = int(Qt::AlignRight | Qt::AlignVCenter);
        text(gridCell(kMargin, m_places.rowWidth), caption, Qt::AlignLeft | Qt::AlignVCenter, role);
        for (int place = 0; place < cells.size(); ++place)
            if (!cells[place].isEmpty())
                text(gridCell(columnX(place), m_places.cellWidth), cells[place], numbers, role);
        double x = m_places.rightX;
        for (int index = 0; index < right.size(); ++index) {
            const double width = index == 0 ? m_places.cellWidth : m_places.sumWidths[index - 1];
            if (!right[index].isEmpty())
                text(gridCell(x, width), right[index], numbers, role);
            x += width;
        }
        m_y += kRowHeight;
    }

    // The captions over the band being laid out, and the rule under them.
    void gridHeading()
    {
        const ReportGrid& grid = *m_definition.grid;
        QStringList right;
        if (m_bandLast) {
            right.append(grid.totalCaption);
            for (const GridSum& sum : grid.sums)
                right.append(sum.caption);
        }
        m_y += 2;
        gridLine(grid.rowCaption, m_bandCaptions, right, FontRole::Bold);
        m_y += 1;
        fullRule(m_y);
        m_y += 2;
    }

    QStringList rightFigures(qint64 total, const QList<qint64>& sums) const
    {
        const ReportGrid& grid = *m_definition.grid;
        QStringList figures{formatValue(total, grid.format)};
        for (int sum = 0; sum < sums.size(); ++sum)
            figures.append(formatValue(sums[sum], grid.sums[sum].format));
        return figures;
    }

    // Lays out the open group's grid, band by band where its columns do not fit side by side,
    // and empties it for the next group.
    void drawGrid()
    {
        const ReportGrid& grid = *m_definition.grid;
        const GridCells cells = std::exchange(m_cells, {});
        if (cells.lines.isEmpty())
            return;
        const QList<int> order = orderedColumns(cells.columns);
        QList<qint64> lineTotals(cells.lines.size(), 0);
        QList<qint64> columnTotals(cells.columns.size(), 0);
        QList<qint64> sumTotals(m_gridSumIndex.size(), 0);
        for (auto it = cells.cells.cbegin(); it != cells.cells.cend(); ++it) {
            lineTotals[it.key().first] += it.value();
            columnTotals[it.key().second] += it.value();
        }
        qint64 total = 0;
        for (const qint64 value : lineTotals)
            total += value;
        for (const QList<qint64>& sums : cells.lineSums)
            for (int sum = 0; sum < sums.size(); ++sum)
                sumTotals[sum] += sums[sum];
        for (qsizetype from = 0; from < order.size(); from += m_places.across) {
            const QList<int> band = order.mid(from, m_places.across);
            m_bandLast = from + band.size() >= order.size();
            m_bandCaptions.clear();
            for (const int column : band)
                m_bandCaptions.append(cells.columns[column]);
            // The captions and a line at least on one page.
            room(3 * kRowHeight + 5);
            m_inGrid = true;
            gridHeading();
            for (int line = 0; line < cells.lines.size(); ++line) {
                room(kRowHeight);
                QStringList figures;
                for (const int column : band) {
                    const auto cell = cells.cells.constFind(qMakePair(line, column));
                    figures.append(cell == cells.cells.cend() ? QString()
                                                              : formatValue(*cell, grid.format));
                }
                gridLine(cells.lines[line],
                         figures,
                         m_bandLast ? rightFigures(lineTotals[line], cells.lineSums[line])
                                    : QStringList(),
                         FontRole::Text);
            }
            room(kRowHeight + 4);
            m_y += 1;
            rule(m_y, kMargin + kPadding, m_pageSize.width() - kMargin - kPadding);
            m_y += 1;
            QStringList figures;
            for (const int column : band)
                figures.append(formatValue(columnTotals[column], grid.format));
            gridLine(grid.totalCaption,
                     figures,
                     m_bandLast ? rightFigures(total, sumTotals) : QStringList(),
                     FontRole::Bold);
            m_inGrid = false;
            m_y += 4;
        }
    }

    // A group's or the report's totals over its grids, under their total and sums.
    void gridSumLine(const QString& caption, const QList<qint64>& totals)
    {
        room(kRowHeight + 4);
        m_y += 1;
        rule(m_y, m_places.rightX + kPadding, m_pageSize.width() - kMargin - kPadding);
        m_y += 1;
        const double captionWidth = m_places.rightX - kMargin;
        text(QRectF(kMargin + kPadding, m_y, captionWidth - 2 * kPadding, kRowHeight),
             caption,
             Qt::AlignLeft | Qt::AlignVCenter,
             FontRole::Bold);
        gridLineRightOnly(rightFigures(totals.value(0), totals.mid(1)));
    }

    void gridLineRightOnly(const QStringList& right)
    {
        double x = m_places.rightX;
        for (int index = 0; index < right.size(); ++index) {
            const double width = index == 0 ? m_places.cellWidth : m_places.sumWidths[index - 1];
            text(gridCell(x, width),
                 right[index],
                 Qt::AlignRight | Qt::AlignVCenter,
                 FontRole::Bold);
            x += width;
        }
        m_y += kRowHeight + 4;
    }

    // The grid of the open innermost group: its lines and columns in the order the rows
    // brought them, and the sums of its cells.
    struct GridCells
    {
        QStringList lines;
        QHash<QString, int> lineAt;
        QStringList columns;
        QHash<QString, int> columnAt;
        QHash<QPair<int, int>, qint64> cells; // by line and column
        QList<QList<qint64>> lineSums;        // of the grid's further sums, by line
    };

    ReportDefinition m_definition;
    double m_margin = m_definition.margin;
    ReportTexts m_texts;
    QImage m_logo;
    QRectF m_logoRect;                // points, on every page
    QSizeF m_pageSize;                // points
    ReportPage m_page;                // the page being filled
    QList<ReportPage> m_done;         // pages filled and not yet taken
    QList<QList<qint64>> m_groupSums; // of the open groups, outermost first
    QList<qint64> m_reportSums;
    QList<QPair<double, double>> m_columnX; // left edge and width
    QList<int> m_columnIndex;               // into a row; -1 where the query has no such field
    QList<int> m_groupIndex;
    QList<int> m_barcodeIndex;          // of each group's barcode field; -1 for none
    QList<QString> m_openKeys;          // the groups the current line belongs to, outermost first
    QList<QString> m_openBarcodes;      // what their barcodes hold; empty for none
    QList<int> m_totalCaptionIndex;     // of each group's total caption field; -1 for none
    QList<QString> m_openTotalCaptions; // their sum lines' captions from it; empty for none
    QList<QString> m_openValues;        // their values, as "{value}" in a sum line's caption
    QList<QVariant> m_openRaw;          // and as the database gave them
    double m_y = 0;
    double m_bottom = 0;
    int m_titleIndex = -1;            // into a row; -1 where the title is the file's own
    bool m_started = false;           // the first page is begun
    bool m_repeatingHeadings = false; // while the open groups' headings go on a new page
    // The grid, for a report that has one.
    GridPlaces m_places;
    GridCells m_cells;
    QList<QHash<QString, int>> m_columnOrder; // each list's values and their places
    int m_gridRowIndex = -1;                  // into a row; -1 where the query has no such field
    int m_gridColumnIndex = -1;
    int m_gridValueIndex = -1;
    QList<int> m_gridSumIndex;
    QList<QList<qint64>> m_gridGroupTotals; // of the open groups: the value, then the sums
    QList<qint64> m_gridReportTotals;
    bool m_inGrid = false;      // a band is being laid out; a new page repeats its heading
    bool m_bandLast = false;    // the band being laid out holds the grid's last columns
    QStringList m_bandCaptions; // its columns' captions
};

QFont reportFont(FontRole role)
{
    return fontFor(role);
}

QDate dateValue(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QDate
               ? value.toDate()
               : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QDateTime dateTimeValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString().left(19).replace(QLatin1Char(' '),
                                                                   QLatin1Char('T')),
                                 Qt::ISODate);
}

QString formatValue(const QVariant& value, ValueFormat format)
{
    if (value.isNull())
        return {};
    switch (format) {
    case ValueFormat::Text:
        return value.toString();
    case ValueFormat::Integer:
        return QString::number(value.toLongLong());
    case ValueFormat::Money:
        return moneytext::shown(value.toLongLong());
    case ValueFormat::Date: {
        // Read once: a statement formats a day on every line.
        static const QString dayFormat = environment::dayFormat();
        const QDate date = dateValue(value);
        return date.isValid() ? date.toString(dayFormat) : value.toString();
    }
    case ValueFormat::DateTime: {
        static const QString dayTimeFormat = environment::dayTimeFormat();
        const QDateTime moment = dateTimeValue(value);
        return moment.isValid() ? moment.toString(dayTimeFormat) : value.toString();
    }
    }
    return value.toString();
}

ReportDocument layOutReport(const ReportDefinition& definition,
                            const ReportRows& rows,
                            const ReportTexts& texts)
{
    ReportLayout layout(definition, rows.fields, texts);
    for (const QVariantList& row : rows.rows)
        layout.addRow(row);
    layout.finish();
    ReportDocument document = layout.frame();
    document.pages = layout.takePages();
    document.complete = true;
    return document;
}

QDate systemDay()
{
    return QDate::currentDate();
}

namespace {

Layout* makeLayout(const ReportDefinition& definition,
                   const QStringList& fields,
                   const ReportTexts& texts)
{
    ReportTexts all = texts;
    all.insert(QStringLiteral("title"), definition.title);
    if (!all.contains(QStringLiteral("date")))
        all.insert(QStringLiteral("date"), systemDay().toString(environment::dayFormat()));
    // Columns for the exported rows alone take no room on the page.
    ReportDefinition printed = definition;
    printed.columns.removeIf(
        [&definition](const ReportColumn& column) { return !column.printed || definition.grid; });
    return new Layout(std::move(printed), fields, std::move(all));
}

} // namespace

ReportLayout::ReportLayout(const ReportDefinition& definition,
                           const QStringList& fields,
                           const ReportTexts& texts)
    : m_layout(makeLayout(definition, fields, texts))
{}

ReportLayout::~ReportLayout() = default;

void ReportLayout::addRow(const QVariantList& row)
{
    m_layout->addRow(row);
}

void ReportLayout::finish()
{
    m_layout->finish();
}

QList<ReportPage> ReportLayout::takePages()
{
    return m_layout->takePages();
}

ReportDocument ReportLayout::frame() const
{
    return m_layout->frame();
}

QList<PageItem> pageItems(const ReportDocument& document, int page)
{
    QList<PageItem> items;
    if (page < 0 || page >= document.pages.size())
        return items;
    const ReportPage& packed = document.pages[page];
    const QList<PackedItem> laidOut = packedItems(packed);
    items.reserve(laidOut.size() + 2);
    for (const PackedItem& item : laidOut)
        items.append(
            PageItem{QRectF(item.x, item.y, item.width, item.height),
                     QString::fromUtf8(packed.texts.constData() + item.textStart, item.textLength),
                     item.alignment,
                     item.role,
                     item.barcode});
    items.append(footerItems(document, page));
    return items;
}

QList<PageItem> footerItems(const ReportDocument& document, int page)
{
    if (document.footer.isEmpty())
        return {};
    const double width = document.pageSize.width() - 2 * document.margin;
    const double y = document.pageSize.height() - document.margin - kRowHeight;
    ReportTexts texts = document.texts;
    texts.insert(QStringLiteral("page"), QString::number(page + 1));
    // Until the last page is laid out its number is not known.
    texts.insert(QStringLiteral("pages"),
                 document.complete ? QString::number(document.pages.size())
                                   : QStringLiteral("\u2026"));
    return {PageItem{QRectF(document.margin, y - 3, width, 0), {}, 0, FontRole::Text},
            PageItem{QRectF(document.margin, y, width, kRowHeight),
                     substituted(document.footer, texts),
                     int(Qt::AlignHCenter | Qt::AlignVCenter),
                     FontRole::Text}};
}

namespace {

// Texts shaped once per painting device and reused: a long report repeats the same names,
// serial numbers and amounts on page after page, and shaping a text (and measuring it to cut
// it to its place) costs far more than drawing the shaped glyphs again.
class ShapedTexts
{
public:
    explicit ShapedTexts(QPaintDevice* device)
        : m_device(device)
    {
        for (const FontRole role : {FontRole::Title, FontRole::Text, FontRole::Bold})
            m_fonts[int(role)] = QFont(fontFor(role), device);
    }

    void draw(QPainter& painter, const PageItem& item)
    {
        const Shaped& shaped = shape(item);
        QPointF at = item.rect.topLeft();
        if (item.alignment & Qt::AlignRight)
            at.rx() += item.rect.width() - shaped.width;
        else if (item.alignment & Qt::AlignHCenter)
            at.rx() += (item.rect.width() - shaped.width) / 2;
        if (item.alignment & Qt::AlignVCenter)
            at.ry() += (item.rect.height() - shaped.height) / 2;
        else if (item.alignment & Qt::AlignBottom)
            at.ry() += item.rect.height() - shaped.height;
        for (const QGlyphRun& run : shaped.runs)
            painter.drawGlyphRun(at, run);
    }

private:
    struct Shaped
    {
        QList<QGlyphRun> runs;
        double width = 0;
        double height = 0;
    };

    struct Key
    {
        QString text;
        int role;
        double width;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.role, key.width);
    }

    Shaped layOut(const QString& text, const QFont& font) const
    {
        QTextLayout layout(text, font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return {};
        return {layout.glyphRuns(), line.naturalTextWidth(), line.height()};
    }

    const Shaped& shape(const PageItem& item)
    {
        // Enough for every distinct text of a long report; beyond it, start afresh rather
        // than grow without end.
        if (m_shaped.size() > 200000)
            m_shaped.clear();
        const Key key{item.text, int(item.role), item.rect.width()};
        if (const auto found = m_shaped.constFind(key); found != m_shaped.cend())
            return *found;
        const QFont& font = m_fonts[int(item.role)];
        Shaped shaped = layOut(item.text, font);
        // Texts too long for their place are cut here rather than in the layout: only the
        // pages drawn pay for measuring them.
        if (shaped.width > item.rect.width())
            shaped = layOut(QFontMetricsF(font, m_device)
                                .elidedText(item.text, Qt::ElideRight, item.rect.width()),
                            font);
        return *m_shaped.insert(key, std::move(shaped));
    }

    QPaintDevice* m_device;
    QFont m_fonts[3];
    QHash<Key, Shaped> m_shaped;
};

void paintPageWith(QPainter& painter,
                   ShapedTexts& texts,
                   const ReportDocument& document,
                   int page,
                   const QRectF& target)
{
    if (page < 0 || page >= document.pages.size())
        return;
    painter.save();
    const double scale = std::min(target.width() / document.pageSize.width(),
                                  target.height() / document.pageSize.height());
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(Qt::black, 0.5));
    const auto draw = [&](const PageItem& item) {
        // Shapes, not a picture: sharp on paper and on screen at any zoom. Its value was found
        // encodable when the page was laid out.
        if (item.barcode)
            (void)barcode::paintCode128(painter, item.rect, item.text);
        else if (!item.text.isEmpty())
            texts.draw(painter, item);
        else if (item.rect.height() == 0)
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
    };
    // Drawn as an image, so a PDF holds the picture itself at its pixels.
    if (!document.logo.isNull())
        painter.drawImage(document.logoRect, document.logo);
    for (const PageItem& item : pageItems(document, page))
        draw(item);
    painter.restore();
}

} // namespace

void paintPage(QPainter& painter, const ReportDocument& document, int page, const QRectF& target)
{
    ShapedTexts texts(painter.device());
    paintPageWith(painter, texts, document, page, target);
}

QImage paintStrip(const ReportDocument& document, int width)
{
    if (document.pages.isEmpty() || width <= 0 || document.pageSize.width() <= 0)
        return {};
    const double scale = width / document.pageSize.width();
    const int pageHeight = int(std::ceil(document.pageSize.height() * scale));
    QImage strip(width, pageHeight * int(document.pages.size()), QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    ShapedTexts texts(&strip);
    for (int page = 0; page < document.pages.size(); ++page)
        paintPageWith(painter,
                      texts,
                      document,
                      page,
                      QRectF(0, double(page) * pageHeight, width, pageHeight));
    return strip;
}

void paintDocument(QPagedPaintDevice& device, const ReportDocument& document)
{
    device.setPageLayout(QPageLayout(QPageSize(document.pageSize, QPageSize::Point),
                                     QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter painter(&device);
    ShapedTexts texts(&device);
    const QRectF target(0, 0, device.width(), device.height());
    for (int page = 0; page < document.pages.size(); ++page) {
        if (page > 0)
            device.newPage();
        paintPageWith(painter, texts, document, page, target);
    }
}

Done writePdf(const ReportDocument& document, const QString& path)
{
    return writePdfFile(path, [&document](QPdfWriter& writer) { paintDocument(writer, document); });
}

} // namespace kvt::reportengine
