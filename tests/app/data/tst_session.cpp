/*
 * Tests the program's database session layer once for each backend row that
 * TestShop::addBackendRows adds; the report texts show the QSQLITE and QPSQL drivers. Each test
 * makes a fresh shop through TestShop::make, which gives a config, a message recorder, a
 * program-end recorder and a column query that works apart from the session under test.
 * OpenConnection, OpenRecordset and CloseConnection work through the globals gConnection and
 * gRecordset, while SessionScope and Transaction run several statements on one connection. A
 * failure is expected to show exactly the report set up beforehand, end the program and leave the
 * globals null, so every test states its expected messages before the step that fails.
 */
#include "data/schema.h"
#include "data/scopedconnection.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "rows.h"
#include "testshop.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace kvt::data;
using kvt::dialogs::Icon;

// Each private slot is one Qt Test case. Because initTestCase_data supplies global rows, every
// case runs once per backend.
class TestSession final : public QObject
{
    Q_OBJECT

private slots:
    // Global data rows: each case reads the current backend with QFETCH_GLOBAL(Backend, backend)
    // and branches on it where the drivers word their errors differently.
    void initTestCase_data() { TestShop::addBackendRows(); }

    void unreachableDatabaseIsFatalAndNotRecreated();
    void anEmptyDatabasePathIsRefusedAndMakesNoFile();
    void failingStatementIsFatal();
    void secondRecordsetOfASessionIsFatal();
    void sessionReadsRowsAndCloses();
    void hostileTextReachesTheDatabaseVerbatim();
    void tablesKeepTheirColumnOrderKeysAndCaseFreeNames();
    void onlyANewShopFolderGetsADatabase();

    void scopeRunsStatementsInTurnAndAlwaysCloses();
    void failureInAScopeIsFatalAndEndsIt();
    void aScopeInsideAnotherOnOneConnectionIsFatal();
    void aColumnTheRowsDoNotHaveIsFatal();
    void transactionKeepsOnlyWhatItCommits();
    void connectionOfItsOwnLeavesTheSessionAlone();
    void lockingTransactionHoldsOffAnotherTill();
    // Local rows for the round trip, which Qt Test crosses with the global backend rows.
    void moneyAndDaysRoundTrip_data();
    void moneyAndDaysRoundTrip();
    void storedDaysSortAndSelectAcrossYears();
};

namespace {

// Counts through the shop's own column query rather than a SessionScope. QList::value(0) on an
// empty result gives an invalid QVariant, whose toInt() is 0.
int countOf(TestShop& shop, const QString& table)
{
    return shop.column(QStringLiteral("select count(*) as n from ") + table, "n").value(0).toInt();
}

// Only the customer code varies, and name, address and phones are fixed. QVERIFY returns from this
// helper alone, so a failed insert marks the test failed while the caller goes on.
void addCustomer(SessionScope& scope, const QString& code)
{
    const rows::Insert row = rows::insert(
        rows::Customer{.customerid = code, .name = "N", .address = "A", .phones = "1"});
    QVERIFY(scope.run(row.statement, row.values));
}

} // namespace

void TestSession::unreachableDatabaseIsFatalAndNotRecreated()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // SQLite is made unreachable by deleting its file, which also lets the last check prove the
    // session did not make it again.
    if (backend == Backend::Sqlite) {
        QVERIFY(QFile::remove(shop->config().filePath));
        shop->messages().expect({fatalReport("14", "unable to open database file", "QSQLITE")});
    } else {
        // A server is made unreachable by a wrong password. configureSession reinstalls the
        // session with this config and the shop's own recorders, so the report still reaches them.
        DatabaseConfig wrongPassword = shop->config();
        wrongPassword.password = QStringLiteral("not the password");
        configureSession({wrongPassword, &shop->messages(), &shop->programEnd()});
        // DotMatchesEverythingOption lets the wildcards span the server's multi-line text; the
        // user name and details are left open.
        shop->messages().expectMatching(QRegularExpression(
            QStringLiteral("^Error Occured: 0: .*password authentication failed for user .* in: "
                           "QPSQL\r\n\r\nPlease call me and tell me about this error & how "
                           "it came$"),
            QRegularExpression::DotMatchesEverythingOption));
    }
    QVERIFY(!OpenConnection());

    // A fatal open ends the program with exit code 1 and leaves no connection and no recordset
    // behind.
    QVERIFY(shop->programEnd().ended());
    QCOMPARE(shop->programEnd().exitCode(), 1);
    QVERIFY(!gConnection);
    QVERIFY(!gRecordset);
    QVERIFY(!QFile::exists(shop->config().filePath));
}

void TestSession::anEmptyDatabasePathIsRefusedAndMakesNoFile()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("a server is named by its host and database, not by a path");
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // SQLite took the empty name with the URI's options for a file of the working folder.
    QTemporaryDir working;
    QVERIFY(working.isValid());
    const QString before = QDir::currentPath();
    // The working folder becomes an empty temporary one, so any file made under an empty name
    // would show up in it.
    QVERIFY(QDir::setCurrent(working.path()));
    // The guard puts the old folder back even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });

    DatabaseConfig noPath = shop->config();
    noPath.filePath.clear();
    {
        // A ScopedConnection on the empty path must refuse to open and give
        // kEmptyDatabasePathMessage as its database text. The block closes it before the session
        // path is tried.
        ScopedConnection own(noPath, true);
        QVERIFY(!own.isOpen());
        QCOMPARE(own.lastError().databaseText(), kEmptyDatabasePathMessage);
    }
    // The same empty path, tried through the session, must then be fatal with that same message.
    configureSession({noPath, &shop->messages(), &shop->programEnd()});
    // The message is escaped because it is matched as a pattern and may hold pattern characters.
    shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^Error Occured: 0: %1 in: ")
                               .arg(QRegularExpression::escape(kEmptyDatabasePathMessage))));
    QVERIFY(!OpenConnection());
    QVERIFY(shop->programEnd().ended());
    // Neither attempt left any entry in the working folder.
    QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestSession::failingStatementIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // The SQLite text is known in full. The server adds further lines, so only its start and end
    // are matched.
    if (backend == Backend::Sqlite)
        shop->messages().expect({fatalReport("1", "no such table: missing_table", "QSQLITE")});
    else
        shop->messages().expectMatching(QRegularExpression(
            QStringLiteral("^Error Occured: 42P01: ERROR:  relation \"missing_table\" does not "
                           "exist\n.* in: QPSQL\r\n\r\nPlease call me and tell me about this "
                           "error & how it came$"),
            QRegularExpression::DotMatchesEverythingOption));

    QVERIFY(OpenConnection());
    // The statement fails, ends the program and closes the session, so gConnection is null
    // afterwards.
    QVERIFY(!OpenRecordset(QStringLiteral("select * from missing_table")));
    QVERIFY(shop->programEnd().ended());
    QVERIFY(!gConnection);
    QCOMPARE(shop->messages().unanswered(), QString());
}

void TestSession::secondRecordsetOfASessionIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // The report text is the same for both drivers; only its source names the driver.
    const QString source = backend == Backend::Sqlite ? QStringLiteral("QSQLITE")
                                                      : QStringLiteral("QPSQL");
    shop->messages().expect(
        {fatalReport("3705", "The recordset of this session is already open.", source)});

    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select loginid from users")));
    // A session holds one recordset. Asking for a second while the first is open is fatal, not a
    // silent replacement.
    QVERIFY(!OpenRecordset(QStringLiteral("select loginid from users")));
    QVERIFY(shop->programEnd().ended());
    QVERIFY(!gConnection);
}

void TestSession::sessionReadsRowsAndCloses()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // The rows are written through the shop's helper, so the session under test is used only for
    // reading.
    for (const char* code : {"000001", "000002", "000003"}) {
        const rows::Insert row = rows::insert(rows::Customer{.customerid = QString::fromLatin1(code),
                                                             .name = "N",
                                                             .address = "A",
                                                             .phones = "1"});
        // An empty column name, since an insert returns no column to collect.
        shop->column(row.statement, {}, row.values);
    }

    QVERIFY(OpenConnection());
    // Selected as CUSTOMERID and read below as customerId: field names match whatever their case.
    QVERIFY(OpenRecordset(QStringLiteral("select CUSTOMERID from customer order by customerid")));
    QStringList codes;
    for (; !gRecordset->eof(); gRecordset->moveNext())
        codes << gRecordset->field(QStringLiteral("customerId")).toString();
    QCOMPARE(codes, QStringList({"000001", "000002", "000003"}));
    // Past the last row field() gives an invalid QVariant. The empty message list at the end shows
    // that this is not reported.
    QVERIFY(!gRecordset->field(QStringLiteral("customerid")).isValid());
    CloseConnection();
    QVERIFY(!gConnection);
    CloseConnection(); // closing what is closed is harmless

    // A statement without rows opens no rows, and the next session starts afresh.
    QVERIFY(OpenConnection());
    // A delete goes through OpenRecordset with one bound value and yields a recordset that is
    // already at eof.
    QVERIFY(OpenRecordset(QStringLiteral("delete from customer where customerid = ?"), {"000002"}));
    QVERIFY(gRecordset->eof());
    CloseConnection();
    // The shop's own count sees the delete after CloseConnection: the 3 rows less the one removed
    // leave 2.
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from customer"), "n").value(0).toInt(),
             2);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::hostileTextReachesTheDatabaseVerbatim()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Quotes, an SQL comment, double quotes, a backslash, LIKE wildcards, a question mark and
    // non-Latin text. All are bound as values, so none is read as SQL.
    const QStringList names{QStringLiteral("'; drop table users; --"),
                            QStringLiteral("O'Brien"),
                            QStringLiteral("say \"hello\""),
                            QStringLiteral("back\\slash %_ ?"),
                            QStringLiteral("Çelik – 綿")};
    int code = 0;
    for (const QString& name : names) {
        const rows::Insert row = rows::insert(
            rows::Customer{.customerid = QStringLiteral("%1").arg(++code, 6, 10, QLatin1Char('0')),
                           .name = name,
                           .address = name,
                           .phones = "1"});
        shop->column(row.statement, {}, row.values);
    }

    QVariantList stored = shop->column(QStringLiteral(
                                           "select name from customer order by customerid"),
                                       QStringLiteral("name"));
    QStringList storedNames;
    for (const QVariant& value : stored)
        storedNames << value.toString();
    QCOMPARE(storedNames, names);

    // Found again by the same text, and the users table is still there.
    QCOMPARE(shop->column(QStringLiteral("select customerid from customer where name = ?"),
                          QStringLiteral("customerid"),
                          {names.first()}),
             QVariantList{QStringLiteral("000001")});
    // The query on users succeeding shows that table still exists; 0 is what a fresh shop holds.
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from users"), "n").value(0).toInt(),
             0);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::tablesKeepTheirColumnOrderKeysAndCaseFreeNames()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Rows are written positionally, so the column order is part of the format.
    shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                                "isstiched) values (?, ?, ?, ?, ?, ?)"),
                 {},
                 {"0000000001", "Batik", "Blue, long", 5, qint64(1250000), true});
    // Mixed-case column names in the update must reach the columns declared in lower case.
    shop->column(QStringLiteral("update clothes set Isstiched = ?, Name = ? where serialno = ?"),
                 {},
                 {false, "Batik tulis", "0000000001"});
    QVERIFY(OpenConnection());
    // select * returns the columns by name, checked here in several cases of spelling.
    QVERIFY(OpenRecordset(QStringLiteral("select * from clothes")));
    QCOMPARE(gRecordset->field("SERIALNO").toString(), QStringLiteral("0000000001"));
    QCOMPARE(gRecordset->field("name").toString(), QStringLiteral("Batik tulis"));
    QCOMPARE(gRecordset->field("description").toString(), QStringLiteral("Blue, long"));
    QCOMPARE(gRecordset->field("qty").toInt(), 5);
    QCOMPARE(gRecordset->field("costprice").toLongLong(), qint64(1250000));
    QCOMPARE(gRecordset->field("isstiched").toBool(), false);
    CloseConnection();

    // serialno is the key: a second row under it is refused.
    if (backend == Backend::Sqlite)
        shop->messages().expect(
            {fatalReport("1555", "UNIQUE constraint failed: clothes.serialno", "QSQLITE")});
    else
        shop->messages().expect(
            {fatalReport("23505",
                         "ERROR:  duplicate key value violates unique constraint "
                         "\"clothes_pkey\"\nDETAIL:  Key (serialno)=(0000000001) "
                         "already exists.\n(23505)",
                         "QPSQL")});
    QVERIFY(OpenConnection());
    QVERIFY(!OpenRecordset(QStringLiteral(
                               "insert into clothes (serialno, name, description, qty, costprice, "
                               "isstiched) values (?, ?, ?, ?, ?, ?)"),
                           {"0000000001", "Copy", "", 1, 0, false}));
    QVERIFY(shop->programEnd().ended());
}

void TestSession::onlyANewShopFolderGetsADatabase()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("a server database is made once with --init-database");
    // The shop folder lies inside the temporary one and does not exist yet.
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("shop"));
    DatabaseConfig config;
    config.filePath = folder + QStringLiteral("/KVT.db");

    // A folder that does not yet exist counts as new.
    QVERIFY(isNewShopFolder(folder));
    // An empty reason means preparation succeeded.
    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
    QVERIFY(QFile::exists(config.filePath));
    QVERIFY(!isNewShopFolder(folder));

    // An unmarked folder that holds something, but no database, gets nothing new.
    QVERIFY(QFile::remove(config.filePath));
    // Preparation also left KVT.shop, since removing it succeeds. Without it and without the
    // database, the folder is unmarked.
    QVERIFY(QFile::remove(folder + QStringLiteral("/KVT.shop")));
    // An empty createDsn.ini is written so the folder holds something.
    QFile flag(folder + QStringLiteral("/createDsn.ini"));
    QVERIFY(flag.open(QIODevice::WriteOnly));
    flag.close();
    // Preparing such a folder reports no error yet makes no database.
    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
    QVERIFY(!QFile::exists(config.filePath));
}

void TestSession::scopeRunsStatementsInTurnAndAlwaysCloses()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        // A default SessionScope opens the program's session and closes it when it goes out of
        // scope.
        SessionScope scope;
        QVERIFY(scope.isOpen());
        for (const char* code : {"000001", "000002", "000003"}) {
            addCustomer(scope, QString::fromLatin1(code));
            QCOMPARE(scope.rowsAffected(), 1);
        }
        // A select left half read does not stand in the way of the next statement.
        QVERIFY(scope.run(QStringLiteral("select customerid from customer order by customerid")));
        QCOMPARE(scope.rows().field("customerid").toString(), QStringLiteral("000001"));
        // Dues of 7 go to the two rows other than 000002, so rowsAffected is 2.
        QVERIFY(scope.run(QStringLiteral("update customer set dues = ? where customerid <> ?"),
                          {7, "000002"}));
        QCOMPARE(scope.rowsAffected(), 2);
        // A delete that matches nothing affects 0 rows and still counts as a success.
        QVERIFY(scope.run(QStringLiteral("delete from customer where customerid = ?"), {"none"}));
        QCOMPARE(scope.rowsAffected(), 0);
        QVERIFY(scope.run(QStringLiteral("select sum(dues) as total from customer")));
        // 7 for each of the two updated rows and nothing from 000002 gives 14.
        QCOMPARE(scope.rows().field("total").toInt(), 14);
    }
    // Closing the scope cleared both globals.
    QVERIFY(!gConnection);
    QVERIFY(!gRecordset);

    // Leaving early, between statements, closes the session too.
    const auto leaveEarly = [] {
        SessionScope scope;
        if (scope.run(QStringLiteral("select customerid from customer")))
            return;
        QFAIL("the select failed");
    };
    leaveEarly();
    QVERIFY(!gConnection);
    // And the next single-statement session works as before.
    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select count(*) as n from customer")));
    // All 3 inserts made without a transaction remained after their scope closed.
    QCOMPARE(gRecordset->field("n").toInt(), 3);
    CloseConnection();
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::failureInAScopeIsFatalAndEndsIt()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Only the start of the report is fixed, so the pattern fits either driver's wording.
    shop->messages().expectMatching(
        QRegularExpression(QStringLiteral(
                               "^Error Occured: .*missing_table.* in: %1\r\n\r\nPlease call me")
                               .arg(backend == Backend::Sqlite ? "QSQLITE" : "QPSQL"),
                           QRegularExpression::DotMatchesEverythingOption));
    {
        SessionScope scope;
        // The insert runs inside a transaction that is never committed.
        Transaction transaction(scope);
        addCustomer(scope, QStringLiteral("000001"));
        QVERIFY(!scope.run(QStringLiteral("select * from missing_table")));
        QVERIFY(shop->programEnd().ended());
        QVERIFY(!gConnection);
        // Nothing more runs on a scope whose program is ending.
        QVERIFY(!scope.isOpen());
        QVERIFY(!scope.run(QStringLiteral("select count(*) as n from customer")));
        // Commit is refused as well once the scope has ended.
        QVERIFY(!transaction.commit());
    }
    // The later run and commit added no further reports.
    QCOMPARE(shop->messages().shown().size(), 1);
    // The insert made before the failure was not kept.
    QCOMPARE(countOf(*shop, QStringLiteral("customer")), 0);
}

void TestSession::aScopeInsideAnotherOnOneConnectionIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // This report names KVT as its source rather than a driver, for both backends.
    const QString nested
        = fatalReport("3705",
                      "A second scope was opened on a connection that a scope is working on.",
                      "KVT");

    // On the program's session: the outer write is undone with the program's end, not lost
    // unseen when the inner scope closes the connection.
    shop->messages().expect({nested});
    {
        SessionScope outer;
        Transaction transaction(outer);
        addCustomer(outer, QStringLiteral("000001"));
        {
            // A second scope on the program's session, opened inside the first, refuses to open.
            SessionScope inner;
            QVERIFY(!inner.isOpen());
        }
        QVERIFY(shop->programEnd().ended());
        // The outer transaction can no longer commit either.
        QVERIFY(!transaction.commit());
    }
    QCOMPARE(countOf(*shop, QStringLiteral("customer")), 0);
    QCOMPARE(shop->messages().unanswered(), QString());

    // On a connection of the caller's own likewise; the session is left alone.
    shop->programEnd().reset();
    shop->messages().expect({nested});
    // A connection of the test's own, named "own", separate from the program's session.
    Connection own(QStringLiteral("own"));
    {
        SessionScope outer(own);
        QVERIFY(outer.isOpen());
        SessionScope inner(own);
        QVERIFY(!inner.isOpen());
        QVERIFY(shop->programEnd().ended());
    }
    QCOMPARE(shop->messages().unanswered(), QString());
    // Scopes one after the other are what every store does.
    shop->programEnd().reset();
    {
        // first closes at the end of its block, so second may open on the same connection without
        // a report.
        SessionScope first(own);
        QVERIFY(first.isOpen());
    }
    SessionScope second(own);
    QVERIFY(second.isOpen());
    QVERIFY(!shop->programEnd().ended());
}

void TestSession::aColumnTheRowsDoNotHaveIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        SessionScope scope;
        addCustomer(scope, QStringLiteral("000001"));
        addCustomer(scope, QStringLiteral("000002"));
    }
    // The expected report names the misspelled column exactly.
    shop->messages().expect({fatalReport("3265", "The rows have no column named nmae.", "KVT")});
    SessionScope scope;
    QVERIFY(scope.run(QStringLiteral("select name from customer")));
    // With two rows the rows are not yet at eof before the bad read.
    QVERIFY(!scope.rows().eof());
    QCOMPARE(scope.rows().field(QStringLiteral("nmae")), QVariant());
    QVERIFY(shop->programEnd().ended());
    // No more rows are read, so one report is all the keeper sees.
    QVERIFY(scope.rows().eof());
    QCOMPARE(shop->messages().shown().size(), 1);
}

void TestSession::transactionKeepsOnlyWhatItCommits()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Each call opens its own scope and transaction. Without a commit, the transaction ends with
    // the scope and its writes are dropped.
    const auto write = [](const QString& code, bool commit) {
        SessionScope scope;
        Transaction transaction(scope);
        QVERIFY(transaction.isActive());
        addCustomer(scope, code);
        // The update reaches every row present, including rows from earlier committed calls.
        QVERIFY(scope.run(QStringLiteral("update customer set dues = dues + 1")));
        // A select still open at the commit must not keep it from happening.
        QVERIFY(scope.run(QStringLiteral("select customerid from customer")));
        if (commit)
            QVERIFY(transaction.commit());
    };
    // Dues traced, starting at 0: call one keeps 000001 at 1; call two is dropped; call three
    // lifts 000001 to 2 and keeps 000003 at 1.
    write(QStringLiteral("000001"), true);
    write(QStringLiteral("000002"), false);
    write(QStringLiteral("000003"), true);
    QCOMPARE(shop->column(QStringLiteral("select customerid from customer order by customerid"),
                          "customerid"),
             QVariantList({"000001", "000003"}));
    // 2 for 000001 plus 1 for 000003 gives 3.
    QCOMPARE(shop->column(QStringLiteral("select sum(dues) as n from customer"), "n")
                 .value(0)
                 .toInt(),
             3);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::connectionOfItsOwnLeavesTheSessionAlone()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // A connection of its own under the name adoCon.
    Connection adoCon(QStringLiteral("adoCon"));
    {
        // This scope works on adoCon instead of the program's session.
        SessionScope scope(adoCon);
        addCustomer(scope, QStringLiteral("000001"));
        QCOMPARE(scope.rowsAffected(), 1);
    }
    // The screen's connection stays open for its next statements.
    QVERIFY(adoCon.isOpen());

    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select customerid from customer")));
    // The session uses kSessionConnectionName, a different name from adoCon.
    QCOMPARE(gConnection->database().connectionName(), kSessionConnectionName);
    {
        // A scope on adoCon runs while the session's recordset is still open.
        SessionScope scope(adoCon);
        QVERIFY(scope.run(QStringLiteral("select count(*) as n from customer")));
        QCOMPARE(scope.rows().field("n").toInt(), 1);
    }
    // The session was neither replaced nor closed by the screen's connection.
    QVERIFY(gConnection && gConnection->isOpen());
    // The session's recordset still stands on its row.
    QCOMPARE(gRecordset->field("customerid").toString(), QStringLiteral("000001"));
    CloseConnection();
    // Closing the session does not close adoCon.
    QVERIFY(adoCon.isOpen());
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::lockingTransactionHoldsOffAnotherTill()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // These are atomics because the OtherTill callback sets them alongside this test's own steps.
    // A value of -1 means the count was never read.
    std::atomic<int> seenByTheOther = -1;
    std::atomic<bool> otherCommitted = false;
    {
        SessionScope scope;
        // The transaction names the customer table, and the other till asks for that same table.
        Transaction transaction(scope, {QStringLiteral("customer")});
        addCustomer(scope, QStringLiteral("000001"));

        // The other till counts and adds under the same lock: it must wait for this one's
        // commit, not read around it and not fail at its own commit.
        OtherTill till(shop->config(), [&](Connection& connection) {
            SessionScope other(connection);
            Transaction otherTransaction(other, {QStringLiteral("customer")});
            if (other.run(QStringLiteral("select count(*) as n from customer")))
                seenByTheOther = other.rows().field("n").toInt();
            const rows::Insert row = rows::insert(
                rows::Customer{.customerid = "000002", .name = "N", .address = "A", .phones = "1"});
            otherCommitted = other.run(row.statement, row.values) && otherTransaction.commit();
        });
        // The wait lasts until the other till is blocked on the lock or done. Only then does this
        // commit release it.
        QVERIFY(till.waitUntilBlockedOrDone());
        QVERIFY(transaction.commit());
        till.finish();
    }
    // The other till counted after this commit, so it saw 000001.
    QCOMPARE(seenByTheOther.load(), 1);
    QVERIFY(otherCommitted);
    // Both inserts were kept: 000001 from here and 000002 from the other till.
    QCOMPARE(countOf(*shop, QStringLiteral("customer")), 2);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::moneyAndDaysRoundTrip_data()
{
    // Each row pairs an amount, given to Currency::fromUnits, with a day.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QDate>("day");
    QTest::newRow("zero, a leap day") << qint64(0) << QDate(2024, 2, 29);
    QTest::newRow("a price with four decimals") << qint64(1250075) << QDate(2026, 12, 31);
    QTest::newRow("a negative amount") << qint64(-999999) << QDate(1999, 1, 1);
    // The qint64 limits check that no amount is clipped or overflows on the way through the
    // database.
    QTest::newRow("the largest amount") << std::numeric_limits<qint64>::max() << QDate(2100, 6, 15);
    QTest::newRow("the smallest amount") << std::numeric_limits<qint64>::min() << QDate(1900, 3, 1);
    // An invalid QDate stands for no day and must come back as null.
    QTest::newRow("no day") << qint64(1) << QDate();
}

void TestSession::moneyAndDaysRoundTrip()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(qint64, units);
    QFETCH(QDate, day);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        SessionScope scope;
        // storedValue turns the Currency and the QDate into bound values, and currencyFromStored
        // and dateFromStored turn them back.
        QVERIFY(scope.run(QStringLiteral("insert into income (customerid, amount, Dated) "
                                         "values (?, ?, ?)"),
                          {"000001", storedValue(Currency::fromUnits(units)), storedValue(day)}));
        QVERIFY(scope.run(QStringLiteral("select amount, Dated from income")));
        QCOMPARE(currencyFromStored(scope.rows().field("amount")),
                 std::optional(Currency::fromUnits(units)));
        QCOMPARE(dateFromStored(scope.rows().field("Dated")), day);
        // The stored day is null exactly when no valid day was given.
        QCOMPARE(scope.rows().field("Dated").isNull(), !day.isValid());
    }
    // The engine holds a whole number and a day of its own kind, not text in some form.
    const QString kinds = backend == Backend::Sqlite
                              ? QStringLiteral("select typeof(amount) || ' ' || typeof(Dated) "
                                               "as k, Dated as d from income")
                              : QStringLiteral("select pg_typeof(amount)::text || ' ' || "
                                               "pg_typeof(Dated)::text as k, Dated as d "
                                               "from income");
    // On SQLite the day is stored as text, or as null when there is none. On the server it is a
    // date, and the amount is a bigint.
    const QString expected = backend == Backend::Sqlite
                                 ? (day.isValid() ? QStringLiteral("integer text")
                                                  : QStringLiteral("integer null"))
                                 : QStringLiteral("bigint date");
    QCOMPARE(shop->column(kinds, "k").value(0).toString(), expected);
    // On SQLite the text equals the ISO form of the day, such as 2024-02-29.
    if (backend == Backend::Sqlite && day.isValid())
        QCOMPARE(shop->column(kinds, "d").value(0).toString(), day.toString(Qt::ISODate));
}

void TestSession::storedDaysSortAndSelectAcrossYears()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // The days are unordered and span three years.
    const QList<QDate> days{QDate(2026, 1, 5),
                            QDate(2025, 12, 31),
                            QDate(2026, 10, 1),
                            QDate(2025, 2, 1),
                            QDate(2024, 12, 30)};
    {
        SessionScope scope;
        // Every row uses the same faktur, so only Dated tells them apart.
        for (const QDate& day : days)
            QVERIFY(scope.run(QStringLiteral("insert into invoicenumber (faktur, Dated) "
                                             "values (?, ?)"),
                              {"00000001", storedValue(day)}));
    }
    // Ordering by Dated must give calendar order. For SQLite's ISO text, yyyy-MM-dd sorts the same
    // way.
    QList<QDate> sorted;
    for (const QVariant& value :
         shop->column(QStringLiteral("select Dated from invoicenumber order by Dated"), "Dated"))
        sorted << dateFromStored(value);
    QCOMPARE(sorted,
             QList<QDate>({QDate(2024, 12, 30),
                           QDate(2025, 2, 1),
                           QDate(2025, 12, 31),
                           QDate(2026, 1, 5),
                           QDate(2026, 10, 1)}));

    // A period over the turn of a year, bound as days.
    QList<QDate> inPeriod;
    // Between 2025-12-01 and 2026-01-31 inclusive, only 2025-12-31 and 2026-01-05 fall in the
    // period.
    for (const QVariant& value :
         shop->column(QStringLiteral("select Dated from invoicenumber where Dated between ? and ? "
                                     "order by Dated"),
                      "Dated",
                      {storedValue(QDate(2025, 12, 1)), storedValue(QDate(2026, 1, 31))}))
        inPeriod << dateFromStored(value);
    QCOMPARE(inPeriod, QList<QDate>({QDate(2025, 12, 31), QDate(2026, 1, 5)}));
}

// Builds main with a QCoreApplication and no GUI. The moc include supplies the Q_OBJECT code for a
// class declared in this file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
