/*
 * Tests backing up, restoring and year-end clearing of a test shop's database, plus the
 * readable-file check. Every test starts from a fresh TestShop holding 200 clothes rows (init),
 * and cleanup fails the test if a message went unanswered or the program was ended. The helpers
 * read serial numbers on a separate read-only connection, read and write raw bytes, and damage a
 * file in place. Tests compare the shop file, the backup and the before-restore file around each
 * call. The data-driven tests spoil the shop database or the backup in several ways and check that
 * a refused backup or restore leaves the earlier files byte for byte as they were.
 */
#include "data/session.h"
#include "maintenance/backupdata.h"
#include "rows.h"
#include "testshop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <unistd.h>

#include <memory>

using namespace kvt::maintenance;
using kvt::data::Connection;

namespace {

// The serial numbers in a database file, read on a connection of their own.
QStringList serialsIn(const QString& path)
{
    QStringList serials;
    // A fresh connection name keeps this reader apart from the shop's own connections.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        // Read-only, so reading serials cannot change the file that is being compared.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // If the file cannot be opened, the list stays empty, and any comparison with real rows
        // then fails.
        if (database.open()) {
            QSqlQuery query(QStringLiteral("select serialno from clothes order by serialno"),
                            database);
            while (query.next())
                serials << query.value(0).toString();
        }
    }
    // Removed only after the inner block has destroyed the database handle and the query, so the
    // connection is no longer in use.
    QSqlDatabase::removeDatabase(name);
    return serials;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so two missing files compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first, so a backup file can be written before any backup has made
    // its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// Overwrites the middle of a database file, past its header, with rubbish.
bool damage(const QString& path)
{
    QFile file(path);
    // Files under 8192 bytes are refused. From that size on, the write starts at half the size, at
    // least 4096 bytes in. For example, an 8192-byte file gets bytes 4096 to 8191 overwritten,
    // leaving the first 4096 intact.
    if (!file.open(QIODevice::ReadWrite) || file.size() < 8192)
        return false;
    file.seek(file.size() / 2);
    return file.write(QByteArray(4096, '\x5a')) == 4096;
}

// How the shop's database is spoilt before a backup.
enum class Spoil { Damage, DropATable, Remove };

// A backup that is no shop's database.
enum class BadBackup { Damaged, Text, Foreign };

} // namespace

// Lets QTest::addColumn and QFETCH carry these enums as test data.
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(BadBackup)

class TestBackupData final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupThenRestoreBringsBackTheBackedUpRows();
    void aFailedBackupLeavesTheLastOne_data();
    void aFailedBackupLeavesTheLastOne();
    void restoreRefusesABackupThatIsNoShopDatabase_data();
    void restoreRefusesABackupThatIsNoShopDatabase();
    void restoreIsRefusedWhileTheDatabaseIsStillOpen();
    void fileExistsOnlyForAFileThatCanBeRead();
    void yearEndClearsTheYearAndArchivesIt();
    void yearEndDeletesNothingWhenTheArchiveCannotBeWritten();
    void yearEndArchivesNeverReplaceAnOlderOne();

private:
    void addCloth(const QString& serial);
    // The shop's SQLite file, as its configuration names it.
    QString database() const { return m_shop->config().filePath; }

    std::unique_ptr<TestShop> m_shop;
};

void TestBackupData::init()
{
    // QVERIFY in init aborts the test when the shop cannot be made.
    m_shop = TestShop::make();
    QVERIFY(m_shop);
    // Enough rows that the file has pages past its header to damage.
    for (int i = 1; i <= 200; ++i)
        addCloth(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
}

void TestBackupData::cleanup()
{
    // An empty string means no message box was left waiting for an answer.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_shop.reset();
}

void TestBackupData::addCloth(const QString& serial)
{
    // The serial is bound to the placeholder. No column is named, so nothing is read back.
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty) "
                                  "values (?, 'Shirt', 'A long description of a shirt', 1)"),
                   {},
                   {serial});
}

void TestBackupData::backupThenRestoreBringsBackTheBackedUpRows()
{
    // An empty reason means the backup succeeded.
    QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
    const QStringList backedUp = serialsIn(database());
    QCOMPARE(serialsIn(backupFile(m_shop->config())), backedUp);

    // A second backup replaces the first: there is one backup.
    addCloth(QStringLiteral("0000000900"));
    QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
    const QStringList second = serialsIn(database());
    QCOMPARE(serialsIn(backupFile(m_shop->config())), second);
    // The folder holds exactly one file, Backup.db.
    QCOMPARE(QDir(backupFolder(m_shop->config())).entryList(QDir::Files),
             QStringList{QStringLiteral("Backup.db")});

    // Changing the database after the backup lets the restored rows be told apart from the current
    // ones.
    addCloth(QStringLiteral("0000000901"));
    m_shop->column(QStringLiteral("delete from clothes where serialno = '0000000001'"), {});
    const QStringList changed = serialsIn(database());

    QCOMPARE(RestoreDatabase(m_shop->config()).reason(), QString());
    QCOMPARE(serialsIn(database()), second);
    // The replaced database is kept as the before-restore file, holding the rows it had just
    // before the restore.
    QCOMPARE(serialsIn(beforeRestoreFile(m_shop->config())), changed);
    // The restored database works as the shop's own again.
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from clothes"),
                            QStringLiteral("n")),
             QVariantList{second.size()});
}

void TestBackupData::aFailedBackupLeavesTheLastOne_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::newRow("database damaged half-way") << Spoil::Damage;
    QTest::newRow("shop table missing") << Spoil::DropATable;
    QTest::newRow("database gone") << Spoil::Remove;
}

void TestBackupData::aFailedBackupLeavesTheLastOne()
{
    QFETCH(Spoil, spoil);
    // A good backup is taken first, so there is a last one that the failing backup must leave
    // alone.
    QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
    const QByteArray last = contents(backupFile(m_shop->config()));

    switch (spoil) {
    case Spoil::Damage:
        QVERIFY(damage(database()));
        break;
    case Spoil::DropATable:
        // Leaves a database that still opens but lacks one of the shop's tables.
        m_shop->column(QStringLiteral("drop table users"), {});
        break;
    case Spoil::Remove:
        QVERIFY(QFile::remove(database()));
        break;
    }

    // A non-empty reason means the backup was refused.
    QVERIFY(!BackupDatabase(m_shop->config()).reason().isEmpty());
    // The earlier backup is unchanged byte for byte, and no other file is left beside it.
    QCOMPARE(contents(backupFile(m_shop->config())), last);
    QCOMPARE(QDir(backupFolder(m_shop->config())).entryList(QDir::Files),
             QStringList{QStringLiteral("Backup.db")});
}

void TestBackupData::restoreRefusesABackupThatIsNoShopDatabase_data()
{
    QTest::addColumn<BadBackup>("kind");
    QTest::newRow("damaged backup") << BadBackup::Damaged;
    QTest::newRow("text file") << BadBackup::Text;
    QTest::newRow("database of something else") << BadBackup::Foreign;
}

void TestBackupData::restoreRefusesABackupThatIsNoShopDatabase()
{
    QFETCH(BadBackup, kind);
    // Only the Damaged case makes a real backup. The other cases write the backup path directly.
    const QString backup = backupFile(m_shop->config());
    switch (kind) {
    case BadBackup::Damaged:
        QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
        QVERIFY(damage(backup));
        break;
    case BadBackup::Text:
        QVERIFY(writeFile(backup, QByteArray(20000, 'x')));
        break;
    case BadBackup::Foreign: {
        // No backup has created the folder yet, so it is made here.
        QVERIFY(QDir().mkpath(backupFolder(m_shop->config())));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(backup);
            QVERIFY(other.open());
            // The temporary query runs when it is constructed. The result is a valid SQLite file
            // with a clothes table and nothing else of the shop.
            QSqlQuery(QStringLiteral("create table clothes (serialno text)"), other);
        }
        QSqlDatabase::removeDatabase(name);
        break;
    }
    }
    // The new row makes the shop file differ from any backup, so an unwanted restore would show in
    // the byte comparison.
    addCloth(QStringLiteral("0000000900"));
    const QByteArray before = contents(database());

    QVERIFY(!RestoreDatabase(m_shop->config()).reason().isEmpty());
    QCOMPARE(contents(database()), before);
    // A refused restore leaves no before-restore file behind.
    QVERIFY(!QFileInfo::exists(beforeRestoreFile(m_shop->config())));
}

void TestBackupData::restoreIsRefusedWhileTheDatabaseIsStillOpen()
{
    QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
    addCloth(QStringLiteral("0000000900"));
    const QStringList current = serialsIn(database());
    {
        // A second open connection to the shop's database. Restore must refuse while it is open;
        // it closes at the end of the block.
        Connection screen(QStringLiteral("still-open"));
        QVERIFY(screen.open(m_shop->config()));
        QVERIFY(!RestoreDatabase(m_shop->config()).reason().isEmpty());
    }
    QCOMPARE(serialsIn(database()), current);
}

void TestBackupData::fileExistsOnlyForAFileThatCanBeRead()
{
    const QString folder = m_shop->folder();
    QVERIFY(writeFile(folder + QStringLiteral("/readable"), "x"));
    QVERIFY(writeFile(folder + QStringLiteral("/unreadable"), "x"));
    // The owner may write the file but not read it.
    QVERIFY(QFile::setPermissions(folder + QStringLiteral("/unreadable"), QFileDevice::WriteOwner));
    QVERIFY(FileExists(folder + QStringLiteral("/readable")));
    QVERIFY(!FileExists(folder + QStringLiteral("/missing")));
    // The folder in this path does not exist.
    QVERIFY(!FileExists(folder + QStringLiteral("/no folder/file")));
    // Root can read the file despite its permissions, so that check runs only for other users.
    if (::geteuid() != 0)
        QVERIFY(!FileExists(folder + QStringLiteral("/unreadable")));
}

void TestBackupData::yearEndClearsTheYearAndArchivesIt()
{
    // One row goes into each table that the year end should clear. The customer row should
    // survive.
    m_shop->column(QStringLiteral("insert into selling (invoice, serialno, customerid, qty) "
                                  "values ('00000001', '0000000001', '000001', 2)"),
                   {});
    m_shop->column(QStringLiteral("insert into income (customerid) values ('000001')"), {});
    m_shop->column(QStringLiteral("insert into invoicenumber (faktur) values ('00000001')"), {});
    m_shop->column(QStringLiteral("insert into invoice (invoice, kind, state, qty, amount, cost) "
                                  "values ('00000001', 'Sale', 'Complete', 2, 0, 0)"),
                   {});
    m_shop->column(QStringLiteral(
                       "insert into customer (customerid, name) values ('000001', 'Ana')"),
                   {});
    // The year's day close goes with its sales.
    for (const rows::Insert& row :
         {rows::insert(rows::DayClose{.closeno = 1,
         .closeday = "2026-03-01",
         .loginid = "admin",
         .invoices = 1,
         .closedat = "2026-03-01 18:00:00"}),
          rows::insert(rows::DayCloseSeller{.closeno = 1, .loginid = "admin", .invoices = 1})})
        m_shop->column(row.statement, {}, row.values);
    // One string joins the counts of clothes, customer and users with the sum of clothes qty, so a
    // single comparison checks that all four stay the same.
    const QString kept = QStringLiteral(
        "select (select count(*) from clothes) || '/' || (select count(*) from customer) || '/' "
        "|| (select count(*) from users) || '/' || (select sum(qty) from clothes) as kept");
    const QVariantList before = m_shop->column(kept, QStringLiteral("kept"));

    const QString archive = yearEndArchive(m_shop->config(), QDate(2026, 12, 31));
    // The archive name is built from the given day.
    QCOMPARE(QFileInfo(archive).fileName(), QStringLiteral("Year end 2026-12-31.db"));
    Connection adoCon(QStringLiteral("year-end"));
    QVERIFY(adoCon.open(m_shop->config()));
    // clearYear works through a connection that is already open and archives into the named file.
    const kvt::Done done = clearYear(adoCon, m_shop->config(), archive);
    QVERIFY(done);
    QCOMPARE(done.reason(), QString());

    const QString cleared = QStringLiteral(
        "select (select count(*) from selling) + (select count(*) from income) "
        "+ (select count(*) from invoicenumber) + (select count(*) from dayclose) "
        "+ (select count(*) from daycloseseller) + (select count(*) from invoice) as n");
    // The sum of the six table counts is zero after clearing.
    QCOMPARE(m_shop->column(cleared, QStringLiteral("n")), QVariantList{0});
    QCOMPARE(m_shop->column(kept, QStringLiteral("kept")), before);

    // The archive holds what was deleted.
    kvt::data::DatabaseConfig archived = m_shop->config();
    archived.filePath = archive;
    Connection reader(QStringLiteral("archive"));
    QVERIFY(reader.open(archived));
    QSqlQuery query(cleared, reader.database());
    QVERIFY(query.next());
    // The archive holds the one row from each of the six cleared tables.
    QCOMPARE(query.value(0).toInt(), 6);
    // Releases the query's result set while the reader is still open.
    query.finish();

    // Already empty tables clear again without complaint.
    QVERIFY(
        clearYear(adoCon, m_shop->config(), yearEndArchive(m_shop->config(), QDate(2026, 12, 31))));
}

void TestBackupData::yearEndDeletesNothingWhenTheArchiveCannotBeWritten()
{
    m_shop->column(QStringLiteral("insert into invoicenumber (faktur) values ('00000001')"), {});
    // A file where the archive's folder should be.
    QVERIFY(writeFile(backupFolder(m_shop->config()), "not a folder"));
    Connection adoCon(QStringLiteral("year-end"));
    QVERIFY(adoCon.open(m_shop->config()));
    const kvt::Done cleared = clearYear(adoCon,
                                        m_shop->config(),
                                        yearEndArchive(m_shop->config(), QDate(2026, 12, 31)));
    // Fails with a reason, and the invoicenumber row is still there.
    QVERIFY(!cleared);
    QVERIFY(!cleared.reason().isEmpty());
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from invoicenumber"),
                            QStringLiteral("n")),
             QVariantList{1});
    // The transaction ended: the shop can be written again.
    m_shop->column(QStringLiteral("insert into invoicenumber (faktur) values ('00000002')"), {});
}

void TestBackupData::yearEndArchivesNeverReplaceAnOlderOne()
{
    const QDate day(2026, 12, 31);
    // yearEndArchive only chooses a name; the test writes the files itself.
    const QString first = yearEndArchive(m_shop->config(), day);
    QVERIFY(writeFile(first, "older archive"));
    const QString second = yearEndArchive(m_shop->config(), day);
    // When the plain name is taken, " (2)" is added, then " (3)", and so on until a free name is
    // found.
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Year end 2026-12-31 (2).db"));
    QVERIFY(writeFile(second, "older archive"));
    QCOMPARE(QFileInfo(yearEndArchive(m_shop->config(), day)).fileName(),
             QStringLiteral("Year end 2026-12-31 (3).db"));
}

QTEST_GUILESS_MAIN(TestBackupData)
#include "tst_backupdata.moc"
