/*
 * Tests ServerPassword, which finds the server password for a DatabaseConfig and stores it. It
 * looks in the keyring first, then the settings file, then the password file named by PGPASSFILE,
 * and falls back to the delivered password. Each test gets a fresh temporary folder holding its
 * own settings file. MemorySecretStore stands in for the keyring: its constructor flag says
 * whether it answers at all, and refuseWrites makes it reject stores. Tests that set PGPASSFILE
 * rely on cleanup to unset it.
 */
#include "data/databaseconfig.h"
#include "data/serverpassword.h"
#include "environment/settings.h"
#include "memorysecretstore.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::data;
namespace keys = kvt::environment::keys;

Q_DECLARE_METATYPE(PasswordPlace)

namespace {

// The one account every test uses; keyOf names it "till@shop-server:5433/kvt", built from its
// user, host, port and database name.
DatabaseConfig server()
{
    DatabaseConfig config;
    config.backend = Backend::PostgreSql;
    config.host = QStringLiteral("shop-server");
    config.port = 5433;
    config.databaseName = QStringLiteral("kvt");
    config.user = QStringLiteral("till");
    return config;
}

} // namespace

// Where the server password is read from and kept: the keyring first, the settings file,
// libpq's password file, the delivered password.
class TestServerPassword final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Unsets PGPASSFILE so the variable a row sets does not reach the next row or test.
    void cleanup() { qunsetenv("PGPASSFILE"); }

    void keyNamesTheAccount();
    void readInItsOrder_data();
    void readInItsOrder();
    void aPasswordInTheFileMovesIntoTheKeyring();
    void aRefusedMoveLeavesThePasswordInTheFile();
    void aNewPasswordIsKeptInOnePlace_data();
    void aNewPasswordIsKeptInOnePlace();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<kvt::environment::Settings> m_settings;
};

void TestServerPassword::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<kvt::environment::Settings>(
        m_folder->filePath(QStringLiteral("KVT.conf")));
}

void TestServerPassword::keyNamesTheAccount()
{
    QCOMPARE(ServerPassword::keyOf(server()), QStringLiteral("till@shop-server:5433/kvt"));
}

// In each row, answers says whether the keyring answers. inKeyring is this account's keyring
// entry, and inFile is the settings value. password and place are what read must return. A keyring
// that does not answer is passed over even when it holds an entry, and an empty value in the
// settings file still comes before the password file.
void TestServerPassword::readInItsOrder_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("inKeyring"); // empty for none
    QTest::addColumn<QVariant>("inFile");   // invalid for no key
    QTest::addColumn<bool>("passwordFile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<PasswordPlace>("place");

    const QString delivered = kvt::environment::kDefaultDatabasePassword;
    QTest::newRow("keyring") << true << "k;ey" << QVariant() << false << "k;ey"
                             << PasswordPlace::Keyring;
    QTest::newRow("keyring before the file")
        << true << "k;ey" << QVariant("f=ile") << true << "k;ey" << PasswordPlace::Keyring;
    QTest::newRow("file where the keyring holds none")
        << true << "" << QVariant("f=ile") << false << "f=ile" << PasswordPlace::SettingsFile;
    QTest::newRow("file where no keyring answers")
        << false << "k;ey" << QVariant("f=ile") << false << "f=ile" << PasswordPlace::SettingsFile;
    QTest::newRow("file before the password file")
        << false << "" << QVariant("f=ile") << true << "f=ile" << PasswordPlace::SettingsFile;
    // Left empty, libpq reads the file.
    QTest::newRow("password file")
        << true << "" << QVariant() << true << "" << PasswordPlace::PasswordFile;
    QTest::newRow("empty in the file")
        << false << "" << QVariant("") << true << "" << PasswordPlace::SettingsFile;
    QTest::newRow("nowhere") << true << "" << QVariant() << false << delivered
                             << PasswordPlace::None;
    QTest::newRow("nowhere, no keyring")
        << false << "" << QVariant() << false << delivered << PasswordPlace::None;
}

void TestServerPassword::readInItsOrder()
{
    QFETCH(bool, answers);
    QFETCH(QString, inKeyring);
    QFETCH(QVariant, inFile);
    QFETCH(bool, passwordFile);
    QFETCH(QString, password);
    QFETCH(PasswordPlace, place);
    // The other account's entry shows that lookups go by this account's key, not by whatever the
    // keyring holds.
    MemorySecretStore keyring(answers);
    if (!inKeyring.isEmpty())
        keyring.secrets.insert(ServerPassword::keyOf(server()), inKeyring);
    // Another account's password is not this one's.
    keyring.secrets.insert(QStringLiteral("other@shop-server:5433/kvt"), QStringLiteral("other"));
    if (inFile.isValid())
        m_settings->setValue(keys::kDatabasePassword, inFile);
    if (passwordFile)
        qputenv("PGPASSFILE", m_folder->filePath(QStringLiteral("pgpass")).toLocal8Bit());

    // read, place and withPassword must agree, and withPassword changes only the password field of
    // the configuration.
    const ServerPassword serverPassword(*m_settings, keyring);
    const ServerPasswordFound found = serverPassword.read(server());
    QCOMPARE(found.password, password);
    QCOMPARE(found.place, place);
    QCOMPARE(serverPassword.place(server()), place);
    DatabaseConfig expected = server();
    expected.password = password;
    QCOMPARE(serverPassword.withPassword(server()), expected);
}

// The settings file's password replaces the older keyring entry. It leaves the settings file, and
// the file on disk no longer contains it. The log line names only the key.
void TestServerPassword::aPasswordInTheFileMovesIntoTheKeyring()
{
    m_settings->setValue(keys::kDatabasePassword, QStringLiteral("pa;ss word"));
    MemorySecretStore keyring;
    keyring.secrets.insert(ServerPassword::keyOf(server()), QStringLiteral("older"));
    ServerPassword serverPassword(*m_settings, keyring);

    // Said in the data layer's log, without the password.
    QLoggingCategory::setFilterRules(QStringLiteral("kvt.data.info=true"));
    QTest::ignoreMessage(QtInfoMsg,
                         "The server password moved from the settings file into the desktop's "
                         "keyring, under \"till@shop-server:5433/kvt\"");
    QVERIFY(serverPassword.moveIntoKeyring(server()));
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(keyring.secrets.value(ServerPassword::keyOf(server())), QStringLiteral("pa;ss word"));
    QVERIFY(!m_settings->contains(keys::kDatabasePassword));
    QFile file(m_settings->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pa;ss"));
    QCOMPARE(serverPassword.read(server()).place, PasswordPlace::Keyring);

    // Nothing more to move; the delivered password is not the file's and stays out of the
    // keyring, as does a password file's.
    QVERIFY(serverPassword.moveIntoKeyring(server()));
    MemorySecretStore empty;
    qputenv("PGPASSFILE", m_folder->filePath(QStringLiteral("pgpass")).toLocal8Bit());
    QVERIFY(ServerPassword(*m_settings, empty).moveIntoKeyring(server()));
    QVERIFY(empty.secrets.isEmpty());
    qunsetenv("PGPASSFILE");
    QVERIFY(ServerPassword(*m_settings, empty).moveIntoKeyring(server()));
    QVERIFY(empty.secrets.isEmpty());
}

void TestServerPassword::aRefusedMoveLeavesThePasswordInTheFile()
{
    m_settings->setValue(keys::kDatabasePassword, QStringLiteral("s3cret"));
    // A keyring that does not answer makes the move succeed with nothing moved. One that answers
    // but refuses makes it fail with a warning. Either way the password stays in the settings
    // file.
    for (const bool answers : {false, true}) {
        MemorySecretStore keyring(answers);
        keyring.refuseWrites = true;
        if (answers)
            QTest::ignoreMessage(QtWarningMsg,
                                 "The server password stays in the settings file: \"refused\"");
        ServerPassword serverPassword(*m_settings, keyring);
        QCOMPARE(bool(serverPassword.moveIntoKeyring(server())), !answers);
        QCOMPARE(m_settings->value(keys::kDatabasePassword).toString(), QStringLiteral("s3cret"));
        QCOMPARE(serverPassword.read(server()).place, PasswordPlace::SettingsFile);
    }
}

void TestServerPassword::aNewPasswordIsKeptInOnePlace_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<PasswordPlace>("place");
    QTest::newRow("keyring") << true << false << PasswordPlace::Keyring;
    QTest::newRow("file without a keyring") << false << false << PasswordPlace::SettingsFile;
    QTest::newRow("keyring refusing") << true << true << PasswordPlace::SettingsFile;
}

// A stored password ends up in exactly one place: the keyring when it takes it, the settings file
// when no keyring answers. A refusal fails and leaves the old password in the file. The failure
// reason must not contain the typed password.
void TestServerPassword::aNewPasswordIsKeptInOnePlace()
{
    QFETCH(bool, answers);
    QFETCH(bool, refuses);
    QFETCH(PasswordPlace, place);
    m_settings->setValue(keys::kDatabasePassword, QStringLiteral("old"));
    MemorySecretStore keyring(answers);
    keyring.refuseWrites = refuses;
    ServerPassword serverPassword(*m_settings, keyring);
    const QString typed = QStringLiteral(R"(n;e=w 'one" )");

    const kvt::Done stored = serverPassword.store(server(), typed);
    QCOMPARE(bool(stored), !refuses);
    QVERIFY(!stored.reason().contains(typed));
    // A refusal changes nothing: the old password is where it was.
    const QString expected = refuses ? QStringLiteral("old") : typed;
    QCOMPARE(serverPassword.read(server()).password, expected);
    QCOMPARE(serverPassword.place(server()), place);
    QCOMPARE(m_settings->contains(keys::kDatabasePassword), place == PasswordPlace::SettingsFile);
    QCOMPARE(keyring.secrets.contains(ServerPassword::keyOf(server())),
             place == PasswordPlace::Keyring);
    // Reading a new Settings from the same path shows the password was written to disk.
    if (place == PasswordPlace::SettingsFile)
        QCOMPARE(kvt::environment::Settings(m_settings->filePath()).databasePassword(), expected);
}

QTEST_GUILESS_MAIN(TestServerPassword)
#include "tst_serverpassword.moc"
