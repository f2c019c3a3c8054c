/*
 * Checks makeSafetyCopy on its own, away from the menu form. It covers which folders it refuses to
 * write in, how many earlier copies it keeps and under which names, and whether it copies only the
 * committed state of a database that another connection holds open in write-ahead mode. init gives
 * each test a fresh temporary root with a small database at shop/KVT.db. Folder contents are
 * compared as sorted name lists that include hidden and system files, so any stray file a copy
 * leaves behind fails the test. File and folder modes are compared as owner-only permission bits.
 */
#include "filemodes.h"
#include "shell/safetycopy.h"
#include "sqlitefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kvt::shell;

namespace {

QStringList filesIn(const QString& folder)
{
    // Includes hidden and system entries, sorted by name, so a leftover log or temporary file
    // shows up in every comparison.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void writeText(const QString& path, const QByteArray& content)
{
    // Creates missing parent folders before writing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QDateTime day(int n)
{
    // Gives each day's copy the same fixed time of day on day n, so the name it is kept under can
    // be predicted.
    return QDateTime(QDate(2026, 12, n), QTime(13, 45, 10));
}

// Folders the safety copy must not be made in.
enum class Folder { Shop, InsideTheShop, HoldingTheShop, LinkToTheShop, Home, Root };

} // namespace

Q_DECLARE_METATYPE(Folder)

class TestSafetyCopy final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void refusesFoldersItDoesNotOwn_data();
    void refusesFoldersItDoesNotOwn();
    void keepsTheLastCopiesUnderTheirDates_data();
    void keepsTheLastCopiesUnderTheirDates();
    void copiesTheCommittedStateOfADatabaseInUse();

private:
    QString shop() const { return m_root->filePath(QStringLiteral("shop")); }
    QString database() const { return shop() + QStringLiteral("/KVT.db"); }

    // Held by pointer so that init can replace it before each test, which deletes the previous
    // temporary folder.
    std::unique_ptr<QTemporaryDir> m_root;
    UsualUmask m_umask;
};

void TestSafetyCopy::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(sqlitefile::write(database(), QStringLiteral("the shop's data")));
}

void TestSafetyCopy::refusesFoldersItDoesNotOwn_data()
{
    QTest::addColumn<Folder>("situation");
    QTest::newRow("the shop folder") << Folder::Shop;
    QTest::newRow("a folder inside the shop folder") << Folder::InsideTheShop;
    QTest::newRow("a folder holding the shop folder") << Folder::HoldingTheShop;
    QTest::newRow("a link to the shop folder") << Folder::LinkToTheShop;
    QTest::newRow("the home folder") << Folder::Home;
    QTest::newRow("the root folder") << Folder::Root;
}

void TestSafetyCopy::refusesFoldersItDoesNotOwn()
{
    QFETCH(Folder, situation);
    const QString home = m_root->filePath(QStringLiteral("home"));
    writeText(home + QStringLiteral("/letter.txt"), "dear customer");
    // A letter in the home folder and a folder inside the shop that the copy does not own. Both
    // must still exist afterwards.
    writeText(shop() + QStringLiteral("/Backup/notes.txt"), "not ours");
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is pointed at the temporary home, so the home-folder row works without touching the
    // real home.
    qputenv("HOME", QFile::encodeName(home));

    QString folder;
    switch (situation) {
    case Folder::Shop:
        folder = shop();
        break;
    case Folder::InsideTheShop:
        folder = shop() + QStringLiteral("/Backup");
        break;
    case Folder::HoldingTheShop:
        folder = m_root->path();
        break;
    case Folder::LinkToTheShop:
        folder = m_root->filePath(QStringLiteral("BackupKVT"));
        // A symbolic link with the usual backup folder's name that leads to the shop folder.
        QVERIFY(QFile::link(shop(), folder));
        break;
    case Folder::Home:
        folder = home;
        break;
    case Folder::Root:
        folder = QStringLiteral("/");
        break;
    }
    const QStringList before = filesIn(folder);

    const bool copied = makeSafetyCopy(database(), folder);
    // HOME is restored before any check, because a failing QVERIFY returns at once and would
    // otherwise leave it changed.
    qputenv("HOME", oldHome);
    QVERIFY(!copied);
    // In the refused folder nothing is created or removed. Nothing is added beside the database,
    // and its data is unchanged.
    QCOMPARE(filesIn(folder), before);
    QCOMPARE(filesIn(shop()), QStringList{"KVT.db"});
    QCOMPARE(sqlitefile::read(database()), QStringLiteral("the shop's data"));
    QVERIFY(QFile::exists(home + QStringLiteral("/letter.txt")));
    QVERIFY(QFile::exists(shop() + QStringLiteral("/Backup/notes.txt")));
}

void TestSafetyCopy::keepsTheLastCopiesUnderTheirDates_data()
{
    // keep is the number passed in and kept is the number of copies expected. A keep of 0 still
    // keeps 1.
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("kept");
    QTest::newRow("seven") << 7 << 7;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("below one counts as one") << 0 << 1;
}

void TestSafetyCopy::keepsTheLastCopiesUnderTheirDates()
{
    QFETCH(int, keep);
    QFETCH(int, kept);
    const QString folder = m_root->filePath(QStringLiteral("BackupKVT"));
    const QString newest = folder + QStringLiteral("/KVT.db");
    // What is not the copies' own: a file of the user's, a name that only looks dated, a
    // read-only dated copy older than all the others, and a copy left half-made by a crash.
    writeText(folder + QStringLiteral("/notes.txt"), "mine");
    writeText(folder + QStringLiteral("/KVT old.db"), "mine too");
    // A read-only file with a dated-looking name, older than any real copy. It must survive the
    // pruning.
    const QString locked = folder + QStringLiteral("/KVT 2026-11-30 08-00-00.db");
    writeText(locked, "locked");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    // A leftover .partial file must stay as well.
    writeText(folder + QStringLiteral("/KVT.db.partial"), "half");

    // One start a day: the copy made on day n is dated with day n's time when it is kept.
    constexpr int kStarts = 9;
    // Each start writes new data, makes the copy, and then sets the new copy's modification time
    // to day n. At the next start, that time decides the name the copy is kept under.
    for (int n = 1; n <= kStarts; ++n) {
        QVERIFY(sqlitefile::write(database(), QStringLiteral("day %1").arg(n)));
        QVERIFY(makeSafetyCopy(database(), folder, keep));
        QFile copy(newest);
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(day(n), QFileDevice::FileModificationTime));
    }

    QStringList expected = {QStringLiteral("KVT 2026-11-30 08-00-00.db"),
                            QStringLiteral("KVT old.db"),
                            QStringLiteral("KVT.db"),
                            QStringLiteral("notes.txt")};
    // For 9 starts and kept 3, the dated copies are those of days 7 and 8, and KVT.db holds day 9.
    // For kept 1, the loop adds nothing.
    for (int n = kStarts - kept + 1; n < kStarts; ++n)
        expected << QStringLiteral("KVT 2026-12-%1 13-45-10.db").arg(n, 2, 10, QChar(u'0'));
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    QCOMPARE(sqlitefile::read(newest), QStringLiteral("day %1").arg(kStarts));
    // When more than one copy is kept, the copy dated day 8 must hold day 8's data, which shows
    // the right file was renamed.
    if (kept > 1)
        QCOMPARE(sqlitefile::read(folder + QStringLiteral("/KVT 2026-12-08 13-45-10.db")),
                 QStringLiteral("day 8"));

    // Only the owner may read the copies.
    for (const QString& name : expected)
        if (name.startsWith(QStringLiteral("KVT 2026-12")) || name == u"KVT.db")
            QCOMPARE(modeOf(folder + u'/' + name), mode_t(0600));
    // Gives write permission back so the temporary folder can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestSafetyCopy::copiesTheCommittedStateOfADatabaseInUse()
{
    // A till holds the database open in write-ahead mode: its committed change is still in
    // the log beside the file, and a change of its own is not committed yet.
    const QString folder = m_root->filePath(QStringLiteral("BackupKVT"));
    // withDatabase passes an open connection to the till code and reports whether it could run it.
    const bool used = sqlitefile::withDatabase(database(), [&](QSqlDatabase& till) {
        QSqlQuery query(till);
        QVERIFY(query.exec(QStringLiteral("pragma journal_mode=wal")));
        // With automatic checkpoints off, the committed update stays in the log file and never
        // reaches the main database file.
        QVERIFY(query.exec(QStringLiteral("pragma wal_autocheckpoint=0")));
        QVERIFY(query.exec(QStringLiteral("update content set text = 'committed'")));
        // This transaction stays open while the copy is made, and its update must not appear in
        // the copy.
        QVERIFY(till.transaction());
        QVERIFY(query.exec(QStringLiteral("update content set text = 'not yet'")));

        QVERIFY(makeSafetyCopy(database(), folder));
        // Rolled back afterwards, so the shop's data ends up as the committed text.
        till.rollback();
    });
    QVERIFY(used);
    // The copy reads "committed": it includes the log's content and leaves out the open
    // transaction.
    QCOMPARE(sqlitefile::read(folder + QStringLiteral("/KVT.db")), QStringLiteral("committed"));
    // A copy stands on its own: no log or index file of the shop's beside it. Only the owner
    // may read it or enter the folder KVT made for it.
    QCOMPARE(filesIn(folder), QStringList{"KVT.db"});
    // The folder the copy created has mode 0700.
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(folder + QStringLiteral("/KVT.db")), mode_t(0600));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSafetyCopy)
#include "tst_safetycopy.moc"
