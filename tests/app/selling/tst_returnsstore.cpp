/*
 * Exercises returnsstore's invoice lookup and saveReturn against a TestShop, once for each backend
 * row from initTestCase_data. init stocks two clothes, a customer owing 20 and invoice 00000001 of
 * three sale lines, so every test starts with 3 shirts and 1 coat sold and the shirt stock at 7.
 * The tests then read the clothes, customer, selling, returns, invoice and invoicenumber tables
 * back to see what each return wrote. The same checks also run while a second till competes for
 * the last unit and when a write fails partway.
 */
#include "data/currency.h"
#include "data/session.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "selling/returnsstore.h"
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

const QString kCloth = QStringLiteral("0000000001");

Currency whole(qint64 amount)
{
    return *Currency::fromWhole(amount);
}

// Turns a whole amount into the stored units the tables hold, as dues() and the columns read them;
// units(20) is 20 × kScale.
qint64 units(qint64 whole)
{
    return whole * Currency::kScale;
}

// The account every return of these tests is taken by.
kvt::data::Till seller()
{
    return testTill(QStringLiteral("kasir2"));
}

} // namespace

class TestReturnsStore final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void anInvoiceShowsWhatIsLeftToReturnAndOtherNumbersAreTold();
    void aPartThenTheRestAndNothingBeyond();
    void cashLeavesTheDuesAndCreditLowersThemBelowZero();
    void twoLinesGoUnderOneCreditNote();
    void twoTillsReturningTheLastUnitGetOneReturn();
    void aFailureBetweenTheWritesLeavesNothingOfTheReturn();

private:
    // Every line is a shirt from invoice 00000001 with the same reason and day. An empty note asks
    // for a new credit note, while a note's number adds the line to that note.
    ReturnLine line(qint32 qty, Refund refund = Refund::Cash, const QString& note = {}) const;
    qint64 stock(const QString& serial = kCloth);
    qint64 dues();
    qint64 count(const QString& table);

    std::unique_ptr<TestShop> m_shop;
};

void TestReturnsStore::init()
{
    // The backend column comes from initTestCase_data, so each test runs once on every backend
    // TestShop offers.
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    const QString cloth = QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, ?, ?, ?)");
    m_shop->column(cloth,
                   {},
                   {kCloth, "Shirt", "Blue", 10, kvt::data::storedValue(whole(40)), true});
    m_shop->column(cloth,
                   {},
                   {"0000000002", "Coat", "Grey", 5, kvt::data::storedValue(whole(90)), true});
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                                  "values ('000001', 'Ana', 'Street', '123', ?)"),
                   {},
                   {kvt::data::storedValue(whole(20))});
    // Invoice 00000001: 3 shirts at 55 on two lines, 1 coat at 120, sold by kasir1.
    for (const auto& [serial, qty, price, cost] :
         {std::tuple{kCloth, 2, 55, 40},
          std::tuple{kCloth, 1, 55, 40},
          std::tuple{QStringLiteral("0000000002"), 1, 120, 90}})
        QVERIFY(sellingstore::saveLine(testTill(QStringLiteral("kasir1")),
                                       {QStringLiteral("00000001"),
                                        serial,
                                        QStringLiteral("000001"),
                                        qty,
                                        whole(price),
                                        QDate(2026, 3, 1),
                                        whole(cost)},
                                       serial == kCloth && qty == 2));
}

void TestReturnsStore::cleanup()
{
    // Cleared first, so an observer left set by a failed concurrency test cannot fire in the next
    // test.
    kvt::data::Transaction::setLockedObserver({});
    // Lists any message the code was expected to show but did not, and fails the test if there is
    // one.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
}

ReturnLine TestReturnsStore::line(qint32 qty, Refund refund, const QString& note) const
{
    return {note,
            QStringLiteral("00000001"),
            kCloth,
            qty,
            refund,
            QStringLiteral("Too small"),
            QDate(2026, 3, 5)};
}

qint64 TestReturnsStore::stock(const QString& serial)
{
    return m_shop
        ->column(QStringLiteral("select qty from clothes where serialno = ?"), "qty", {serial})
        .value(0)
        .toLongLong();
}

qint64 TestReturnsStore::dues()
{
    return m_shop->column(QStringLiteral("select dues from customer"), "dues").value(0).toLongLong();
}

qint64 TestReturnsStore::count(const QString& table)
{
    return m_shop->column(QStringLiteral("select count(*) as n from %1").arg(table), "n")
        .value(0)
        .toLongLong();
}

void TestReturnsStore::anInvoiceShowsWhatIsLeftToReturnAndOtherNumbersAreTold()
{
    const kvt::Result<ReturnableInvoice> sold = returnsstore::invoiceForReturn("00000001");
    QVERIFY(sold);
    QCOMPARE(sold->kind, ReturnableInvoice::Kind::Sale);
    QCOMPARE(sold->customerid, QStringLiteral("000001"));
    // The two shirt lines count as one cloth, so two lines are listed: the shirt with 3 sold and
    // the coat.
    QCOMPARE(sold->lines.size(), 2);
    QCOMPARE(sold->lines[0].name, QStringLiteral("Shirt"));
    QCOMPARE(sold->lines[0].sold, 3);
    QCOMPARE(sold->lines[0].price, whole(55));
    // What is returnable is what was sold less what was returned: 3 before any return and 2 after
    // one.
    QCOMPARE(sold->lines[0].returnable(), 3);

    const kvt::Result<QString> note = returnsstore::saveReturn(seller(), line(1));
    QVERIFY(note);
    // The credit note takes the next invoice number after the sale's.
    QCOMPARE(*note, QStringLiteral("00000002"));
    const kvt::Result<ReturnableInvoice> after = returnsstore::invoiceForReturn("00000001");
    QCOMPARE(after->lines[0].returned, 1);
    QCOMPARE(after->lines[0].returnable(), 2);
    QCOMPARE(after->lines[1].returnable(), 1);

    // A credit note's own number is recognised as one, and an unused number as no invoice.
    QCOMPARE(returnsstore::invoiceForReturn(*note)->kind, ReturnableInvoice::Kind::CreditNote);
    QCOMPARE(returnsstore::invoiceForReturn("00000009")->kind,
             ReturnableInvoice::Kind::NoSuchInvoice);
    // Neither takes a return.
    ReturnLine onNote = line(1);
    onNote.invoice = *note;
    QVERIFY(
        returnsstore::saveReturn(seller(), onNote).reason().contains(QStringLiteral("credit note")));
    onNote.invoice = QStringLiteral("00000009");
    QVERIFY(
        returnsstore::saveReturn(seller(), onNote).reason().contains(QStringLiteral("no invoice")));
    // Only the first return was written; the two refused ones added no row.
    QCOMPARE(count("returns"), 1);
}

void TestReturnsStore::aPartThenTheRestAndNothingBeyond()
{
    QCOMPARE(*returnsstore::saveReturn(seller(), line(2)), QStringLiteral("00000002"));
    // Two of the three shirts are back, so asking for 2 more is refused with the 1 that is left.
    const kvt::Result<QString> beyond = returnsstore::saveReturn(seller(), line(2));
    QCOMPARE(beyond.reason(),
             QStringLiteral("Only 1 of the cloth 0000000001 on invoice 00000001 can still be "
                            "returned."));
    QCOMPARE(*returnsstore::saveReturn(seller(), line(1)), QStringLiteral("00000003"));
    // After the third shirt nothing is left, so even 1 is refused.
    QVERIFY(!returnsstore::saveReturn(seller(), line(1)));
    // Each accepted return put its shirts back: 7 after the sale, plus 2 and then 1.
    QCOMPARE(stock(), 10);

    // The credit notes' lines: negative, at the price and cost sold for, the original customer,
    // the day and seller of the return.
    const QString select = QStringLiteral(
        "select invoice, customerid, qty, price, costprice, Dated, loginid from selling "
        "where qty < 0 order by invoice");
    // Each return made without a note got a credit note of its own, in number order.
    QCOMPARE(m_shop->column(select, "invoice"), QVariantList({"00000002", "00000003"}));
    QCOMPARE(m_shop->column(select, "customerid"), QVariantList({"000001", "000001"}));
    QCOMPARE(m_shop->column(select, "qty").value(0).toInt(), -2);
    QCOMPARE(m_shop->column(select, "price").value(1).toLongLong(), units(55));
    QCOMPARE(m_shop->column(select, "costprice").value(1).toLongLong(), units(40));
    QCOMPARE(m_shop->column(select, "Dated").value(0).toDate(), QDate(2026, 3, 5));
    QCOMPARE(m_shop->column(select, "loginid").value(0).toString(), QStringLiteral("kasir2"));
    QCOMPARE(m_shop->column(QStringLiteral("select faktur from invoicenumber where faktur > "
                                           "'00000001' order by faktur"),
                            "faktur"),
             QVariantList({"00000002", "00000003"}));
    const QString returns = QStringLiteral(
        "select creditnote, lineno, invoice, qty, refund, reason from returns order by creditnote");
    // Each separate credit note numbers its lines from 1.
    QCOMPARE(m_shop->column(returns, "lineno"), QVariantList({1, 1}));
    QCOMPARE(m_shop->column(returns, "refund"), QVariantList({"Cash", "Cash"}));
    QCOMPARE(m_shop->column(returns, "reason").value(0).toString(), QStringLiteral("Too small"));
}

void TestReturnsStore::cashLeavesTheDuesAndCreditLowersThemBelowZero()
{
    QVERIFY(returnsstore::saveReturn(seller(), line(1, Refund::Cash)));
    // A cash refund leaves the dues untouched.
    QCOMPARE(dues(), units(20));
    // 2 × 55 off 20 owed: the shop owes the customer 90.
    QVERIFY(returnsstore::saveReturn(seller(), line(2, Refund::Credit)));
    QCOMPARE(dues(), units(-90));
}

void TestReturnsStore::twoLinesGoUnderOneCreditNote()
{
    const kvt::Result<QString> note = returnsstore::saveReturn(seller(), line(1));
    QVERIFY(note);
    ReturnLine coat = line(1, Refund::Credit, *note);
    coat.serialno = QStringLiteral("0000000002");
    // Passing the note's number adds the coat as its second line and gives back the same number.
    QCOMPARE(*returnsstore::saveReturn(seller(), coat), *note);
    QCOMPARE(m_shop->column(QStringLiteral("select lineno from returns where creditnote = ? "
                                           "order by lineno"),
                            "lineno",
                            {*note}),
             QVariantList({1, 2}));
    QCOMPARE(count("invoicenumber"), 4); // three sale lines and one credit note
    QCOMPARE(stock(QStringLiteral("0000000002")), 5);
    // The shirt went back for cash and leaves the dues; the coat's 120 on credit takes 20 down to
    // -100.
    QCOMPARE(dues(), units(20 - 120));
    // One header each, the credit note's naming the invoice, its totals negative; the
    // invoice's totals stay as sold.
    const QString headers = QStringLiteral("select invoice, kind, original, loginid, qty, amount, "
                                           "cost from invoice order by invoice");
    QCOMPARE(m_shop->column(headers, "kind"), QVariantList({"Sale", "Credit"}));
    QCOMPARE(m_shop->column(headers, "original").value(1).toString(), QStringLiteral("00000001"));
    QCOMPARE(m_shop->column(headers, "loginid"), QVariantList({"kasir1", "kasir2"}));
    // The sale counts 3 shirts and the coat; the credit note counts the shirt and the coat as
    // negatives, with an amount of -55 - 120 = -175.
    QCOMPARE(m_shop->column(headers, "qty"), QVariantList({4, -2}));
    QCOMPARE(m_shop->column(headers, "amount"),
             QVariantList({units(3 * 55 + 120), units(-55 - 120)}));
    QCOMPARE(m_shop->column(headers, "cost"), QVariantList({units(3 * 40 + 90), units(-40 - 90)}));
}

void TestReturnsStore::twoTillsReturningTheLastUnitGetOneReturn()
{
    // Leaves one shirt returnable, which both tills then want.
    QVERIFY(returnsstore::saveReturn(seller(), line(2)));
    // The other till returns the last shirt while this one holds its lock, wanting the same.
    std::unique_ptr<OtherTill> till;
    std::optional<kvt::Result<QString>> theirs;
    std::atomic<bool> met = false;
    // The observer runs while this till's transaction holds its lock. The exchange lets only the
    // first call start the other till, which then tries to return the same last shirt on its own
    // connection.
    kvt::data::Transaction::setLockedObserver([&] {
        if (met.exchange(true))
            return;
        till = std::make_unique<OtherTill>(m_shop->config(), [&](kvt::data::Connection& connection) {
            theirs = returnsstore::saveReturn(seller(), line(1), &connection);
        });
        // The other till is started and waited on inside the observer, before this till's save
        // carries on.
        till->waitUntilBlockedOrDone();
    });
    const kvt::Result<QString> mine = returnsstore::saveReturn(seller(), line(1));
    kvt::data::Transaction::setLockedObserver({});
    QVERIFY(till);
    till->finish();
    // The other till had to wait for this one's lock, so its refusal came from the count after
    // this return.
    QVERIFY(till->wasBlocked());

    QVERIFY(mine);
    QVERIFY(theirs && !*theirs);
    // The other till found none left to return.
    QVERIFY(theirs->reason().startsWith(QStringLiteral("Only 0 ")));
    // The 2 returned earlier plus this till's 1; the refused return added nothing, and the stock
    // is back to 10.
    QCOMPARE(m_shop->column(QStringLiteral("select sum(qty) as n from returns"), "n")
                 .value(0)
                 .toInt(),
             3);
    QCOMPARE(stock(), 10);
}

void TestReturnsStore::aFailureBetweenTheWritesLeavesNothingOfTheReturn()
{
    // The dues change, after the sale line, the return and the stock are written, fails.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("alter table customer rename to customer_away")}));
    // The failure is a fatal report naming the table, and the shop's program end records that it
    // was reached.
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral("customer")));
    QVERIFY(!returnsstore::saveReturn(seller(), line(1, Refund::Credit)));
    QVERIFY(m_shop->programEnd().ended());

    // Restored so the checks below can read the customer's dues.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("alter table customer_away rename to customer")}));
    // Every count is as init left it: the return's selling line, returns row, credit-note number
    // and stock change were all undone along with the failed dues write.
    QCOMPARE(count("returns"), 0);
    QCOMPARE(count("selling"), 3);
    QCOMPARE(count("invoicenumber"), 3);
    QCOMPARE(stock(), 7);
    QCOMPARE(dues(), units(20));
}

QTEST_GUILESS_MAIN(TestReturnsStore)
#include "tst_returnsstore.moc"
