/*
 * Runs the built KVT program as a separate process with its labels command, once for each backend
 * from initTestCase_data. It checks the exit code, the message and the PDF that the program
 * writes. Each row gets a fresh shop with four clothes and a temporary home holding a settings
 * file of its own. runKvt writes the settings, takes the display and session bus out of the
 * environment and waits up to a minute. For a successful run the PDF is read back with readLabels
 * against the shipped layout file, the barcodes are compared page, place and serial in order, and
 * pdfText is checked for the expected words.
 */
#include "labelreader.h"
#include "labels/labellayout.h"
#include "testserver.h"
#include "testshop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using kvt::data::Backend;

namespace {

QString serial(int number)
{
    // Pads to ten digits: serial(42) is "0000000042".
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

// Places given as "page.place" from 0 and 1 ("0.23"), each with the serial number read there.
QList<ReadBarcode> barcodes(const QStringList& placed)
{
    QList<ReadBarcode> list;
    for (const QString& entry : placed) {
        const QStringList parts = entry.split(u' ');
        const QStringList where = parts.at(0).split(u'.');
        // "1.2 3" becomes page 1, place 2, serial "0000000003".
        list.append({where.at(0).toInt(), where.at(1).toInt(), serial(parts.at(1).toInt())});
    }
    return list;
}

// Three clothes added on 4 March 2026, one of them without stock, and one the day after.
void addClothes(TestShop& shop)
{
    // The bound values are serial, name, description, quantity, list price and day; cost price is
    // 0 and the stitched flag true for all. Only Kurta has a list price, which the first labels
    // row expects printed as 899.00.
    const QString insert = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched, listprice, "
        "dated) values (?, ?, ?, ?, 0, true, ?, ?)");
    for (const QVariantList& cloth :
         QList<QVariantList>{{serial(1), "Kurta", "Cotton, white", 3, qint64(8990000), "2026-03-04"},
                             {serial(2), "Scarf", "Silk", 0, QVariant(), "2026-03-04"},
                             {serial(3), "Shawl", "Wool", 2, QVariant(), "2026-03-04"},
                             {serial(4), "Coat", "Tweed", 1, QVariant(), "2026-03-05"}})
        shop.column(insert, {}, cloth);
}

// Left as it is made, not ended and with exit code -1, when the program did not finish in time.
struct Ran
{
    // True only for a normal exit, not a crash.
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString error;
};

// KVT run as a script runs it, without a display, on the test's shop with a settings file of
// its own in `home` holding `settings` (and the server's keys on PostgreSQL).
Ran runKvt(Backend backend,
           const TestShop& shop,
           const QTemporaryDir& home,
           const QStringList& arguments,
           const QVariantMap& settings)
{
    {
        // The path lies under config, which XDG_CONFIG_HOME names below, so the program reads this
        // file as its settings.
        QSettings file(home.filePath(QStringLiteral("config/KVT/KVT.conf")), QSettings::IniFormat);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            file.setValue(it.key(), it.value());
        // Server keys are written only for PostgreSQL; a file shop is found through --home.
        if (backend == Backend::PostgreSql) {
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
    // No session bus: no keyring answers, and the server password is the settings file's.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
    // Without a display name or a chosen platform, the program has to work headless, as a script
    // would run it.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    QProcess program;
    program.setProcessEnvironment(environment);
    // KVT_PROGRAM is the program's path, defined by the build.
    program.start(QStringLiteral(KVT_PROGRAM), arguments);
    Ran ran;
    // After 60 s the process is killed and reaped, and the default Ran reports the hang.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return ran;
    }
    ran.ended = program.exitStatus() == QProcess::NormalExit;
    ran.exitCode = program.exitCode();
    ran.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    ran.error = QString::fromLocal8Bit(program.readAllStandardError());
    return ran;
}

} // namespace

// `KVT labels` run as a script runs it, without a display, on both engines.
class TestLabelsCommand final : public QObject
{
    Q_OBJECT

private slots:
    // Every test function runs once for each backend row that addBackendRows adds.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void endsWithItsStatus_data();
    void endsWithItsStatus();
    void takesTheSettingsLayoutUnlessOneIsNamed_data();
    void takesTheSettingsLayoutUnlessOneIsNamed();
};

void TestLabelsCommand::endsWithItsStatus_data()
{
    // Exit codes group the failures: 2 for mistakes on the command line, 3 for an unknown cloth or
    // layout, 4 for nothing to print or no shop, and 5 for a file that cannot be written.
    QTest::addColumn<QStringList>("arguments"); // "{home}" is the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error, or standard output when written
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("read"); // "page.place serial" of every barcode, in order
    QTest::addColumn<QStringList>("texts");

    const QStringList none;
    const QString sheet = QStringLiteral("A4 3x8 70x37");
    // Kurta has 3 in stock, so 3 labels fill places 1 to 3 on page 0.
    QTest::newRow("a cloth's stock, on the default sheet")
        << QStringList{"--serial", serial(1)} << 0 << "3 labels on 1 page written" << sheet
        << QStringList{"0.1 1", "0.2 1", "0.3 1"}
        << QStringList{"Corner Tailors", "Kurta", "Cotton, white", "899.00", serial(1)};
    // A roll has one place per page, so a count of 2 gives pages 0 and 1.
    QTest::newRow("a count, on a roll")
        << QStringList{"--serial", serial(3), "--count", "2", "--layout", "Roll 38x25"} << 0
        << "2 labels on 2 pages"
        << "Roll 38x25" << QStringList{"0.1 3", "1.1 3"} << QStringList{"Shawl", "Wool"};
    QTest::newRow("a count of a cloth without stock")
        << QStringList{"--serial", serial(2), "--count", "1"} << 0 << "1 label on 1 page" << sheet
        << QStringList{"0.1 2"} << QStringList{"Scarf"};
    // On 2026-03-04, Kurta gives 3 labels, Scarf gives none for its stock of 0 and Shawl gives 2,
    // while Coat's later day leaves it out. Starting at place 23 of 24 gives 0.23, 0.24 and 1.1
    // for Kurta, then 1.2 and 1.3 for Shawl.
    QTest::newRow("a day's clothes from place 23")
        << QStringList{"--day", "2026-03-04", "--start", "23", "--layout", sheet} << 0
        << "5 labels on 2 pages" << sheet
        << QStringList{"0.23 1", "0.24 1", "1.1 1", "1.2 3", "1.3 3"} << QStringList{"Shawl"};

    QTest::newRow("no stock and no count")
        << QStringList{"--serial", serial(2)} << 4
        << "The cloth 0000000002 has no pieces in stock: give --count" << sheet << none << none;
    QTest::newRow("a day without clothes")
        << QStringList{"--day", "2026-03-06"} << 4 << "No cloth was added on 2026-03-06." << sheet
        << none << none;
    QTest::newRow("no such cloth") << QStringList{"--serial", serial(99)} << 3
                                   << "There is no cloth 0000000099." << sheet << none << none;
    QTest::newRow("no such layout")
        << QStringList{"--serial", serial(1), "--layout", "Letter"} << 3
        << "There is no label layout \"Letter\". The layouts are: A4 3x8 70x37, A4 4x10 "
           "48.5x25.4, Roll 38x25, Roll 50x30."
        << sheet << none << none;
    // A name that reaches outside the layouts folder is treated as an unknown layout.
    QTest::newRow("a layout named by a path")
        << QStringList{"--serial", serial(1), "--layout", "../Labels/Roll 38x25"} << 3
        << "There is no label layout" << sheet << none << none;
    // 3 x 8 gives 24 places, so 25 is out of range.
    QTest::newRow("a place beyond the sheet")
        << QStringList{"--serial", serial(1), "--start", "25"} << 2
        << "The layout \"A4 3x8 70x37\" has 24 places on a page: --start is 1 to 24." << sheet
        << none << none;
    // The folder "no folder" does not exist under home.
    QTest::newRow("a file that cannot be written")
        << QStringList{"--serial", serial(1), "--pdf", "{home}/no folder/labels.pdf"} << 5
        << "cannot be written" << sheet << none << none;

    // --home points to a folder that does not exist; PostgreSQL skips this row.
    QTest::newRow("no shop in the folder")
        << QStringList{"--serial", serial(1), "--home", "{home}/nowhere"} << 4
        << "There is no shop in" << sheet << none << none;

    // Mistakes on the command line, answered before the shop is read.
    const auto mistake = [&](const char* name, const QStringList& arguments, const char* said) {
        QTest::newRow(name) << arguments << 2 << QString::fromUtf8(said) << sheet << none << none;
    };
    mistake("both a cloth and a day",
            {"--serial", serial(1), "--day", "2026-03-04"},
            "labels needs --serial or --day, not both.");
    mistake("a serial number cut short", {"--serial", "42"}, "all ten digits, such as 0000000042");
    mistake("a count of none", {"--serial", serial(1), "--count", "0"}, "--count is a whole number");
    mistake("a count of a day",
            {"--day", "2026-03-04", "--count", "2"},
            "--count goes with --serial");
    mistake("a day written otherwise", {"--day", "04/03/2026"}, "A day is written yyyy-MM-dd");
    mistake("a place of none", {"--serial", serial(1), "--start", "0"}, "--start is a place");
    mistake("a report's option",
            {"--serial", serial(1), "--csv", "x.csv"},
            "--csv belongs to the command 'report'");
    mistake("a name", {"Kurta", "--serial", serial(1)}, "labels takes no name: 'Kurta'.");
}

void TestLabelsCommand::endsWithItsStatus()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, layout);
    QFETCH(QStringList, read);
    QFETCH(QStringList, texts);

    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    addClothes(*shop);

    QTemporaryDir home;
    const QString pdf = home.filePath(QStringLiteral("labels.pdf"));
    // The program's arguments are labels followed by the row's own, with --pdf and --home added
    // unless the row gives them itself.
    arguments.replaceInStrings(QStringLiteral("{home}"), home.path());
    arguments.prepend(QStringLiteral("labels"));
    if (!arguments.contains(QStringLiteral("--pdf")))
        arguments << QStringLiteral("--pdf") << pdf;
    if (!arguments.contains(QStringLiteral("--home")))
        arguments << QStringLiteral("--home") << shop->folder();
    else if (backend == Backend::PostgreSql)
        QSKIP("A server's shop is found without its folder.");
    const Ran ran = runKvt(backend,
                           *shop,
                           home,
                           arguments,
                           {{QStringLiteral("Shop/Name"), QStringLiteral("Corner Tailors")}});
    QVERIFY2(ran.ended, "KVT did not answer and end");
    QVERIFY2(ran.exitCode == exitCode, qPrintable(ran.error + ran.out));
    // Success is reported on standard output and failure on standard error.
    QVERIFY2((exitCode == 0 ? ran.out : ran.error).contains(said), qPrintable(ran.error + ran.out));
    // A failed run leaves nothing at the default PDF path; a row with its own --pdf never writes
    // there.
    QCOMPARE(QFileInfo::exists(pdf), exitCode == 0);
    if (exitCode != 0)
        return;

    // The layout is read from the source tree's file of that name with .lbl added, not from the
    // program.
    const kvt::Result<kvt::labels::LabelLayout> shipped = kvt::labels::loadLabelLayout(
        QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Labels/%1.lbl").arg(layout));
    QVERIFY(shipped);
    const ReadLabels scanned = readLabels(pdf, *shipped);
    QCOMPARE(scanned.error, QString());
    // Comparing lists checks the order as well as each page, place and serial.
    QCOMPARE(scanned.barcodes, barcodes(read));
    const QString text = pdfText(pdf);
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
}

void TestLabelsCommand::takesTheSettingsLayoutUnlessOneIsNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stored"); // Labels/Layout; empty: not set
    QTest::addColumn<QString>("layout"); // the one the labels are read with
    QTest::addColumn<QStringList>("read");

    const QStringList cloth{"--serial", serial(3)};
    // Roll 50x30 has one place per page, so Shawl's 2 pieces go on pages 0 and 1.
    QTest::newRow("the settings' roll") << cloth << "Roll 50x30"
                                        << "Roll 50x30" << QStringList{"0.1 3", "1.1 3"};
    // The 4 x 10 sheet has 40 places, so --start 40 with a count of 1 uses the last place of page
    // 0.
    QTest::newRow("the settings' sheet from place 40")
        << (cloth + QStringList{"--start", "40", "--count", "1"}) << "A4 4x10 48.5x25.4"
        << "A4 4x10 48.5x25.4" << QStringList{"0.40 3"};
    // The named layout is used although the settings name a roll, so both labels fall on page 0.
    QTest::newRow("--layout over the settings")
        << (cloth + QStringList{"--layout", "A4 3x8 70x37"}) << "Roll 50x30"
        << "A4 3x8 70x37" << QStringList{"0.1 3", "0.2 3"};
}

void TestLabelsCommand::takesTheSettingsLayoutUnlessOneIsNamed()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QString, stored);
    QFETCH(QString, layout);
    QFETCH(QStringList, read);

    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    addClothes(*shop);
    QTemporaryDir home;
    const QString pdf = home.filePath(QStringLiteral("labels.pdf"));
    // Here --pdf and --home come before the row's arguments, and the stored layout is the only
    // setting written.
    const Ran ran = runKvt(backend,
                           *shop,
                           home,
                           QStringList{"labels", "--pdf", pdf, "--home", shop->folder()} + arguments,
                           {{QStringLiteral("Labels/Layout"), stored}});
    QVERIFY2(ran.ended && ran.exitCode == 0, qPrintable(ran.error + ran.out));

    const kvt::Result<kvt::labels::LabelLayout> shipped = kvt::labels::loadLabelLayout(
        QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Labels/%1.lbl").arg(layout));
    QVERIFY(shipped);
    const ReadLabels scanned = readLabels(pdf, *shipped);
    QCOMPARE(scanned.error, QString());
    QCOMPARE(scanned.barcodes, barcodes(read));
}

QTEST_GUILESS_MAIN(TestLabelsCommand)
#include "tst_labelscommand.moc"
