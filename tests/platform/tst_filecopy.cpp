#include "filecopy/filecopy.h"
#include "filemodes.h"
#include "sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kvt::filecopy;

namespace {} // namespace

class TestFileCopy final : public QObject
{
    Q_OBJECT

private slots:

    void databaseCopyIsPrivateAndReplacesTheOldOne();
    void failedDatabaseCopyLeavesTheDestinationAsItWas_data();
    void failedDatabaseCopyLeavesTheDestinationAsItWas();
    void datedNamesAndKeptCopies();

private:
    UsualUmask m_umask;
};

void TestFileCopy::databaseCopyIsPrivateAndReplacesTheOldOne()
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("shop/KVT.db"));
    const QString destination = root.filePath(QStringLiteral("media/Backup/Backup.db"));
    QVERIFY(sqlitefile::write(source, QStringLiteral("first")));

    QCOMPARE(copyDatabaseOver(source, destination), QString());
    QCOMPARE(modeOf(root.filePath(QStringLiteral("media/Backup"))), mode_t(0700));
    QCOMPARE(modeOf(root.filePath(QStringLiteral("media"))), mode_t(0755));
    QCOMPARE(modeOf(destination), mode_t(0600));

    QVERIFY(sqlitefile::write(source, QStringLiteral("second")));
    QCOMPARE(copyDatabaseOver(source, destination), QString());
    QCOMPARE(sqlitefile::read(destination), QStringLiteral("second"));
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
    if (!source.isEmpty()) {
        QFile file(from);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    QVERIFY(sqlitefile::write(destination, QStringLiteral("the good one")));

    QVERIFY(!copyDatabaseOver(from, destination).isEmpty());
    QVERIFY(!copyDatabaseKeeping(from, destination, 7).isEmpty());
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
    QCOMPARE(keptCopies(destination),
             (QStringList{destination,
                          root.filePath(QStringLiteral("KVT 2026-12-16 13-45-10.db")),
                          root.filePath(QStringLiteral("KVT 2026-12-01 08-00-00.db"))}));
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_filecopy.moc"
