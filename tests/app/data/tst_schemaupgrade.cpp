#include "data/schema.h"
#include "testserver.h"
#include "testshop.h"

#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace kvt::data;

namespace {

bool sellingHasCost(const DatabaseConfig& config)
{
    bool has = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        has = database.record(QStringLiteral("selling")).contains(QStringLiteral("costprice"));
    });
    return has;
}

using Upgrade = std::function<kvt::Done(TestShop&)>;

} // namespace

Q_DECLARE_METATYPE(Upgrade)

class TestSchemaUpgrade final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }

    void aNewShopHasTheCurrentTables();
    void anEarlierShopGetsTheCostColumnAndKeepsItsSales_data();
    void anEarlierShopGetsTheCostColumnAndKeepsItsSales();
};

void TestSchemaUpgrade::aNewShopHasTheCurrentTables()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
    QVERIFY(sellingHasCost(shop->config()));
}

void TestSchemaUpgrade::anEarlierShopGetsTheCostColumnAndKeepsItsSales_data()
{
    QTest::addColumn<Upgrade>("upgrade");
    QTest::newRow("the next start")
        << Upgrade([](TestShop& shop) { return prepareShopFolder(shop.folder(), shop.config()); });
    QTest::newRow("making the tables again")
        << Upgrade([](TestShop& shop) { return createShopTables(shop.config(), false); });
}

void TestSchemaUpgrade::anEarlierShopGetsTheCostColumnAndKeepsItsSales()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(Upgrade, upgrade);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);

    // The tables as the earlier version made them, with a sale in them.
    QVERIFY(testserver::run(shop->config(), earlierVersionTables(backend)));
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(0));
    QVERIFY(!sellingHasCost(shop->config()));

    // Twice: a database already up to date is left as it is.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(upgrade(*shop).reason(), QString());
        QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
        QVERIFY(sellingHasCost(shop->config()));
    }
    // The statements' index on the sale day, on the table the earlier version made.
    const QString indexes = backend == Backend::Sqlite
                                ? QStringLiteral("select name from sqlite_master where type = "
                                                 "'index' and tbl_name = 'selling'")
                                : QStringLiteral("select indexname as name from pg_indexes where "
                                                 "tablename = 'selling'");
    QVERIFY(shop->column(indexes, QStringLiteral("name")).contains(QStringLiteral("selling_dated")));
    const QString select = QStringLiteral("select invoice, qty, costprice from selling");
    QCOMPARE(shop->column(select, QStringLiteral("invoice")), QVariantList({"00000001"}));
    QCOMPARE(shop->column(select, QStringLiteral("qty")).value(0).toInt(), 2);
    // Sold before the cost was kept: empty.
    QVERIFY(shop->column(select, QStringLiteral("costprice")).value(0).isNull());
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
