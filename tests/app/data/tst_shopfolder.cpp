/*
 * Qt tests for preparing and initialising a shop's folder. Each case builds a folder under a
 * temporary directory, calls prepareShopFolder or initShopDatabase, then checks the folder's
 * entries, the permission bits of the folder and its files, and whether the database can be
 * opened. A folder holding an embedded database gets a marker file beside it. A later call uses
 * that marker to tell a lost database from a new shop, and it refuses to make an empty one, naming
 * a safety copy or the backup instead. The server backend needs no marker and leaves the folder
 * empty.
 */
#include "data/schema.h"
#include "filemodes.h"
#include "rows.h"
#include "sqlitefile.h"
#include "testshop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace kvt::data;

namespace {

// Lists every entry of a folder, hidden and system ones included but not the dot entries, sorted
// by name. Comparisons against an expected list are then independent of directory order, and they
// catch stray files such as a leftover journal.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Makes the parent folders, writes the bytes and then sets the mode explicitly with chmod, so the
// file's mode does not rest on the process umask. A failing QVERIFY or QCOMPARE here returns only
// from this helper; the test is marked failed, but the caller goes on.
void writeText(const QString& path, const QByteArray& content, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

class TestShopFolder final : public QObject
{
    Q_OBJECT

private slots:

    void aNewShopIsPrivateAndMarked_data();
    void aNewShopIsPrivateAndMarked();
    void aLostDatabaseIsReportedAndNothingIsMade();
    void aShopOfTheEarlierVersionIsMarkedAndClosed();
    void aServerShopNeedsNoMarker();
    void initialisingMakesTheShopFolder_data();
    void initialisingMakesTheShopFolder();

private:
    UsualUmask m_umask;
};

// Two rows: the shop folder does not exist yet, so it must be created, or it exists and is empty.
void TestShopFolder::aNewShopIsPrivateAndMarked_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a folder not made yet") << false;
    QTest::newRow("an empty folder") << true;
}

void TestShopFolder::aNewShopIsPrivateAndMarked()
{
    QFETCH(bool, exists);
    // QTemporaryDir removes everything below root when it goes out of scope, so each row starts
    // clean.
    QTemporaryDir root;
    const QString parent = root.filePath(QStringLiteral("share"));
    const QString folder = parent + QStringLiteral("/KVT");
    if (exists)
        QVERIFY(QDir().mkpath(folder));
    DatabaseConfig config;
    config.filePath = folder + QStringLiteral("/KVT.db");

    // An empty reason() is success; the backup folder passed here holds no safety copy.
    QCOMPARE(prepareShopFolder(folder, config, root.filePath(QStringLiteral("BackupKVT"))).reason(),
             QString());
    // Exactly the database and the marker are made, with no journal or other file left behind.
    QCOMPARE(entriesOf(folder), (QStringList{"KVT.db", "KVT.shop"}));
    // With the marker and the database present, the folder no longer counts as new.
    QVERIFY(!isNewShopFolder(folder));
    // A folder KVT made is its own; one it found keeps its mode, and so do the parents.
    QCOMPARE(modeOf(folder), mode_t(exists ? 0755 : 0700));
    QCOMPARE(modeOf(parent), mode_t(0755));
    // Both the database and the marker are owner read and write only.
    QCOMPARE(modeOf(config.filePath), mode_t(0600));
    QCOMPARE(modeOf(folder + QStringLiteral("/KVT.shop")), mode_t(0600));

    // The tables are there, and the journal of a write is as private as the database.
    const bool opened = sqlitefile::withDatabase(config.filePath, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        // An open write transaction with one insert makes SQLite create its rollback journal
        // beside the database, so its mode can be checked while it exists. The rollback leaves the
        // table as it was.
        QVERIFY(database.transaction());
        QVERIFY(
            rows::exec(query, rows::insert(rows::User{.loginid = "a", .pass = "b", .isadmin = 1})));
        QCOMPARE(modeOf(config.filePath + QStringLiteral("-journal")), mode_t(0600));
        QVERIFY(database.rollback());
    });
    // withDatabase reports whether it opened the file; the checks in the lambda only run when it
    // did.
    QVERIFY(opened);
}

void TestShopFolder::aLostDatabaseIsReportedAndNothingIsMade()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("shop"));
    DatabaseConfig config;
    config.filePath = folder + QStringLiteral("/KVT.db");
    // Prepare a normal shop first, then delete its database. The list left records what remains,
    // so later calls can be shown to create nothing.
    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
    QVERIFY(QFile::remove(config.filePath));
    const QStringList left = entriesOf(folder);

    // Without a safety copy only the backup is named.
    const QString safety = root.filePath(QStringLiteral("BackupKVT"));
    // With no file in the safety folder, the message points only to the backup inside the shop
    // folder.
    QCOMPARE(prepareShopFolder(folder, config, safety).reason(),
             QStringLiteral("The shop's database %1/KVT.db is missing.\n\n"
                            "This folder holds a shop, so KVT has not made a new, empty "
                            "database in its place. Restore the database from the backup "
                            "%1/Backup/Backup.db by copying it to %1/KVT.db, then start KVT "
                            "again.")
                 .arg(folder));

    // The newest safety copy is named: the undated one, or the newest dated one without it.
    writeText(safety + QStringLiteral("/KVT 2026-12-14 09-00-00.db"), "older");
    writeText(safety + QStringLiteral("/KVT 2026-12-15 09-00-00.db"), "newer");
    // Of the two dated copies, only the later one is named.
    const QString message = prepareShopFolder(folder, config, safety).reason();
    QCOMPARE(message,
             QStringLiteral("The shop's database %1/KVT.db is missing.\n\n"
                            "This folder holds a shop, so KVT has not made a new, empty "
                            "database in its place. Restore the database from the safety copy "
                            "%2/KVT 2026-12-15 09-00-00.db or from the backup "
                            "%1/Backup/Backup.db by copying it to %1/KVT.db, then start KVT "
                            "again.")
                 .arg(folder, safety));
    // The folder now counts as holding a lost database rather than as a new one.
    QVERIFY(isLostDatabase(folder));
    QVERIFY(!isNewShopFolder(folder));
    // The refused call left the folder exactly as it was, with no empty database made in place of
    // the lost one.
    QCOMPARE(entriesOf(folder), left);

    // An undated copy is named ahead of any dated one.
    writeText(safety + QStringLiteral("/KVT.db"), "newest");
    QVERIFY(prepareShopFolder(folder, config, safety)
                .reason()
                .contains(QStringLiteral("the safety copy %1/KVT.db or").arg(safety)));
    QCOMPARE(entriesOf(folder), left);
}

void TestShopFolder::aShopOfTheEarlierVersionIsMarkedAndClosed()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("shop"));
    DatabaseConfig config;
    config.filePath = folder + QStringLiteral("/KVT.db");
    // A database with no marker and a world-readable mode, next to a createDsn.ini file.
    QVERIFY(sqlitefile::write(config.filePath, QStringLiteral("the shop's data")));
    QCOMPARE(::chmod(QFile::encodeName(config.filePath).constData(), 0644), 0);
    writeText(folder + QStringLiteral("/createDsn.ini"), "[Times]\nTimesUsed=1\n");

    // Preparing adopts the existing database: it tightens the database's mode to 0600 and adds the
    // marker, but leaves the other file's mode and the data itself unchanged.
    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
    QCOMPARE(modeOf(config.filePath), mode_t(0600));
    QCOMPARE(modeOf(folder + QStringLiteral("/KVT.shop")), mode_t(0600));
    QCOMPARE(modeOf(folder + QStringLiteral("/createDsn.ini")), mode_t(0644)); // not the data
    QCOMPARE(sqlitefile::read(config.filePath), QStringLiteral("the shop's data"));

    // Once marked, losing the database is recognised.
    QVERIFY(QFile::remove(config.filePath));
    // The marker now turns the missing database into an error, and no replacement file appears.
    QVERIFY(!prepareShopFolder(folder, config).reason().isEmpty());
    QVERIFY(!QFile::exists(config.filePath));
}

void TestShopFolder::aServerShopNeedsNoMarker()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("shop"));
    DatabaseConfig config;
    // With the server backend, filePath is set, yet no file appears in the folder.
    config.backend = Backend::PostgreSql;
    config.filePath = folder + QStringLiteral("/KVT.db");

    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
    QCOMPARE(entriesOf(folder), QStringList());
    // The folder itself is still created, owner only.
    QCOMPARE(modeOf(folder), mode_t(0700));
    // A marker left in the folder does not make a server shop report a lost database.
    writeText(folder + QStringLiteral("/KVT.shop"), "left from an embedded shop");
    QCOMPARE(prepareShopFolder(folder, config).reason(), QString());
}

void TestShopFolder::initialisingMakesTheShopFolder_data()
{
    // One data row per backend, as TestShop supplies them.
    TestShop::addBackendRows();
}

// The login's data-source flag and the backups live in the shop folder, whatever the backend:
// a till set up with --init-database on a server has one from its first start.
void TestShopFolder::initialisingMakesTheShopFolder()
{
    QFETCH(Backend, backend);
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    // A subfolder of the test shop's folder that does not exist yet, so initShopDatabase has to
    // create it.
    const QString folder = shop->folder() + QStringLiteral("/till");
    DatabaseConfig config = shop->config();
    // Only the embedded backend keeps its database in the folder; the server config is used as
    // TestShop gives it.
    if (backend == Backend::Sqlite)
        config.filePath = folder + QStringLiteral("/KVT.db");

    QCOMPARE(initShopDatabase(folder, config).reason(), QString());
    QCOMPARE(modeOf(folder), mode_t(0700));
    // After initialisation, the database reports the current schema version.
    QCOMPARE(schemaVersion(config), std::optional<int>(kSchemaVersion));
}

// GUI-less main, since nothing here needs a QApplication.
QTEST_GUILESS_MAIN(TestShopFolder)
#include "tst_shopfolder.moc"
