/*
 * Checks that a shop database ends at kSchemaVersion with the current tables, views and indexes,
 * whether it is new or was made by an earlier schema version, and that rows made before the
 * upgrade stay. Each slot runs once per backend row, makes a TestShop, and for an earlier shop
 * first runs that version's statements through testserver::run. It then upgrades twice, so the
 * second run must leave an up-to-date database as it is. The helpers below read the schema through
 * QSqlDatabase, and later inserts must succeed or fail to prove the new constraints.
 */
#include "data/schema.h"
#include "testserver.h"
#include "testshop.h"

#include <QDate>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace kvt::data;

namespace {

// True when the selling table has the column. Each call opens its own connection through
// testserver::withConnection, and QSqlDatabase::record gives an empty record for a missing table,
// so a missing table also reads as false.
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

// Used both ways: it must be false on the earlier tables and true after the upgrade. It is true
// only when every group holds: returns exists, clothes has all five new columns, both day close
// tables exist, the invoice table and its four views exist, and selling has costprice and loginid.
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
    bool invoices = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        // tables() with no argument lists tables only, so invoice is checked as a table and the
        // other four names as views.
        const QStringList views = database.tables(QSql::Views);
        invoices = database.tables().contains(QStringLiteral("invoice"))
                   && views.contains(QStringLiteral("saleline"))
                   && views.contains(QStringLiteral("returnline"))
                   && views.contains(QStringLiteral("dayseller"))
                   && views.contains(QStringLiteral("dayfigures"));
    });
    return returns && clothes && closes && invoices && sellingHasCost(config)
           && sellingHas(config, QStringLiteral("loginid"));
}

using Upgrade = std::function<kvt::Done(TestShop&)>;
using Tables = std::function<QStringList(Backend)>;

} // namespace

// Registers the two std::function types so QTest data rows can carry them in a QVariant.
Q_DECLARE_METATYPE(Upgrade)
Q_DECLARE_METATYPE(Tables)

class TestSchemaUpgrade final : public QObject
{
    Q_OBJECT

private slots:
    // Each slot runs once per backend row that TestShop::addBackendRows adds, and reads that row
    // with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }

    void aNewShopHasTheCurrentTables();
    void anEarlierShopIsBroughtUpToDateAndKeepsItsSales_data();
    void anEarlierShopIsBroughtUpToDateAndKeepsItsSales();
    void aVersionFiveShopGetsAHeaderPerInvoiceAndCreditNote();
};

// A shop made from nothing reports kSchemaVersion and needs no upgrade to have the current tables.
void TestSchemaUpgrade::aNewShopHasTheCurrentTables()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
    QVERIFY(hasTheCurrentTables(shop->config()));
}

// Each row gives the upgrade to run, the statements that make the earlier tables for a backend,
// the version those tables report, and whether their selling already had costprice. Shops
// reporting 0 had no cost column; shops at 2, 3 and 4 had one.
void TestSchemaUpgrade::anEarlierShopIsBroughtUpToDateAndKeepsItsSales_data()
{
    QTest::addColumn<Upgrade>("upgrade");
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("hadCost");
    // Upgrades by preparing the shop folder, the step the program takes on its next start; four
    // rows share it.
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

// Follows one earlier shop through the upgrade, then writes to the new tables to show their
// columns and rules.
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
    // Verifies the starting point really is the earlier shape before upgrading, so a pass cannot
    // come from tables that were already current.
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(from));
    QCOMPARE(sellingHasCost(shop->config()), hadCost);
    QVERIFY(!hasTheCurrentTables(shop->config()));
    const QString clothes = QStringLiteral("select serialno from clothes order by serialno");
    // Serial numbers taken before the upgrade, compared afterwards to show no cloth is lost or
    // added.
    const QVariantList serials = shop->column(clothes, QStringLiteral("serialno"));

    // Twice: a database already up to date is left as it is.
    for (int round = 0; round < 2; ++round) {
        // The upgrade must report no reason on either round.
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
    // Counts earlier clothes with any new column set; it must be 0, because rows from before get
    // no values in those columns.
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from clothes where listprice is "
                                         "not null or dated is not null or style is not null "
                                         "or size is not null or colour is not null"),
                          QStringLiteral("n"))
                 .value(0)
                 .toInt(),
             0);
    // The returned list is ignored; the insert only shows that the new clothes columns take
    // values.
    shop->column(QStringLiteral("insert into clothes (serialno, listprice, dated, style, size, "
                                "colour) values ('0000000010', 199900, '2025-03-05', 'Linen "
                                "Shirt', 'XL', 'Sand')"),
                 {});
    // A closed day takes its figures; a day is closed once.
    const QString close = QStringLiteral(
        "insert into dayclose (closeno, closeday, loginid, invoices, sold, cashrefunds, "
        "creditrefunds, income, expected, counted, difference, closedat) values (%1, "
        "'2025-03-04', 'ana', 1, 1100000, 0, 0, 0, 1100000, 1100000, 0, '2025-03-04 19:02:11')");
    // Close number 1 for 2025-03-04 goes in, and number 2 for the same day must be refused.
    shop->column(close.arg(1), {});
    QVERIFY(!testserver::run(shop->config(), {close.arg(2)}));
    const QString select = QStringLiteral("select invoice, qty, costprice, loginid from selling");
    // The earlier tables hold one sale line, invoice 00000001 with a quantity of 2.
    QCOMPARE(shop->column(select, QStringLiteral("invoice")), QVariantList({"00000001"}));
    QCOMPARE(shop->column(select, QStringLiteral("qty")).value(0).toInt(), 2);
    // Sold before the cost or the seller was kept: empty.
    QCOMPARE(shop->column(select, QStringLiteral("costprice")).value(0).isNull(), !hadCost);
    QVERIFY(shop->column(select, QStringLiteral("loginid")).value(0).isNull());
    // Its invoice has a header now, with the line's totals.
    const QString header = QStringLiteral("select kind, qty, amount from invoice");
    // The upgrade builds the header from the one sale line: kind Sale, qty 2, amount 1100000, the
    // same sum the day close above records as sold.
    QCOMPARE(shop->column(header, QStringLiteral("kind")), QVariantList({"Sale"}));
    QCOMPARE(shop->column(header, QStringLiteral("qty")).value(0).toInt(), 2);
    QCOMPARE(shop->column(header, QStringLiteral("amount")).value(0).toLongLong(), 1100000);
    // The returns table takes a return of that sale; its refund is Cash or Credit only.
    const QString insert = QStringLiteral(
        "insert into returns (creditnote, lineno, invoice, serialno, qty, refund, reason, "
        "loginid, Dated) values ('00000002', 1, '00000001', '0000000001', 1, ?, 'Too small', "
        "'ana', '2025-03-05')");
    // The refund goes in as a bound value; the failing run below swaps the placeholder for the
    // literal 'Cheque', which the refund rule must refuse.
    shop->column(insert, {}, {QStringLiteral("Credit")});
    QVERIFY(!testserver::run(shop->config(), {QString(insert).replace(u'?', "'Cheque'")}));
    QCOMPARE(shop->column(QStringLiteral("select refund from returns"), QStringLiteral("refund")),
             QVariantList({QStringLiteral("Credit")}));
}

// A version 5 shop has sale and return lines but no invoice headers; the upgrade must build one
// header per invoice or credit note number from its lines.
void TestSchemaUpgrade::aVersionFiveShopGetsAHeaderPerInvoiceAndCreditNote()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    QVERIFY(testserver::run(shop->config(), versionFiveTables(backend)));
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(5));
    QVERIFY(!hasTheCurrentTables(shop->config()));

    for (int round = 0; round < 2; ++round)
        QCOMPARE(prepareShopFolder(shop->folder(), shop->config()).reason(), QString());
    QCOMPARE(schemaVersion(shop->config()), std::optional<int>(kSchemaVersion));
    QVERIFY(hasTheCurrentTables(shop->config()));

    // One header per number, its totals from its lines: a credit note's negative, naming the
    // invoice it returns; a line without its cost counts at the cloth's.
    const QString headers = QStringLiteral(
        "select invoice || ' ' || kind || ' ' || coalesce(original, '-') || ' ' || "
        "coalesce(customerid, '-') || ' ' || coalesce(loginid, '-') || ' ' || state || ' ' || "
        "cast(qty as varchar(12)) || ' ' || cast(amount as varchar(24)) || ' ' || "
        "cast(cost as varchar(24)) as header, Dated from invoice order by invoice");
    // Credit notes carry negative totals and name the sale they return. Sale 00000001 sold 5 for
    // 1850000, and the two credit notes each return one item from it, for 550000 and 250000. The
    // costs count the line's cost, or the cloth's where the line has none.
    QCOMPARE(shop->column(headers, QStringLiteral("header")),
             QVariantList({"00000001 Sale - 000001 kasir1 Complete 5 1850000 1250000",
                           "00000002 Credit 00000001 000001 kasir2 Complete -1 -550000 -400000",
                           "00000003 Credit 00000001 000001 kasir2 Complete -1 -250000 -150000",
                           "00000004 Sale - 000002 - Complete 1 260000 150000"}));
    // Dated is read apart and turned into QDate so the backends' date values compare alike.
    QVariantList days;
    for (const QVariant& day : shop->column(headers, QStringLiteral("Dated")))
        days << day.toDate();
    QCOMPARE(days,
             QVariantList(
                 {QDate(2025, 3, 4), QDate(2025, 3, 5), QDate(2025, 3, 5), QDate(2025, 3, 5)}));
    // The rows of before stay as they were.
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from invoicenumber"),
                          QStringLiteral("n"))
                 .value(0)
                 .toInt(),
             5);
    QCOMPARE(shop->column(QStringLiteral("select sold from dayclose"), QStringLiteral("sold"))
                 .value(0)
                 .toLongLong(),
             1850000);
    // The open day's figures, from the views: the sale of 00000004 less the cash refund.
    const QString day = QStringLiteral(
        "select cast(cast(sum(invoices) as integer) as varchar(12)) || ' ' || "
        "cast(cast(sum(sold) as bigint) as varchar(24)) || ' ' || "
        "cast(cast(sum(cashrefunds) as bigint) as varchar(24)) || ' ' || "
        "cast(cast(sum(creditrefunds) as bigint) as varchar(24)) || ' ' || "
        "cast(cast(sum(expected) as bigint) as varchar(24)) as figures from dayfigures "
        "where Dated = '2025-03-05'");
    QCOMPARE(shop->column(day, QStringLiteral("figures")),
             QVariantList({"1 260000 550000 250000 -290000"}));
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
