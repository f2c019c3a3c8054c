#include "data/databaseconfig.h"
#include "data/session.h"
#include "environment/settings.h"
#include "testserver.h"
#include "testshop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::data;
namespace keys = kvt::environment::keys;

// Where the server's password and TLS setting come from, and that the connection uses them.
class TestDatabaseConfig final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("PGPASSFILE"); }

    void passwordComesFromTheSettingsOrThePasswordFile_data();
    void passwordComesFromTheSettingsOrThePasswordFile();
    void sslModeIsSetAndReachesTheServer();
    void aPasswordFileOpensTheServer();

private:
    QTemporaryDir m_folder;
};

void TestDatabaseConfig::passwordComesFromTheSettingsOrThePasswordFile_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("passwordFile");
    QTest::addColumn<QString>("password");
    QTest::newRow("set") << QVariant("s3cret") << false << "s3cret";
    QTest::newRow("set wins over the file") << QVariant("s3cret") << true << "s3cret";
    // Left empty, libpq reads the file.
    QTest::newRow("file") << QVariant() << true << "";
    QTest::newRow("neither") << QVariant() << false << kvt::environment::kDefaultDatabasePassword;
}

void TestDatabaseConfig::passwordComesFromTheSettingsOrThePasswordFile()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, passwordFile);
    QFETCH(QString, password);
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".conf");
    kvt::environment::Settings settings(path);
    settings.setValue(keys::kDatabaseBackend, "postgresql");
    if (setting.isValid())
        settings.setValue(keys::kDatabasePassword, setting);
    if (passwordFile)
        qputenv("PGPASSFILE", m_folder.filePath("pgpass").toLocal8Bit());
    const DatabaseConfig config = DatabaseConfig::fromSettings(settings, m_folder.path());
    QCOMPARE(config.password, password);
    QCOMPARE(config.sslMode, QStringLiteral("prefer"));
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                 | QFileDevice::WriteUser);
}

void TestDatabaseConfig::sslModeIsSetAndReachesTheServer()
{
    kvt::environment::Settings settings(m_folder.filePath("ssl.conf"));
    settings.setValue(keys::kDatabaseSslMode, "require");
    QCOMPARE(DatabaseConfig::fromSettings(settings, m_folder.path()).sslMode,
             QStringLiteral("require"));

    if (!testserver::named())
        QSKIP("needs the PostgreSQL test server");
    const auto shop = TestShop::make(Backend::PostgreSql);
    QVERIFY(shop);
    // The test server offers no TLS: a connection that requires it is refused, one that
    // prefers it goes on without.
    DatabaseConfig config = shop->config();
    config.sslMode = QStringLiteral("require");
    Connection requiring(QStringLiteral("requiring"));
    QVERIFY(!requiring.open(config));
    QVERIFY2(requiring.lastError().text().contains(QStringLiteral("SSL")),
             qPrintable(requiring.lastError().text()));
    config.sslMode = QStringLiteral("prefer");
    Connection preferring(QStringLiteral("preferring"));
    QVERIFY(preferring.open(config));
}

void TestDatabaseConfig::aPasswordFileOpensTheServer()
{
    if (!testserver::named())
        QSKIP("needs the PostgreSQL test server");
    const auto shop = TestShop::make(Backend::PostgreSql);
    QVERIFY(shop);
    QFile file(m_folder.filePath("pgpass"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("*:*:*:*:%1\n").arg(shop->config().password).toUtf8());
    file.close();
    // libpq ignores a password file others may read.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qputenv("PGPASSFILE", file.fileName().toLocal8Bit());
    DatabaseConfig config = shop->config();
    config.password.clear();
    Connection connection(QStringLiteral("from-the-file"));
    QVERIFY2(connection.open(config), qPrintable(connection.lastError().text()));
}

QTEST_GUILESS_MAIN(TestDatabaseConfig)
#include "tst_databaseconfig.moc"
