/*
 * Tests backup, restore, year-end clearing and moves between a PostgreSQL server shop and embedded
 * shop files, against a live test server. init makes a fresh server shop for each test and fills
 * it through fillShop. cleanup then requires that no message was left unanswered and the program
 * was not ended. dump turns every shop table into sorted, pipe-joined text rows in the same form
 * for either engine. Tests compare dumps taken before and after each operation, either to prove an
 * exact copy or to prove that a refused or failed operation changed nothing.
 */
#include "data/schema.h"
#include "data/session.h"
#include "data/tablecatalogue.h"
#include "filecopy/filecopy.h"
#include "maintenance/backupdata.h"
#include "maintenance/shopcopy.h"
#include "rows.h"
#include "testserver.h"
#include "testshop.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kvt::maintenance;
using kvt::data::Backend;
using kvt::data::DatabaseConfig;
using kvt::data::shopTables;

namespace {

// Only filePath is set; the other fields keep the defaults of DatabaseConfig.
DatabaseConfig fileConfig(const QString& path)
{
    DatabaseConfig config;
    config.filePath = path;
    return config;
}

// Every row of every shop table, written the same way whichever engine holds it: a flag as
// 0 or 1, a day as yyyy-MM-dd, sorted.
QStringList dump(const DatabaseConfig& config)
{
    QStringList rows;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        for (const QString& table : shopTables()) {
            // Each row starts with its table name, for example "selling|…", which lets yearEnd
            // filter rows by prefix.
            QSqlQuery query(QStringLiteral("select * from %1").arg(table), database);
            while (query.next()) {
                QStringList values{table};
                for (int i = 0; i < query.record().count(); ++i) {
                    const QVariant value = query.value(i);
                    // A flag is written as 1 or 0 and a day as ISO text, so the same row read
                    // through either engine's driver gives the same string. For example, true
                    // becomes "1" and 27 February 2026 becomes "2026-02-27".
                    if (value.isNull())
                        values << QStringLiteral("NULL");
                    else if (value.typeId() == QMetaType::Bool)
                        values << QString::number(int(value.toBool()));
                    else if (value.typeId() == QMetaType::QDate)
                        values << value.toDate().toString(Qt::ISODate);
                    else
                        values << value.toString();
                }
                rows << values.join(u'|');
            }
        }
    });
    // The sort makes the comparison blind to the order in which each engine returns rows.
    rows.sort();
    return rows;
}

// Prepares the statement and binds the values by position in order. A failure is logged with the
// statement and the driver's error. ok starts false, so the result is also false if withConnection
// never calls the lambda.
bool run(const DatabaseConfig& config, const QString& statement, const QVariantList& values = {})
{
    bool ok = false;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
        if (!ok)
            qWarning() << statement << query.lastError().text();
    });
    return ok;
}

// A shop in every table, with the kinds of value each column holds, empty ones and more sale
// lines than the copy writes in one statement, enough for it to tell its progress.
bool fillShop(const DatabaseConfig& config)
{
    // Covers the column kinds: a full cloth with text that is not ASCII and a true flag, and one
    // with NULL text and price, a negative quantity and a false flag.
    const QStringList statements = {
        // The tag price, the day added, and the style, size and colour travel with the cloth.
        QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                       "isstiched, listprice, dated, style, size, colour) values ('0000000001', "
                       "'Shirt', 'Blue, ünïcode', 3, 125000, true, 199900, '2026-02-27', "
                       "'Shirt', 'XL', 'Blue, ünïcode')"),
        QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                       "isstiched) values ('0000000002', 'Skirt', NULL, -2, NULL, false)"),
    };
    for (const QString& statement : statements)
        if (!run(config, statement))
            return false;
    // 6 named rows: a customer with dues, an admin user, an income, an invoice number and two
    // credit-note lines. With 2 clothes and 2100 sale lines the shop holds 2108 rows, the count
    // that backupThenRestore checks.
    const QList<rows::Insert> named = {
        rows::insert(rows::Customer{.customerid = "000001",
                                    .name = "Ana",
                                    .address = "Main St 1",
                                    .phones = "555",
                                    .dues = qint64(50000)}),
        rows::insert(rows::User{.loginid = "admin", .pass = "hash$of$a$password", .isadmin = true}),
        rows::insert(
            rows::Income{.customerid = "000001", .amount = qint64(20000), .dated = "2026-03-02"}),
        rows::insert(rows::InvoiceNumber{.faktur = "00000001", .dated = "2026-03-01"}),
        rows::insert(rows::Return{.creditnote = "00000701",
                                  .lineno = 1,
                                  .invoice = "00000001",
                                  .serialno = "0000000001",
                                  .qty = 1,
                                  .refund = "Cash",
                                  .reason = "Torn seam",
                                  .loginid = "admin",
                                  .dated = "2026-03-03"}),
        rows::insert(rows::Return{.creditnote = "00000701",
                                  .lineno = 2,
                                  .invoice = "00000002",
                                  .serialno = "0000000001",
                                  .qty = 2,
                                  .refund = "Credit",
                                  .dated = "2026-03-03"}),
    };
    for (const rows::Insert& row : named)
        if (!run(config, row.statement, row.values))
            return false;
    bool ok = true;
    testserver::withConnection(config, [&](QSqlDatabase& database) {
        database.transaction();
        QSqlQuery insert(database);
        rows::prepare(insert, rows::insert(rows::SaleLine{}));
        // One prepared insert is reused inside a single transaction, and the loop stops at the
        // first failed exec.
        for (int line = 0; line < 2100 && ok; ++line) {
            rows::bind(insert,
                       rows::insert(rows::SaleLine{
                           .invoice = QStringLiteral("%1").arg(line / 3 + 1, 8, 10, QLatin1Char('0')),
                           .serialno = QStringLiteral("0000000001"),
                           .customerid = QStringLiteral("000001"),
                           .qty = line % 5,
                           .price = qint64(130000) + line,
                           .dated = QDate(2026, 1, 1).addDays(line % 300),
                           .costprice = line % 7 ? QVariant(qint64(125000)) : QVariant(),
                           .loginid = line % 2 ? QVariant(QStringLiteral("admin")) : QVariant()}));
            ok = insert.exec();
        }
        // The commit is tried even after a failed insert, and either failure makes the result
        // false.
        ok = database.commit() && ok;
    });
    return ok;
}

// A new embedded shop file at the path, made as the program makes one.
bool makeShopFile(const QString& path)
{
    // The empty file has to exist before createShopTables is asked to build the tables in it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return kvt::data::createShopTables(fileConfig(path), false).ok();
}

// A backup that is no shop's database.
enum class BadBackup { Damaged, Text };

} // namespace

Q_DECLARE_METATYPE(BadBackup)

class TestServerShop final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupThenRestoreBringsBackExactlyTheRows();
    void aDamagedBackupIsRefusedWithTheServerUnchanged_data();
    void aDamagedBackupIsRefusedWithTheServerUnchanged();
    void aRestoreThatFailsHalfWayLeavesTheServerUnchanged();
    void yearEndArchivesTheServerAndClearsTheYear();
    void aShopMovesToTheServerAndBackWhole();
    void aMoveRefusesATargetThatHoldsAShop();

private:
    // Valid only between init and cleanup, while m_shop holds a shop.
    const DatabaseConfig& server() const { return m_shop->config(); }
    // A path inside the current shop's folder.
    QString file(const QString& name) const { return m_shop->folder() + u'/' + name; }

    std::unique_ptr<TestShop> m_shop;
};

void TestServerShop::initTestCase()
{
    // A skip here skips every test in the class.
    if (!testserver::named()) {
        if (testserver::required())
            QFAIL("The PostgreSQL test server is required but not configured.");
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST): a server shop cannot be tested.");
    }
}

void TestServerShop::init()
{
    m_shop = TestShop::make(Backend::PostgreSql);
    QVERIFY(m_shop);
    QVERIFY(fillShop(server()));
}

void TestServerShop::cleanup()
{
    // When init failed, there is no shop and nothing to check.
    if (m_shop) {
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QVERIFY(!m_shop->programEnd().ended());
    }
    m_shop.reset();
}

void TestServerShop::backupThenRestoreBringsBackExactlyTheRows()
{
    const QStringList original = dump(server());
    // 2108 is the row count that fillShop writes.
    QCOMPARE(original.size(), 2108);
    int lastPercent = 0;
    // The callback keeps the last percent it was given, which must reach 100.
    QCOMPARE(BackupDatabase(server(), [&](int percent) { lastPercent = percent; }).reason(),
             QString());
    QCOMPARE(lastPercent, 100);

    // The backup is an embedded shop's database like any other.
    const QString backup = backupFile(server());
    QCOMPARE(kvt::filecopy::checkDatabase(backup, shopTables()).reason(), QString());
    // value_or(-1) makes an unreadable version fail the comparison.
    QCOMPARE(kvt::data::schemaVersion(fileConfig(backup)).value_or(-1), kvt::data::kSchemaVersion);
    QCOMPARE(dump(fileConfig(backup)), original);

    // A delete, an insert and an update, so that the restore has to undo each kind of change.
    QVERIFY(run(server(), QStringLiteral("delete from clothes where serialno = '0000000002'")));
    QVERIFY(run(server(), QStringLiteral("insert into customer (customerid) values ('000002')")));
    QVERIFY(run(server(), QStringLiteral("update users set isadmin = false")));
    const QStringList changed = dump(server());

    QCOMPARE(RestoreDatabase(server()).reason(), QString());
    QCOMPARE(dump(server()), original);
    // The restore keeps the server's state from just before it in beforeRestoreFile, and that copy
    // must match the changed rows.
    QCOMPARE(dump(fileConfig(beforeRestoreFile(server()))), changed);
}

void TestServerShop::aDamagedBackupIsRefusedWithTheServerUnchanged_data()
{
    QTest::addColumn<BadBackup>("kind");
    QTest::newRow("damaged backup") << BadBackup::Damaged;
    QTest::newRow("text file") << BadBackup::Text;
}

void TestServerShop::aDamagedBackupIsRefusedWithTheServerUnchanged()
{
    QFETCH(BadBackup, kind);
    QCOMPARE(BackupDatabase(server()).reason(), QString());
    QFile backup(backupFile(server()));
    switch (kind) {
    // 8192 bytes written from the middle of the file corrupt its pages but keep its size and
    // header.
    case BadBackup::Damaged:
        QVERIFY(backup.open(QIODevice::ReadWrite));
        backup.seek(backup.size() / 2);
        backup.write(QByteArray(8192, '\x5a'));
        break;
    case BadBackup::Text:
        QVERIFY(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
        backup.write(QByteArray(20000, 'x'));
        break;
    }
    backup.close();
    // The server is changed after the backup, so a restore that took effect even partly would
    // change the dump.
    QVERIFY(run(server(), QStringLiteral("delete from selling where qty = 0")));
    const QStringList before = dump(server());

    QVERIFY(!RestoreDatabase(server()).reason().isEmpty());
    QCOMPARE(dump(server()), before);
    // A refused restore writes no before-restore copy.
    QVERIFY(!QFileInfo::exists(beforeRestoreFile(server())));
}

void TestServerShop::aRestoreThatFailsHalfWayLeavesTheServerUnchanged()
{
    QCOMPARE(BackupDatabase(server()).reason(), QString());
    // The backup's clothes and customers would replace the server's first; its last sale line
    // has a customer code longer than the server takes.
    const DatabaseConfig backup = fileConfig(backupFile(server()));
    // Emptying clothes and customer makes the first tables' replacement look valid before the bad
    // sale line fails.
    QVERIFY(run(backup, QStringLiteral("delete from clothes")));
    QVERIFY(run(backup, QStringLiteral("delete from customer")));
    QVERIFY(run(backup,
                QStringLiteral("insert into selling (invoice, customerid) values ('00000999', "
                               "'A CODE FAR TOO LONG')")));
    const QStringList before = dump(server());

    const QString error = RestoreDatabase(server()).reason();
    // The reason names the table whose rows could not be written.
    QVERIFY2(error.contains(QStringLiteral("selling")), qPrintable(error));
    // An unchanged dump shows that the tables already replaced were rolled back.
    QCOMPARE(dump(server()), before);
}

void TestServerShop::yearEndArchivesTheServerAndClearsTheYear()
{
    const QStringList before = dump(server());
    // After the clearing, every row must be kept except those in the four tables of the year's
    // trade.
    QStringList kept = before;
    kept.removeIf([](const QString& row) {
        return row.startsWith(QStringLiteral("selling|"))
               || row.startsWith(QStringLiteral("returns|"))
               || row.startsWith(QStringLiteral("income|"))
               || row.startsWith(QStringLiteral("invoicenumber|"));
    });
    // Returns the path of the archive file for the year that ends on the given day.
    const QString archive = yearEndArchive(server(), QDate(2026, 12, 31));
    // The clearing runs through a connection of its own named "year-end", opened on the server
    // before clearYear is called.
    kvt::data::Connection adoCon(QStringLiteral("year-end"));
    QVERIFY(adoCon.open(server()));
    const kvt::Done cleared = clearYear(adoCon, server(), archive);
    QVERIFY(cleared);
    QCOMPARE(cleared.reason(), QString());
    QCOMPARE(dump(server()), kept);
    // The archive holds every row from before the clearing.
    QCOMPARE(dump(fileConfig(archive)), before);
}

void TestServerShop::aShopMovesToTheServerAndBackWhole()
{
    // The shop starts in a file; the server's database is empty.
    const QString shop = file(QStringLiteral("shop.db"));
    QVERIFY(makeShopFile(shop));
    QVERIFY(fillShop(fileConfig(shop)));
    // Empties every server table, so that the target holds no shop and the move is allowed.
    for (const QString& table : shopTables())
        QVERIFY(run(server(), QStringLiteral("delete from %1").arg(table)));
    const QStringList original = dump(fileConfig(shop));

    // A screen shows the move's progress: it only grows, and ends at 100.
    QList<int> told;
    // Each percent reported is recorded, to check that the progress only grows and ends at 100.
    const MoveOutcome there = moveToServer(shop, server(), [&](int percent) { told << percent; });
    QCOMPARE(there.message.left(9), QStringLiteral("The shop "));
    // A status of 0 is the successful outcome.
    QCOMPARE(there.status, 0);
    QVERIFY(!told.isEmpty());
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    QCOMPARE(told.last(), 100);
    QCOMPARE(dump(server()), original);

    // The file goes into a folder named back inside the shop's folder.
    const QString back = file(QStringLiteral("back/KVT.db"));
    const MoveOutcome home = moveToFile(server(), back);
    QCOMPARE(home.status, 0);
    QCOMPARE(dump(fileConfig(back)), original);
    QCOMPARE(kvt::filecopy::checkDatabase(back, shopTables()).reason(), QString());
}

void TestServerShop::aMoveRefusesATargetThatHoldsAShop()
{
    const QString shop = file(QStringLiteral("shop.db"));
    QVERIFY(makeShopFile(shop));
    QVERIFY(run(fileConfig(shop),
                QStringLiteral("insert into clothes (serialno) values ('0000000777')")));
    const QStringList onServer = dump(server());
    const QStringList inFile = dump(fileConfig(shop));

    // The server's shop has only a user left: still a shop.
    for (const QString& table : shopTables().mid(0, 2) + shopTables().mid(3))
        QVERIFY(run(server(), QStringLiteral("delete from %1").arg(table)));
    const QStringList userOnly = dump(server());
    const MoveOutcome toServer = moveToServer(shop, server());
    // The server still holds a user, so the move to the server is refused and the server's rows
    // stay as they were.
    QCOMPARE(toServer.status, kMoveRefused);
    QVERIFY2(toServer.message.contains(QStringLiteral("users")), qPrintable(toServer.message));
    QCOMPARE(dump(server()), userOnly);

    // Refills the server with a whole shop, then moves it to the file that holds one cloth; the
    // move is refused and both sides stay as they were.
    QVERIFY(run(server(), QStringLiteral("delete from users")));
    QVERIFY(fillShop(server()));
    const MoveOutcome toFile = moveToFile(server(), shop);
    QCOMPARE(toFile.status, kMoveRefused);
    QCOMPARE(dump(fileConfig(shop)), inFile);
    QCOMPARE(dump(server()), onServer);

    // A file that is not a shop database is not written over either.
    const QString notes = file(QStringLiteral("notes.txt"));
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("a shop keeper's notes");
    text.close();
    // The notes file is no database at all, and its bytes must come back unchanged.
    QCOMPARE(moveToFile(server(), notes).status, kMoveRefused);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), QByteArray("a shop keeper's notes"));
}

QTEST_GUILESS_MAIN(TestServerShop)
#include "tst_servershop.moc"
