/*
 * Tests the clothesstore functions once for each backend row added by TestShop::addBackendRows,
 * with a fresh TestShop built in init and dropped in cleanup. The helper add takes the next serial
 * and adds a cloth of 3 pieces whose description is the name plus " blue", and returns an empty
 * string when either step fails. The tests check tag prices, clothes listed by the day they were
 * added, ranges saved as one cloth per cell under consecutive serials, another till waiting on the
 * range's lock, a range rolled back when it fails half way, styles summed up by findStyle,
 * descriptions cut to the longest text, and the log lines a till with a fixed clock writes. The
 * tests expect every serial as a ten-digit number padded with zeros, and expect each test to start
 * from an empty clothes table.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "stock/clothesstore.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

using namespace kvt::stock;
using kvt::data::Backend;
using kvt::data::Currency;

namespace {

// Three colours in five sizes, two cells left empty: 13 clothes.
ClothRange shirtRange()
{
    ClothRange range{.style = QStringLiteral("Oxford Shirt"),
                     .description = {},
                     .cells = {},
                     .costprice = Currency::fromUnits(125000),
                     .listprice = Currency::fromUnits(299000),
                     .isstiched = true};
    // Quantities are a running count in colour-major order, so Red S, M, L and XL get 1 to 4, Navy
    // Blue S gets 5 and Navy Blue M gets 6.
    int qty = 0;
    for (const QString colour : {"Red", "Navy Blue", "White"})
        for (const QString size : {"S", "M", "L", "XL", "XXL"})
            if (!(colour == "Red" && size == "XXL") && !(colour == "White" && size == "S"))
                range.cells.append({colour, size, ++qty});
    return range;
}

} // namespace

// The tag price and the day a cloth was added, and ranges of a style, on both engines.
class TestClothesStore final : public QObject
{
    Q_OBJECT

private slots:
    // Global data rows make every test function run once per backend; init reads the current row
    // with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    // Dropping the shop after each test gives the next test a fresh one.
    void cleanup() { m_shop.reset(); }

    void aTagPriceIsSetReadAndTakenAway();
    void tagsOfADayAreThatDaysClothesInSerialOrder();
    void aRangeIsOneClothPerCellUnderConsecutiveNumbers();
    void anotherTillsClothWaitsUntilTheRangeIsSaved();
    void aFailureHalfWayLeavesNoClothOfTheRange();
    void aStyleShowsItsSizesAndColours();
    void aRangeDescriptionIsCutAsTheBoxCuts();
    void theTillGivesTheDayAndIsLoggedWithTheChange();

private:
    qint64 count();
    QString add(const QString& name, QDate dated, std::optional<Currency> listprice = {});

    std::unique_ptr<TestShop> m_shop;
};

void TestClothesStore::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
}

QString TestClothesStore::add(const QString& name, QDate dated, std::optional<Currency> listprice)
{
    // If nextSerial fails, no cloth is added and the empty result makes the caller's isEmpty check
    // fail.
    const kvt::Result<QString> serial = clothesstore::nextSerial();
    if (!serial)
        return {};
    const kvt::Result<QString> added = clothesstore::addCloth(testTill(),
                                                              {.serialno = *serial,
                                                               .name = name,
                                                               .description = name + " blue",
                                                               .qty = 3,
                                                               .costprice = {},
                                                               .isstiched = true,
                                                               .listprice = listprice,
                                                               .dated = dated});
    return added ? *added : QString();
}

void TestClothesStore::aTagPriceIsSetReadAndTakenAway()
{
    const Currency price = Currency::fromUnits(12995000);
    const QString shirt = add(QStringLiteral("Shirt"), {});
    const QString coat = add(QStringLiteral("Coat"), {}, price);
    QVERIFY(!shirt.isEmpty() && !coat.isEmpty());

    // Added with none and with one; a cloth added without a day is of today.
    const kvt::Result<std::optional<ClothTag>> unset = clothesstore::findTag(shirt);
    QVERIFY(unset && *unset);
    // The shirt was added with no list price, so its tag has none.
    QVERIFY(!(*unset)->listprice);
    QCOMPARE((*unset)->qty, 3);
    QCOMPARE(clothesstore::findTag(coat)->value().listprice, std::optional(price));
    // Both clothes were added with a null day, and both count as today's.
    QCOMPARE(clothesstore::tagsAddedOn(QDate::currentDate())->size(), 2);

    QCOMPARE(clothesstore::setListPrice(testTill(), shirt, price).value(), true);
    QCOMPARE(clothesstore::findTag(shirt)->value().listprice, std::optional(price));
    QCOMPARE(clothesstore::setListPrice(testTill(), coat, std::nullopt).value(), true);
    QVERIFY(!clothesstore::findTag(coat)->value().listprice);
    // The cloth's other columns are left as they were.
    QCOMPARE(clothesstore::findTag(coat)->value().name, QStringLiteral("Coat"));

    // An unknown serial is not an error: setListPrice gives false, findTag gives an empty
    // optional, and no message is shown.
    QCOMPARE(clothesstore::setListPrice(testTill(), QStringLiteral("9999999999"), price).value(),
             false);
    QVERIFY(!clothesstore::findTag(QStringLiteral("9999999999")).value());
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestClothesStore::tagsOfADayAreThatDaysClothesInSerialOrder()
{
    const QDate day(2026, 3, 4);
    const QString first = add(QStringLiteral("Skirt"), day);
    // The scarf is dated a day later, so it is left out, and the day's two clothes come in serial
    // order.
    add(QStringLiteral("Scarf"), day.addDays(1));
    const QString third = add(QStringLiteral("Belt"), day);
    const kvt::Result<QList<ClothTag>> tags = clothesstore::tagsAddedOn(day);
    QVERIFY(tags);
    QCOMPARE(tags->size(), 2);
    QCOMPARE(tags->at(0).serialno, first);
    QCOMPARE(tags->at(1).serialno, third);
    QCOMPARE(tags->at(1).description, QStringLiteral("Belt blue"));
    // A day with no clothes gives an empty list, not an error.
    QCOMPARE(clothesstore::tagsAddedOn(day.addDays(-1))->size(), 0);
}

qint64 TestClothesStore::count()
{
    // Reads the first value of column n; an empty result would give an invalid QVariant, and
    // toLongLong turns that into 0.
    return m_shop->column(QStringLiteral("select count(*) as n from clothes"), "n")
        .value(0)
        .toLongLong();
}

void TestClothesStore::aRangeIsOneClothPerCellUnderConsecutiveNumbers()
{
    const QString single = add(QStringLiteral("Belt"), {});
    QCOMPARE(single, QStringLiteral("0000000001"));
    const kvt::Result<QStringList> serials = clothesstore::addRange(testTill(), shirtRange());
    QVERIFY(serials);
    QCOMPARE(serials->size(), 13);
    // The range follows the single cloth: index 0 is "0000000002" and index 12 is "0000000014".
    for (int index = 0; index < 13; ++index)
        QCOMPARE(serials->at(index), QString::number(index + 2).rightJustified(10, u'0'));

    // Only range clothes have a style, and ordering by serialno makes row index 5 the sixth cell.
    const QString select = QStringLiteral(
        "select serialno, name, description, qty, costprice, listprice, isstiched, dated, style, "
        "size, colour from clothes where style is not null order by serialno");
    QStringList rows;
    for (const QString column : {"name", "description", "qty", "style", "size", "colour"})
        rows << m_shop->column(select, column).value(5).toString();
    // The sixth cell, Navy Blue M, takes the style as its name, colour and size as its
    // description, and qty 6 from the running count.
    QCOMPARE(rows.join(u'|'), QStringLiteral("Oxford Shirt|Navy Blue M|6|Oxford Shirt|M|Navy Blue"));
    QCOMPARE(m_shop->column(select, "description").value(3).toString(), QStringLiteral("Red XL"));
    QCOMPARE(m_shop->column(select, "size").size(), 13);
    for (const QVariant& cost : m_shop->column(select, "costprice"))
        QCOMPARE(kvt::data::currencyFromStored(cost), std::optional(Currency::fromUnits(125000)));
    for (const QVariant& price : m_shop->column(select, "listprice"))
        QCOMPARE(kvt::data::currencyFromStored(price), std::optional(Currency::fromUnits(299000)));
    for (const QVariant& stitched : m_shop->column(select, "isstiched"))
        QVERIFY(stitched.toBool());
    // The 13 range clothes plus the single cloth make 14 added today.
    QCOMPARE(clothesstore::tagsAddedOn(QDate::currentDate())->size(), 14);
    // A cloth entered alone has no style, size or colour.
    QVERIFY(m_shop
                ->column(QStringLiteral("select style from clothes where serialno = ?"),
                         "style",
                         {single})
                .value(0)
                .isNull());
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestClothesStore::anotherTillsClothWaitsUntilTheRangeIsSaved()
{
    // The other till adds a cloth while this one holds the lock, under the number it read
    // before: it waits, and its cloth goes after the whole range.
    const QString wanted = clothesstore::nextSerial().value();
    std::unique_ptr<OtherTill> till;
    std::optional<kvt::Result<QString>> theirs;
    std::atomic<bool> met = false;
    // The observer runs whenever a Transaction takes its lock; met lets only the first call start
    // the other till. waitUntilBlockedOrDone returns once that till is blocked or done, so the
    // range can go on while the other till waits.
    kvt::data::Transaction::setLockedObserver([&] {
        if (met.exchange(true))
            return;
        till = std::make_unique<OtherTill>(m_shop->config(), [&](kvt::data::Connection& connection) {
            theirs = clothesstore::addCloth(testTill(),
                                            {.serialno = wanted,
                                             .name = QStringLiteral("Scarf"),
                                             .description = QStringLiteral("Wool"),
                                             .qty = 1,
                                             .costprice = {}},
                                            &connection);
        });
        till->waitUntilBlockedOrDone();
    });
    const kvt::Result<QStringList> mine = clothesstore::addRange(testTill(), shirtRange());
    // The observer is cleared at once because its lambda captures locals of this test.
    kvt::data::Transaction::setLockedObserver({});
    QVERIFY(till);
    till->finish();
    // wasBlocked proves the other till waited on the range's lock rather than running first.
    QVERIFY(till->wasBlocked());
    QVERIFY(mine);
    QCOMPARE(mine->constFirst(), QStringLiteral("0000000001"));
    QCOMPARE(mine->constLast(), QStringLiteral("0000000013"));
    QVERIFY(theirs && *theirs);
    // Although it asked for the first number, the other till's cloth gets 14, the number after the
    // range's 13.
    QCOMPARE(**theirs, QStringLiteral("0000000014"));
}

void TestClothesStore::aFailureHalfWayLeavesNoClothOfTheRange()
{
    // The sixth cloth (Navy Blue M) is refused by a key on the description.
    add(QStringLiteral("Navy Blue M"), {});
    // The update gives the single existing cloth the description the sixth cell will build; the
    // unique index then refuses that cell's insert.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("update clothes set description = 'Navy Blue M'"),
                             QStringLiteral("create unique index one_description on clothes "
                                            "(description)")}));
    // Any message text is accepted; the test only needs the failure to be reported.
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral(".")));
    QVERIFY(!clothesstore::addRange(testTill(), shirtRange()));
    QVERIFY(m_shop->programEnd().ended());
    // Only the cloth added first remains, so the five cells inserted before the failure were
    // rolled back.
    QCOMPARE(count(), 1);
}

void TestClothesStore::aStyleShowsItsSizesAndColours()
{
    // An unknown style gives an empty optional, not an error.
    QVERIFY(!clothesstore::findStyle(QStringLiteral("Oxford Shirt")).value());
    QVERIFY(clothesstore::addRange(testTill(), shirtRange()));
    ClothRange more = shirtRange();
    // Green is a new colour; Red XXL is a cell the first range skipped.
    more.cells = {{QStringLiteral("Green"), QStringLiteral("M"), 2},
                  {QStringLiteral("Red"), QStringLiteral("XXL"), 1}};
    QVERIFY(clothesstore::addRange(testTill(), more));
    add(QStringLiteral("Oxford Shirt"), {}); // a cloth entered alone, named as the style

    const kvt::Result<std::optional<StyleUse>> found = clothesstore::findStyle(
        QStringLiteral("Oxford Shirt"));
    QVERIFY(found && *found);
    // 13 plus 2 range clothes make 15; the single cloth named as the style is not counted. Sizes
    // and colours follow their order of first use, so Green comes last.
    QCOMPARE((*found)->clothes, 15);
    QCOMPARE((*found)->sizes, (QStringList{"S", "M", "L", "XL", "XXL"}));
    QCOMPARE((*found)->colours, (QStringList{"Red", "Navy Blue", "White", "Green"}));
    // Named exactly: another case is another style.
    QVERIFY(!clothesstore::findStyle(QStringLiteral("oxford shirt")).value());
}

void TestClothesStore::aRangeDescriptionIsCutAsTheBoxCuts()
{
    // Colour, size and any description are joined with single spaces.
    QCOMPARE(clothesstore::rangeDescription("Red", "M", {}), QStringLiteral("Red M"));
    QCOMPARE(clothesstore::rangeDescription("Red", "M", "Slim fit"),
             QStringLiteral("Red M Slim fit"));
    // 20 + 1 + 10 + 1 + 16 makes 48 units, which is longer than kLongestClothText, so the text is
    // cut to that length.
    const QString cut = clothesstore::rangeDescription(QString(20, u'c'),
                                                       QString(10, u's'),
                                                       QStringLiteral("Long description"));
    QCOMPARE(cut.size(), kLongestClothText);
    // The cut falls inside a character of two UTF-16 units: the whole character goes.
    const QString emoji = clothesstore::rangeDescription(
        "Red", "M", QString::fromUtf16(u"abcdefghijklmnopqrstuvwxyz1234567\U0001F455"));
    // "Red M " and the 33 characters before the emoji make 39 units; the emoji's two units would
    // cross the cut, so both are dropped.
    QCOMPARE(emoji, QStringLiteral("Red M abcdefghijklmnopqrstuvwxyz1234567"));
    // The cut shortens only the description; colour, size and both spaces stay whole.
    QVERIFY(cut.startsWith(QString(20, u'c') + u' ' + QString(10, u's') + u' '));
}

void TestClothesStore::theTillGivesTheDayAndIsLoggedWithTheChange()
{
    // A second before midnight at the till, whatever the day of the machine running the test.
    const QDate day(2026, 3, 1);
    // The fixed clock sets the till's time, so a cloth added without a day is dated by the till,
    // and tagsAddedOn(day) finds all three clothes.
    const kvt::data::FixedClock clock(QDateTime(day, QTime(23, 59, 59)));
    const kvt::data::Till till = testTill(QStringLiteral("kasir1"), clock);
    const QString serial = QStringLiteral("0000000001");

    // Each expected log line is set before the call that writes it, and QTest fails the test if it
    // is never written.
    QTest::ignoreMessage(QtInfoMsg, "kasir1 at till test-till: added cloth 0000000001, 3 pieces");
    QCOMPARE(clothesstore::addCloth(till,
                                    {.serialno = serial,
                                     .name = QStringLiteral("Shirt"),
                                     .description = QStringLiteral("Blue"),
                                     .qty = 3,
                                     .costprice = {},
                                     .isstiched = true})
                 .value(),
             serial);
    QTest::ignoreMessage(QtInfoMsg,
                         "kasir1 at till test-till: added the range Polo, clothes 0000000002 "
                         "to 0000000003");
    QVERIFY(clothesstore::addRange(till,
                                   {.style = QStringLiteral("Polo"),
                                    .description = {},
                                    .cells = {{QStringLiteral("Red"), QStringLiteral("S"), 1},
                                              {QStringLiteral("Red"), QStringLiteral("M"), 2}},
                                    .costprice = {},
                                    .listprice = {},
                                    .isstiched = false}));
    QCOMPARE(clothesstore::tagsAddedOn(day)->size(), 3);

    // The table keeps no account: the log says who changed the cloth, and at which till.
    QTest::ignoreMessage(QtInfoMsg,
                         "kasir1 at till test-till: changed cloth 0000000001, stock 3 to 5");
    // The last argument is the stock before the change, which the log shows as "stock 3 to 5".
    QVERIFY(clothesstore::updateCloth(till,
                                      {.serialno = serial,
                                       .name = QStringLiteral("Shirt"),
                                       .description = QStringLiteral("Blue"),
                                       .qty = 5,
                                       .costprice = {},
                                       .isstiched = true},
                                      3)
                ->written);
    QTest::ignoreMessage(QtInfoMsg,
                         "kasir1 at till test-till: set the tag price of cloth 0000000001 to none");
    // Clearing the tag price is logged as "none".
    QVERIFY(clothesstore::setListPrice(till, serial, std::nullopt).value());
}

QTEST_GUILESS_MAIN(TestClothesStore)
#include "tst_clothesstore.moc"
