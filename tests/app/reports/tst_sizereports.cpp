/*
 * Runs the size reports and two statements over a seeded test shop, once for each database
 * backend. init fills a fresh shop with clothes of two styles and one of no style, a customer,
 * sales over three days and a return; cleanup drops the shop again. figures runs a report into a
 * paged document, and gridFigures flattens its grids into "style/line/column=figure" strings that
 * are compared with the expected lists. The other tests write reports to CSV through writtenRows
 * and check line counts or exact lines. Configuration lives in a temporary folder set up once in
 * initTestCase.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "environment/settings.h"
#include "reportengine/reportrun.h"
#include "reports/reportsstore.h"
#include "selling/returnsstore.h"
#include "selling/sellingstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using kvt::data::Backend;
using kvt::data::Currency;
using namespace kvt::selling;
using namespace kvt::reportengine;

// Lets QFETCH_GLOBAL read Backend values from the global data rows that initTestCase_data adds.
Q_DECLARE_METATYPE(Backend)

namespace {

Currency whole(qint64 amount)
{
    // Prices and costs are written in whole units, so whole(20) shows as 20.00 in the expected
    // figures. The Result is dereferenced without a check.
    return *Currency::fromWhole(amount);
}

// The figures of a report's grids, each as "style/line/column=figure" ("Polo/Red/M=3"), the
// grids' captions as "style/Colour=S M L Total ..." and the report's own total line as
// "Total/column=figure". Cells are told apart by where their figures end, under their captions.
QStringList gridFigures(const ReportDocument& document)
{
    QStringList figures;
    QString style;
    QString captions;
    std::map<int, QString> columns; // by right edge, of the last grid's captions
    bool ended = true;              // no grid open: a total line is the report's
    // Pages are read in order, and style, columns and ended carry over from one page to the next,
    // so a grid continued on a later page still maps its figures to the last captions seen.
    for (int page = 0; page < document.pages.size(); ++page) {
        QList<PageItem> items = pageItems(document, page);
        // The last two items of every page are left out of the scan.
        items.resize(items.size() - 2);
        // Items are grouped by their rounded top, so text printed on one line lands in one entry,
        // and the map keeps the lines from top to bottom. Items with empty text, such as cells of
        // no cloth, are dropped, which is why Jeans/Black/36 has no entry in the expected list.
        std::map<int, QList<PageItem>> lines;
        for (const PageItem& item : items)
            if (!item.text.isEmpty())
                lines[qRound(item.rect.y())].append(item);
        for (auto& [y, line] : lines) {
            // Sorting left to right makes first the line's label in the leftmost column.
            std::sort(line.begin(), line.end(), [](const PageItem& one, const PageItem& other) {
                return one.rect.x() < other.rect.x();
            });
            const QString first = line.first().text;
            if (first.startsWith(u"Style ")) {
                // mid(6) drops the six characters of "Style ", and the continued marker is cut so
                // both pages carry the same style name.
                style = first.mid(6).remove(QStringLiteral(" (continued)"));
                continue;
            }
            if (first == u"Colour") {
                // A caption line opens a new grid: earlier columns are forgotten, and each caption
                // is keyed by its rounded right edge, which is where the figures under it end.
                columns.clear();
                ended = false;
                QStringList names;
                for (const PageItem& item : line.mid(1)) {
                    columns[qRound(item.rect.right())] = item.text;
                    names.append(item.text);
                }
                figures.append(style + QStringLiteral("/Colour=") + names.join(u' '));
                continue;
            }
            // Only cells under captions: the title, the shop's lines and the day are not.
            if (ended && first != u"Total")
                continue;
            // While a grid is open, a line belongs to style/label, e.g. "Polo/Red". Once the
            // grid's Total has closed it, a further Total line is the report's own and is named
            // just "Total", with its figures looked up against the last grid's captions.
            const QString owner = ended ? QStringLiteral("Total") : style + u'/' + first;
            for (const PageItem& item : line.mid(1)) {
                // A figure whose right edge matches no caption is recorded under "?", so a
                // misaligned cell shows up in the comparison.
                const auto column = columns.find(qRound(item.rect.right()));
                figures.append(owner + u'/'
                               + (column == columns.end() ? QStringLiteral("?") : column->second)
                               + u'=' + item.text);
            }
            // A grid's total line ends it; a total line after it is the report's.
            if (first == u"Total")
                ended = true;
        }
    }
    return figures;
}

} // namespace

// The size reports over a shop of two styles and a cloth of no style, with sales on three days
// and a return.
class TestSizeReports final : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a backend, so every test below runs once for each backend.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void initTestCase();
    void init();
    // Dropping the shop after each test lets init build the next one from nothing.
    void cleanup() { m_shop.reset(); }

    void figures_data();
    void figures();
    void fromTheCommandLine();
    void theClothesOfAStyleAreToldApartInTheStatements();

private:
    QStringList writtenRows(const char* report,
                            const QDate& from,
                            const QDate& to,
                            const QString& pdf);

    // Lives for the whole run; initTestCase points XDG_CONFIG_HOME at it, and Qt's standard paths
    // use that variable for configuration on Unix-like systems.
    QTemporaryDir m_config;
    std::unique_ptr<TestShop> m_shop;
};

void TestSizeReports::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestSizeReports::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // Nine placeholders, filled in column order; the description joins colour and size, e.g. "Red
    // M".
    const QString cloth = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched, style, "
        "size, colour) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A null QVariant of string type, bound to the scarf's style, size and colour so that it
    // becomes a cloth of no style.
    const QVariant none(QMetaType(QMetaType::QString));
    // Stock before any sale: red S 5, red M 4, blue S 2 and blue L 3 polos at a cost of 10; black
    // 38 2, black 34 6 and navy 36 1 jeans at a cost of 30.
    for (const auto& [serial, style, colour, size, qty, cost] :
         {std::tuple{"0000000001", "Polo", "Red", "S", 5, 10},
          std::tuple{"0000000002", "Polo", "Red", "M", 4, 10},
          std::tuple{"0000000003", "Polo", "Blue", "S", 2, 10},
          std::tuple{"0000000004", "Polo", "Blue", "L", 3, 10},
          std::tuple{"0000000005", "Jeans", "Black", "38", 2, 30},
          std::tuple{"0000000006", "Jeans", "Black", "34", 6, 30},
          std::tuple{"0000000007", "Jeans", "Navy", "36", 1, 30}})
        m_shop->column(cloth,
                       {},
                       {serial,
                        style,
                        QStringLiteral("%1 %2").arg(colour, size),
                        qty,
                        kvt::data::storedValue(whole(cost)),
                        true,
                        style,
                        size,
                        colour});
    m_shop->column(cloth,
                   {},
                   {"0000000008",
                    "Scarf",
                    "Plain",
                    9,
                    kvt::data::storedValue(whole(2)),
                    true,
                    none,
                    none,
                    none});
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                                  "values ('000001', 'Ana', 'Street', '123', ?)"),
                   {},
                   {kvt::data::storedValue(whole(0))});

    // 1 March: two red M polos and a blue L at 20, black 34 jeans at 50, a scarf at 5.
    const QDate first(2026, 3, 1);
    // Every line below goes into bill 00000001, and the flag is true only for that bill's first
    // line.
    bool firstLine = true;
    for (const auto& [serial, qty, price, cost] : {std::tuple{"0000000002", 2, 20, 10},
                                                   std::tuple{"0000000004", 1, 20, 10},
                                                   std::tuple{"0000000006", 1, 50, 30},
                                                   std::tuple{"0000000008", 1, 5, 2}}) {
        QVERIFY(sellingstore::saveLine(
            testTill(),
            {"00000001", serial, "000001", qty, whole(price), first, whole(cost)},
            firstLine));
        firstLine = false;
    }
    // 2 March: a red M polo back (credit note 00000002), navy 36 jeans sold at 55.
    const kvt::Result<QString> back = returnsstore::saveReturn(
        testTill(QStringLiteral("kasir2")),
        {{}, "00000001", "0000000002", 1, Refund::Cash, "Too small", first.addDays(1)});
    // The return is expected to get credit note 00000002; on failure, the message shows either the
    // number it got or the reason.
    QVERIFY2(back && *back == "00000002", qPrintable(back ? *back : back.reason()));
    QVERIFY(sellingstore::saveLine(
        testTill(),
        {"00000003", "0000000007", "000001", 1, whole(55), first.addDays(1), whole(30)},
        true));
    // 3 March, after the days the sales are asked for: a red S polo.
    QVERIFY(sellingstore::saveLine(
        testTill(),
        {"00000004", "0000000001", "000001", 1, whole(20), first.addDays(2), whole(10)},
        true));
}

void TestSizeReports::figures_data()
{
    // Stock counts every movement over all three days: red M is 4 − 2 sold + 1 back = 3, red S 5 −
    // 1 = 4, blue L 3 − 1 = 2, black 34 6 − 1 = 5, navy 36 1 − 1 = 0. Value at cost is stock times
    // cost, e.g. 7 black jeans × 30 = 210.00. The totals 18 and 320.00 add both styles and leave
    // out the scarf.
    QTest::addColumn<QString>("report");
    // Net sales over the first two days: red M is 2 sold − 1 returned = 1, for 40.00 − 20.00 =
    // 20.00; blue L is 1 at 20, black 34 1 at 50 and navy 36 1 at 55, making totals of 4 and
    // 145.00. A size with no sale, such as polo S, gets no caption column.
    QTest::addColumn<QStringList>("figures"); // in the order they are printed

    // Styles alphabetically, colours in the order they were entered (Polo's red before its
    // blue), sizes in their set's order; a cell of no cloth stays empty; the cloth of no style is
    // left out.
    QTest::newRow("Stock By Size") << "Stock By Size"
                                   << QStringList{"Jeans/Colour=34 36 38 Total Value At Cost",
                                                  "Jeans/Black/34=5",
                                                  "Jeans/Black/38=2",
                                                  "Jeans/Black/Total=7",
                                                  "Jeans/Black/Value At Cost=210.00",
                                                  "Jeans/Navy/36=0",
                                                  "Jeans/Navy/Total=0",
                                                  "Jeans/Navy/Value At Cost=0.00",
                                                  "Jeans/Total/34=5",
                                                  "Jeans/Total/36=0",
                                                  "Jeans/Total/38=2",
                                                  "Jeans/Total/Total=7",
                                                  "Jeans/Total/Value At Cost=210.00",
                                                  "Polo/Colour=S M L Total Value At Cost",
                                                  "Polo/Red/S=4",
                                                  "Polo/Red/M=3",
                                                  "Polo/Red/Total=7",
                                                  "Polo/Red/Value At Cost=70.00",
                                                  "Polo/Blue/S=2",
                                                  "Polo/Blue/L=2",
                                                  "Polo/Blue/Total=4",
                                                  "Polo/Blue/Value At Cost=40.00",
                                                  "Polo/Total/S=6",
                                                  "Polo/Total/M=3",
                                                  "Polo/Total/L=2",
                                                  "Polo/Total/Total=11",
                                                  "Polo/Total/Value At Cost=110.00",
                                                  "Total/Total=18",
                                                  "Total/Value At Cost=320.00"};
    // Over 1 and 2 March: the returned polo comes off its cell, the 3rd's sale is left out.
    QTest::newRow("Sales By Size") << "Sales By Size"
                                   << QStringList{"Jeans/Colour=34 36 Total Net Sales",
                                                  "Jeans/Black/34=1",
                                                  "Jeans/Black/Total=1",
                                                  "Jeans/Black/Net Sales=50.00",
                                                  "Jeans/Navy/36=1",
                                                  "Jeans/Navy/Total=1",
                                                  "Jeans/Navy/Net Sales=55.00",
                                                  "Jeans/Total/34=1",
                                                  "Jeans/Total/36=1",
                                                  "Jeans/Total/Total=2",
                                                  "Jeans/Total/Net Sales=105.00",
                                                  "Polo/Colour=M L Total Net Sales",
                                                  "Polo/Red/M=1",
                                                  "Polo/Red/Total=1",
                                                  "Polo/Red/Net Sales=20.00",
                                                  "Polo/Blue/L=1",
                                                  "Polo/Blue/Total=1",
                                                  "Polo/Blue/Net Sales=20.00",
                                                  "Polo/Total/M=1",
                                                  "Polo/Total/L=1",
                                                  "Polo/Total/Total=2",
                                                  "Polo/Total/Net Sales=40.00",
                                                  "Total/Total=4",
                                                  "Total/Net Sales=145.00"};
}

void TestSizeReports::figures()
{
    QFETCH(QString, report);
    QFETCH(QStringList, figures);

    const kvt::reports::ReportsEnvironment environment
        = kvt::reports::shopReportsEnvironment(m_shop->config(),
                                               QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                               kvt::environment::Settings(),
                                               m_shop->folder());
    // Only the sales report takes days; the stock report gets an empty range formula.
    const bool days = report == u"Sales By Size";
    const kvt::Result<ReportRun> result
        = runReport({environment.reportFolder + report + QStringLiteral(".rpt"),
                     days ? kvt::reports::dateRangeFormula(QDate(2026, 3, 1), QDate(2026, 3, 2))
                          : QString(),
                     true,
                     environment.password},
                    environment.database,
                    environment.texts);
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    QCOMPARE(gridFigures(result->document), figures);
}

// The CSV lines of `report` written as `KVT report` writes it, over the days given (and as a PDF
// too when `pdf` names one); none when it was not written.
QStringList TestSizeReports::writtenRows(const char* report,
                                         const QDate& from,
                                         const QDate& to,
                                         const QString& pdf)
{
    // Each call writes over the same rows.csv in the shop folder.
    const QString csv = m_shop->folder() + QStringLiteral("/rows.csv");
    // No lines are returned when writing fails, so any check on the count or the contents then
    // fails as well.
    if (!kvt::reports::writeReportFiles(m_shop->config(),
                                        QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                        report,
                                        from,
                                        to,
                                        {},
                                        pdf,
                                        csv,
                                        kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                m_shop->folder())))
        return {};
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines are split on CRLF and empty ones are skipped, so a trailing line end adds nothing.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// `KVT report` writes them as the other reports, the days given or not.
void TestSizeReports::fromTheCommandLine()
{
    // When no days are given, an invalid QDate is passed as both ends. The stock count of 7
    // matches the seven styled clothes seeded in init. The second day alone holds two movements:
    // the red M polo coming back and the navy jeans being sold.
    for (const auto& [report, from, rows] : {std::tuple{"Stock By Size", QDate(), 7},
                                             std::tuple{"Sales By Size", QDate(2026, 3, 2), 2},
                                             std::tuple{"Sales By Size", QDate(), 6}}) {
        const QStringList lines = writtenRows(report,
                                              from,
                                              from,
                                              m_shop->folder() + QStringLiteral("/report.pdf"));
        // The count leaves out one written line beyond the rows.
        QCOMPARE(lines.size() - 1, rows);
    }
}

// The pieces of a style share its name: the statements of lines name each by its colour and
// size too, and a cloth of no style by its name alone.
void TestSizeReports::theClothesOfAStyleAreToldApartInTheStatements()
{
    // Expected lines run date, bill, serial, name, customer id, customer name, quantity, price and
    // amount, e.g. 2 × 20.00 = 40.00. The scarf shows as "Scarf" without its description "Plain".
    for (const auto& [report, lines] :
         {std::pair{
              "Selling Statement",
              QStringList{"2026-03-01,00000001,0000000002,Polo Red M,000001,Ana,2,20.00,40.00",
                          "2026-03-01,00000001,0000000006,Jeans Black 34,000001,Ana,1,50.00,"
                          "50.00",
                          "2026-03-01,00000001,0000000008,Scarf,000001,Ana,1,5.00,5.00"}},
          std::pair{"Returns",
                    QStringList{"2026-03-02,00000002,00000001,0000000002,Polo Red M,Cash,Too small,"
                                "kasir2,1,20.00"}}}) {
        // Only containment is checked, so the order and any further lines do not matter; a failure
        // prints every written line.
        const QStringList written = writtenRows(report, QDate(2026, 3, 1), QDate(2026, 3, 2), {});
        for (const QString& line : lines)
            QVERIFY2(written.contains(line), qPrintable(written.join(u'\n')));
    }
}

QTEST_MAIN(TestSizeReports)
#include "tst_sizereports.moc"
