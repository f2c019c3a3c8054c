#include "environment/paths.h"
#include "environment/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::environment;

class TestEnvironment final : public QObject
{
    Q_OBJECT

private slots:
    void settingsFileIsPrivateAndHasTheDefaultPassword();
    void shopFolderComesFromOptionThenEnvironment();
    void installationFolderPrefersAnInstalledTree();
};

void TestEnvironment::settingsFileIsPrivateAndHasTheDefaultPassword()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("KVT/KVT.conf"));
    Settings settings(path);
    QCOMPARE(settings.databasePassword(), QStringLiteral("#quorbex318860#"));
    QVERIFY(!QFile::exists(path)); // reading writes nothing

    settings.setValue(keys::kDatabasePassword, QStringLiteral("s3cret"));
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                 | QFileDevice::WriteUser);
    QCOMPARE(Settings(path).databasePassword(), QStringLiteral("s3cret"));

    // A file left readable by others is closed again when the program reads it.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    Settings again(path);
    QVERIFY(!QFile::permissions(path).testFlag(QFileDevice::ReadOther));
}

void TestEnvironment::shopFolderComesFromOptionThenEnvironment()
{
    qputenv("KVT_HOME", "/tmp/from-environment");
    QCOMPARE(shopFolder({"KVT", "--home", "/tmp/from-option/"}), QStringLiteral("/tmp/from-option"));
    QCOMPARE(shopFolder({"KVT"}), QStringLiteral("/tmp/from-environment"));
    qunsetenv("KVT_HOME");
    QVERIFY(shopFolder({"KVT", "--home"}).endsWith(QStringLiteral("/KVT")));
}

void TestEnvironment::installationFolderPrefersAnInstalledTree()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QCOMPARE(installationFolder(bin), QStringLiteral(KVT_SOURCE_RESOURCES_DIR));

    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/kvt")));
    QCOMPARE(installationFolder(bin),
             QDir(prefix.filePath(QStringLiteral("share/kvt"))).canonicalPath());
}

QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
