#include "data/schema.h"
#include "data/session.h"
#include "testshop.h"

#include <QFile>
#include <QTest>

using namespace kvt::data;
using kvt::dialogs::Icon;

namespace {

QString fatalText(const QString& number, const QString& description, const QString& source)
{
    return QStringLiteral("Error Occured: %1: %2 in: %3\r\n\r\n"
                          "Please call me and tell me about this error & how it came")
        .arg(number, description, source);
}

} // namespace

class TestSession final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }

    void unreachableDatabaseIsFatalAndNotRecreated();
    void failingStatementIsFatal();
    void secondRecordsetOfASessionIsFatal();
    void sessionReadsRowsAndCloses();
    void hostileTextReachesTheDatabaseVerbatim();
    void tablesKeepTheirColumnOrderKeysAndCaseFreeNames();
    void onlyANewShopFolderGetsADatabase();
};

void TestSession::unreachableDatabaseIsFatalAndNotRecreated()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    if (backend == Backend::Sqlite) {
        QVERIFY(QFile::remove(shop->config().filePath));
        shop->messages().expect({fatalText("14", "unable to open database file", "QSQLITE")});
    } else {
        DatabaseConfig wrongPassword = shop->config();
        wrongPassword.password = QStringLiteral("not the password");
        configureSession({wrongPassword, &shop->messages(), &shop->programEnd()});
        shop->messages().expectMatching(QRegularExpression(
            QStringLiteral("^Error Occured: 0: .*password authentication failed for user .* in: "
                           "QPSQL\r\n\r\nPlease call me and tell me about this error & how "
                           "it came$"),
            QRegularExpression::DotMatchesEverythingOption));
    }
    QVERIFY(!OpenConnection());

    QVERIFY(shop->programEnd().ended());
    QCOMPARE(shop->programEnd().exitCode(), 1);
    QVERIFY(!gConnection);
    QVERIFY(!gRecordset);
    QVERIFY(!QFile::exists(shop->config().filePath));
}

void TestSession::failingStatementIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    if (backend == Backend::Sqlite)
        shop->messages().expect({fatalText("1", "no such table: missing_table", "QSQLITE")});
    else
        shop->messages().expectMatching(QRegularExpression(
            QStringLiteral("^Error Occured: 42P01: ERROR:  relation \"missing_table\" does not "
                           "exist\n.* in: QPSQL\r\n\r\nPlease call me and tell me about this "
                           "error & how it came$"),
            QRegularExpression::DotMatchesEverythingOption));

    QVERIFY(OpenConnection());
    QVERIFY(!OpenRecordset(QStringLiteral("select * from missing_table")));
    QVERIFY(shop->programEnd().ended());
    QVERIFY(!gConnection);
    QCOMPARE(shop->messages().unanswered(), QString());
}

void TestSession::secondRecordsetOfASessionIsFatal()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    const QString source = backend == Backend::Sqlite ? QStringLiteral("QSQLITE")
                                                      : QStringLiteral("QPSQL");
    shop->messages().expect(
        {fatalText("3705", "The recordset of this session is already open.", source)});

    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select loginid from users")));
    QVERIFY(!OpenRecordset(QStringLiteral("select loginid from users")));
    QVERIFY(shop->programEnd().ended());
    QVERIFY(!gConnection);
}

void TestSession::sessionReadsRowsAndCloses()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    for (const char* code : {"000001", "000002", "000003"})
        shop->column(QStringLiteral("insert into customer values (?, ?, ?, ?, ?)"),
                     {},
                     {QString::fromLatin1(code), "N", "A", "1", 0});

    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select CUSTOMERID from customer order by customerid")));
    QStringList codes;
    for (; !gRecordset->eof(); gRecordset->moveNext())
        codes << gRecordset->field(QStringLiteral("customerId")).toString();
    QCOMPARE(codes, QStringList({"000001", "000002", "000003"}));
    QVERIFY(!gRecordset->field(QStringLiteral("customerid")).isValid());
    CloseConnection();
    QVERIFY(!gConnection);
    CloseConnection(); // closing what is closed is harmless

    // A statement without rows opens no rows, and the next session starts afresh.
    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("delete from customer where customerid = ?"), {"000002"}));
    QVERIFY(gRecordset->eof());
    CloseConnection();
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from customer"), "n").value(0).toInt(),
             2);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::hostileTextReachesTheDatabaseVerbatim()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    const QStringList names{QStringLiteral("'; drop table users; --"),
                            QStringLiteral("O'Brien"),
                            QStringLiteral("say \"hello\""),
                            QStringLiteral("back\\slash %_ ?"),
                            QStringLiteral("Çelik – 綿")};
    int code = 0;
    for (const QString& name : names)
        shop->column(QStringLiteral("insert into customer values (?, ?, ?, ?, ?)"),
                     {},
                     {QStringLiteral("%1").arg(++code, 6, 10, QLatin1Char('0')), name, name, "1", 0});

    QVariantList stored = shop->column(QStringLiteral(
                                           "select name from customer order by customerid"),
                                       QStringLiteral("name"));
    QStringList storedNames;
    for (const QVariant& value : stored)
        storedNames << value.toString();
    QCOMPARE(storedNames, names);

    // Found again by the same text, and the users table is still there.
    QCOMPARE(shop->column(QStringLiteral("select customerid from customer where name = ?"),
                          QStringLiteral("customerid"),
                          {names.first()}),
             QVariantList{QStringLiteral("000001")});
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from users"), "n").value(0).toInt(),
             0);
    QVERIFY(shop->messages().shown().isEmpty());
}

void TestSession::tablesKeepTheirColumnOrderKeysAndCaseFreeNames()
{
    QFETCH_GLOBAL(Backend, backend);
    const auto shop = TestShop::make(backend);
    QVERIFY(shop);
    // Rows are written positionally, so the column order is part of the format.
    shop->column(QStringLiteral("insert into clothes values (?, ?, ?, ?, ?, ?)"),
                 {},
                 {"0000000001", "Batik", "Blue, long", 5, qint64(1250000), true});
    shop->column(QStringLiteral("update clothes set Isstiched = ?, Name = ? where serialno = ?"),
                 {},
                 {false, "Batik tulis", "0000000001"});
    QVERIFY(OpenConnection());
    QVERIFY(OpenRecordset(QStringLiteral("select * from clothes")));
    QCOMPARE(gRecordset->field("SERIALNO").toString(), QStringLiteral("0000000001"));
    QCOMPARE(gRecordset->field("name").toString(), QStringLiteral("Batik tulis"));
    QCOMPARE(gRecordset->field("description").toString(), QStringLiteral("Blue, long"));
    QCOMPARE(gRecordset->field("qty").toInt(), 5);
    QCOMPARE(gRecordset->field("costprice").toLongLong(), qint64(1250000));
    QCOMPARE(gRecordset->field("isstiched").toBool(), false);
    CloseConnection();

    // serialno is the key: a second row under it is refused.
    if (backend == Backend::Sqlite)
        shop->messages().expect(
            {fatalText("1555", "UNIQUE constraint failed: clothes.serialno", "QSQLITE")});
    else
        shop->messages().expect({fatalText("23505",
                                           "ERROR:  duplicate key value violates unique constraint "
                                           "\"clothes_pkey\"\nDETAIL:  Key (serialno)=(0000000001) "
                                           "already exists.\n(23505)",
                                           "QPSQL")});
    QVERIFY(OpenConnection());
    QVERIFY(!OpenRecordset(QStringLiteral("insert into clothes values (?, ?, ?, ?, ?, ?)"),
                           {"0000000001", "Copy", "", 1, 0, false}));
    QVERIFY(shop->programEnd().ended());
}

void TestSession::onlyANewShopFolderGetsADatabase()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("a server database is made once with --init-database");
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("shop"));
    DatabaseConfig config;
    config.filePath = folder + QStringLiteral("/KVT.db");

    QVERIFY(isNewShopFolder(folder));
    QCOMPARE(prepareShopFolder(folder, config), QString());
    QVERIFY(QFile::exists(config.filePath));
    QVERIFY(!isNewShopFolder(folder));

    // An existing shop whose database is gone gets nothing new.
    QVERIFY(QFile::remove(config.filePath));
    QFile flag(folder + QStringLiteral("/createDsn.ini"));
    QVERIFY(flag.open(QIODevice::WriteOnly));
    flag.close();
    QCOMPARE(prepareShopFolder(folder, config), QString());
    QVERIFY(!QFile::exists(config.filePath));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
