/*
 * Tests identifier numbering in three places: nextNumberAfter as a pure rule applied to the
 * highest stored text, NextIdentifier against a TestShop database, and addUnderFreeNumber's retry
 * when the key refuses a number. Each kind has a fixed zero-padded width: ten digits for cloth
 * serials, six for customer codes, eight for invoice numbers. Each kind refuses to go past its
 * largest value instead of wrapping. The database cases insert rows through shop->column, then
 * check that no message was shown. Every test function runs once for each backend row that
 * initTestCase_data adds.
 */
#include "data/identifiers.h"
#include "resultvalue.h"
#include "rows.h"
#include "testshop.h"

#include <QTest>

using namespace kvt::data;

Q_DECLARE_METATYPE(kvt::data::IdentifierKind)

class TestIdentifiers final : public QObject
{
    Q_OBJECT

private slots:
    // Global rows: every test function runs once per backend and reads it with QFETCH_GLOBAL, even
    // the pure rule test that ignores it.
    void initTestCase_data() { TestShop::addBackendRows(); }

    void nextNumberRule_data();
    void nextNumberRule();
    void emptyTablesGiveTheFirstValues();
    void nextFollowsTheHighestStored();
    void exhaustedRangeIsRefusedInsteadOfWrapping();
    void aTakenNumberMovesOnUntilNoneIsLeft_data();
    void aTakenNumberMovesOnUntilNoneIsLeft();
};

void TestIdentifiers::nextNumberRule_data()
{
    QTest::addColumn<IdentifierKind>("kind");
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("refused");

    // The next number keeps the kind's width: ten, six and eight digits.
    QTest::newRow("serial after 5") << IdentifierKind::ClothSerial << "0000000005"
                                    << "0000000006" << false;
    QTest::newRow("customer after 5") << IdentifierKind::CustomerCode << "000005"
                                      << "000006" << false;
    QTest::newRow("invoice after 5") << IdentifierKind::InvoiceNumber << "00000005"
                                     << "00000006" << false;
    // A carry keeps the width, so 000099 becomes 000100.
    QTest::newRow("carry") << IdentifierKind::CustomerCode << "000099"
                           << "000100" << false;
    QTest::newRow("last customer code") << IdentifierKind::CustomerCode << "999998"
                                        << "999999" << false;
    QTest::newRow("customers run out") << IdentifierKind::CustomerCode << "999999"
                                       << "" << true;
    QTest::newRow("invoices run out") << IdentifierKind::InvoiceNumber << "99999999"
                                      << "" << true;
    // The serial stops at 2147483647, the largest 32-bit signed int, well short of the ten nines
    // its width could hold.
    QTest::newRow("last serial") << IdentifierKind::ClothSerial << "2147483646"
                                 << "2147483647" << false;
    QTest::newRow("serials run out at 32 bits") << IdentifierKind::ClothSerial << "2147483647"
                                                << "" << true;
    // An empty highest stands for no stored value and is passed on as std::nullopt.
    QTest::newRow("empty table") << IdentifierKind::ClothSerial << ""
                                 << "0000000001" << false;
}

void TestIdentifiers::nextNumberRule()
{
    QFETCH(IdentifierKind, kind);
    QFETCH(QString, highest);
    QFETCH(QString, next);
    QFETCH(bool, refused);

    const kvt::Result<QString> result = nextNumberAfter(kind,
                                                        highest.isEmpty()
                                                            ? std::nullopt
                                                            : std::optional<QString>(highest));
    // A refused row has no value and compares as the empty string given in the table.
    QCOMPARE(valueOf(result).value_or(QString()), next);
    QCOMPARE(!result, refused);
}

void TestIdentifiers::emptyTablesGiveTheFirstValues()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // With empty tables each kind starts at 1, padded to its width.
    QCOMPARE(*NextIdentifier(IdentifierKind::ClothSerial), QStringLiteral("0000000001"));
    QCOMPARE(*NextIdentifier(IdentifierKind::CustomerCode), QStringLiteral("000001"));
    QCOMPARE(*NextIdentifier(IdentifierKind::InvoiceNumber), QStringLiteral("00000001"));
}

void TestIdentifiers::nextFollowsTheHighestStored()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // An invoice of three lines stands three times; the next number is still one above it.
    for (const char* faktur : {"00000007", "00000002", "00000009", "00000009", "00000009"})
        shop->column(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                     {},
                     {QString::fromLatin1(faktur), QDate(2026, 12, 16)});
    // Codes 000010 and then 000003 give 000011, one above the highest.
    for (const char* code : {"000010", "000003"}) {
        const rows::Insert row = rows::insert(rows::Customer{.customerid = QString::fromLatin1(code),
                                                             .name = "Name",
                                                             .address = "Address",
                                                             .phones = "123"});
        shop->column(row.statement, {}, row.values);
    }

    QCOMPARE(*NextIdentifier(IdentifierKind::InvoiceNumber), QStringLiteral("00000010"));
    QCOMPARE(*NextIdentifier(IdentifierKind::CustomerCode), QStringLiteral("000011"));
    // Reading the highest must not show the user any message.
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestIdentifiers::exhaustedRangeIsRefusedInsteadOfWrapping()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // A customer holding the largest code leaves no code to give.
    const rows::Insert row = rows::insert(
        rows::Customer{.customerid = "999999", .name = "Last", .address = "Street"});
    shop->column(row.statement, {}, row.values);

    const kvt::Result<QString> next = NextIdentifier(IdentifierKind::CustomerCode);
    QVERIFY(!next);
    QCOMPARE(next.reason(),
             QStringLiteral("No new customer code can be given: the last one, 999999, is the "
                            "largest six-digit code."));
}

void TestIdentifiers::aTakenNumberMovesOnUntilNoneIsLeft_data()
{
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QStringList>("tried");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("refused");
    // The screen showed 000004; meanwhile other tills registered up to 000005.
    QTest::newRow("moves on") << "000005" << QStringList{"000004", "000006"} << "000006" << false;
    // At 999999 the refused number has no successor, so nothing more is tried and the call is
    // refused.
    QTest::newRow("none left") << "999999" << QStringList{"999999"} << "" << true;
}

void TestIdentifiers::aTakenNumberMovesOnUntilNoneIsLeft()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QString, highest);
    QFETCH(QStringList, tried);
    QFETCH(QString, given);
    QFETCH(bool, refused);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    const rows::Insert row = rows::insert(
        rows::Customer{.customerid = highest, .name = "Other till", .address = "Street"});
    shop->column(row.statement, {}, row.values);

    // Records each number the callback is given, in order.
    QStringList triedNumbers;
    // The key refuses the first number tried, as it would one another till holds.
    const kvt::Result<QString> result = addUnderFreeNumber(IdentifierKind::CustomerCode,
                                                           tried.first(),
                                                           [&](const QString& number)
                                                               -> kvt::Result<bool> {
                                                               triedNumbers << number;
                                                               // The callback refuses the first number and accepts
                                                               // any later one. In "moves on", 000004 is refused,
                                                               // and the next number tried is 000006, one above the
                                                               // stored 000005, not 000005.
                                                               return triedNumbers.size() > 1;
                                                           });
    QVERIFY(!result.told());
    QCOMPARE(triedNumbers, tried);
    QCOMPARE(valueOf(result).value_or(QString()), given);
    QCOMPARE(!result, refused);
    QVERIFY(shop->messages().shown().isEmpty());
}

QTEST_GUILESS_MAIN(TestIdentifiers)
#include "tst_identifiers.moc"
