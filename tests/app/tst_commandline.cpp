/*
 * Tests KVT's command line in two ways: parseCommandLine is called directly on argument lists to
 * check the chosen Action, the home folder, the move file and the refusal text, and the built
 * program is run as a child process without a display to check its exit code, its standard output
 * and error, and the files it leaves. Every process run gets a QTemporaryDir of its own, with
 * KVT_HOME and XDG_CONFIG_HOME pointing inside it, so shop and settings are the test's alone.
 * makeShop builds an SQLite shop with one sale line, and keepOffTheKeyring is applied before each
 * run. The move round trip needs a PostgreSQL test server and is skipped without one.
 */
#include "commandline.h"
#include "data/schema.h"
#include "testserver.h"
#include "testshop.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using kvt::CommandLine;
using kvt::parseCommandLine;
using Action = CommandLine::Action;

// Lets Action be a QTest data column and a QFETCH type; addColumn<Action> needs a registered
// metatype.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// A shop in `folder` as KVT makes one, with invoice 00000007 of one sale line.
void makeShop(const QString& folder)
{
    kvt::data::DatabaseConfig config;
    config.filePath = QDir(folder).filePath(kvt::data::kDatabaseFileName);
    // An empty reason means the folder was prepared. QCOMPARE and QVERIFY return only from this
    // helper when they fail, so a caller has to check QTest::currentTestFailed() before going on.
    QCOMPARE(kvt::data::prepareShopFolder(folder, config).reason(), QString());
    {
        // A named connection leaves the default one alone. The inner scope destroys the database
        // handle and the query before removeDatabase, so the connection is no longer in use when
        // it is removed.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("shop"));
        database.setDatabaseName(config.filePath);
        QVERIFY(database.open());
        QSqlQuery query(database);
        // This invoice number is the one the Invoice report rows ask for; the row for an invoice
        // without lines uses another number that is not in the table.
        QVERIFY(query.exec(QStringLiteral(
            "insert into selling (invoice, serialno, customerid, qty, price, Dated) values "
            "('00000007', '0000000001', '000001', 1, 10000, '2026-01-05')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shop"));
}

// The program run by a test never reaches the keyring of whoever runs the tests: it finds no
// session bus, so no keyring answers and the server password is the settings file's.
void keepOffTheKeyring(QProcessEnvironment& environment)
{
    // A unix socket path that does not exist, so any D-Bus client in the program fails to connect.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
}

} // namespace

// QTest runs each private slot as one test, and a slot with a _data function beside it runs once
// per row that function adds.
class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void optionsAreRead_data();
    void optionsAreRead();
    void helpNamesEveryOption();
    void programAnswersWithoutADisplay_data();
    void programAnswersWithoutADisplay();
    void movesEndWithTheirStatusOnAServer();
    void reportHeadNamesTheShop();
    void unknownSettingsEndTheProgram_data();
    void unknownSettingsEndTheProgram();
};

void TestCommandLine::optionsAreRead_data()
{
    // The column order here must match the order in which each row streams its values.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("home");
    // For a refusal, a part of the error.
    QTest::addColumn<QString>("error");

    // parseCommandLine takes the whole argv, program path first, so each row gets one prepended.
    // Returning the QTestData reference lets the remaining columns be streamed onto the row.
    const auto row = [](const char* name, QStringList arguments) -> QTestData& {
        arguments.prepend(QStringLiteral("/usr/bin/KVT"));
        return QTest::newRow(name) << arguments;
    };
    // An empty home means no --home was taken; only rows that are not refused and that pass --home
    // expect one.
    row("nothing", {}) << Action::Run << QString() << QString();
    row("home", {"--home", "/srv/shop"}) << Action::Run << "/srv/shop" << QString();
    row("home with equals", {"--home=/srv/my shop"}) << Action::Run << "/srv/my shop" << QString();
    row("init database", {"--init-database", "--home", "h"})
        << Action::InitDatabase << "h" << QString();
    row("help", {"--help"}) << Action::ShowHelp << QString() << QString();
    row("short help", {"-h"}) << Action::ShowHelp << QString() << QString();
    // --home is read before --help, yet the expected home is empty: once help is shown the home is
    // not reported.
    row("help wins over a mistake", {"--home", "h", "--help"})
        << Action::ShowHelp << QString() << QString();
    row("version", {"--version"}) << Action::ShowVersion << QString() << QString();
    // -v is the short version option, and version is chosen over --init-database.
    row("version with init", {"--init-database", "-v"})
        << Action::ShowVersion << QString() << QString();

    // optionsAreRead matches this column as a substring, so a row gives only the part of the
    // message it cares about.
    row("unknown option", {"--bogus"}) << Action::Refuse << QString() << "Unknown option 'bogus'";
    row("unknown with good ones", {"--home", "h", "--bogus"})
        << Action::Refuse << QString() << "Unknown option 'bogus'";
    row("unknown short", {"-x"}) << Action::Refuse << QString() << "Unknown option 'x'";
    // --home as the last argument has no value after it.
    row("home without a folder", {"--home"}) << Action::Refuse << QString() << "--home";
    row("home with an empty folder", {"--home", ""})
        << Action::Refuse << QString() << "--home needs a folder";
    row("home twice", {"--home", "a", "--home", "b"})
        << Action::Refuse << QString() << "more than once";
    // A flag written with =value is refused instead of having the value ignored.
    row("value for a flag", {"--init-database=yes"})
        << Action::Refuse << QString() << "init-database";
    // Qt's options for the window system are not taken.
    row("Qt's help", {"--help-all"}) << Action::Refuse << QString() << "Unknown option 'help-all'";
    // Qt's own -platform option is refused like any other unknown option, so it never reaches Qt.
    row("Qt's platform", {"-platform", "xcb"}) << Action::Refuse << QString() << "Unknown option";
    row("unknown command", {"sell"}) << Action::Refuse << QString() << "Unknown command 'sell'";
    // A report needs its name right after the command and one output file; --from and --to give
    // the days.
    row("report",
        {"report",
         "Selling Statement",
         "--from",
         "2026-01-01",
         "--to",
         "2026-01-31",
         "--pdf",
         "out.pdf"})
        << Action::Report << QString() << QString();
    row("report rows only", {"report", "Stock Clothes", "--csv", "rows.csv"})
        << Action::Report << QString() << QString();
    // The option right after 'report' is not accepted as a report name.
    row("report without a name", {"report", "--pdf", "out.pdf"})
        << Action::Refuse << QString() << "the name of one report";
    row("report without a file", {"report", "Stock Clothes"})
        << Action::Refuse << QString() << "needs --pdf or --csv";
    // 2026-02-30 has the right shape but is no calendar day, and it is refused with the format
    // hint.
    row("report on a bad day",
        {"report",
         "Selling Statement",
         "--from",
         "2026-02-30",
         "--to",
         "2026-03-01",
         "--pdf",
         "out.pdf"})
        << Action::Refuse << QString() << "yyyy-MM-dd";
    // --from without --to is refused; the two days come as a pair.
    row("report from without to",
        {"report", "Selling Statement", "--from", "2026-01-01", "--pdf", "out.pdf"})
        << Action::Refuse << QString() << "together";
    // Report options given without the report command are refused by name.
    row("report option without the command", {"--pdf", "out.pdf"})
        << Action::Refuse << QString() << "--pdf belongs to the command 'report'";
    row("move to the server", {"--move-to-server", "--home", "h"})
        << Action::MoveToServer << "h" << QString();
    row("move to a file", {"--move-to-file", "/srv/KVT.db"})
        << Action::MoveToFile << QString() << QString();
    row("move to no file", {"--move-to-file"}) << Action::Refuse << QString() << "--move-to-file";
    row("move to an empty file name", {"--move-to-file", ""})
        << Action::Refuse << QString() << "--move-to-file needs a file";
    row("move to two files", {"--move-to-file", "a", "--move-to-file", "b"})
        << Action::Refuse << QString() << "more than once";
    // The two moves exclude each other, as does a move with --init-database or with a command.
    row("move both ways", {"--move-to-server", "--move-to-file", "a"})
        << Action::Refuse << QString() << "--move-to-server --move-to-file exclude each other";
    row("move and init", {"--init-database", "--move-to-server"})
        << Action::Refuse << QString() << "exclude each other";
    row("move and a command", {"--move-to-server", "report", "Stock Clothes", "--pdf", "a.pdf"})
        << Action::Refuse << QString()
        << "--move-to-server and the command 'report' exclude each other";
    row("rows without the command", {"--csv", "out.csv"})
        << Action::Refuse << QString() << "--csv belongs to the command 'report'";
}

void TestCommandLine::optionsAreRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, home);
    QFETCH(QString, error);

    // For every row the action and the home are compared; the other checks depend on the action.
    const CommandLine parsed = parseCommandLine(arguments);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.home, home);
    // The expected move file is the last argument, so every MoveToFile row must end with the file
    // name.
    if (action == Action::MoveToFile)
        QCOMPARE(parsed.moveFile, arguments.last());
    // Each refusal has the same frame: a program prefix, the specific error, and a closing hint to
    // try --help.
    if (action == Action::Refuse) {
        QVERIFY2(parsed.text.startsWith(QStringLiteral("KVT: ")), qPrintable(parsed.text));
        QVERIFY2(parsed.text.contains(error), qPrintable(parsed.text));
        QVERIFY(parsed.text.endsWith(QStringLiteral("Try 'KVT --help' for more information.\n")));
    }
}

void TestCommandLine::helpNamesEveryOption()
{
    // argv[0] here is a relative build path, yet the usage line names KVT, so the usage text does
    // not take the name from argv[0].
    const QString help = parseCommandLine({QStringLiteral("./build/KVT"), QStringLiteral("--help")})
                             .text;
    QVERIFY2(help.startsWith(QStringLiteral("Usage: KVT [options] [command]\n")), qPrintable(help));
    // Options that take a value must be listed together with their placeholder, for example
    // "--home <folder>".
    for (const char* option : {"--help",
                               "--version",
                               "--home <folder>",
                               "--init-database",
                               "--move-to-server",
                               "--move-to-file <file>",
                               "--pdf <file>",
                               "--csv <file>"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void TestCommandLine::programAnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments"); // "{home}" is the test's folder
    QTest::addColumn<bool>("shop");             // a shop in the folder KVT_HOME names
    // Exit codes as the rows expect them: 0 done, 1 a move that cannot start or a bad setting, 2 a
    // refused command line or value, 3 an unknown report or a server that already holds a shop, 4
    // no shop or no invoice lines, 5 an output file that cannot be written.
    QTest::addColumn<int>("exitCode");
    // out and err are substrings to find; an empty value means that stream must stay empty.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{"--help"} << false << 0 << "--init-database" << QString();
    QTest::newRow("version") << QStringList{"--version"} << false << 0
                             << "installation folder: " << QString();
    // Refusals of the command line end with status 2 and write to standard error only.
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << false << 2 << QString() << "KVT: Unknown option 'bogus'.";
    QTest::newRow("unknown after a good one")
        << QStringList{"--home", "/tmp", "--bogus"} << false << 2 << QString() << "Unknown option";
    // Rows with shop set read the shop that makeShop builds in {home}/shop, the folder KVT_HOME
    // names.
    QTest::newRow("report written")
        << QStringList{"report", "Stock Clothes", "--pdf", "{home}/out.pdf"} << true << 0
        << QString() << QString();
    QTest::newRow("report and its rows written") << QStringList{"report",
                                                                "Stock Clothes",
                                                                "--pdf",
                                                                "{home}/out.pdf",
                                                                "--csv",
                                                                "{home}/out.csv"}
                                                 << true << 0 << QString() << QString();
    // 00000007 is the invoice makeShop inserts, so this report has one line to show.
    QTest::newRow("invoice with its lines")
        << QStringList{"report", "Invoice", "--invoice", "00000007", "--pdf", "{home}/out.pdf"}
        << true << 0 << QString() << QString();
    // The reports of the sellers' days, of the returns and of the closed days take the days as
    // the statements do.
    for (const char* report : {"Sales By Seller", "Returns", "Day Close", "Day Closes"})
        QTest::newRow(report) << QStringList{"report",
                                             report,
                                             "--from",
                                             "2026-03-01",
                                             "--to",
                                             "2026-03-31",
                                             "--pdf",
                                             "{home}/out.pdf"}
                              << true << 0 << QString() << QString();
    QTest::newRow("rows to an unwritable file")
        << QStringList{"report", "Stock Clothes", "--csv", "/nonexistent/folder/out.csv"} << true
        << 5 << QString() << "/nonexistent/folder/out.csv cannot be written";
    // The whole list is compared, in this order, so adding or renaming a report file changes this
    // text.
    const QString reports = QStringLiteral(
        "The reports are: Customer Dues, Customer With Dues, Day Close, Day Closes, Invoice, "
        "Others Income, Returns, Sales By Seller, Sales By Size, Selling Statement, Statement "
        "Profit Selling, Stock Alert, Stock By Size, Stock Clothes, Total Profit, Total Selling.");
    QTest::newRow("unknown report")
        << QStringList{"report", "Stock Shoes", "--pdf", "{home}/out.pdf"} << true << 3 << QString()
        << "There is no report \"Stock Shoes\". " + reports;
    // A report file is found by its name alone, never by a path.
    QTest::newRow("report name holding a path")
        << QStringList{"report", "../Reports/Stock Alert", "--pdf", "{home}/out.pdf"} << true << 3
        << QString() << "There is no report \"../Reports/Stock Alert\". " + reports;
    // 2026-1-1 lacks the zero padding of yyyy-MM-dd and is refused with status 2.
    QTest::newRow("report on a bad day") << QStringList{"report",
                                                        "Selling Statement",
                                                        "--from",
                                                        "2026-1-1",
                                                        "--to",
                                                        "2026-01-31",
                                                        "--pdf",
                                                        "{home}/out.pdf"}
                                         << true << 2 << QString() << "yyyy-MM-dd";
    // The invoice number must be exactly eight digits; a short one or one with a letter is refused
    // before any database lookup.
    QTest::newRow("invoice number cut short")
        << QStringList{"report", "Invoice", "--invoice", "12", "--pdf", "{home}/out.pdf"} << true
        << 2 << QString() << "all eight digits";
    QTest::newRow("invoice number with a letter")
        << QStringList{"report", "Invoice", "--invoice", "0000001a", "--pdf", "{home}/out.pdf"}
        << true << 2 << QString() << "all eight digits";
    // A well-formed number with no rows in the shop ends with status 4 and leaves no PDF.
    QTest::newRow("invoice without lines")
        << QStringList{"report", "Invoice", "--invoice", "00000012", "--pdf", "{home}/out.pdf"}
        << true << 4 << QString() << "The invoice 00000012 has no sale lines.";
    // A mistyped folder in a scheduled export: said, not filled with an empty shop.
    QTest::newRow("report on a folder without a shop")
        << QStringList{"--home", "{home}/shopp", "report", "Stock Clothes", "--pdf", "{home}/out.pdf"}
        << true << 4 << QString()
        << "There is no shop in {home}/shopp: it holds no database KVT.db.";
    // With shop unset, the folder KVT_HOME names is never created.
    QTest::newRow("report without any shop")
        << QStringList{"report", "Stock Clothes", "--csv", "{home}/out.csv"} << false << 4
        << QString() << "There is no shop in {home}/shop";
    QTest::newRow("move without a shop") << QStringList{"--move-to-server"} << false << 1
                                         << QString() << "There is no shop database";
    // The settings name no server: the default one is not there.
    QTest::newRow("move from no server")
        << QStringList{"--move-to-file", QDir::temp().filePath(QStringLiteral("kvt-moved.db"))}
        << false << 1 << QString() << "cannot be reached";
    QTest::newRow("report to an unwritable file")
        << QStringList{"report", "Stock Clothes", "--pdf", "/nonexistent/folder/out.pdf"} << true
        << 5 << QString() << "/nonexistent/folder/out.pdf cannot be written";
}

// Without a display (and without the headless platform) a program that opened the window system
// would end with Qt's own failure, not with these answers.
void TestCommandLine::programAnswersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shop);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir home;
    // Placeholders are replaced in both the arguments and the expected error before anything runs.
    arguments.replaceInStrings(QStringLiteral("{home}"), home.path());
    err.replace(QStringLiteral("{home}"), home.path());
    const QString shopFolder = home.filePath(QStringLiteral("shop"));
    if (shop)
        makeShop(shopFolder);
    // Stops here when makeShop failed, since its checks could only return from the helper.
    if (QTest::currentTestFailed())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    keepOffTheKeyring(environment);
    // QT_QPA_PLATFORM is removed as well, so a program that opened the window system could not
    // fall back on a platform set by whoever runs the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Should the program start after all, it does so on a shop of the test's own.
    environment.insert(QStringLiteral("KVT_HOME"), shopFolder);
    // The config folder under the temporary directory is never created here, so the program runs
    // with no settings file.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    QProcess program;
    program.setProcessEnvironment(environment);
    // The program's path comes from the KVT_PROGRAM macro.
    program.start(QStringLiteral(KVT_PROGRAM), arguments);
    // After 20 seconds the program is killed and waited for, so QProcess is not destroyed while
    // its child still runs.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("KVT did not answer and end");
    }
    const QString standardOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
    // A normal exit is required first, so a crash is not taken for a wrong exit code; a wrong code
    // shows standard error.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));
    if (out.isEmpty())
        QCOMPARE(standardOut, QString());
    else
        QVERIFY2(standardOut.contains(out), qPrintable(standardOut));
    if (err.isEmpty())
        QCOMPARE(standardError, QString());
    else
        QVERIFY2(standardError.contains(err), qPrintable(standardError));
    // Each file asked for is there when written, and none is when the report is refused: the
    // rows of an empty shop are the captions alone.
    for (const char* option : {"--pdf", "--csv"}) {
        // The file after each output option must exist exactly when the run ended with status 0.
        const qsizetype at = arguments.indexOf(QLatin1String(option));
        if (at >= 0)
            QCOMPARE(QFileInfo::exists(arguments.at(at + 1)), exitCode == 0);
    }
    // Every row that writes CSV asks for Stock Clothes, so this header line with its CRLF ending
    // is that report's.
    if (exitCode == 0 && arguments.contains(QStringLiteral("--csv"))) {
        QFile rows(arguments.at(arguments.indexOf(QStringLiteral("--csv")) + 1));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        QCOMPARE(rows.readAll(),
                 QByteArray("Serial No,Name,Description,Quantity,Cost Price,Stock Value\r\n"));
    }
    // No run makes a shop, a report included: it only reads one.
    QCOMPARE(QDir(home.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             shop ? QStringList{QStringLiteral("shop")} : QStringList{});
}

void TestCommandLine::movesEndWithTheirStatusOnAServer()
{
    // Without a named PostgreSQL test server the test is skipped rather than failed.
    if (!testserver::named())
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    std::unique_ptr<TestShop> shop = TestShop::make(kvt::data::Backend::PostgreSql);
    QVERIFY(shop);
    // One clothes row on the server is the data the round trip has to carry; an empty column name
    // marks a statement that returns nothing.
    shop->column(QStringLiteral(
                     "insert into clothes (serialno, name) values ('0000000042', 'Coat')"),
                 {});
    const kvt::data::DatabaseConfig& server = shop->config();

    QTemporaryDir home;
    {
        // The path matches XDG_CONFIG_HOME/KVT/KVT.conf as set below. The scope destroys
        // QSettings, which writes the file before any program run reads it.
        QSettings settings(home.filePath(QStringLiteral("config/KVT/KVT.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Database/Host"), server.host);
        settings.setValue(QStringLiteral("Database/Port"), server.port);
        settings.setValue(QStringLiteral("Database/Name"), server.databaseName);
        settings.setValue(QStringLiteral("Database/User"), server.user);
        settings.setValue(QStringLiteral("DatabasePassword"), server.password);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    keepOffTheKeyring(environment);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("KVT_HOME"), home.filePath(QStringLiteral("shop")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Each run waits up to 60 seconds, puts standard error into error and returns the exit code.
    const auto run = [&](const QStringList& arguments, QString& error) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KVT_PROGRAM), arguments);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
        }
        error = QString::fromLocal8Bit(program.readAllStandardError());
        return program.exitCode();
    };

    // The server's shop into the shop folder, then back onto the server that holds it still.
    QString error;
    // The server's shop is first moved into the shop folder under KVT_HOME, with status 0 and
    // nothing on standard error.
    QCOMPARE(run({QStringLiteral("--move-to-file"), home.filePath(QStringLiteral("shop/KVT.db"))},
                 error),
             0);
    QCOMPARE(error, QString());
    // Moving back while the server still holds the clothes row is refused with status 3.
    QCOMPARE(run({QStringLiteral("--move-to-server")}, error), 3);
    QVERIFY2(error.contains(QStringLiteral("already holds a shop")), qPrintable(error));
    // A second move to the file that the first move already wrote ends with status 3 too.
    QCOMPARE(run({QStringLiteral("--move-to-file"), home.filePath(QStringLiteral("shop/KVT.db"))},
                 error),
             3);

    // Once the server's clothes table is emptied, the move to the server succeeds.
    shop->column(QStringLiteral("delete from clothes"), {});
    QCOMPARE(run({QStringLiteral("--move-to-server")}, error), 0);
    // The row read back came from the moved file, so the round trip kept the data.
    QCOMPARE(shop->column(QStringLiteral("select name from clothes"), QStringLiteral("name")),
             QVariantList{QStringLiteral("Coat")});
}

// The shop's name, address and phone from the settings file, as a shop keeper writes them.
void TestCommandLine::reportHeadNamesTheShop()
{
    QTemporaryDir home;
    // QFile does not make folders, so the settings folder is made first.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/KVT")));
    QFile settings(home.filePath(QStringLiteral("config/KVT/KVT.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The INI text is written by hand rather than through QSettings. The address holds a comma,
    // which QSettings' INI format reads as a list separator when unquoted, yet the report head
    // must still show it whole.
    settings.write("[Shop]\nName=Corner Tailors\nAddress=14 Market Street, Pune\n"
                   "Phone=020 2555 0101\n");
    settings.close();
    makeShop(home.filePath(QStringLiteral("shop")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    keepOffTheKeyring(environment);
    environment.insert(QStringLiteral("KVT_HOME"), home.filePath(QStringLiteral("shop")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    const QString pdf = home.filePath(QStringLiteral("stock.pdf"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KVT_PROGRAM),
                  {QStringLiteral("report"),
                   QStringLiteral("Stock Clothes"),
                   QStringLiteral("--pdf"),
                   pdf});
    QVERIFY(program.waitForFinished(20000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());

    QProcess text;
    // pdftotext with "-" writes the PDF's text to standard output; the test needs that tool
    // installed.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString head = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* line : {"Corner Tailors", "14 Market Street, Pune", "020 2555 0101"})
        QVERIFY2(head.contains(QLatin1String(line)), qPrintable(head));
}

void TestCommandLine::unknownSettingsEndTheProgram_data()
{
    // Each row writes one key under one section, giving a one-line settings file.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments"); // "{home}" is the test's folder
    QTest::addColumn<QString>("err");
    // Each row puts a bad value in front of a different kind of run: a report, a move to the
    // server and a move back to a file.
    QTest::newRow("backend, for a report")
        << "Database"
        << "Backend=postgres" << QStringList{"report", "Stock Clothes", "--pdf", "{home}/out.pdf"}
        << "Database/Backend in {home}/config/KVT/KVT.conf is \"postgres\": it must be sqlite or "
           "postgresql.";
    QTest::newRow("port, for a move") << "Database"
                                      << "Port=0" << QStringList{"--move-to-server"}
                                      << "Database/Port in {home}/config/KVT/KVT.conf is \"0\": "
                                         "it must be a number from 1 to 65535.";
    QTest::newRow("TLS mode, for a move back")
        << "Database"
        << "SslMode=on" << QStringList{"--move-to-file", "{home}/moved.db"}
        << "Database/SslMode in {home}/config/KVT/KVT.conf is \"on\": it must be one of disable, "
           "allow, prefer, require, verify-ca, verify-full.";
}

// Said on standard error before anything is opened, and the program ends with status 1: the
// shop is neither read nor made on another database than the one meant.
void TestCommandLine::unknownSettingsEndTheProgram()
{
    QFETCH(QString, section);
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QTemporaryDir home;
    arguments.replaceInStrings(QStringLiteral("{home}"), home.path());
    err.replace(QStringLiteral("{home}"), home.path());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/KVT")));
    QFile settings(home.filePath(QStringLiteral("config/KVT/KVT.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The file holds "[section]" and the single key line, so the bad value is the only setting.
    settings.write(QStringLiteral("[%1]\n%2\n").arg(section, line).toUtf8());
    settings.close();
    // A real shop is present, so the failure comes from the setting and not from a missing shop.
    makeShop(home.filePath(QStringLiteral("shop")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    keepOffTheKeyring(environment);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("KVT_HOME"), home.filePath(QStringLiteral("shop")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KVT_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(20000));
    const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The whole of standard error is compared, so the program prints this single line and nothing
    // else.
    QCOMPARE(standardError, QStringLiteral("The setting ") + err + u'\n');
    // Neither the report nor the moved file may exist, as the program stops before writing any
    // output.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("out.pdf"))));
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("moved.db"))));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
