#include "data/schema.h"
#include "testserver.h"
#include "testshop.h"

#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace kvt::data;

namespace {

bool sellingHas(const DatabaseConfig& config, const QString& column)
{
    bool has = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        has = database.record(QStringLiteral("selling")).contains(column);
    });
    return has;
}

bool sellingHasCost(const DatabaseConfig& config)
{
    return sellingHas(config, QStringLiteral("costprice"));
}

bool hasTheCurrentTables(const DatabaseConfig& config)
{
    bool returns = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        returns = database.tables().contains(QStringLiteral("returns"));
    });
    bool clothes = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        const QSqlRecord record = database.record(QStringLiteral("clothes"));
        clothes = record.contains(QStringLiteral("listprice"))
                  && record.contains(QStringLiteral("dated"))
                  && record.contains(QStringLiteral("style"))
                  && record.contains(QStringLiteral("size"))
                  && record.contains(QStringLiteral("colour"));
    });
    bool closes = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        closes = database.tables().contains(QStringLiteral("dayclose"))
                 && database.tables().contains(QStringLiteral("daycloseseller"));
    });
    return returns && clothes && closes && sellingHasCost(config)
           && sellingHas(config, QStringLiteral("loginid"));
}

using Upgrade = std::function<kvt::Done(TestShop&)>;
using Tables = std::function<QStringList(Backend)>;

} // namespace

Q_DECLARE_METATYPE(Upgrade)
Q_DECLARE_METATYPE(Tables)

class TestSchemaUpgrade final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }

    void aNewShopHasTheCurrentTables();
    void anEarlierShopIsBroughtUpToDateAndKeepsItsSales_data();
    void anEarlierShopIsBroughtUpToDateAndKeepsItsSales();
};

void TestSchemaUpgrade::aNewShopHasTheCurrentTables()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
    QVERIFY(hasTheCurrentTables(shop->config()));
}

void TestSchemaUpgrade::anEarlierShopIsBroughtUpToDateAndKeepsItsSales_data()
{
    QTest::addColumn<Upgrade>("upgrade");
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("hadCost");
    const Upgrade nextStart(
        [](TestShop& shop) { return prepareShopFolder(shop.folder(), shop.config()); });
    QTest::newRow("the next start") << nextStart << Tables(earlierVersionTables) << 0 << false;
    QTest::newRow("making the tables again")
        << Upgrade([](TestShop& shop) { return createShopTables(shop.config(), false); })
        << Tables(earlierVersionTables) << 0 << false;
    QTest::newRow("version 2, the next start")
        << nextStart << Tables(versionTwoTables) << 2 << true;
    QTest::newRow("version 3, the next start")
        << nextStart << Tables(versionThreeTables) << 3 << true;
    QTest::newRow("version 4, the next start")
        << nextStart << Tables(versionFourTables) << 4 << true;
}

void TestSchemaUpgrade::anEarlierShopIsBroughtUpToDateAndKeepsItsSales()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(Upgrade, upgrade);
    QFETCH(Tables, tables);
    QFETCH(int, from);
    QFETCH(bool, hadCost);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);

    // The tables as the earlier version made them, with a sale in them.
    QVERIFY(testserver::run(shop->config(), tables(backend)));
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(from));
    QCOMPARE(sellingHasCost(shop->config()), hadCost);
    QVERIFY(!hasTheCurrentTables(shop->config()));
    const QString clothes = QStringLiteral("select serialno from clothes order by serialno");
    const QVariantList serials = shop->column(clothes, QStringLiteral("serialno"));

    // Twice: a database already up to date is left as it is.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(upgrade(*shop).reason(), QString());
        QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
        QVERIFY(hasTheCurrentTables(shop->config()));
    }
    // The statements' index on the sale day, on the table the earlier version made.
    const QString indexes = backend == Backend::Sqlite
                                ? QStringLiteral("select name from sqlite_master where type = "
                                                 "'index' and tbl_name = 'selling'")
                                : QStringLiteral("select indexname as name from pg_indexes where "
                                                 "tablename = 'selling'");
    QVERIFY(shop->column(indexes, QStringLiteral("name")).contains(QStringLiteral("selling_dated")));
    const QVariantList clothesIndexes = shop->column(
        QString(indexes).replace(QStringLiteral("'selling'"), QStringLiteral("'clothes'")),
        QStringLiteral("name"));
    QVERIFY(clothesIndexes.contains(QStringLiteral("clothes_dated")));
    QVERIFY(clothesIndexes.contains(QStringLiteral("clothes_style")));
    // The day close's figures read the returns and the income by their day.
    for (const char* table : {"returns", "income"})
        QVERIFY(shop->column(QString(indexes).replace(QStringLiteral("'selling'"),
                                                      QStringLiteral("'%1'").arg(QLatin1String(table))),
                             QStringLiteral("name"))
                    .contains(QStringLiteral("%1_dated").arg(QLatin1String(table))));
    // The clothes are kept, without a tag price, a day added or a place in a style, and take
    // all of them now.
    QCOMPARE(shop->column(clothes, QStringLiteral("serialno")), serials);
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from clothes where listprice is "
                                         "not null or dated is not null or style is not null "
                                         "or size is not null or colour is not null"),
                          QStringLiteral("n"))
                 .value(0)
                 .toInt(),
             0);
    shop->column(QStringLiteral("insert into clothes (serialno, listprice, dated, style, size, "
                                "colour) values ('0000000010', 199900, '2025-03-05', 'Linen "
                                "Shirt', 'XL', 'Sand')"),
                 {});
    // A closed day takes its figures; a day is closed once.
    const QString close = QStringLiteral(
        "insert into dayclose (closeno, closeday, loginid, invoices, sold, cashrefunds, "
        "creditrefunds, income, expected, counted, difference, closedat) values (%1, "
        "'2025-03-04', 'ana', 1, 1100000, 0, 0, 0, 1100000, 1100000, 0, '2025-03-04 19:02:11')");
    shop->column(close.arg(1), {});
    QVERIFY(!testserver::run(shop->config(), {close.arg(2)}));
    const QString select = QStringLiteral("select invoice, qty, costprice, loginid from selling");
    QCOMPARE(shop->column(select, QStringLiteral("invoice")), QVariantList({"00000001"}));
    QCOMPARE(shop->column(select, QStringLiteral("qty")).value(0).toInt(), 2);
    // Sold before the cost or the seller was kept: empty.
    QCOMPARE(shop->column(select, QStringLiteral("costprice")).value(0).isNull(), !hadCost);
    QVERIFY(shop->column(select, QStringLiteral("loginid")).value(0).isNull());
    // The returns table takes a return of that sale; its refund is Cash or Credit only.
    const QString insert = QStringLiteral(
        "insert into returns (creditnote, lineno, invoice, serialno, qty, refund, reason, "
        "loginid, Dated) values ('00000002', 1, '00000001', '0000000001', 1, ?, 'Too small', "
        "'ana', '2025-03-05')");
    shop->column(insert, {}, {QStringLiteral("Credit")});
    QVERIFY(!testserver::run(shop->config(), {QString(insert).replace(u'?', "'Cheque'")}));
    QCOMPARE(shop->column(QStringLiteral("select refund from returns"), QStringLiteral("refund")),
             QVariantList({QStringLiteral("Credit")}));
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
