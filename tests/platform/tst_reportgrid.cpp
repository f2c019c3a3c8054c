/*
 * Tests how a report definition with a "grid" section is parsed and laid out as cross tables.
 * gridFile assembles the definition text, rowsOf builds the query's rows, and laidOut runs
 * parseReportDefinition and then layOutReport with the fixed kTexts. linesOf then flattens every
 * page into "|"-joined text lines, so the expectations can be written as plain strings. grids_data
 * drives the ordinary cases. Separate tests cover splitting wide grids into bands, carrying a long
 * grid over a page, and refusing malformed grid sections.
 */
#include "reportengine/reportdefinition.h"
#include "reportengine/reportdocument.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

using namespace kvt::reportengine;

namespace {

// Styles laid out as grids: a line per colour, a column per size, the quantities summed into
// the cells, their value beside them.
QByteArray gridFile(const QString& columnOrder, bool grouped = true, double cellWidth = 36)
{
    // The raw string has three placeholders: %1 takes the groups entry or nothing, %2 the
    // columnOrder entry or nothing, and %3 the cell width. The first arg call fills %1 and %2
    // together and the second fills %3. Each optional piece brings its own trailing comma, so
    // leaving it out still gives valid JSON.
    return QStringLiteral(R"({
        "title": "Grid",
        "query": "select style, colour, size, qty, value from t where {selection}",
        "header": ["{shop.name}"],
        "columns": [{"field": "style", "caption": "Style"}, {"field": "qty", "caption": "Qty"}],
        %1
        "grid": {
            "rowField": "colour", "rowCaption": "Colour", "columnField": "size",
            %2
            "valueField": "qty", "cellWidth": %3,
            "sums": [{"field": "value", "caption": "Value", "format": "money"}]
        }
    })")
        .arg(grouped
                 ? QStringLiteral(R"("groups": [{"field": "style", "caption": "Style {value}"}],)")
                 : QString(),
             columnOrder.isEmpty() ? QString()
                                   : QStringLiteral(R"("columnOrder": %1,)").arg(columnOrder))
        .arg(cellWidth)
        .toUtf8();
}

using Row = std::tuple<const char*, const char*, QVariant, int, int>;

// The field names follow the query's select list. The value is multiplied by 10000, so the 50 of a
// test row becomes 500000, which the expectations read as "50.00" under the money format.
ReportRows rowsOf(const QList<Row>& list)
{
    ReportRows rows{{"style", "colour", "size", "qty", "value"}, {}};
    // The size is a QVariant so that a null variant can stand for an empty size, as the "natural
    // order" case does.
    for (const auto& [style, colour, size, qty, value] : list)
        rows.rows.append(
            {QString::fromUtf8(style), QString::fromUtf8(colour), size, qty, qint64(value) * 10000});
    return rows;
}

// Each line of the pages above their footers: its texts from left to right, apart by "|".
QStringList linesOf(const ReportDocument& document)
{
    QStringList lines;
    for (int page = 0; page < document.pages.size(); ++page) {
        QList<PageItem> items = pageItems(document, page);
        // This relies on the footer's items being the last two that pageItems returns for each
        // page.
        if (!document.footer.isEmpty())
            items.resize(items.size() - 2); // the footer's rule and line

        // The std::map keyed on the rounded y keeps the lines in top-to-bottom order. Items whose
        // y rounds to the same whole point form one line. Items without text, such as rules, are
        // skipped, and so is an empty cell, which is why "Blue|3|3|90.00" shows only Blue's L cell
        // and its total.
        std::map<int, QList<PageItem>> byLine;
        for (const PageItem& item : items)
            if (!item.text.isEmpty())
                byLine[int(std::lround(item.rect.y()))].append(item);
        for (auto& [y, line] : byLine) {
            // Sorting by x puts each line's texts in left-to-right order before they are joined.
            std::sort(line.begin(), line.end(), [](const PageItem& one, const PageItem& other) {
                return one.rect.x() < other.rect.x();
            });
            QStringList texts;
            for (const PageItem& item : line)
                texts.append(item.text);
            lines.append(texts.join(u'|'));
        }
    }
    return lines;
}

// The "date" text appears beside the title and "shop.name" fills the header. "sizes" holds three
// size lists, one per line, which a columnOrder of "{sizes}" draws on.
const ReportTexts kTexts{{QStringLiteral("date"), QStringLiteral("17/12/2026")},
                         {QStringLiteral("shop.name"), QStringLiteral("The Shop")},
                         {QStringLiteral("sizes"),
                          QStringLiteral("XS S M L XL\n36 37 38 39 40\n34 36 38 40")}};

// A parse failure only warns and layout still runs, so a broken definition shows up as a mismatch
// in the comparisons rather than stopping the test.
ReportDocument laidOut(const QByteArray& file, const QList<Row>& rows)
{
    const LoadedDefinition loaded = parseReportDefinition(file);
    if (!loaded.ok)
        qWarning() << loaded.error;
    return layOutReport(loaded.definition, rowsOf(rows), kTexts);
}

} // namespace

// Each test slot with a _data partner is run once per row that the partner adds.
class TestReportGrid final : public QObject
{
    Q_OBJECT

private slots:
    void grids_data();
    void grids();
    void wideGridInBands();
    void longGridGoesOnOverAPage();
    void refusedGrids_data();
    void refusedGrids();
};

void TestReportGrid::grids_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QStringList>("lines"); // after the title and the shop's name

    // Two styles: cells summed (Red M twice), totals of each line and column and of the value,
    // a cell without rows left empty, the report's total over both grids.
    QTest::newRow("totals both ways") << gridFile(QStringLiteral(R"("{sizes}")"))
                                      << QList<Row>{{"Coat", "Red", "M", 2, 50},
                                                    {"Coat", "Red", "M", 1, 25},
                                                    {"Coat", "Red", "S", 4, 100},
                                                    {"Coat", "Blue", "L", 3, 90},
                                                    {"Vest", "Black", "XL", 5, 40}}
                                      << QStringList{"Style Coat",
                                                     "Colour|S|M|L|Total|Value",
                                                     "Red|4|3|7|175.00",
                                                     "Blue|3|3|90.00",
                                                     "Total|4|3|3|10|265.00",
                                                     "Style Vest",
                                                     "Colour|XL|Total|Value",
                                                     "Black|5|5|40.00",
                                                     "Total|5|5|40.00",
                                                     "Total|15|305.00"};
    // The list holding most of the sizes orders them, the first of equals, whatever their
    // order in the rows; a size on no list comes last.
    QTest::newRow("list holding most") << gridFile(QStringLiteral(R"(["{sizes}"])"))
                                       << QList<Row>{{"Shoe", "Tan", "40", 1, 1},
                                                     {"Shoe", "Tan", "37", 1, 1},
                                                     {"Shoe", "Tan", "Free", 1, 1},
                                                     {"Shoe", "Tan", "36", 1, 1},
                                                     {"Boot", "Tan", "40", 1, 1},
                                                     {"Boot", "Tan", "34", 1, 1}}
                                       << QStringList{"Style Shoe",
                                                      "Colour|36|37|40|Free|Total|Value",
                                                      "Tan|1|1|1|1|4|4.00",
                                                      "Total|1|1|1|1|4|4.00",
                                                      "Style Boot",
                                                      "Colour|34|40|Total|Value",
                                                      "Tan|1|1|2|2.00",
                                                      "Total|1|1|2|2.00",
                                                      "Total|6|6.00"};
    // Without a list, numbers by their value before words, words alphabetically; an empty
    // size is a column of its own. Without groups the grid is the whole report, its total
    // line the report's.
    QTest::newRow("natural order, no groups") << gridFile({}, false)
                                              << QList<Row>{{"A", "Red", "10", 1, 1},
                                                            {"A", "Red", "b", 1, 1},
                                                            {"A", "Red", "9", 1, 1},
                                                            {"A", "Red", "A", 1, 1},
                                                            {"A", "Grey", QVariant(), 2, 0}}
                                              << QStringList{"Colour|9|10|A|b|Total|Value",
                                                             "Red|1|1|1|1|4|4.00",
                                                             "Grey|2|2|0.00",
                                                             "Total|1|1|1|1|2|6|4.00"};
    // Even with no rows, a grouped report ends in the report's total line (0 and 0.00), but it has
    // no group heading and no grid.
    QTest::newRow("empty, grouped")
        << gridFile(QStringLiteral(R"("{sizes}")")) << QList<Row>{} << QStringList{"Total|0|0.00"};
    // Ungrouped and empty, nothing is laid out under the header; the grid's total line, which here
    // is the report's, is absent too.
    QTest::newRow("empty") << gridFile({}, false) << QList<Row>{} << QStringList{};
}

void TestReportGrid::grids()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<Row>, rows);
    QFETCH(QStringList, lines);

    // Every case is checked in two parts: the title and header lines first, then the lines below
    // them.
    const QStringList laid = linesOf(laidOut(file, rows));
    // The title and the date text from kTexts share one line, and the shop's name follows from the
    // header.
    QCOMPARE(laid.mid(0, 2), (QStringList{"Grid|17/12/2026", "The Shop"}));
    QCOMPARE(laid.mid(2), lines);
}

// Columns beyond the page's width go on in a band under the first, with the line captions
// again; the total and value close the last band only.
void TestReportGrid::wideGridInBands()
{
    // Ten sizes, "1" to "10", each with a quantity equal to its number and a value of 1. The grid
    // total is therefore 1+…+10 = 55 and the value total is 10 → "10.00".
    QList<Row> rows;
    for (int size = 1; size <= 10; ++size)
        rows.append({"Coat", "Red", QString::number(size), size, 1});
    // 515 points a line: 100 for the captions, 150 for total and value, 3 of 80 for sizes.
    const QStringList laid = linesOf(laidOut(gridFile({}, true, 80), rows));
    // Three sizes fit a band because 100 + 150 + 3×80 = 490 points, while four would need 570.
    // With no column order the sizes sort by number, so "10" comes after "9" and goes into the
    // last band with the total and value.
    QCOMPARE(laid.mid(2),
             (QStringList{"Style Coat",
                          "Colour|1|2|3",
                          "Red|1|2|3",
                          "Total|1|2|3",
                          "Colour|4|5|6",
                          "Red|4|5|6",
                          "Total|4|5|6",
                          "Colour|7|8|9",
                          "Red|7|8|9",
                          "Total|7|8|9",
                          "Colour|10|Total|Value",
                          "Red|10|55|10.00",
                          "Total|10|55|10.00",
                          "Total|55|10.00"}));
}

// A grid longer than a page repeats its style's heading and its captions on the next.
void TestReportGrid::longGridGoesOnOverAPage()
{
    QList<Row> rows;
    // The byte arrays outlive the loop, so the const char* pointers stored in rows stay valid
    // until rowsOf copies them into strings.
    QList<QByteArray> colours;
    for (int colour = 0; colour < 80; ++colour)
        colours.append(QByteArray::number(colour));
    for (const QByteArray& colour : colours)
        rows.append({"Coat", colour.constData(), "M", 1, 1});
    const ReportDocument document = laidOut(gridFile({}), rows);
    // Eighty one-line colours are expected to need exactly two pages.
    QCOMPARE(document.pages.size(), 2);
    // The test copies the document and drops its first page so that linesOf reads only the second.
    // That page's first two lines are skipped, as on the first page.
    ReportDocument second = document;
    second.pages.removeFirst();
    const QStringList laid = linesOf(second);
    // The third expected entry is laid[4] itself, so only its position is fixed here; the next
    // check makes sure it is a colour line and not another caption.
    QCOMPARE(laid.mid(2, 3),
             (QStringList{"Style Coat (continued)", "Colour|M|Total|Value", laid[4]}));
    QVERIFY(!laid[4].startsWith(u"Colour"));
    // Size M has 80 rows of quantity 1, so the grid's total line is "80|80|80.00", and the
    // report's total follows it.
    QCOMPARE(laid.mid(laid.size() - 2), (QStringList{"Total|80|80|80.00", "Total|80|80.00"}));
}

// Each row is a grid section that parsing must refuse.
void TestReportGrid::refusedGrids_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("no value field") << R"({"rowField": "a", "columnField": "b"})";
    QTest::newRow("text summed")
        << R"({"rowField": "a", "columnField": "b", "valueField": "c", "format": "text"})";
    QTest::newRow("width of nothing")
        << R"({"rowField": "a", "columnField": "b", "valueField": "c", "cellWidth": 0})";
    QTest::newRow("order of numbers")
        << R"({"rowField": "a", "columnField": "b", "valueField": "c", "columnOrder": [1, 2]})";
    QTest::newRow("sum without field")
        << R"({"rowField": "a", "columnField": "b", "valueField": "c", "sums": [{"caption": "x"}]})";
    QTest::newRow("not an object") << R"("colour")";
}

void TestReportGrid::refusedGrids()
{
    QFETCH(QString, grid);
    // The grid text is inserted raw into a minimal definition that has only a query. Every refusal
    // must therefore come from the grid section itself, and its error must start with the grid's
    // prefix.
    const LoadedDefinition loaded = parseReportDefinition(
        QStringLiteral(R"({"query": "select a, b, c from t where {selection}", "grid": %1})")
            .arg(grid)
            .toUtf8());
    QVERIFY(!loaded.ok);
    QVERIFY2(loaded.error.startsWith(u"the report file's grid is not valid"),
             qPrintable(loaded.error));
}

QTEST_MAIN(TestReportGrid)
#include "tst_reportgrid.moc"
