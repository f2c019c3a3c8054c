/*
 * Tests copying and checking of SQLite database files: copying over a destination, with and
 * without a check and progress reports, keeping dated copies, and quick and full integrity checks.
 * Helpers build the inputs: sqlitefile writes a database holding one text, writeLarge adds random
 * filler to reach a given size, and replaceBytes edits the raw file to damage it in a controlled
 * way. Each copy or check returns a result whose reason() is empty on success. After each copy the
 * destination folder is listed to show that no temporary file was left behind.
 */
#include "filecopy/filecopy.h"
#include "filemodes.h"
#include "sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>

using namespace kvt::filecopy;

namespace {

// A database of about `megabytes` MB holding one text beside rows of filler.
bool writeLarge(const QString& path, int megabytes)
{
    // Starts from a database holding only the text, so a later read can tell it apart.
    if (!sqlitefile::write(path, QStringLiteral("large")))
        return false;
    bool filled = false;
    // filled stays false unless the callback runs and both statements succeed.
    sqlitefile::withDatabase(path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        // Each row holds 16000 random bytes, so megabytes × 64 rows come to about megabytes ×
        // 1,024,000 bytes.
        filled = query.exec(QStringLiteral("create table filler (bytes blob)"))
                 && query.exec(QStringLiteral("insert into filler with recursive n(i) as "
                                              "(select 1 union all select i + 1 from n where i < "
                                              "%1) select randomblob(16000) from n")
                                   .arg(megabytes * 64));
    });
    return filled;
}

// Replaces the first `from` in the file with `to`, of the same length.
bool replaceBytes(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(from);
    // Refuses when the text is absent or the lengths differ, so the file's size and page layout
    // never change.
    if (at < 0 || from.size() != to.size())
        return false;
    // Writes over the found bytes in place; nothing else in the file moves.
    file.seek(at);
    return file.write(to) == to.size();
}

} // namespace

class TestFileCopy final : public QObject
{
    Q_OBJECT

private slots:

    void databaseCopyIsPrivateAndReplacesTheOldOne();
    void failedDatabaseCopyLeavesTheDestinationAsItWas_data();
    void failedDatabaseCopyLeavesTheDestinationAsItWas();
    void datedNamesAndKeptCopies();
    void aLargeCopyTellsItsProgressStepByStep();
    void checksFindDamage_data();
    void checksFindDamage();

private:
    // Holds the same umask for every test, so the 0755 and 0600 modes below are predictable.
    UsualUmask m_umask;
};

void TestFileCopy::databaseCopyIsPrivateAndReplacesTheOldOne()
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("shop/KVT.db"));
    const QString destination = root.filePath(QStringLiteral("media/Backup/Backup.db"));
    QVERIFY(sqlitefile::write(source, QStringLiteral("first")));

    // An empty reason means the copy succeeded.
    QCOMPARE(copyDatabaseOver(source, destination).reason(), QString());
    // Both missing folders are created, but only the last one, Backup, is made private.
    QCOMPARE(modeOf(root.filePath(QStringLiteral("media/Backup"))), mode_t(0700));
    QCOMPARE(modeOf(root.filePath(QStringLiteral("media"))), mode_t(0755));
    QCOMPARE(modeOf(destination), mode_t(0600));

    QVERIFY(sqlitefile::write(source, QStringLiteral("second")));
    QCOMPARE(copyDatabaseOver(source, destination).reason(), QString());
    QCOMPARE(sqlitefile::read(destination), QStringLiteral("second"));
    // The second copy replaced the first and left no temporary file beside it.
    QCOMPARE(QDir(root.filePath(QStringLiteral("media/Backup"))).entryList(QDir::Files),
             QStringList{"Backup.db"});
}

void TestFileCopy::failedDatabaseCopyLeavesTheDestinationAsItWas_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("missing source") << QByteArray();
    QTest::newRow("not a database") << QByteArray("plain text, not a database file");
}

void TestFileCopy::failedDatabaseCopyLeavesTheDestinationAsItWas()
{
    QFETCH(QByteArray, source);
    QTemporaryDir root;
    const QString from = root.filePath(QStringLiteral("KVT.db"));
    const QString destination = root.filePath(QStringLiteral("Backup/Backup.db"));
    // An empty column means no source file is created at all.
    if (!source.isEmpty()) {
        QFile file(from);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    QVERIFY(sqlitefile::write(destination, QStringLiteral("the good one")));

    // Both copy modes fail with a reason, and neither touches the earlier good copy.
    QVERIFY(!copyDatabaseOver(from, destination).reason().isEmpty());
    QVERIFY(!copyDatabaseKeeping(from, destination, 7).reason().isEmpty());
    QCOMPARE(sqlitefile::read(destination), QStringLiteral("the good one"));
    QCOMPARE(QDir(root.filePath(QStringLiteral("Backup"))).entryList(QDir::Files),
             QStringList{"Backup.db"});
    if (source.isEmpty())
        QVERIFY(!QFile::exists(from)); // reading a missing database does not make one
}

void TestFileCopy::datedNamesAndKeptCopies()
{
    QTemporaryDir root;
    const QString destination = root.filePath(QStringLiteral("KVT.db"));
    const QDateTime made(QDate(2026, 12, 16), QTime(13, 45, 10));
    // The date and time go before the extension, with hyphens in place of colons.
    QCOMPARE(datedName(destination, made),
             root.filePath(QStringLiteral("KVT 2026-12-16 13-45-10.db")));
    QCOMPARE(keptCopies(destination), QStringList());

    const QStringList names = {QStringLiteral("KVT 2026-12-01 08-00-00.db"),
                               QStringLiteral("KVT 2026-12-16 13-45-10.db"),
                               QStringLiteral("KVT 2026-12-16 13-45-10.db.partial"),
                               QStringLiteral("KVT copy.db"),
                               QStringLiteral("KVT.db")};
    for (const QString& name : names) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The destination comes first and then the dated copies, newest first; the .partial file and
    // "KVT copy.db" are not counted as copies.
    QCOMPARE(keptCopies(destination),
             (QStringList{destination,
                          root.filePath(QStringLiteral("KVT 2026-12-16 13-45-10.db")),
                          root.filePath(QStringLiteral("KVT 2026-12-01 08-00-00.db"))}));
}

void TestFileCopy::aLargeCopyTellsItsProgressStepByStep()
{
    QTemporaryDir root;
    const QString large = root.filePath(QStringLiteral("large.db"));
    // About 12 MB, large enough to be copied in several steps.
    QVERIFY(writeLarge(large, 12));
    QList<int> reports;
    const QString destination = root.filePath(QStringLiteral("Backup/large.db"));
    QCOMPARE(copyCheckedDatabaseOver(large,
                                     destination,
                                     {QStringLiteral("content")},
                                     [&](int percent) { reports << percent; })
                 .reason(),
             QString());
    QCOMPARE(sqlitefile::read(destination), QStringLiteral("large"));
    // At least three reports, never falling, the first strictly between 0 and 100 and the last
    // exactly 100.
    QVERIFY2(reports.size() >= 3, qPrintable(QString::number(reports.size())));
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QVERIFY(reports.first() > 0 && reports.first() < 100);
    QCOMPARE(reports.last(), 100);

    // A small database is copied in one step and tells nothing.
    const QString small = root.filePath(QStringLiteral("small.db"));
    QVERIFY(sqlitefile::write(small, QStringLiteral("small")));
    reports.clear();
    QCOMPARE(copyDatabaseOver(small, destination, [&](int percent) { reports << percent; }).reason(),
             QString());
    // A copy done in one step reports nothing at all, not even 100.
    QCOMPARE(reports, QList<int>());
    QCOMPARE(sqlitefile::read(destination), QStringLiteral("small"));
}

namespace {

enum class Damage { Rubbish, Cut, RowUnderItsIndex };

} // namespace

// Lets the enum serve as a QTest data column type.
Q_DECLARE_METATYPE(Damage)

void TestFileCopy::checksFindDamage_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("quickFindsIt");
    QTest::newRow("rubbish over pages") << Damage::Rubbish << true;
    QTest::newRow("cut short") << Damage::Cut << true;
    QTest::newRow("a row changed under its index") << Damage::RowUnderItsIndex << false;
}

void TestFileCopy::checksFindDamage()
{
    QFETCH(Damage, damage);
    QFETCH(bool, quickFindsIt);
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("KVT.db"));
    // Starts from about 1 MB, so the damage below falls on real pages.
    QVERIFY(writeLarge(path, 1));
    // Adds an indexed table holding the marker text, which the index damage case edits.
    sqlitefile::withDatabase(path, [](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.exec(QStringLiteral("create table names (name text)"));
        query.exec(QStringLiteral("create index names_name on names (name)"));
        query.exec(QStringLiteral("insert into names (name) values ('Marker-Alpha-Row')"));
    });
    const QStringList tables = {QStringLiteral("content"), QStringLiteral("names")};
    // Both checks pass before any damage, so any later failure comes from the damage alone.
    QCOMPARE(checkDatabase(path, tables, Check::Quick).reason(), QString());
    QCOMPARE(checkDatabase(path, tables, Check::Full).reason(), QString());

    QFile file(path);
    switch (damage) {
    case Damage::Rubbish:
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        // Overwrites 8192 bytes in the middle of the file.
        file.write(QByteArray(8192, '\x5a'));
        file.close();
        break;
    case Damage::Cut:
        // Cuts the file to two thirds of its size.
        QVERIFY(file.resize(file.size() * 2 / 3));
        break;
    case Damage::RowUnderItsIndex:
        // The table's row comes before the index's copy of it in the file.
        QVERIFY(replaceBytes(path, "Marker-Alpha-Row", "Marker-Omega-Row"));
        break;
    }
    QVERIFY(!checkDatabase(path, tables, Check::Full).reason().isEmpty());
    // Only the full check notices a row that disagrees with its index copy, while both checks find
    // rubbish and a cut file.
    QCOMPARE(checkDatabase(path, tables, Check::Quick).reason().isEmpty(), !quickFindsIt);
}

// The copies and checks need no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_filecopy.moc"
