/*
 * Qt tests that keep the table catalogue in step with the code that builds or checks shops outside
 * the program: the test shop, the benchmark shop generator and the crash test's table list. They
 * also cover how Transaction orders its locks and how it treats a table name it does not know.
 * Every slot runs once per backend through the global data rows. cleanup passes an empty session
 * configuration after each case.
 */
#include "crashchecks.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/tablecatalogue.h"
#include "data/transaction.h"
#include "shopgenerator.h"
#include "testshop.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::data;

namespace {

// The column names of a record, in lower case: the server folds them.
QStringList lowerCase(const QStringList& names)
{
    QStringList lower;
    for (const QString& name : names)
        lower << name.toLower();
    return lower;
}

// Field names of a record in column order, lower-cased so they compare with the catalogue's column
// list whatever case the backend reports.
QStringList fieldNames(const QSqlRecord& record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return lowerCase(names);
}

} // namespace

// Whatever makes or checks a shop outside the program (the test shop, the benchmarks' shop
// generator, the crash test) must keep up with the catalogue: a table added to it and
// forgotten there fails here.
class TestTableCatalogue final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void cleanup() { configureSession({}); }

    void theTestShopHasEveryTableWithItsColumns();
    void theGeneratorFillsEveryTable();
    void theCrashTestChecksEveryTable();
    void locksAreTakenInRankOrder();
    void aTableTheCatalogueDoesNotKnowIsFatal();
};

void TestTableCatalogue::theTestShopHasEveryTableWithItsColumns()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Opens the global gConnection that the record lookups below go through.
    QVERIFY(OpenConnection());
    for (const CatalogueTable& table : catalogueTables())
        QCOMPARE(fieldNames(gConnection->database().record(table.name)), lowerCase(table.columns));
    for (const CatalogueView& view : catalogueViews())
        QVERIFY2(!gConnection->database().record(view.name).isEmpty(), qPrintable(view.name));
    CloseConnection();
}

void TestTableCatalogue::theGeneratorFillsEveryTable()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("the generator makes an embedded shop");
    QTemporaryDir folder;
    // Only the generator's error text is checked; the sizes are passed as given.
    const kvt::bench::Generated made = kvt::bench::generateShop(folder.path(), {40, 20, 300, 7});
    QCOMPARE(made.error, QString());
    QStringList empty;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("generated"));
        database.setDatabaseName(folder.filePath(QStringLiteral("KVT.db")));
        QVERIFY(database.open());
        for (const QString& table : shopTables()) {
            QSqlQuery count(database);
            QVERIFY(count.exec(QStringLiteral("select count(*) from %1").arg(table)));
            // A table with no row, or whose count cannot be read, is collected, so one failure
            // lists every such table.
            if (!count.next() || count.value(0).toInt() == 0)
                empty << table;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generated"));
    QCOMPARE(empty, QStringList());
}

void TestTableCatalogue::theCrashTestChecksEveryTable()
{
    QStringList unchecked;
    // Every shop table must appear in the crash test's checked list.
    for (const QString& table : shopTables())
        if (!kCrashCheckedTables.contains(table))
            unchecked << table;
    QCOMPARE(unchecked, QStringList());
}

void TestTableCatalogue::locksAreTakenInRankOrder()
{
    // A sale line's locks come first, in its order; each table once.
    const kvt::Result<QStringList> ordered = inLockOrder({QStringLiteral("users"),
                                                          QStringLiteral("SELLING"),
                                                          QStringLiteral("dayclose"),
                                                          QStringLiteral("invoicenumber"),
                                                          QStringLiteral("selling")});
    QVERIFY(ordered);
    QCOMPARE(*ordered,
             QStringList({QStringLiteral("dayclose"),
                          QStringLiteral("invoicenumber"),
                          QStringLiteral("selling"),
                          QStringLiteral("users")}));
    // The full lock order has as many entries as there are shop tables.
    QCOMPARE(shopTablesInLockOrder().size(), shopTables().size());

    // Named in any order, the tables are locked and written.
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        SessionScope scope;
        // Tables named out of rank order still give an active transaction that writes and commits.
        Transaction transaction(scope, {QStringLiteral("income"), QStringLiteral("dayclose")});
        QVERIFY(transaction.isActive());
        QVERIFY(scope.run(QStringLiteral("delete from income")));
        QVERIFY(transaction.commit());
    }
    // Neither a fatal end nor any message box was raised.
    QVERIFY(!shop->programEnd().ended());
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestTableCatalogue::aTableTheCatalogueDoesNotKnowIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // The fatal report names the driver of the backend in use.
    const QString source = backend == Backend::Sqlite ? QStringLiteral("QSQLITE")
                                                      : QStringLiteral("QPSQL");
    shop->messages().expect(
        {fatalReport("0", "The table sellng is not one of the shop's tables.", source)});
    {
        SessionScope scope;
        // One misspelt name, even beside a known table, keeps the transaction from starting.
        Transaction transaction(scope, {QStringLiteral("selling"), QStringLiteral("sellng")});
        QVERIFY(!transaction.isActive());
    }
    // The unknown table ends the program and drops the global connection.
    QVERIFY(shop->programEnd().ended());
    QVERIFY(!gConnection);
    // Every expected message was shown and answered.
    QCOMPARE(shop->messages().unanswered(), QString());
}

QTEST_GUILESS_MAIN(TestTableCatalogue)
#include "tst_tablecatalogue.moc"
