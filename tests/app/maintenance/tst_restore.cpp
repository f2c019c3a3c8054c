#include "data/schema.h"
#include "data/session.h"
#include "maintenance/backupdata.h"
#include "selling/sellingstore.h"
#include "sqlitefile.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace kvt::maintenance;
using kvt::data::Backend;

Q_DECLARE_METATYPE(Backend)

namespace {

const QString kCloth = QStringLiteral("0000000001");

// The prices of the sale lines in a shop database file, as whole numbers, in ascending order.
QList<int> pricesIn(const QString& file)
{
    QList<int> prices;
    sqlitefile::withDatabase(file, [&](QSqlDatabase& database) {
        QSqlQuery query(QStringLiteral("select price from selling order by price"), database);
        while (query.next())
            prices << int(query.value(0).toLongLong() / 10000);
    });
    return prices;
}

// The shop's backup, an embedded database whichever database the shop is on.
kvt::data::DatabaseConfig backupDatabase(const kvt::data::DatabaseConfig& shop)
{
    kvt::data::DatabaseConfig backup;
    backup.filePath = backupFile(shop);
    return backup;
}

// The numbers of the lines the seller has said it saved since the last call.
void readSaid(QProcess& seller, QList<int>& said)
{
    while (seller.canReadLine()) {
        const QByteArray line = seller.readLine().trimmed();
        if (line.startsWith("line "))
            said << line.mid(5).toInt();
    }
}

// Reads until the seller has said it saved `lines` lines in all; false when it ended first.
bool waitForLines(QProcess& seller, QList<int>& said, int lines)
{
    readSaid(seller, said);
    while (said.size() < lines) {
        if (!seller.waitForReadyRead(60000))
            return false;
        readSaid(seller, said);
    }
    return true;
}

} // namespace

class TestRestore final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void linesSavedWhileARestoreRunsAreKeptOrSavedAfterIt();
    void aBackupOfAnEarlierVersionIsBroughtUpToDate_data();
    void aBackupOfAnEarlierVersionIsBroughtUpToDate();
    void aBackupOfANewerVersionIsRefusedAndNothingChanges();

private:
    std::unique_ptr<TestShop> m_shop;
};

void TestRestore::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, qty, costprice) "
                                  "values (?, 'Shirt', 100000, 10000)"),
                   {},
                   {kCloth});
}

void TestRestore::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_shop.reset();
}

void TestRestore::linesSavedWhileARestoreRunsAreKeptOrSavedAfterIt()
{
    const kvt::data::DatabaseConfig& config = m_shop->config();
    QCOMPARE(BackupDatabase(config).reason(), QString());
    kvt::data::CloseConnection();

    QProcess seller;
    seller.setProgram(QStringLiteral(KVT_SELLER_PROGRAM));
    seller.setArguments(
        {config.backend == Backend::Sqlite ? config.filePath : config.databaseName, kCloth});
    seller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    seller.start();
    QVERIFY(seller.waitForStarted());
    QList<int> said;
    QVERIFY(waitForLines(seller, said, 20));
    // While the other program goes on selling.
    QCOMPARE(RestoreDatabase(config).reason(), QString());
    const bool soldOn = waitForLines(seller, said, int(said.size()) + 20);
    seller.closeWriteChannel();
    QVERIFY(seller.state() == QProcess::NotRunning || seller.waitForFinished(60000));
    readSaid(seller, said);

    // The lines saved before the restore took the database are in the copy it kept of it, the
    // rest in the restored database (whose backup held no sale line): each line once.
    const QList<int> kept = pricesIn(beforeRestoreFile(config));
    QList<int> restored;
    for (const QVariant& price :
         m_shop->column(QStringLiteral("select price from selling"), QStringLiteral("price")))
        restored << int(price.toLongLong() / 10000);
    std::sort(restored.begin(), restored.end());
    QList<int> every(said.size());
    std::iota(every.begin(), every.end(), 1);
    QCOMPARE(said, every);
    QCOMPARE(kept + restored, every);
    QVERIFY(!kept.isEmpty());
    // It was neither refused nor ended by a database error, and saved on after the restore.
    QCOMPARE(seller.exitCode(), 0);
    QVERIFY(soldOn);
}

void TestRestore::aBackupOfAnEarlierVersionIsBroughtUpToDate_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QVariant>("firstCost");
    // Sale lines without their cost, and without a returns table or the seller of a line.
    QTest::newRow("before versions") << earlierVersionTables(Backend::Sqlite) << QVariant();
    // Sale lines with their cost, still without the returns or the seller.
    QTest::newRow("version 2") << versionTwoTables(Backend::Sqlite) << QVariant(qint64(400000));
    // Clothes without a tag price or the day they were added.
    QTest::newRow("version 3") << versionThreeTables(Backend::Sqlite) << QVariant(qint64(400000));
}

void TestRestore::aBackupOfAnEarlierVersionIsBroughtUpToDate()
{
    QFETCH(QStringList, tables);
    QFETCH(QVariant, firstCost);
    const kvt::data::DatabaseConfig& config = m_shop->config();
    QCOMPARE(BackupDatabase(config).reason(), QString());
    // The backup as the earlier version wrote it.
    QVERIFY(testserver::run(backupDatabase(config), tables));

    QCOMPARE(RestoreDatabase(config).reason(), QString());
    if (config.backend == Backend::Sqlite)
        QCOMPARE(kvt::data::schemaVersion(config), std::optional<int>(kvt::data::kSchemaVersion));
    // The next sale is saved, beside the restored one, which has no cost of its own.
    const kvt::Result<QString> saved
        = kvt::selling::sellingstore::saveLine(testTill(),
                                               {QStringLiteral("00000002"),
                                                kCloth,
                                                QStringLiteral("000001"),
                                                1,
                                                *kvt::data::Currency::fromWhole(60),
                                                QDate(2026, 12, 16),
                                                *kvt::data::Currency::fromWhole(1)},
                                               true);
    QVERIFY(saved);
    const QString select = QStringLiteral(
        "select invoice, costprice from selling order by invoice");
    QCOMPARE(m_shop->column(select, QStringLiteral("invoice")),
             QVariantList({QStringLiteral("00000001"), QStringLiteral("00000002")}));
    const QVariantList costs = m_shop->column(select, QStringLiteral("costprice"));
    QCOMPARE(costs.value(0).isNull(), firstCost.isNull());
    QCOMPARE(costs.value(0).toLongLong(), firstCost.toLongLong());
    QCOMPARE(costs.value(1).toLongLong(), 10000);
    // The restored invoice got its header from its line, on a file by its upgrade, on a server
    // as its rows went in; the next sale's header is the store's.
    QCOMPARE(m_shop->column(QStringLiteral("select qty from invoice order by invoice"),
                            QStringLiteral("qty")),
             QVariantList({2, 1}));
    // The restored clothes have the columns of the tag price and the day added, empty.
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from clothes where listprice is "
                                           "not null or dated is not null"),
                            QStringLiteral("n")),
             QVariantList{0});
    // The restored shop has the returns table, empty, and its sale lines a seller's column.
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from returns"),
                            QStringLiteral("n")),
             QVariantList{0});
    QCOMPARE(m_shop
                 ->column(QStringLiteral("select loginid from selling where invoice = "
                                         "'00000001'"),
                          QStringLiteral("loginid"))
                 .size(),
             1);
}

void TestRestore::aBackupOfANewerVersionIsRefusedAndNothingChanges()
{
    const kvt::data::DatabaseConfig& config = m_shop->config();
    QCOMPARE(BackupDatabase(config).reason(), QString());
    const int newer = kvt::data::kSchemaVersion + 1;
    QVERIFY(testserver::run(backupDatabase(config),
                            {QStringLiteral("delete from clothes"),
                             QStringLiteral("pragma user_version = %1").arg(newer)}));

    QCOMPARE(RestoreDatabase(config).reason(),
             QStringLiteral("The backup %1 was made by a newer version of KVT (data version %2; "
                            "this KVT knows up to %3) and cannot be restored by this one. Nothing "
                            "has been changed.")
                 .arg(backupFile(config))
                 .arg(newer)
                 .arg(kvt::data::kSchemaVersion));
    QCOMPARE(m_shop->column(QStringLiteral("select serialno from clothes"),
                            QStringLiteral("serialno")),
             QVariantList{kCloth});
    QVERIFY(!QFileInfo::exists(beforeRestoreFile(config)));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
