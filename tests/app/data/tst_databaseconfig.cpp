/*
 * Checks DatabaseConfig::fromSettings against settings files written by hand, and checks two ways
 * of opening a connection against the PostgreSQL test server. The data-driven case writes one
 * section and key to a .conf file in a temporary folder, reads it through Settings, then compares
 * either every field of the result or the exact refusal text. That text is built from the key, the
 * file path, the value and the phrase of allowed values. The two server cases skip unless
 * testserver::named() is true; each copies a working config from a TestShop and opens a Connection
 * with one field changed.
 */
#include "data/databaseconfig.h"
#include "data/session.h"
#include "environment/settings.h"
#include "testserver.h"
#include "testshop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::data;

// What the settings say of the database, refused when the program does not know it, and that
// the connection uses the TLS setting and a password file.
class TestDatabaseConfig final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls cleanup after every test function, so the PGPASSFILE set by
    // aPasswordFileOpensTheServer cannot reach any test that runs later.
    void cleanup() { qunsetenv("PGPASSFILE"); }

    void settingsAreReadOrRefused_data();
    void settingsAreReadOrRefused();
    void sslModeIsSetAndReachesTheServer();
    void aPasswordFileOpensTheServer();

private:
    // One folder serves the whole object; each data row writes its own file there, named after the
    // row's tag.
    QTemporaryDir m_folder;
};

// Lets Backend serve as a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(Backend)

void TestDatabaseConfig::settingsAreReadOrRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // as written in the file
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("sslMode");
    // For a refusal, what it says after the key and value; empty when read.
    QTest::addColumn<QString>("allowed");

    // Fills the key and value columns and returns the row, so each call chains on with backend,
    // port, sslMode and allowed.
    const auto read = [](const char* name, const char* key, const char* value) -> QTestData& {
        return QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(value);
    };
    // The phrase each kind of refusal ends with, after the colon.
    const QString backends = QStringLiteral("it must be sqlite or postgresql.");
    const QString ports = QStringLiteral("it must be a number from 1 to 65535.");
    const QString modes = QStringLiteral(
        "it must be one of disable, allow, prefer, require, verify-ca, verify-full.");
    // A key outside Database leaves every database field at its default: sqlite, port 5432,
    // prefer.
    read("nothing set", "Shop/Name", "x") << Backend::Sqlite << 5432 << "prefer" << QString();
    read("sqlite", "Database/Backend", "sqlite")
        << Backend::Sqlite << 5432 << "prefer" << QString();
    read("postgresql", "Database/Backend", "postgresql")
        << Backend::PostgreSql << 5432 << "prefer" << QString();
    read("backend in any case", "Database/Backend", "PostgreSQL")
        << Backend::PostgreSql << 5432 << "prefer" << QString();
    // An empty backend falls back to sqlite instead of being refused.
    read("empty backend", "Database/Backend", "")
        << Backend::Sqlite << 5432 << "prefer" << QString();
    // In a refused row the port 0 and empty mode are placeholders; the test returns before it
    // compares them.
    read("postgres", "Database/Backend", "postgres") << Backend::Sqlite << 0 << "" << backends;
    read("mysql", "Database/Backend", "mysql") << Backend::Sqlite << 0 << "" << backends;
    read("two backends", "Database/Backend", "sqlite, postgresql")
        << Backend::Sqlite << 0 << "" << backends;
    read("port", "Database/Port", "6543") << Backend::Sqlite << 6543 << "prefer" << QString();
    read("lowest port", "Database/Port", "1") << Backend::Sqlite << 1 << "prefer" << QString();
    read("highest port", "Database/Port", "65535")
        << Backend::Sqlite << 65535 << "prefer" << QString();
    read("port zero", "Database/Port", "0") << Backend::Sqlite << 0 << "" << ports;
    read("port too high", "Database/Port", "65536") << Backend::Sqlite << 0 << "" << ports;
    read("port negative", "Database/Port", "-5432") << Backend::Sqlite << 0 << "" << ports;
    // Only bare digits pass: a sign, a unit, a fraction, or a number too large for int are all
    // refused, never cut down or wrapped.
    read("port with a sign", "Database/Port", "+5432") << Backend::Sqlite << 0 << "" << ports;
    read("port a word", "Database/Port", "postgres") << Backend::Sqlite << 0 << "" << ports;
    read("port with a unit", "Database/Port", "5432tcp") << Backend::Sqlite << 0 << "" << ports;
    read("port a fraction", "Database/Port", "5432.5") << Backend::Sqlite << 0 << "" << ports;
    read("port beyond any int", "Database/Port", "99999999999")
        << Backend::Sqlite << 0 << "" << ports;
    read("ssl require", "Database/SslMode", "require")
        << Backend::Sqlite << 5432 << "require" << QString();
    read("ssl verify-full", "Database/SslMode", "verify-full")
        << Backend::Sqlite << 5432 << "verify-full" << QString();
    // The mode is stored in lower case, so "Disable" reads back as "disable".
    read("ssl in any case", "Database/SslMode", "Disable")
        << Backend::Sqlite << 5432 << "disable" << QString();
    read("ssl unknown", "Database/SslMode", "on") << Backend::Sqlite << 0 << "" << modes;
    read("ssl misspelt", "Database/SslMode", "verify_full") << Backend::Sqlite << 0 << "" << modes;
}

void TestDatabaseConfig::settingsAreReadOrRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(Backend, backend);
    QFETCH(int, port);
    QFETCH(QString, sslMode);
    QFETCH(QString, allowed);
    // Written as a shop keeper writes the file, not through the settings' own writing.
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".conf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every key in the table has exactly one slash, so parts[0] is the section and parts[1] the
    // name.
    const QStringList parts = key.split(u'/');
    file.write(QStringLiteral("[%1]\n%2=%3\n").arg(parts[0], parts[1], value).toUtf8());
    file.close();
    const kvt::environment::Settings settings(path);

    // The folder "/shop" yields the SQLite file path "/shop/KVT.db", checked below.
    const kvt::Result<DatabaseConfig> config = DatabaseConfig::fromSettings(settings, "/shop");
    if (!allowed.isEmpty()) {
        QVERIFY(!config);
        // For "port zero" this reads: The setting Database/Port in <folder>/port zero.conf is "0":
        // it must be a number from 1 to 65535.
        QCOMPARE(config.reason(),
                 QStringLiteral("The setting %1 in %2 is \"%3\": %4").arg(key, path, value, allowed));
        return;
    }
    // If a row meant to be read is refused, QVERIFY2 prints the reason.
    QVERIFY2(config, qPrintable(config.reason()));
    QCOMPARE(config->backend, backend);
    QCOMPARE(config->port, port);
    QCOMPARE(config->sslMode, sslMode);
    QCOMPARE(config->filePath, QStringLiteral("/shop/KVT.db"));
    QCOMPARE(config->host, QStringLiteral("localhost"));
    QCOMPARE(config->databaseName, QStringLiteral("kvt"));
    QCOMPARE(config->user, QStringLiteral("kvt"));
    // The password is data::ServerPassword's to give.
    QCOMPARE(config->password, QString());
}

void TestDatabaseConfig::sslModeIsSetAndReachesTheServer()
{
    if (!testserver::named())
        QSKIP("needs the PostgreSQL test server");
    const auto shop = TestShop::make(Backend::PostgreSql);
    QVERIFY(shop);
    // The test server offers no TLS: a connection that requires it is refused, one that
    // prefers it goes on without.
    DatabaseConfig config = shop->config();
    // Only sslMode changes on a copy of a config known to work, so the failure can come only from
    // TLS.
    config.sslMode = QStringLiteral("require");
    Connection requiring(QStringLiteral("requiring"));
    QVERIFY(!requiring.open(config));
    // Requiring "SSL" in the error text tells a TLS refusal apart from any other failure to open.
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
    // A libpq password file line of host:port:database:user:password; each * matches anything, so
    // the shop's password applies to every connection.
    file.write(QStringLiteral("*:*:*:*:%1\n").arg(shop->config().password).toUtf8());
    file.close();
    // libpq ignores a password file others may read.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // PGPASSFILE points libpq at this file instead of its default one.
    qputenv("PGPASSFILE", file.fileName().toLocal8Bit());
    DatabaseConfig config = shop->config();
    // With the password cleared, the file is its only source, so a successful open shows the file
    // was read.
    config.password.clear();
    Connection connection(QStringLiteral("from-the-file"));
    QVERIFY2(connection.open(config), qPrintable(connection.lastError().text()));
}

// Gives the test a main that needs no GUI.
QTEST_GUILESS_MAIN(TestDatabaseConfig)
#include "tst_databaseconfig.moc"
