#include "data/currency.h"
#include "stock/clothesstore.h"
#include "testshop.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace kvt::stock;
using kvt::data::Backend;
using kvt::data::Currency;

// The tag price and the day a cloth was added, on both engines.
class TestClothesStore final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup() { m_shop.reset(); }

    void aTagPriceIsSetReadAndTakenAway();
    void tagsOfADayAreThatDaysClothesInSerialOrder();

private:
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
    const kvt::Result<QString> serial = clothesstore::nextSerial();
    if (!serial)
        return {};
    const kvt::Result<QString> added = clothesstore::addCloth({.serialno = *serial,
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
    QVERIFY(!(*unset)->listprice);
    QCOMPARE((*unset)->qty, 3);
    QCOMPARE(clothesstore::findTag(coat)->value().listprice, std::optional(price));
    QCOMPARE(clothesstore::tagsAddedOn(QDate::currentDate())->size(), 2);

    QCOMPARE(clothesstore::setListPrice(shirt, price).value(), true);
    QCOMPARE(clothesstore::findTag(shirt)->value().listprice, std::optional(price));
    QCOMPARE(clothesstore::setListPrice(coat, std::nullopt).value(), true);
    QVERIFY(!clothesstore::findTag(coat)->value().listprice);
    // The cloth's other columns are left as they were.
    QCOMPARE(clothesstore::findTag(coat)->value().name, QStringLiteral("Coat"));

    QCOMPARE(clothesstore::setListPrice(QStringLiteral("9999999999"), price).value(), false);
    QVERIFY(!clothesstore::findTag(QStringLiteral("9999999999")).value());
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestClothesStore::tagsOfADayAreThatDaysClothesInSerialOrder()
{
    const QDate day(2026, 3, 4);
    const QString first = add(QStringLiteral("Skirt"), day);
    add(QStringLiteral("Scarf"), day.addDays(1));
    const QString third = add(QStringLiteral("Belt"), day);
    const kvt::Result<QList<ClothTag>> tags = clothesstore::tagsAddedOn(day);
    QVERIFY(tags);
    QCOMPARE(tags->size(), 2);
    QCOMPARE(tags->at(0).serialno, first);
    QCOMPARE(tags->at(1).serialno, third);
    QCOMPARE(tags->at(1).description, QStringLiteral("Belt blue"));
    QCOMPARE(clothesstore::tagsAddedOn(day.addDays(-1))->size(), 0);
}

QTEST_GUILESS_MAIN(TestClothesStore)
#include "tst_clothesstore.moc"
