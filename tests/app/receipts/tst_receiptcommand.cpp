/*
 * Tests run the built KVT program's receipt command as a child process with no display, against a
 * TestShop for each backend, and check its exit code, its output text and what it writes. runKvt
 * writes a settings file under a temporary home, clears the display variables and starts the
 * program with --home, the shop folder and receipt. Each test seeds one sale line for invoice
 * 00000001. The picture test compares a PNG written by the program with the ESC/POS bytes sent to
 * a device file, decoded by escpos::decode.
 */
#include "data/storedvalue.h"
#include "escpos/escpos.h"
#include "testshop.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using kvt::data::Backend;

namespace {

struct Ran
{
    // Stays -1 when the program timed out or did not exit normally.
    int exitCode = -1;
    QString said; // standard output and error
};

// KVT run as a script runs it, without a display, on the test's shop with a settings file of
// its own in `home` (and the server's keys on PostgreSQL).
Ran runKvt(const TestShop& shop,
           const QTemporaryDir& home,
           const QStringList& arguments,
           const QVariantMap& settings)
{
    {
        // The inner braces end the QSettings object's life, which writes the file, before the
        // program starts.
        QSettings file(home.filePath(QStringLiteral("config/KVT/KVT.conf")), QSettings::IniFormat);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            file.setValue(it.key(), it.value());
        // On PostgreSQL the connection keys are copied so the child reaches the same server and
        // database as the test.
        if (shop.config().backend == Backend::PostgreSql) {
            const kvt::data::DatabaseConfig& server = shop.config();
            file.setValue(QStringLiteral("Database/Backend"), QStringLiteral("postgresql"));
            file.setValue(QStringLiteral("Database/Host"), server.host);
            file.setValue(QStringLiteral("Database/Port"), server.port);
            file.setValue(QStringLiteral("Database/Name"), server.databaseName);
            file.setValue(QStringLiteral("Database/User"), server.user);
            file.setValue(QStringLiteral("DatabasePassword"), server.password);
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the session bus at a missing socket and drops the display variables, so the child
    // runs as a script would.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The child then reads its settings from home's config folder, where the file above was
    // written.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KVT_PROGRAM),
                  QStringList{QStringLiteral("--home"), shop.folder(), QStringLiteral("receipt")}
                      + arguments);
    Ran ran;
    // After 60 seconds the program is killed and waited for, and a Ran with exit code -1 and no
    // text is returned.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return ran;
    }
    ran.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    // Both streams are joined, so a row's expected text may come from either.
    ran.said = QString::fromLocal8Bit(program.readAllStandardOutput()
                                      + program.readAllStandardError());
    return ran;
}

} // namespace

// `KVT receipt` run as a script runs it, on both engines.
class TestReceiptCommand final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void endsWithItsStatus_data();
    void endsWithItsStatus();
    void thePictureIsWhatTheBytesPrint();
};

void TestReceiptCommand::endsWithItsStatus_data()
{
    // "{home}" is replaced in both arguments and settings values before the run.
    QTest::addColumn<QStringList>("arguments"); // "{home}" is the test's folder
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QVariantMap none;
    const QVariantMap device{{"Receipts/Printer", "device"}, {"Receipts/Device", "{home}/lp0"}};
    QTest::newRow("to a device file")
        << QStringList{"--invoice", "00000001", "--device", "{home}/lp0"} << none << 0
        << "The receipt of 00000001 is printed on";
    QTest::newRow("to the settings' printer")
        << QStringList{"--invoice", "00000001", "--printer"} << device << 0 << "printed on";
    QTest::newRow("no printer set") << QStringList{"--invoice", "00000001", "--printer"} << none
                                    << 3 << "No receipt printer is set";
    // Only 00000001 is seeded, so 00000099 has no lines.
    QTest::newRow("an invoice without lines")
        << QStringList{"--invoice", "00000099", "--png", "{home}/r.png"} << none << 4
        << "The invoice 00000099 has no sale lines.";
    QTest::newRow("a picture that cannot be written")
        << QStringList{"--invoice", "00000001", "--png", "{home}/no folder/r.png"} << none << 5
        << "cannot be written";
    QTest::newRow("a device that is not there")
        << QStringList{"--invoice", "00000001", "--device", "/nonexistent/lp0"} << none << 6
        << "The receipt printer /nonexistent/lp0 cannot be reached: No such file or directory.";
    // Exit code 2 is shared by every argument mistake: no target, two targets, a short number and
    // an option of another command.
    QTest::newRow("no target") << QStringList{"--invoice", "00000001"} << none << 2
                               << "receipt needs one of --printer, --device PATH and --png FILE.";
    QTest::newRow("two targets")
        << QStringList{"--invoice", "00000001", "--printer", "--png", "r.png"} << none << 2
        << "receipt needs one of";
    QTest::newRow("a number cut short")
        << QStringList{"--invoice", "1", "--printer"} << none << 2 << "all eight digits";
    QTest::newRow("a labels option")
        << QStringList{"--invoice", "00000001", "--printer", "--serial", "0000000001"} << none << 2
        << "--serial belongs to the command 'labels'.";
}

void TestReceiptCommand::endsWithItsStatus()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QVariantMap, settings);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    // One sale line for invoice 00000001 gives the command something to print.
    shop->column(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                "Dated, costprice, loginid) values ('00000001', '0000000001', "
                                "'000001', 1, 100000, ?, 0, 'admin')"),
                 {},
                 {kvt::data::storedValue(QDate(2026, 12, 17))});
    QTemporaryDir home;
    // Creates an empty lp0 so the device path exists; /nonexistent/lp0 does not.
    QFile(home.filePath(QStringLiteral("lp0"))).open(QIODevice::WriteOnly);
    arguments.replaceInStrings(QStringLiteral("{home}"), home.path());
    // Settings values are read as strings so "{home}" can be replaced in them.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        it.value() = it.value().toString().replace(QStringLiteral("{home}"), home.path());
    const Ran ran = runKvt(*shop, home, arguments, settings);
    QVERIFY2(ran.said.contains(said), qPrintable(ran.said));
    QCOMPARE(ran.exitCode, exitCode);
    // Both rows that succeed print to lp0, so the bytes there must decode.
    if (exitCode == 0) {
        QFile printed(home.filePath(QStringLiteral("lp0")));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(kvt::escpos::decode(printed.readAll()).ok());
    }
}

void TestReceiptCommand::thePictureIsWhatTheBytesPrint()
{
    QFETCH_GLOBAL(Backend, backend);
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    shop->column(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                "Dated, costprice, loginid) values ('00000001', '0000000001', "
                                "'000001', 1, 100000, ?, 0, 'admin')"),
                 {},
                 {kvt::data::storedValue(QDate(2026, 12, 17))});
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("receipt.png"));
    const QString device = home.filePath(QStringLiteral("lp0"));
    QFile(device).open(QIODevice::WriteOnly);
    // A 58 mm paper and a shop name with a non-ASCII letter, used for both runs.
    const QVariantMap settings{{"Receipts/PaperWidth", "58"}, {"Shop/Name", "Boutique Élodie"}};
    QCOMPARE(runKvt(*shop, home, {"--invoice", "00000001", "--png", png}, settings).exitCode, 0);
    QCOMPARE(runKvt(*shop, home, {"--invoice", "00000001", "--device", device}, settings).exitCode,
             0);
    QImage written(png);
    // The picture is as wide as the dot count of 58 mm paper.
    QCOMPARE(written.width(), kvt::escpos::kDots58mm);
    QFile sent(device);
    QVERIFY(sent.open(QIODevice::ReadOnly));
    const kvt::Result<kvt::escpos::Decoded> decoded = kvt::escpos::decode(sent.readAll());
    QVERIFY(decoded.ok());
    // The same receipt both ways, bar the minute it was printed at: the same size and nearly
    // every dot.
    QCOMPARE(written.size(), decoded->picture.size());
    // Converted to one bit per pixel so its dots compare with the decoded picture by gray value.
    const QImage a = written.convertToFormat(QImage::Format_Mono);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += qGray(a.pixel(x, y)) != qGray(decoded->picture.pixel(x, y));
    // Up to 1999 differing dots are allowed, for the printed minute that can differ between the
    // two runs.
    QVERIFY2(differing < 2000, qPrintable(QString::number(differing)));
}

QTEST_GUILESS_MAIN(TestReceiptCommand)
#include "tst_receiptcommand.moc"
