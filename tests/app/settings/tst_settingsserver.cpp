/*
 * Drives the settings screen through a ScreenDriver, using an embedded SQLite test shop and, where
 * one is configured, a PostgreSQL test server. The tests check what Test Connection reports, how
 * Save switches the database (moving the shop to an empty server, joining a server that holds a
 * shop, refusing one that is unreachable or filled meanwhile), and how the logo is taken and
 * removed. init gives each test a fresh shop, settings file and password keeper. environment()
 * bundles these into settings services, which a test may alter (moveToServer, probeServer,
 * choosePicture) before open() builds the screen. Each expected message box is queued on the
 * shop's messages before the click that raises it.
 */
#include "environment/settings.h"
#include "pricetags/labelsettings.h"
#include "screendriver.h"
#include "secrets/secretstore.h"
#include "settings/passwordkeeper.h"
#include "settings/receiptprintertab.h"
#include "settings/settings.h"
#include "settings/shopservices.h"
#include "settings/sizesetstab.h"
#include "testserver.h"
#include "testshop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvt;
using kvt::data::Backend;
using kvt::data::DatabaseConfig;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;
using kvt::settings::SettingsEnvironment;
namespace ekeys = kvt::environment::keys;

namespace {

// Builds the expected information box, with one Ok button and the title KVT, that the screen's
// notices are compared against.
RecordedBox notice(const QString& text)
{
    return {text, Icon::Information, Buttons::Ok, QStringLiteral("KVT")};
}

// Builds the expected Yes/No question; the answer given with it to expect is what the screen
// receives when it asks.
RecordedBox question(const QString& text)
{
    return {text, Icon::Question, Buttons::YesNo, QStringLiteral("KVT")};
}

// Notice after a database change has been saved: the new database is used only after a restart, so
// the running screen keeps its old connection.
const QString kSavedForTheNextStart = QStringLiteral("The settings were saved.\n\nThe database "
                                                     "settings take effect when KVT starts next.");
// %1 is filled with the probe's finding, the same words Test Connection shows in lblFinding, so
// the question repeats what was found on the server.
const QString kMoveQuestion = QStringLiteral(
    "%1\n\nMove this shop there now? Its tables and accounts are copied to the server; the shop "
    "folder's KVT.db stays as it is. The shop uses the server from the next start.");

// A loopback port nothing listens on: the system gave it, and it was closed again.
int closedPort()
{
    // A zero-filled sockaddr_in has port 0, which makes bind take any free port; getsockname then
    // reads back the port the system chose.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // If socket, bind or getsockname fails, the port stays 0 and the tests type 0 as the port.
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socket >= 0)
        ::close(socket);
    return port;
}

// True when a test server is named; when none is named but one is required, qFatal ends the whole
// run instead of letting the test skip; otherwise false, and callers QSKIP.
bool needsServer()
{
    if (testserver::named())
        return true;
    if (testserver::required())
        qFatal("The PostgreSQL test server is required but not configured.");
    return false;
}

} // namespace

// Each test builds its own screen with open(); the members are created in init and torn down in
// cleanup in an order that respects the references between them.
class TestSettingsServer final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void testConnectionSaysWhatIsThere_data();
    void testConnectionSaysWhatIsThere();
    void switchingToAnEmptyServerMovesTheShopFirst();
    void aServerThatFillsMeanwhileRefusesTheMove();
    void aServerHoldingAShopIsJoinedWithoutAMove();
    void aServerThatCannotBeUsedIsNotSwitchedTo();
    void theLogoIsTakenShownAndRemoved();

private:
    void open(SettingsEnvironment environment);
    SettingsEnvironment environment();
    // Types the server's values and chooses it as the database.
    void typeServer(const DatabaseConfig& server);
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("KVT.conf")); }
    QVariant stored(const QString& key) const
    {
        return environment::Settings(settingsFile()).value(key);
    }

    // Holds KVT.conf; init removes that file, so a later check that the file is missing shows the
    // test wrote nothing.
    QTemporaryDir m_folder;
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<environment::Settings> m_settings;
    // A store with no keyring, so a typed server password can only be kept in the settings file.
    secrets::NoSecretStore m_noKeyring;
    // Holds references to *m_settings and m_noKeyring, so it must be reset before m_settings.
    std::unique_ptr<settings::ServerPasswords> m_passwords;
    std::unique_ptr<settings::settings> m_screen;
    // Holds a reference to *m_screen, so it is reset first in cleanup.
    std::unique_ptr<ScreenDriver> m_driver;
    // Per-process database name, e.g. process 4242 gives kvt_settings_4242; cleanup drops it when
    // a server is named.
    QString m_serverDatabase;
};

void TestSettingsServer::init()
{
    QVERIFY(m_folder.isValid());
    QFile::remove(settingsFile());
    m_shop = TestShop::make(Backend::Sqlite);
    QVERIFY(m_shop);
    m_settings = std::make_unique<environment::Settings>(settingsFile());
    m_passwords = std::make_unique<settings::ServerPasswords>(*m_settings, m_noKeyring);
    m_serverDatabase = QStringLiteral("kvt_settings_%1").arg(QCoreApplication::applicationPid());
}

void TestSettingsServer::cleanup()
{
    // Fails the test when a queued message box was never shown, before anything is torn down.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // The driver goes before the screen it refers to, and the screen before the passwords and
    // settings its environment refers to.
    m_driver.reset();
    m_screen.reset();
    if (testserver::named())
        QVERIFY(testserver::dropDatabase(m_serverDatabase));
    m_passwords.reset();
    m_settings.reset();
    m_shop.reset();
}

SettingsEnvironment TestSettingsServer::environment()
{
    // Starts the screen on the shop's own SQLite config; no picture or folder chooser is given,
    // and the tests that click those buttons set one.
    return settings::withShopServices({.messages = m_shop->messages(),
                                       .settings = *m_settings,
                                       .passwords = *m_passwords,
                                       .user = {QStringLiteral("owner"), true},
                                       .shopFolder = m_shop->folder(),
                                       .database = m_shop->config(),
                                       .choosePicture = {},
                                       .chooseFolder = {}});
}

void TestSettingsServer::open(SettingsEnvironment environment)
{
    // With the tabs the program adds to it.
    m_screen = std::make_unique<kvt::settings::settings>(
        std::move(environment),
        kvt::shell::TabExtensions<kvt::settings::settings>{kvt::pricetags::settingsTab(),
                                                           kvt::settings::receiptPrinterTab(),
                                                           kvt::settings::sizeSetsTab()});
    // The driver answers the screen's message boxes from the shop's queued expectations.
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
}

void TestSettingsServer::typeServer(const DatabaseConfig& server)
{
    // Tab 1 holds the database fields; row 1 of cmbBackend is the choice that later reads back as
    // "postgresql" in the saved settings.
    m_driver->showTab(1);
    m_driver->chooseRow(QStringLiteral("cmbBackend"), 1);
    m_driver->typeInto(QStringLiteral("txtHost"), server.host);
    m_driver->typeInto(QStringLiteral("txtPort"), QString::number(server.port));
    m_driver->typeInto(QStringLiteral("txtDatabaseName"), server.databaseName);
    m_driver->typeInto(QStringLiteral("txtUser"), server.user);
    m_driver->typeInto(QStringLiteral("txtPassword"), server.password);
    // The SSL mode is set by picking row 0, not from server.sslMode.
    m_driver->chooseRow(QStringLiteral("cmbSslMode"), 0);
}

void TestSettingsServer::testConnectionSaysWhatIsThere_data()
{
    // target picks how the server is prepared, and words is the exact lblFinding text expected; in
    // the last row %1 is filled with the closed port.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("words");
    QTest::newRow("right password, empty database")
        << "no tables"
        << "The database is reached but holds no shop yet.";
    QTest::newRow("right password, a shop") << "shop"
                                            << "A shop with 1 cloth and 1 sale line.";
    QTest::newRow("wrong password") << "wrong password"
                                    << "The server refused the user name or password.";
    QTest::newRow("missing database") << "missing"
                                      << "The server has no database named kvt_settings_none.";
    QTest::newRow("nothing listens") << "closed port"
                                     << "The server could not be reached at 127.0.0.1:%1.";
}

void TestSettingsServer::testConnectionSaysWhatIsThere()
{
    QFETCH(QString, target);
    QFETCH(QString, words);
    // No test creates kvt_settings_none, so it serves as the missing database.
    DatabaseConfig server = testserver::database(QStringLiteral("kvt_settings_none"));
    // The closed-port case needs no server, so it runs even where every other row skips.
    if (target == u"closed port") {
        server = {};
        server.host = QStringLiteral("127.0.0.1");
        server.port = closedPort();
        // Any user and password will do: the connection is refused before anything is checked.
        server.databaseName = server.user = QStringLiteral("kvt");
        server.password = QStringLiteral("any");
        words = words.arg(server.port);
    } else if (!needsServer()) {
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    }
    // Only these two rows make the per-process database; the others keep the missing name.
    if (target == u"no tables" || target == u"shop") {
        QVERIFY(testserver::makeDatabase(m_serverDatabase));
        server.databaseName = m_serverDatabase;
    }
    // The rows are inserted into this shop's SQLite file and then moved, so the server holds 1
    // cloth and 1 sale line.
    if (target == u"shop") {
        // Another shop's tables, with a cloth and a sale line, as the program makes them.
        m_shop->column(QStringLiteral("insert into clothes (serialno) values ('0000000001')"), {});
        m_shop->column(QStringLiteral("insert into selling (invoice, serialno, qty) values "
                                      "('00000001', '0000000001', 1)"),
                       {});
        // The new database must probe as Empty before the move; otherwise the "shop" finding would
        // not come from the move.
        const settings::ServerFinding empty = settings::probeServer(server);
        QCOMPARE(int(empty.kind), int(settings::ServerFinding::Kind::Empty));
        QVERIFY(settings::moveShopToServer(m_shop->config().filePath, server, {}));
    }
    // Appending keeps the user and database right, so only the password is refused.
    if (target == u"wrong password")
        server.password += QStringLiteral("-not");

    open(environment());
    typeServer(server);
    m_driver->click(QStringLiteral("cmdTestConnection"));
    QCOMPARE(m_screen->findChild<QLabel*>(QStringLiteral("lblFinding"))->text(), words);
    // Trying writes nothing, and the typed password stays unsaved.
    QVERIFY(!QFile::exists(settingsFile()));
    QVERIFY(m_screen->hasUnsavedChanges());
    // Hidden here, so the unsaved typed values are not acted on before cleanup resets the screen.
    m_screen->hide();
}

void TestSettingsServer::switchingToAnEmptyServerMovesTheShopFirst()
{
    // Besides the Shirt row, the generated rows (serials 0000001000 to 0000004000, 3001 in all)
    // give the move enough work to report progress; 0000000007 lies outside that range.
    if (!needsServer())
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    QVERIFY(testserver::makeDatabase(m_serverDatabase));
    m_shop->column(QStringLiteral("insert into clothes (serialno, name) values ('0000000007', "
                                  "'Shirt')"),
                   {});
    // Enough rows for the move to tell its progress.
    m_shop->column(QStringLiteral("with recursive n(i) as (select 1000 union all select i + 1 "
                                  "from n where i < 4000) insert into clothes (serialno) select "
                                  "printf('%010d', i) from n"),
                   {});
    DatabaseConfig server = testserver::database(m_serverDatabase);
    // Checked again after Save, where the stored SSL mode reads "disable".
    server.sslMode = QStringLiteral("disable");

    // The bar shows how far the move has come, as the move tells it.
    SettingsEnvironment watched = environment();
    // Each percent the move reports, in order.
    QList<int> told;
    // For each report, the bar's value just after the screen received it, or -1 while the bar was
    // hidden.
    QList<int> shown;
    // Wraps the real move so that each report is recorded, handed to the screen's own callback and
    // then read back from prgMove.
    watched.moveToServer = [&](const QString& file,
                               const DatabaseConfig& target,
                               const std::function<void(int)>& progress) {
        return settings::moveShopToServer(file, target, [&](int percent) {
            told << percent;
            progress(percent);
            auto* bar = m_screen->findChild<QProgressBar*>(QStringLiteral("prgMove"));
            shown << (bar->isVisible() ? bar->value() : -1);
        });
    };

    // The first time the keeper says No: nothing moves, nothing is saved.
    open(std::move(watched));
    typeServer(server);
    const QString words = QStringLiteral("The database is reached but holds no shop yet.");
    // With No, the screen shows the nothing-saved notice and writes no settings.
    m_shop->messages().expect(question(kMoveQuestion.arg(words)), Answer::No);
    m_shop->messages().expect(notice(QStringLiteral("Nothing was saved: the shop stays on its "
                                                    "embedded database.")));
    m_driver->click(QStringLiteral("cmdSave1"));
    QVERIFY(!QFile::exists(settingsFile()));

    // Save asks again; with Yes the move runs, the settings are written, and the next-start notice
    // follows.
    m_shop->messages().expect(question(kMoveQuestion.arg(words)), Answer::Yes);
    m_shop->messages().expect(notice(kSavedForTheNextStart));
    m_driver->click(QStringLiteral("cmdSave1"));
    // The bar is hidden again once the move has finished.
    QVERIFY(!m_screen->findChild<QProgressBar*>(QStringLiteral("prgMove"))->isVisible());
    QVERIFY(!told.isEmpty());
    // Equal lists mean the bar was visible and showed each percent as soon as it was reported.
    QCOMPARE(shown, told);
    QCOMPARE(testserver::value(server,
                               QStringLiteral("select name from clothes where serialno = "
                                              "'0000000007'")),
             QVariant(QStringLiteral("Shirt")));
    // Read from a new Settings object, so the values come from the file and not from the screen's
    // copy.
    const environment::Settings reread(settingsFile());
    QCOMPARE(reread.value(ekeys::kDatabaseBackend).toString(), QStringLiteral("postgresql"));
    QCOMPARE(reread.value(ekeys::kDatabaseName).toString(), m_serverDatabase);
    QCOMPARE(reread.value(ekeys::kDatabaseSslMode).toString(), QStringLiteral("disable"));
    // With no keyring, the password goes into the settings file, and lblPasswordHeld names that
    // place.
    QCOMPARE(reread.databasePassword(), server.password);
    QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("lblPasswordHeld"))
                ->text()
                .contains(QStringLiteral("the settings file")));
}

void TestSettingsServer::aServerThatFillsMeanwhileRefusesTheMove()
{
    if (!needsServer())
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    QVERIFY(testserver::makeDatabase(m_serverDatabase));
    const DatabaseConfig server = testserver::database(m_serverDatabase);
    // Another till moves its shop there between the look and the move.
    SettingsEnvironment racing = environment();
    // The finding is taken while the server is still empty, then another shop fills it, so the
    // screen asks its move question on a finding that is no longer true.
    racing.probeServer = [this](const DatabaseConfig& typed) {
        const settings::ServerFinding finding = settings::probeServer(typed);
        auto other = TestShop::make(Backend::Sqlite);
        other->column(QStringLiteral("insert into clothes (serialno) values ('0000000001')"), {});
        if (!settings::moveShopToServer(other->config().filePath, typed, {}))
            qWarning("the other till's move failed");
        return finding;
    };
    open(std::move(racing));
    typeServer(server);
    m_shop->messages().expect(question(kMoveQuestion.arg(QStringLiteral(
                                  "The database is reached but holds no shop yet."))),
                              Answer::Yes);
    // The reason after the colon comes from the failed move, so only the start of the message is
    // matched.
    m_shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^The shop was not moved, and nothing was saved: .+")));
    m_driver->click(QStringLiteral("cmdSave1"));
    QVERIFY(!QFile::exists(settingsFile()));
    // The one cloth is the other till's, so nothing of this shop was copied.
    QCOMPARE(testserver::value(server, QStringLiteral("select count(*) from clothes")).toInt(), 1);
}

void TestSettingsServer::aServerHoldingAShopIsJoinedWithoutAMove()
{
    if (!needsServer())
        QSKIP("No PostgreSQL test server (KVT_TEST_PG_HOST).");
    QVERIFY(testserver::makeDatabase(m_serverDatabase));
    const DatabaseConfig server = testserver::database(m_serverDatabase);
    auto other = TestShop::make(Backend::Sqlite);
    other->column(QStringLiteral("insert into clothes (serialno) values ('0000000001')"), {});
    QVERIFY(settings::moveShopToServer(other->config().filePath, server, {}));
    // A different serial from the other shop's, so the check below shows this shop's rows were not
    // copied.
    m_shop->column(QStringLiteral("insert into clothes (serialno) values ('0000000002')"), {});

    open(environment());
    typeServer(server);
    // The counts in the question come from the server, which holds only the other shop's single
    // cloth.
    m_shop->messages().expect(question(QStringLiteral(
                                  "A shop with 1 cloth and 0 sale lines.\n\nUse the shop on this "
                                  "server from the next start? The shop in this shop folder stays "
                                  "as it is.")),
                              Answer::Yes);
    m_shop->messages().expect(notice(kSavedForTheNextStart));
    m_driver->click(QStringLiteral("cmdSave1"));
    QCOMPARE(stored(ekeys::kDatabaseBackend).toString(), QStringLiteral("postgresql"));
    QCOMPARE(testserver::value(server, QStringLiteral("select serialno from clothes")),
             QVariant(QStringLiteral("0000000001")));
}

// Uses a closed port, so it needs no server and never skips.
void TestSettingsServer::aServerThatCannotBeUsedIsNotSwitchedTo()
{
    DatabaseConfig server = testserver::database(QStringLiteral("kvt_settings_none"));
    server.host = QStringLiteral("127.0.0.1");
    server.port = closedPort();
    open(environment());
    typeServer(server);
    // A change outside the database fields, which must not be saved either when Save is refused.
    m_driver->typeInto(QStringLiteral("txtShopName"), QStringLiteral("Hill Fashions"));
    m_shop->messages().expect(
        {QStringLiteral("Nothing was saved: the shop cannot use this server. The server could "
                        "not be reached at 127.0.0.1:%1.")
             .arg(server.port)});
    m_driver->click(QStringLiteral("cmdSave0"));
    // Focus goes to the host field, where the refused server is typed.
    QCOMPARE(m_driver->focus(), QStringLiteral("txtHost"));
    QVERIFY(!QFile::exists(settingsFile()));
}

void TestSettingsServer::theLogoIsTakenShownAndRemoved()
{
    const QString picture = m_folder.filePath(QStringLiteral("mark.png"));
    // A wide 1200 by 300 image in a real PNG file.
    QImage image(1200, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
    // Named .png but holding plain text, so the refusal depends on the content, not on the file
    // name.
    const QString notAPicture = m_folder.filePath(QStringLiteral("notes.png"));
    QFile notes(notAPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    QString chosen = notAPicture;
    SettingsEnvironment withChooser = environment();
    // Returns whatever chosen holds at click time, so one screen can try both files in turn.
    withChooser.choosePicture = [&chosen](QWidget&, const QString&) { return chosen; };
    open(std::move(withChooser));
    QCOMPARE(m_driver->box(QStringLiteral("txtLogo"))->text(), QString());

    // A file that is no picture is refused in the logo's own words; nothing is kept.
    m_shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^The logo was not taken: .+")));
    m_driver->click(QStringLiteral("cmdChooseLogo"));
    QVERIFY(!QFile::exists(settingsFile()));

    chosen = picture;
    m_shop->messages().expect(notice(QStringLiteral("The logo was taken: the invoice prints it "
                                                    "from now on.")));
    m_driver->click(QStringLiteral("cmdChooseLogo"));
    // The logo is copied into the shop folder as logo.png whatever the chosen file was called
    // (here mark.png).
    const QString logoFile = QDir(m_shop->folder()).filePath(QStringLiteral("logo.png"));
    QVERIFY(QFile::exists(logoFile));
    // The setting holds the name within the shop folder, not the full path.
    QCOMPARE(stored(settings::keys::kShopLogo).toString(), QStringLiteral("logo.png"));
    QCOMPARE(m_driver->box(QStringLiteral("txtLogo"))->text(), QStringLiteral("logo.png"));
    QVERIFY(!m_screen->findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull());
    // Kept at once: nothing waits for Save.
    QVERIFY(!m_screen->hasUnsavedChanges());

    // No leaves both the file and the setting in place.
    m_shop->messages().expect(question(QStringLiteral("Remove the shop's logo? The invoice is "
                                                      "then printed without one.")),
                              Answer::No);
    m_driver->click(QStringLiteral("cmdRemoveLogo"));
    QVERIFY(QFile::exists(logoFile));
    m_shop->messages().expect(question(QStringLiteral("Remove the shop's logo? The invoice is "
                                                      "then printed without one.")),
                              Answer::Yes);
    m_driver->click(QStringLiteral("cmdRemoveLogo"));
    QVERIFY(!QFile::exists(logoFile));
    // Yes deletes the file and removes the key entirely, leaving no empty value behind.
    QVERIFY(!stored(settings::keys::kShopLogo).isValid());
    QCOMPARE(m_driver->box(QStringLiteral("txtLogo"))->text(), QString());
    QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull());
}

QTEST_MAIN(TestSettingsServer)
#include "tst_settingsserver.moc"
