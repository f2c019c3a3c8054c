/*
 * Builds a small shop in a store backend and checks the reports written from it as PDF and CSV.
 * initTestCase_data adds one run for each backend. init fills a new shop for each test through
 * TestShop and the selling, returns and day-close stores, and cleanup drops it. figures sums
 * exported CSV columns in cents and looks for chosen lines and printed texts.
 * theReportsShowTheStoresFigures compares the day-close and invoice exports with what the stores
 * compute themselves. XDG_CONFIG_HOME is pointed at a temporary folder before any shop is made.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "dayclose/dayclosestore.h"
#include "environment/settings.h"
#include "reports/reportsstore.h"
#include "selling/returnsstore.h"
#include "selling/sellingstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

using kvt::data::Backend;
using kvt::data::Currency;
using namespace kvt::selling;

// Lets Backend travel in the global data column that init reads with QFETCH_GLOBAL.
Q_DECLARE_METATYPE(Backend)

namespace {

Currency whole(qint64 amount)
{
    // A whole amount as Currency, e.g. whole(55) for 55.00; the result of fromWhole is
    // dereferenced directly.
    return *Currency::fromWhole(amount);
}

// Cents of an exported figure ("-175.00", "4"), so that money adds up exactly.
qint64 cents(const QString& figure)
{
    // The point is simply removed, so "-175.00" becomes -17500; a figure without one, such as a
    // quantity "4", is scaled to 400, so both kinds add up on one scale.
    return figure.contains(u'.') ? QString(figure).remove(u'.').toLongLong()
                                 : figure.toLongLong() * 100;
}

QString figure(qint64 cents, bool money)
{
    // Turns cents() back into text: without money, 400 gives "4".
    if (!money)
        return QString::number(cents / 100);
    // With money the sign is written apart, so the remainder of the absolute value pads to two
    // digits: -17500 gives "-175.00" and -5 gives "-0.05".
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(cents) / 100)
        .arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
}

QString pdfText(const QString& path)
{
    QProcess process;
    // -layout keeps the printed columns in place, and "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    // After 30 seconds, or on a non-zero exit, a marker text is returned, so every "printed" check
    // fails showing it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext from poppler-utils failed)");
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Every shipped report over a shop where goods came back: a sale, part of it returned for cash,
// another part for credit, an exchange sale and other income on the day of the returns, and
// the first day closed.
class TestReportsWithReturns final : public QObject
{
    Q_OBJECT

private slots:
    // Every test slot runs once for each backend row TestShop adds.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void initTestCase();
    void init();
    void cleanup() { m_shop.reset(); }

    void figures_data();
    void figures();
    void theReportsShowTheStoresFigures();

private:
    // The report's CSV lines, its captions first.
    QStringList exported(const QString& report,
                         const QDate& from,
                         const QDate& to,
                         const QString& invoice = {});

    // Lives for the whole test case, because XDG_CONFIG_HOME points at it from initTestCase on.
    QTemporaryDir m_config;
    // A new shop for each test row, made in init and dropped in cleanup.
    std::unique_ptr<TestShop> m_shop;
};

void TestReportsWithReturns::initTestCase()
{
    // Without the folder the settings would go to the user's real configuration.
    QVERIFY(m_config.isValid());
    // The shop's texts come from a settings file of the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestReportsWithReturns::init()
{
    // The backend of the current global row.
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // Three clothes with stock and cost price; the stock figures below start from 10 shirts, 15
    // coats and 8 scarves.
    const QString cloth = QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, ?, ?, ?)");
    for (const auto& [serial, name, qty, cost] : {std::tuple{"0000000001", "Shirt", 10, 40},
                                                  std::tuple{"0000000002", "Coat", 15, 90},
                                                  std::tuple{"0000000003", "Scarf", 8, 10}})
        m_shop->column(cloth,
                       {},
                       {serial, name, "Plain", qty, kvt::data::storedValue(whole(cost)), true});
    const QString customer = QStringLiteral("insert into customer (customerid, name, Address, "
                                            "Phones, dues) values (?, ?, 'Street', '123', ?)");
    // The first customer starts owing 20 and the second nothing, which is why only one customer
    // shows in Customer With Dues.
    m_shop->column(customer, {}, {"000001", "Ana", kvt::data::storedValue(whole(20))});
    m_shop->column(customer, {}, {"000002", "Ben", kvt::data::storedValue(whole(0))});

    // 1 March: invoice 00000001 to Ana, sold before the seller was kept: 3 shirts at 55 and a
    // coat at 120.
    const QDate first(2026, 3, 1);
    const QDate second(2026, 3, 2);
    // Each line passes its own cost, so the profit figures use cost at the time of sale.
    for (const auto& [serial, qty, price, cost] :
         {std::tuple{"0000000001", 3, 55, 40}, std::tuple{"0000000002", 1, 120, 90}})
        QVERIFY(sellingstore::saveLine(
            testTill(),
            {"00000001", serial, "000001", qty, whole(price), first, whole(cost)},
            qty == 3));
    // 2 March: a shirt back for cash (credit note 00000002), the coat back off Ana's dues
    // (00000003), and two scarves at 25 in exchange (00000004), all by kasir2.
    const kvt::Result<QString> cash = returnsstore::saveReturn(
        testTill(QStringLiteral("kasir2")),
        {{}, "00000001", "0000000001", 1, Refund::Cash, "Too small", second});
    // The returns take the next numbers in the invoice series, 00000002 for the cash return and
    // 00000003 for the credit one; on failure the message gives the reason.
    QVERIFY2(cash && *cash == "00000002", qPrintable(cash ? *cash : cash.reason()));
    const kvt::Result<QString> credit = returnsstore::saveReturn(
        testTill(QStringLiteral("kasir2")),
        {{}, "00000001", "0000000002", 1, Refund::Credit, "Torn seam", second});
    QVERIFY2(credit && *credit == "00000003", qPrintable(credit ? *credit : credit.reason()));
    QVERIFY(
        sellingstore::saveLine(testTill(QStringLiteral("kasir2")),
                               {"00000004", "0000000003", "000001", 2, whole(25), second, whole(10)},
                               true));
    // Income of 30 on the second day; the X report's drawer lines show it, and its Expected Cash
    // of 25.00 is 50 sold less 55 refunded in cash plus 30.
    QVERIFY(sellingstore::addIncome(testTill(), "000002", whole(30), second));
    // Only the first day is closed, with 280 counted against 285 expected, so its Difference is
    // -5.00; the second day stays open and is shown as an X report.
    QVERIFY(kvt::dayclose::dayclosestore::closeDay(testTill(QStringLiteral("kasir1")),
                                                   first,
                                                   whole(280)));
}

void TestReportsWithReturns::figures_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("invoice");     // empty: the two days, or the file's selection
    QTest::addColumn<int>("rows");            // exported
    QTest::addColumn<QStringList>("totals");  // "Caption=sum of the column"
    QTest::addColumn<QStringList>("lines");   // whole exported lines
    QTest::addColumn<QStringList>("printed"); // texts of the PDF
    QTest::addColumn<QStringList>("notPrinted");

    // The statements take the returns on their day, at the original price and cost.
    QTest::newRow("Selling Statement")
        << "Selling Statement" << QString() << 5 << QStringList{"Qty=4", "Amount=160.00"}
        << QStringList{"2026-03-02,00000002,0000000001,Shirt,000001,Ana,-1,55.00,-55.00"}
        << QStringList{} << QStringList{};
    // Profit 60.00 is price less cost for each line: 45 on the shirts and 30 on the coat, less 15
    // and 30 for the returns, plus 30 on the scarves.
    QTest::newRow("Statement Profit Selling")
        << "Statement Profit Selling" << QString() << 5
        << QStringList{"Qty=4", "Amount=160.00", "Profit=60.00"}
        << QStringList{"2026-03-02,00000003,0000000002,Coat,-1,120.00,90.00,-120.00,-30.00"}
        << QStringList{} << QStringList{};
    // The coat's sale and its return cancel to 0, yet its row is still exported.
    QTest::newRow("Total Selling")
        << "Total Selling" << QString() << 3 << QStringList{"Qty Sold=4", "Amount=160.00"}
        << QStringList{"0000000002,Coat,Plain,0,0.00"} << QStringList{} << QStringList{};
    // Cost 100.00 is 120 + 90 for the first sale, less 40 and 90 for the returns, plus 20 for the
    // scarves.
    QTest::newRow("Total Profit")
        << "Total Profit" << QString() << 3
        << QStringList{"Qty Sold=4", "Selling=160.00", "Cost=100.00", "Profit=60.00"}
        << QStringList{"0000000001,Shirt,2,110.00,80.00,30.00"} << QStringList{} << QStringList{};
    // Stock: 10 - 3 + 1 shirts, 15 - 1 + 1 coats, 8 - 2 scarves.
    QTest::newRow("Stock Clothes")
        << "Stock Clothes" << QString() << 3 << QStringList{"Quantity=29", "Stock Value=1730.00"}
        << QStringList{"0000000001,Shirt,Plain,8,40.00,320.00"} << QStringList{} << QStringList{};
    // Only the two items at 10 or fewer remain: 8 shirts at 40 and 6 scarves at 10, giving 320 +
    // 60 = 380.
    QTest::newRow("Stock Alert") << "Stock Alert" << QString() << 2
                                 << QStringList{"Quantity=14", "Stock Value=380.00"}
                                 << QStringList{} << QStringList{} << QStringList{};
    // The coat's 120 came off Ana's 20.
    QTest::newRow("Customer Dues")
        << "Customer Dues" << QString() << 2 << QStringList{"Dues=-100.00"}
        << QStringList{"000001,Ana,Street,123,-100.00"} << QStringList{} << QStringList{};
    // One row, since the other customer owes nothing.
    QTest::newRow("Customer With Dues")
        << "Customer With Dues" << QString() << 1 << QStringList{"Dues=-100.00"} << QStringList{}
        << QStringList{} << QStringList{};
    // The single income row of 30.
    QTest::newRow("Others Income")
        << "Others Income" << QString() << 1 << QStringList{"Amount=30.00"} << QStringList{}
        << QStringList{} << QStringList{};
    // The sale prints as it was sold; a credit note under its own title, naming the invoice.
    QTest::newRow("Invoice, the sale")
        << "Invoice"
        << "00000001" << 2 << QStringList{"Qty=4", "Amount=285.00"} << QStringList{}
        << QStringList{"Selling Invoice", "Invoice No. 00000001", "Invoice Total"}
        << QStringList{"Credit Note"};
    // The credit note exports its one returned line at minus the quantity, with a negative amount.
    QTest::newRow("Invoice, a credit note")
        << "Invoice"
        << "00000002" << 1 << QStringList{"Qty=-1", "Amount=-55.00"}
        << QStringList{"00000002,000001,Ana,2026-03-02,0000000001,Shirt,Plain,-1,55.00,-55.00"}
        << QStringList{"Credit Note",
                       "Credit Note No. 00000002 for Invoice No. 00000001",
                       "Credit Note Total"}
        << QStringList{"Selling Invoice", "Invoice Total"};
    // Credit notes count as refunds, never as invoices sold.
    QTest::newRow("Sales By Seller")
        << "Sales By Seller" << QString() << 2
        << QStringList{"Invoices=2", "Qty Sold=6", "Sold=335.00", "Refunded=175.00", "Net=160.00"}
        << QStringList{"(not recorded),2026-03-01,1,4,285.00,0.00,285.00",
                       "kasir2,2026-03-02,1,2,50.00,175.00,-125.00"}
        << QStringList{"Seller (not recorded)", "Total (not recorded)", "Total kasir2"}
        << QStringList{};
    // 55 back in cash and 120 back against dues make 175.00.
    QTest::newRow("Returns")
        << "Returns" << QString() << 2 << QStringList{"Qty=2", "Amount=175.00"}
        << QStringList{"2026-03-02,00000002,00000001,0000000001,Shirt,Cash,Too "
                       "small,kasir2,1,55.00",
                       "2026-03-02,00000003,00000001,0000000002,Coat,Credit,Torn seam,kasir2,1,"
                       "120.00"}
        << QStringList{"Returns", "Day "} << QStringList{};
    // The closed day as it was saved; the open one's X from its rows.
    QTest::newRow("Day Close")
        << "Day Close" << QString() << 11 << QStringList{}
        << QStringList{"Day Close No. 1,2026-03-01,Sales And Refunds,(not recorded),1,285.00,"
                       "0.00,0.00,,",
                       "Day Close No. 1,2026-03-01,Cash In The Drawer,Difference,,,,,-5.00,",
                       "X Report,2026-03-02,Sales And Refunds,kasir2,1,50.00,55.00,120.00,,",
                       "X Report,2026-03-02,Sales And Refunds,Total,1,50.00,55.00,120.00,,",
                       "X Report,2026-03-02,Cash In The Drawer,Other Income,,,,,30.00,",
                       "X Report,2026-03-02,Cash In The Drawer,Expected Cash,,,,,25.00,"}
        << QStringList{} << QStringList{};
    // The single closed day: 285 expected and 280 counted.
    QTest::newRow("Day Closes") << "Day Closes" << QString() << 1
                                << QStringList{"Invoices=1",
                                               "Sold=285.00",
                                               "Expected=285.00",
                                               "Counted=280.00",
                                               "Difference=-5.00"}
                                << QStringList{} << QStringList{} << QStringList{};
}

void TestReportsWithReturns::figures()
{
    QFETCH(QString, report);
    QFETCH(QString, invoice);
    QFETCH(int, rows);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);

    // Both files sit in the shop's folder and are overwritten by each row.
    const QString csv = m_shop->folder() + QStringLiteral("/rows.csv");
    const QString pdf = m_shop->folder() + QStringLiteral("/report.pdf");
    // The days only where the report is a statement of days; the others keep their selection.
    const bool days = invoice.isEmpty()
                      && report.contains(
                          QRegularExpression(QStringLiteral("Statement|Seller|Returns|Day Close")));
    QString message;
    // The report's data comes from the report named here in the source resources folder, with the
    // shop's texts read through Settings from the test's own configuration.
    const kvt::Done written
        = kvt::reports::writeReportFiles(m_shop->config(),
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         report,
                                         days ? QDate(2026, 3, 1) : QDate(),
                                         days ? QDate(2026, 3, 2) : QDate(),
                                         invoice,
                                         pdf,
                                         csv,
                                         kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                 m_shop->folder()));
    // The failure's code is mapped so one comparison with Written covers both outcomes, and the
    // reason is shown if it fails.
    const int status = written ? int(kvt::reports::Written) : written.failure().code();
    message = written.reason();
    QVERIFY2(status == kvt::reports::Written, qPrintable(message));

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // None of the shop's texts holds a comma or a quote, so a line splits at its commas.
    QStringList exported = QString::fromUtf8(file.readAll())
                               .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The captions line is taken off, so the row count and the sums cover data lines only.
    const QStringList captions = exported.takeFirst().split(u',');
    QCOMPARE(exported.size(), rows);
    // For "Amount=160.00" the Amount column is summed in cents to 16000 and, since the expected
    // text holds a point, formatted as money; "Qty=4" sums to 400 and is written as 4.
    for (const QString& total : totals) {
        const QString caption = total.section(u'=', 0, 0);
        const qsizetype column = captions.indexOf(caption);
        // A caption missing from the export fails here, listing the captions there are.
        QVERIFY2(column >= 0, qPrintable(caption + " in " + captions.join(u'|')));
        qint64 sum = 0;
        for (const QString& line : exported)
            sum += cents(line.split(u',').value(column));
        QCOMPARE(caption + u'=' + figure(sum, total.contains(u'.')), total);
    }
    // Whole lines must match exactly, including the column order and the number formats.
    for (const QString& line : lines)
        QVERIFY2(exported.contains(line), qPrintable(exported.join(u'\n')));

    const QString text = pdfText(pdf);
    // The PDF is checked as text: captions that must print, and others that must not, such as an
    // invoice title on a credit note.
    for (const QString& shown : printed)
        QVERIFY2(text.contains(shown), qPrintable(shown + " in\n" + text));
    for (const QString& left : notPrinted)
        QVERIFY2(!text.contains(left), qPrintable(left + " in\n" + text));
}

QStringList TestReportsWithReturns::exported(const QString& report,
                                             const QDate& from,
                                             const QDate& to,
                                             const QString& invoice)
{
    // Same CSV path as figures but a separate PDF name; only the CSV is read back.
    const QString csv = m_shop->folder() + QStringLiteral("/rows.csv");
    const kvt::Done written
        = kvt::reports::writeReportFiles(m_shop->config(),
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         report,
                                         from,
                                         to,
                                         invoice,
                                         m_shop->folder() + QStringLiteral("/r.pdf"),
                                         csv,
                                         kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                 m_shop->folder()));
    // A failed write is logged and gives an empty list, which makes the caller's comparison fail.
    if (!written) {
        qWarning() << report << written.reason();
        return {};
    }
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The captions line is kept first, so callers skip it with mid(1).
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The figures a report prints are those the stores keep and compute: the day's figures of the
// X and the Z, and each invoice's and credit note's totals in its header.
void TestReportsWithReturns::theReportsShowTheStoresFigures()
{
    using namespace kvt::dayclose;
    // Currency units run 100 to the cent, which is why the last check multiplies cents by 100, so
    // units/100 gives cents for figure().
    const auto money = [](Currency amount) { return figure(amount.units() / 100, true); };
    // The expected export lines for one day: a Sales And Refunds line for each seller, then a
    // Total line, then the drawer lines.
    const auto dayLines = [&](const QString& title, const DayFigures& day) {
        const QString head = title + u',' + day.day.toString(Qt::ISODate) + u',';
        const auto sales =
            [&](const QString& line, qint32 invoices, Currency sold, Currency cash, Currency credit) {
                return head
                       + QStringLiteral("Sales And Refunds,%1,%2,%3,%4,%5,,")
                             .arg(line)
                             .arg(invoices)
                             .arg(money(sold), money(cash), money(credit));
            };
        QStringList lines;
        // A seller with an empty login id is written as "(not recorded)".
        for (const SellerFigures& seller : day.sellers)
            lines << sales(seller.loginid.isEmpty() ? QStringLiteral("(not recorded)")
                                                    : seller.loginid,
                           seller.invoices,
                           seller.sold,
                           seller.cashRefunds,
                           seller.creditRefunds);
        lines << sales(QStringLiteral("Total"),
                       day.invoices,
                       day.sold,
                       day.cashRefunds,
                       day.creditRefunds);
        // Other Income is written only when it isn't zero; Expected Cash is always written.
        for (const auto& [caption, amount] :
             {std::pair{"Other Income", day.income}, std::pair{"Expected Cash", day.expected}})
            if (caption != QLatin1String("Other Income") || day.income != Currency())
                lines << head
                             + QStringLiteral("Cash In The Drawer,%1,,,,,%2,")
                                   .arg(QLatin1String(caption), money(amount));
        return lines;
    };

    const QDate first(2026, 3, 1);
    const QDate second(2026, 3, 2);
    // The open second day's figures as the store computes them.
    const kvt::Result<DayFigures> open = dayclosestore::dayFigures(second);
    QVERIFY(open);
    // mid(1) skips the captions, so every line of the X report must match.
    QCOMPARE(exported(QStringLiteral("Day Close"), second, second).mid(1),
             dayLines(QStringLiteral("X Report"), *open));
    const kvt::Result<std::optional<ClosedDay>> closed = dayclosestore::closedDay(first);
    QVERIFY(closed && *closed);
    // The Z's sales and refunds; its drawer lines are the close's own (counted, difference).
    const qsizetype sales = (*closed)->figures.sellers.size() + 1;
    // Only the first `sales` lines are compared, sellers plus Total, skipping the captions.
    QCOMPARE(exported(QStringLiteral("Day Close"), first, first).mid(1, sales),
             dayLines(QStringLiteral("Day Close No. 1"), (*closed)->figures).mid(0, sales));

    // Each number's lines in the invoice report add up to its header.
    for (const char* number : {"00000001", "00000002", "00000003", "00000004"}) {
        // Each number is exported without dates, credit notes included.
        const QStringList rows = exported(QStringLiteral("Invoice"), {}, {}, number);
        // More than the captions line, so the number has at least one row.
        QVERIFY2(rows.size() > 1, number);
        const QStringList captions = rows.first().split(u',');
        qint64 qty = 0;
        qint64 amount = 0;
        for (const QString& row : rows.mid(1)) {
            // Qty is summed as a plain integer and Amount in cents, each column found by its
            // caption.
            qty += row.split(u',').value(captions.indexOf(QStringLiteral("Qty"))).toLongLong();
            amount += cents(row.split(u',').value(captions.indexOf(QStringLiteral("Amount"))));
        }
        const kvt::Result<std::optional<InvoiceTotals>> header = sellingstore::invoiceTotals(
            QString::fromLatin1(number));
        QVERIFY2(header && *header, number);
        QCOMPARE(qty, qint64((*header)->qty));
        // The summed cents times 100 must equal the header's amount in Currency units.
        QCOMPARE(amount * 100, (*header)->amount.units());
    }
}

QTEST_MAIN(TestReportsWithReturns)
#include "tst_reportswithreturns.moc"
