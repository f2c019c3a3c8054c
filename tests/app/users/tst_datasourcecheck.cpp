/*
 * Drives the login screen's start-up check of the SQLite3 ODBC driver and of the user data source
 * it registers, using unixODBC files kept in temporary folders. The driver list odbcinst.ini lives
 * in a folder that ODBCSYSINI names for the whole run. The user sources odbc.ini live in a
 * per-test folder that ODBCINI names. The flag file createDsn.ini, holding TimesUsed, lives in the
 * shop folder. Each outcomes row lays these files out, builds a Frmlogin so that its load handling
 * runs, and then compares the boxes shown, the flag text left behind and whether the source was
 * written. Further tests write a server source, read values through registry-style key paths, and
 * open the written source through the ODBC API.
 */
#include "data/createdsndriver.h"
#include "odbc/odbcinstaller.h"
#include "testshop.h"
#include "users/frmlogin.h"

#include <sql.h>
#include <sqlext.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvt;
using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using odbc::Store;

namespace {

// The box texts the check can show; box() pairs each one with the icon and buttons it is expected
// with.
const QString kInstall = QStringLiteral(
    "You must Install SQLite3 ODBC Drivers before use this program.");
const QString kCantFind = QStringLiteral("Can't find SQLite3 ODBC driver.");
const QString kCantCreate = QStringLiteral("Can't create database ODBC.");
const QString kApiError = QStringLiteral("An error has occurred while calling the API function");

// Driver lists; %1 is the real SQLite3 driver library.
const QString kDriverInstalled = QStringLiteral(
    "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n");
// The driver is listed under [SQLite] rather than [SQLite3], so the SQLite3 driver counts as
// missing.
const QString kDriverMissing = QStringLiteral("[SQLite]\nDriver=libsqliteodbc.so\n");
// A [SQLite3] entry that names no library file.
const QString kDriverWithoutLibrary = QStringLiteral("[SQLite3]\nDriver=\n");

// The flag file as a text, or, so that it cannot be written, a folder in its place.
enum class FlagFile { Text, Folder };

// A user source list with one entry whose database is not the shop's file; rows that start from it
// and write nothing expect the file back unchanged.
const QString kListedSource = QStringLiteral(
    "[KorvelKVT]\nDriver=SQLite3\nDatabase=/elsewhere/KVT.db\n");

// Builds the flag text with TimesUsed set to value; for example, flag("1") gives
// "[Times]\nTimesUsed=1\n" and flag("") leaves the value empty.
QString flag(const char* value)
{
    return QStringLiteral("[Times]\nTimesUsed=%1\n").arg(QLatin1String(value));
}

// The API error is a warning with OK only; every other box is critical with OK and Cancel, which
// lets outcomes() answer the first one with Cancel.
RecordedBox box(const QString& text)
{
    if (text == kApiError)
        return {text, Icon::Exclamation, Buttons::Ok};
    return {text, Icon::Critical, Buttons::OkCancel};
}

// The whole text of a file; a null text when there is none.
QString contentOf(const QString& path)
{
    QFile file(path);
    // A missing file gives a null QString, which compares equal to the null texts used by rows
    // that expect no file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void write(const QString& path, const QString& text)
{
    QFile file(path);
    // A failed QVERIFY2 returns from write() only; the caller keeps running, but the test is
    // already marked as failed.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(text.toUtf8());
}

} // namespace

// Registers FlagFile so that it can be used as a QTest data column.
Q_DECLARE_METATYPE(FlagFile)

class TestDataSourceCheck final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void serverSourceNamesNoPassword();
    void registryStrings_data();
    void registryStrings();
    void writtenSourceOpensTheShop();

private:
    // loadLogin passes the shop folder to Frmlogin, and the check keeps its flag file there.
    QString flagFile() const { return m_shop->folder() + QStringLiteral("/createDsn.ini"); }
    QString userSources() const { return m_user->filePath(QStringLiteral("odbc.ini")); }
    void installDrivers(const QString& list);
    void loadLogin();

    // Lives for the whole run because unixODBC reads ODBCSYSINI once per process, as initTestCase
    // notes.
    QTemporaryDir m_system;
    QString m_driverLibrary;
    // Remade in init() for every test, so each test starts with no user data sources at all.
    std::unique_ptr<QTemporaryDir> m_user;
    std::unique_ptr<TestShop> m_shop;
};

void TestDataSourceCheck::initTestCase()
{
    QVERIFY(m_system.isValid());
    // unixODBC reads the folder of its driver list once a process: set it before any call.
    qputenv("ODBCSYSINI", QFile::encodeName(m_system.path()));
    // KVT_SQLITE3_ODBC_DRIVER is the build-time path of the real driver library; installDrivers
    // puts it into any list containing %1.
    m_driverLibrary = QStringLiteral(KVT_SQLITE3_ODBC_DRIVER);
    QVERIFY2(QFileInfo::exists(m_driverLibrary),
             "the SQLite3 ODBC driver is missing: install libsqliteodbc (scripts/setup.sh)");
}

void TestDataSourceCheck::init()
{
    m_user = std::make_unique<QTemporaryDir>();
    QVERIFY(m_user->isValid());
    // ODBCINI is set per test; outcomes() may point it at an unwritable path, and the next init()
    // points it back at a fresh folder.
    qputenv("ODBCINI", QFile::encodeName(userSources()));
    m_shop = TestShop::make();
    QVERIFY(m_shop);
}

void TestDataSourceCheck::cleanup()
{
    // Every expected box must have been shown before the shop and the user folder are released.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
    m_user.reset();
}

void TestDataSourceCheck::installDrivers(const QString& list)
{
    // A null list removes odbcinst.ini so that no driver list exists at all, whereas an empty,
    // non-null list would write an empty file.
    if (list.isNull()) {
        QFile::remove(m_system.filePath(QStringLiteral("odbcinst.ini")));
        return;
    }
    // Only lists containing %1 get the real library path; the others are written as given.
    const QString text = list.contains(QStringLiteral("%1")) ? list.arg(m_driverLibrary) : list;
    write(m_system.filePath(QStringLiteral("odbcinst.ini")), text);
}

// Builds and at once destroys a Frmlogin. The link opener always reports success, and the shop's
// messages, program end, folder and config are handed in.
void TestDataSourceCheck::loadLogin()
{
    // The load handling runs as the screen is made.
    const users::Frmlogin login({m_shop->messages(),
                                 m_shop->programEnd(),
                                 m_shop->folder(),
                                 [](const QUrl&) { return true; },
                                 m_shop->folder(),
                                 m_shop->config()});
}

// Across the rows, a flag that is absent, reads as 0, or is not a number leads to the full check.
// TimesUsed=1 re-registers only a source that is no longer listed. Any other number skips the
// check. A failed driver check leaves TimesUsed=0.
void TestDataSourceCheck::outcomes_data()
{
    QTest::addColumn<QString>("flagBefore"); // null: no flag file
    QTest::addColumn<QString>("drivers");
    QTest::addColumn<QString>("sourcesBefore"); // null: no data sources yet
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("flagAfter");
    QTest::addColumn<bool>("created");
    QTest::addColumn<FlagFile>("flagKind"); // a folder: the flag texts are null

    const QString none;
    const QStringList quiet;
    // First start: no flag file and a usable driver, so the source is written and TimesUsed
    // becomes 1 without any box.
    QTest::newRow("first start") << none << kDriverInstalled << none << true << quiet << flag("1")
                                 << true << FlagFile::Text;
    // With TimesUsed=1 and the source still listed, neither file changes; the next row shows that
    // a source removed since then is written again.
    QTest::newRow("flag 1, listed: nothing written")
        << flag("1") << kDriverInstalled << kListedSource << true << quiet << flag("1") << false
        << FlagFile::Text;
    QTest::newRow("flag 1, removed since: listed again")
        << flag("1") << kDriverInstalled << none << true << quiet << flag("1") << true
        << FlagFile::Text;
    // "0.0" reads as the number 0 and "yes" as no number; both are treated like a first start.
    QTest::newRow("flag 0.0 is 0") << flag("0.0") << kDriverInstalled << none << true << quiet
                                   << flag("1") << true << FlagFile::Text;
    QTest::newRow("not a number") << flag("yes") << kDriverInstalled << none << true << quiet
                                  << flag("1") << true << FlagFile::Text;
    // Any other number turns the check off, so even a missing driver shows nothing, and the flag
    // text, surrounding spaces included, stays as it was.
    QTest::newRow("flag 2: left alone") << flag("2") << kDriverMissing << none << true << quiet
                                        << flag("2") << false << FlagFile::Text;
    QTest::newRow("flag -1: left alone") << flag(" -1 ") << kDriverMissing << none << true << quiet
                                         << flag(" -1 ") << false << FlagFile::Text;
    // An empty TimesUsed value shows the API error once, then carries on as a first start.
    QTest::newRow("empty value: warning, then registered")
        << flag("") << kDriverInstalled << none << true << QStringList{kApiError} << flag("1")
        << true << FlagFile::Text;
    // A missing driver shows the install prompt and then the not-found box, and TimesUsed is set
    // to 0 so that the check runs again next time.
    QTest::newRow("driver missing, not listed")
        << flag("0") << kDriverMissing << none << true << QStringList{kInstall, kCantFind}
        << flag("0") << false << FlagFile::Text;
    QTest::newRow("no driver list at all")
        << none << QString() << none << true << QStringList{kInstall, kCantFind} << flag("0")
        << false << FlagFile::Text;
    // With the source already listed, only the install prompt appears.
    QTest::newRow("driver missing, listed")
        << none << kDriverMissing << kListedSource << true << QStringList{kInstall} << flag("0")
        << false << FlagFile::Text;
    // A driver entry without a library skips the install prompt and shows only the not-found box.
    QTest::newRow("driver without library")
        << none << kDriverWithoutLibrary << none << true << QStringList{kCantFind} << flag("0")
        << false << FlagFile::Text;
    // Here the driver is fine but the source cannot be written, so only kCantCreate appears and
    // the flag keeps its 1.
    QTest::newRow("data sources not writable")
        << flag("1") << kDriverInstalled << none << false << QStringList{kCantCreate} << flag("1")
        << false << FlagFile::Text;
    // A folder in the flag file's place makes writing the flag fail, so an API error follows each
    // of the two driver boxes and no flag text exists.
    QTest::newRow("flag file not writable")
        << none << kDriverMissing << none << true
        << QStringList{kInstall, kApiError, kCantFind, kApiError} << none << false
        << FlagFile::Folder;
}

void TestDataSourceCheck::outcomes()
{
    QFETCH(QString, flagBefore);
    QFETCH(QString, drivers);
    QFETCH(QString, sourcesBefore);
    QFETCH(bool, writable);
    QFETCH(QStringList, messages);
    QFETCH(QString, flagAfter);
    QFETCH(bool, created);
    QFETCH(FlagFile, flagKind);

    // Everything is laid out before loadLogin, because the check runs while the screen is being
    // built.
    installDrivers(drivers);
    // mkpath creates a folder named createDsn.ini, so the flag can never be written as a file.
    if (flagKind == FlagFile::Folder)
        QVERIFY(QDir().mkpath(flagFile()));
    else if (!flagBefore.isNull())
        write(flagFile(), flagBefore);
    if (!sourcesBefore.isNull())
        write(userSources(), sourcesBefore);
    if (!writable) {
        // A file where the folder of the data sources should be: no user can write there.
        write(m_user->filePath(QStringLiteral("blocked")), QString());
        qputenv("ODBCINI", QFile::encodeName(m_user->filePath(QStringLiteral("blocked/odbc.ini"))));
    }
    // Either answer goes on: the first box of each test is cancelled, the others confirmed.
    for (qsizetype i = 0; i < messages.size(); ++i)
        m_shop->messages().expect(box(messages.at(i)), i == 0 ? Answer::Cancel : Answer::Ok);

    loadLogin();

    // The count catches extra boxes; their texts, icons and buttons are matched by the
    // expectations set above, and cleanup() requires all of them to be answered.
    QCOMPARE(m_shop->messages().shown().size(), messages.size());
    if (flagKind == FlagFile::Folder)
        QVERIFY(QFileInfo(flagFile()).isDir());
    else
        QCOMPARE(contentOf(flagFile()), flagAfter);
    // A written source must name the SQLite3 driver and give the shop database as an absolute
    // path, whatever form the config path takes.
    if (created) {
        QCOMPARE(odbc::value(Store::UserDataSources,
                             data::kDataSourceName,
                             QStringLiteral("Driver")),
                 QStringLiteral("SQLite3"));
        QCOMPARE(odbc::value(Store::UserDataSources,
                             data::kDataSourceName,
                             QStringLiteral("Database")),
                 QFileInfo(m_shop->config().filePath).absoluteFilePath());
    } else {
        // Otherwise the user sources are exactly as set up, or still absent (null) when the row
        // wrote none.
        QCOMPARE(contentOf(userSources()), sourcesBefore);
    }
}

void TestDataSourceCheck::serverSourceNamesNoPassword()
{
    // A data source of the same name is replaced as a whole; other data sources stay.
    const QString other = QStringLiteral("[Other]\nDriver=SQLite3\nDatabase=/srv/other.db\n");
    // The old entry of that name carries a Password line, which must not survive the rewrite.
    write(userSources(), other + QStringLiteral("\n[KorvelKVT]\nDriver=SQLite3\nPassword=old\n"));
    data::DatabaseConfig config;
    config.backend = data::Backend::PostgreSql;
    config.host = QStringLiteral("till.example");
    config.port = 5433;
    config.databaseName = QStringLiteral("shop");
    config.user = QStringLiteral("keeper");
    config.password = QStringLiteral("s3cret");

    // requiredDriver gives the driver title for the backend; the test supplies the library path
    // itself.
    data::OdbcDriver driver = data::requiredDriver(config);
    QCOMPARE(driver.title, QStringLiteral("PostgreSQL"));
    driver.path = QStringLiteral("psqlodbcw.so");
    QVERIFY(data::CreateDataSource(driver, data::kDataSourceName, config));

    const QString source = data::kDataSourceName;
    // The exact keys and their order: no Password key is written, and the password text appears
    // nowhere in the file, as checked below.
    QCOMPARE(odbc::valueNames(Store::UserDataSources, source),
             QStringList({"Driver", "Description", "Servername", "Port", "Database", "Username"}));
    const QList<std::pair<QString, QString>> expected = {{"Driver", "PostgreSQL Unicode"},
                                                         {"Servername", "till.example"},
                                                         {"Port", "5433"},
                                                         {"Database", "shop"},
                                                         {"Username", "keeper"}};
    for (const auto& [name, value] : expected)
        QCOMPARE(odbc::value(Store::UserDataSources, source, name), value);
    QVERIFY(!contentOf(userSources()).contains(QStringLiteral("s3cret")));
    // The unrelated source keeps its own values.
    QCOMPARE(odbc::value(Store::UserDataSources,
                         QStringLiteral("Other"),
                         QStringLiteral("Database")),
             QStringLiteral("/srv/other.db"));
}

void TestDataSourceCheck::registryStrings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    // Keys use Windows registry paths: the drivers key reads odbcinst.ini and the data sources key
    // reads odbc.ini, each followed by a section name.
    const QString sources = data::kDataSourcesKey + QStringLiteral("\\Shop");
    QTest::newRow("driver") << data::kDriversKey + QStringLiteral("\\SQLite3")
                            << QStringLiteral("Driver") << true << QStringLiteral("lib.so");
    // Key and value names match regardless of case.
    QTest::newRow("names in another case")
        << QStringLiteral("software\\odbc\\odbc.ini\\shop") << QStringLiteral("database") << true
        << QStringLiteral("/srv/shop.db");
    // An empty value is found and yields an empty text.
    QTest::newRow("empty value") << sources << QStringLiteral("Empty") << true << QString();
    // 254 characters is the longest value read; a 255-character value is reported as not found.
    QTest::newRow("254 bytes") << sources << QStringLiteral("Fits") << true << QString(254, u'x');
    QTest::newRow("255 bytes") << sources << QStringLiteral("Long") << false << QString();
    QTest::newRow("missing value") << sources << QStringLiteral("Port") << false << QString();
    QTest::newRow("missing key") << data::kDataSourcesKey + QStringLiteral("\\Nope")
                                 << QStringLiteral("Driver") << false << QString();
    // The drivers key alone, with no section after it, names no value.
    QTest::newRow("no section named")
        << data::kDriversKey << QStringLiteral("Driver") << false << QString();
    QTest::newRow("other registry key") << QStringLiteral("SOFTWARE\\KVT\\SQLite3")
                                        << QStringLiteral("Driver") << false << QString();
}

void TestDataSourceCheck::registryStrings()
{
    QFETCH(QString, key);
    QFETCH(QString, valueName);
    QFETCH(bool, found);
    QFETCH(QString, text);

    installDrivers(QStringLiteral("[SQLite3]\nDriver=lib.so\n"));
    write(userSources(),
          QStringLiteral(
              "[Shop]\nDriver=SQLite3\nDatabase=/srv/shop.db\nEmpty=\nFits=%1\nLong=%2\n")
              .arg(QString(254, u'x'), QString(255, u'y')));
    // The output is written only on success, so a failed read leaves "untouched" in place.
    QString read = QStringLiteral("untouched");
    QCOMPARE(data::ReadRegistryString(key, valueName, read), found);
    QCOMPARE(read, found ? text : QStringLiteral("untouched"));
}

// What the data source is for: another program opens the shop's data through unixODBC.
void TestDataSourceCheck::writtenSourceOpensTheShop()
{
    // The real SQLite3 driver is listed so that the source can actually be opened below.
    installDrivers(kDriverInstalled);
    // A row is stored before the login writes the source, so reading it back proves that the
    // source points at the shop's database.
    m_shop->column(QStringLiteral(
                       "insert into clothes (serialno, name, description, qty, costprice, "
                       "isstiched) values (?, ?, ?, ?, ?, ?)"),
                   {},
                   {"0000000001", "Batik", "Blue, long", 5, qint64(1250000), true});
    loadLogin();
    QCOMPARE(contentOf(flagFile()), flag("1"));

    // Handles start null so that the guard frees only what was allocated.
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    QVERIFY(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)));
    // The guard runs on any early QVERIFY return and frees the statement, then the connection
    // after disconnecting it, then the environment, because ODBC needs children freed before their
    // parents.
    const auto freeAll = qScopeGuard([&] {
        if (statement != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connection != SQL_NULL_HDBC) {
            SQLDisconnect(connection);
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        }
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
    });
    // ODBC 3 behaviour must be set on the environment before any connection handle is allocated
    // from it.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QVERIFY(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection)));
    // Connects by the source name alone, so driver and database come only from what the login
    // wrote.
    QByteArray connect = "DSN=" + data::kDataSourceName.toUtf8() + ';';
    // SQL_DRIVER_NOPROMPT makes the connection fail rather than ask for missing details.
    const SQLRETURN connected = SQLDriverConnect(connection,
                                                 nullptr,
                                                 reinterpret_cast<SQLCHAR*>(connect.data()),
                                                 SQL_NTS,
                                                 nullptr,
                                                 0,
                                                 nullptr,
                                                 SQL_DRIVER_NOPROMPT);
    QVERIFY(SQL_SUCCEEDED(connected));
    QVERIFY(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement)));
    QByteArray query = "select serialno, name, qty from clothes";
    QVERIFY(
        SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS)));
    QVERIFY(SQL_SUCCEEDED(SQLFetch(statement)));
    // Both buffers hold the expected texts plus their terminating zero.
    char serial[32] = {};
    char name[64] = {};
    SQLINTEGER quantity = 0;
    SQLLEN length = 0;
    QVERIFY(SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_CHAR, serial, sizeof serial, &length)));
    QVERIFY(SQL_SUCCEEDED(SQLGetData(statement, 2, SQL_C_CHAR, name, sizeof name, &length)));
    // For a fixed-size C type such as SQL_C_SLONG, ODBC ignores the buffer length, so 0 is passed.
    QVERIFY(SQL_SUCCEEDED(SQLGetData(statement, 3, SQL_C_SLONG, &quantity, 0, &length)));
    QCOMPARE(QByteArray(serial), QByteArray("0000000001"));
    QCOMPARE(QByteArray(name), QByteArray("Batik"));
    QCOMPARE(quantity, 5);
    // Exactly one row was stored, so a second fetch reports no data.
    QCOMPARE(SQLFetch(statement), SQLRETURN(SQL_NO_DATA));
}

QTEST_MAIN(TestDataSourceCheck)
#include "tst_datasourcecheck.moc"
