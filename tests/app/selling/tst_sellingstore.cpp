/*
 * Tests the selling store's writes on every backend row that initTestCase_data adds. The writes
 * covered are saving a sale line (its selling row, the stock change, the invoice-number register
 * and the invoice header totals), invoice-number clashes between tills, no number being left, a
 * stock write that fails partway, and storing an income. The two-till tests use Transaction's
 * locked observer: when this till takes its lock, the hook starts a second till and returns only
 * once that till is blocked or done. Each test gets a fresh shop from init holding one item with
 * stock 10 and cost 40. cleanup clears the hook and checks that every expected message was shown.
 */
#include "data/currency.h"
#include "data/session.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "selling/sellingstore.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

using namespace kvt::selling;
using kvt::data::Backend;
using kvt::data::Currency;

namespace {

// Dereferences fromWhole's result without a check; every amount passed here is small, between 0
// and 440.
Currency whole(qint64 amount)
{
    return *Currency::fromWhole(amount);
}

// The rows of a table as text, one line each, in a fixed order.
QStringList lines(TestShop& shop, const QString& select, const QStringList& columns)
{
    // One list per column, each from its own run of the same select, so the rows line up only
    // because every select given here has an order by.
    QList<QVariantList> values;
    for (const QString& column : columns)
        values.append(shop.column(select, column));
    QStringList result;
    // The first column's length sets the row count.
    for (qsizetype row = 0; row < values.first().size(); ++row) {
        QStringList fields;
        for (const QVariantList& column : values) {
            const QVariant value = column[row];
            // Nulls print as "null" and dates as ISO text, so the expected strings do not depend
            // on how a backend returns them; money prints as its stored integer.
            if (value.isNull())
                fields << QStringLiteral("null");
            else if (value.typeId() == QMetaType::QDate)
                fields << value.toDate().toString(Qt::ISODate);
            else
                fields << value.toString();
        }
        // For example "00000001|2025-12-31" for one register row.
        result << fields.join(u'|');
    }
    return result;
}

QStringList sellingRows(TestShop& shop)
{
    return lines(shop,
                 QStringLiteral(
                     "select invoice, serialno, customerid, qty, price, Dated, costprice "
                     "from selling order by invoice, customerid, serialno"),
                 {"invoice", "serialno", "customerid", "qty", "price", "Dated", "costprice"});
}

// The register holds one row per saved line, so one invoice can appear several times.
QStringList invoiceRows(TestShop& shop)
{
    return lines(shop,
                 QStringLiteral("select faktur, Dated from invoicenumber order by faktur"),
                 {"faktur", "Dated"});
}

// The invoices' headers, as the sale lines kept them.
QStringList headerRows(TestShop& shop)
{
    return lines(shop,
                 QStringLiteral("select invoice, kind, original, Dated, customerid, loginid, "
                                "state, qty, amount, cost from invoice order by invoice"),
                 {"invoice",
                  "kind",
                  "original",
                  "Dated",
                  "customerid",
                  "loginid",
                  "state",
                  "qty",
                  "amount",
                  "cost"});
}

// QList::value(0) gives an invalid QVariant when the item has no row, and toInt then reads 0.
QVariant stock(TestShop& shop, const QString& serial)
{
    return shop
        .column(QStringLiteral("select qty from clothes where serialno = ?"),
                QStringLiteral("qty"),
                {serial})
        .value(0);
}

// Money as stored: ten-thousandths.
QString units(qint64 whole)
{
    // Multiplies before converting to text so the result matches how lines() prints stored money.
    return QString::number(whole * Currency::kScale);
}

} // namespace

class TestSellingStore final : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a backend that init reads with QFETCH_GLOBAL, so every test below runs once
    // per backend.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void aLineWritesItsRowLowersTheStoredStockAndRegistersTheNumber();
    void aTakenNumberMovesTheFirstLineOnAndLaterLinesKeepTheirs();
    void twoTillsAtOnceMakeTwoInvoices();
    void twoTillsAddingToOneInvoiceLoseNeitherLine();
    void noNumberLeftWritesNothing();
    void aFailureBetweenTheWritesLeavesNothingOfTheLine();
    void anIncomeIsStoredWithItsDayAndLeavesTheDuesAlone();

private:
    SaleLine line(const QString& invoice, const QString& customer, qint32 qty) const;

    // Rebuilt in init and dropped in cleanup, so no test sees another's rows.
    std::unique_ptr<TestShop> m_shop;
};

void TestSellingStore::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // A column call with an empty column name is used only to run the statement; it seeds item
    // 0000000001 with stock 10 and cost 40.
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                  "costprice, isstiched) values (?, ?, ?, ?, ?, ?)"),
                   {},
                   {QStringLiteral("0000000001"),
                    QStringLiteral("Shirt"),
                    QStringLiteral("Blue"),
                    10,
                    kvt::data::storedValue(whole(40)),
                    true});
}

void TestSellingStore::cleanup()
{
    // Cleared first so a test that failed before clearing its own hook does not leave it for the
    // next test.
    kvt::data::Transaction::setLockedObserver({});
    // An empty string means every message a test expected was actually shown.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
}

// Only invoice, customer and qty vary; price is 55 and cost 40, so the totals below are qty times
// these. Each test passes saveLine's third argument as true for an invoice's first line and false
// for later lines.
SaleLine TestSellingStore::line(const QString& invoice, const QString& customer, qint32 qty) const
{
    return {invoice,
            QStringLiteral("0000000001"),
            customer,
            qty,
            whole(55),
            QDate(2025, 12, 31),
            whole(40)};
}

void TestSellingStore::aLineWritesItsRowLowersTheStoredStockAndRegistersTheNumber()
{
    // With an empty register, the first number offered is 00000001.
    QCOMPARE(*sellingstore::currentInvoice(), QStringLiteral("00000001"));

    // Another till sold 4 since this one read the stock: both sales count.
    m_shop->column(QStringLiteral("update clothes set qty = 6"), {});
    // The stock drops from the stored 6, not the 10 read earlier: 6 − 3 = 3.
    const kvt::Result<QString> saved = sellingstore::saveLine(testTill(),
                                                              line("00000001", "000001", 3),
                                                              true);
    QVERIFY(saved);
    QCOMPARE(*saved, QStringLiteral("00000001"));
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), 3);
    // More than the stock goes below 0.
    QVERIFY(sellingstore::saveLine(testTill(), line("00000001", "000001", 5), false));
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), -2);

    const QString row = QStringLiteral("00000001|0000000001|000001|%1|%2|2025-12-31|%3");
    QCOMPARE(sellingRows(*m_shop),
             QStringList(
                 {row.arg(3).arg(units(55), units(40)), row.arg(5).arg(units(55), units(40))}));
    // Each line adds a register row, both with the same number and day.
    QCOMPARE(invoiceRows(*m_shop), QStringList({"00000001|2025-12-31", "00000001|2025-12-31"}));
    // 00000001 is now taken, so the next number offered moves on.
    QCOMPARE(*sellingstore::currentInvoice(), QStringLiteral("00000002"));
    // The first line made the header, the second added to it.
    QCOMPARE(headerRows(*m_shop),
             QStringList({"00000001|Sale|null|2025-12-31|000001|null|Complete|8|" + units(8 * 55)
                          + "|" + units(8 * 40)}));
    QCOMPARE(*sellingstore::invoiceTotals(QStringLiteral("00000001")),
             std::optional(InvoiceTotals{8, whole(8 * 55), whole(8 * 40)}));
    // An unused number yields a successful result holding an empty optional.
    QCOMPARE(*sellingstore::invoiceTotals(QStringLiteral("00000002")),
             std::optional<InvoiceTotals>());
}

void TestSellingStore::aTakenNumberMovesTheFirstLineOnAndLaterLinesKeepTheirs()
{
    // Two tills opened the screen together and both show 00000001.
    const QString shown = *sellingstore::currentInvoice();
    // The first first-line gets the shown number; the second finds it taken and is moved to
    // 00000002.
    QCOMPARE(*sellingstore::saveLine(testTill(), line(shown, "000001", 1), true),
             QStringLiteral("00000001"));
    QCOMPARE(*sellingstore::saveLine(testTill(), line(shown, "000002", 1), true),
             QStringLiteral("00000002"));
    // Each till's later lines stay on the number its invoice got.
    QCOMPARE(*sellingstore::saveLine(testTill(), line("00000001", "000001", 1), false),
             QStringLiteral("00000001"));
    QCOMPARE(*sellingstore::saveLine(testTill(), line("00000002", "000002", 1), false),
             QStringLiteral("00000002"));

    // Two invoices, each of one customer.
    QCOMPARE(lines(*m_shop,
                   QStringLiteral(
                       "select distinct invoice, customerid from selling order by invoice"),
                   {"invoice", "customerid"}),
             QStringList({"00000001|000001", "00000002|000002"}));
    // Four lines of 1 each: 10 − 4 = 6.
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), 6);
}

void TestSellingStore::twoTillsAtOnceMakeTwoInvoices()
{
    // Both show 00000001. The other till saves its first line while this one holds its lock.
    std::unique_ptr<OtherTill> till;
    std::optional<kvt::Result<QString>> theirs;
    std::atomic<bool> met = false;
    // The hook runs when this till's transaction holds its lock; exchange lets only the first call
    // start the other till.
    kvt::data::Transaction::setLockedObserver([&] {
        if (met.exchange(true))
            return;
        // The other till saves on its own connection from the same config, passed as the last
        // argument.
        till = std::make_unique<OtherTill>(m_shop->config(), [&](kvt::data::Connection& connection) {
            theirs = sellingstore::saveLine(testTill(),
                                            line("00000001", "000002", 1),
                                            true,
                                            &connection);
        });
        // Returns once the other till waits on this lock (or has finished), so this till's save
        // then commits first.
        till->waitUntilBlockedOrDone();
    });
    const kvt::Result<QString> mine = sellingstore::saveLine(testTill(),
                                                             line("00000001", "000001", 1),
                                                             true);
    kvt::data::Transaction::setLockedObserver({});
    QVERIFY(till);
    // finish waits for the other till; wasBlocked proves it really waited on the lock, so the
    // clash was exercised.
    till->finish();
    QVERIFY(till->wasBlocked());

    QVERIFY(mine && theirs && *theirs);
    QCOMPARE(*mine, QStringLiteral("00000001"));
    // The other till, reading after this commit, finds 00000001 taken and gets 00000002.
    QCOMPARE(**theirs, QStringLiteral("00000002"));
    QCOMPARE(lines(*m_shop,
                   QStringLiteral("select invoice, customerid from selling order by invoice"),
                   {"invoice", "customerid"}),
             QStringList({"00000001|000001", "00000002|000002"}));
    // One unit each: 10 − 2 = 8.
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), 8);
    // Each number has its own header.
    QCOMPARE(headerRows(*m_shop).size(), 2);
}

void TestSellingStore::twoTillsAddingToOneInvoiceLoseNeitherLine()
{
    // One invoice, served at two tills: the other till saves a line of it while this one
    // holds its lock with a line of its own.
    QVERIFY(sellingstore::saveLine(testTill(), line("00000001", "000001", 1), true));
    std::unique_ptr<OtherTill> till;
    std::optional<kvt::Result<QString>> theirs;
    std::atomic<bool> met = false;
    kvt::data::Transaction::setLockedObserver([&] {
        if (met.exchange(true))
            return;
        till = std::make_unique<OtherTill>(m_shop->config(), [&](kvt::data::Connection& connection) {
            theirs = sellingstore::saveLine(testTill(),
                                            line("00000001", "000001", 2),
                                            false,
                                            &connection);
        });
        till->waitUntilBlockedOrDone();
    });
    // This line of 4 commits while the other till's line of 2 waits; with the first line of 1 the
    // invoice totals 1 + 2 + 4 = 7.
    QVERIFY(sellingstore::saveLine(testTill(), line("00000001", "000001", 4), false));
    kvt::data::Transaction::setLockedObserver({});
    QVERIFY(till);
    till->finish();
    QVERIFY(till->wasBlocked());
    QVERIFY(theirs && *theirs);

    // Neither line is lost: 7, 7 × 55 and 7 × 40.
    QCOMPARE(*sellingstore::invoiceTotals(QStringLiteral("00000001")),
             std::optional(InvoiceTotals{7, whole(7 * 55), whole(7 * 40)}));
}

void TestSellingStore::noNumberLeftWritesNothing()
{
    // Registers the last eight-digit number as taken, so a first line shown with it has nowhere to
    // move.
    m_shop->column(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                   {},
                   {QStringLiteral("99999999"), kvt::data::storedValue(QDate(2025, 1, 1))});
    const kvt::Result<QString> saved = sellingstore::saveLine(testTill(),
                                                              line("99999999", "000001", 1),
                                                              true);
    QVERIFY(!saved);
    // The failure reason names the number.
    QVERIFY(saved.reason().contains(QStringLiteral("99999999")));
    // Nothing was written and the stock stays at 10.
    QCOMPARE(sellingRows(*m_shop), QStringList());
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), 10);
}

void TestSellingStore::aFailureBetweenTheWritesLeavesNothingOfTheLine()
{
    // The stock change, the second write, fails: the first must not stay.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("alter table clothes rename to clothes_away")}));
    // The failure must show a message naming clothes; cleanup fails the test if it is not shown.
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral("clothes")));
    QVERIFY(!sellingstore::saveLine(testTill(), line("00000001", "000001", 3), true));
    // This failure also ends the program.
    QVERIFY(m_shop->programEnd().ended());

    // Restores the table so the stock read below can run.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("alter table clothes_away rename to clothes")}));
    // The selling row, the register row and the header are all gone.
    QCOMPARE(sellingRows(*m_shop), QStringList());
    QCOMPARE(invoiceRows(*m_shop), QStringList());
    QCOMPARE(headerRows(*m_shop), QStringList());
    QCOMPARE(stock(*m_shop, "0000000001").toInt(), 10);
}

void TestSellingStore::anIncomeIsStoredWithItsDayAndLeavesTheDuesAlone()
{
    // Dues of 70 let the test show that incomes leave them unchanged.
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                                  "values ('000001', 'Ana', 'Street', '123', ?)"),
                   {},
                   {kvt::data::storedValue(whole(70))});
    // A zero amount is accepted, and a leap day is stored as given.
    QVERIFY(
        sellingstore::addIncome(testTill(), QStringLiteral("000001"), whole(0), QDate(2024, 2, 29)));
    QVERIFY(sellingstore::addIncome(testTill(),
                                    QStringLiteral("000001"),
                                    whole(250),
                                    QDate(2025, 1, 3)));
    // Amounts come back as stored integers, ordered by day.
    QCOMPARE(lines(*m_shop,
                   QStringLiteral("select customerid, amount, Dated from income order by Dated"),
                   {"customerid", "amount", "Dated"}),
             QStringList({"000001|0|2024-02-29", "000001|" + units(250) + "|2025-01-03"}));
    // Dues still equal 70 in stored units, compared as an integer.
    QCOMPARE(m_shop->column(QStringLiteral("select dues from customer"), QStringLiteral("dues")),
             QVariantList({units(70).toLongLong()}));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSellingStore)
#include "tst_sellingstore.moc"
