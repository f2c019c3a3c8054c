/*
 * Drives the settings screen through a ScreenDriver and checks what it shows, what it writes to an
 * INI settings file and which message boxes it raises. init writes a fresh file in one temporary
 * folder with a few seeded values, including a stored database password and a key that no tab
 * owns. Each test opens the screen through open(), then types and clicks, and declares each
 * expected box on the MessageRecorder before the click that raises it. cleanup checks that the
 * recorder has nothing unanswered, then tears down the driver, the screen and the Settings.
 * Passwords go to an in-memory keeper so tests can see what was handed to it.
 */
#include "environment/settings.h"
#include "environment/sizesets.h"
#include "filemodes.h"
#include "pricetags/labelsettings.h"
#include "readability.h"
#include "screendriver.h"
#include "secrets/secretstore.h"
#include "settings/passwordkeeper.h"
#include "settings/receiptprintertab.h"
#include "settings/settings.h"
#include "settings/sizesetstab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kvt;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;
using kvt::settings::SettingsEnvironment;
namespace ekeys = kvt::environment::keys;

namespace {

// Expected box for a refused value: critical icon, Ok only, titled KVT.
RecordedBox refusal(const QString& text)
{
    return {text, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")};
}

// Expected box for a save that went through or found nothing to do: information icon, Ok only.
RecordedBox notice(const QString& text)
{
    return {text, Icon::Information, Buttons::Ok, QStringLiteral("KVT")};
}

// Asked on Exit while the screen holds unsaved changes; tests answer it Yes or No.
const RecordedBox kLeaveQuestion{QStringLiteral("Some settings were changed but not saved. Leave "
                                                "without saving them?"),
                                 Icon::Question,
                                 Buttons::YesNo,
                                 QStringLiteral("KVT")};

// Keeps the typed passwords in memory, as a desktop keyring would away from the file.
class RecordingPasswords final : public settings::PasswordKeeper
{
public:
    // Fails with the refusal text while one is set, recording nothing; otherwise records the host
    // and password pair.
    Done store(const data::DatabaseConfig& server, const QString& password) override
    {
        if (!refusal.isEmpty())
            return Failure{refusal};
        stored.append({server.host, password});
        return {};
    }
    // Empty until a password was stored, which the screen's password label reflects in
    // aTypedPasswordGoesToItsKeeperFirst.
    QString whereHeld(const data::DatabaseConfig&) const override
    {
        return stored.isEmpty() ? QString() : QStringLiteral("the test's keyring");
    }
    // Copies in the password of every stored pair whose host matches; with several matches the
    // last stored wins, and a host never stored leaves the config as passed.
    data::DatabaseConfig withKeptPassword(data::DatabaseConfig server) const override
    {
        for (const auto& [host, password] : stored)
            if (host == server.host)
                server.password = password;
        return server;
    }

    QList<std::pair<QString, QString>> stored;
    // When non-empty, store refuses with this text.
    QString refusal;
};

// Every key of a settings file with its value, to compare a file before and after.
QVariantMap contentsOf(const QString& path)
{
    // Keys come back as group/key paths, such as Other/Key seeded in init, so every group is
    // compared.
    QSettings file(path, QSettings::IniFormat);
    QVariantMap contents;
    for (const QString& key : file.allKeys())
        contents.insert(key, file.value(key));
    return contents;
}

} // namespace

// Each test gets a fresh Settings object from init and a fresh screen and driver from open; the
// temporary folder, the recorder and the password keeper live as long as the test object and are
// reset in init.
class TestSettings final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsWhatIsStoredAndNeverThePassword();
    void saveWritesExactlyTheChangedKeys();
    void refusedValuesNameTheirBoxAndWriteNothing_data();
    void refusedValuesNameTheirBoxAndWriteNothing();
    void aStoredTextTooLongForTheInvoiceIsShownWholeAndRefused();
    void aTypedPasswordGoesToItsKeeperFirst();
    void exitAsksBeforeDroppingChanges();
    void safetyFolderFromTheChooser();
    void labelLayoutAndPrinterAreKept();
    void sizeSetsAreAddedChangedRemovedAndKept();
    void theReceiptPrinterIsCheckedAndKept();
    void tabReachesEveryButtonOfEachTab_data();
    void tabReachesEveryButtonOfEachTab();
    void everyTabShowsWholeAndReadsWell();

private:
    void open(SettingsEnvironment environment);
    void open();
    SettingsEnvironment environment();
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("KVT.conf")); }
    QString shopFolder() const { return m_folder.filePath(QStringLiteral("shop")); }

    QTemporaryDir m_folder;
    MessageRecorder m_messages;
    std::unique_ptr<environment::Settings> m_settings;
    RecordingPasswords m_passwords;
    std::unique_ptr<settings::settings> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestSettings::init()
{
    QVERIFY(m_folder.isValid());
    // Removes the previous test's file so none of its writes reach this one.
    QFile::remove(settingsFile());
    QVERIFY(QDir().mkpath(shopFolder()));
    m_messages.reset();
    // Clears the stored pairs and any refusal left by an earlier test.
    m_passwords = {};
    m_settings = std::make_unique<environment::Settings>(settingsFile());
    // Seeds the values the tests read back, including a safety-copy folder Copies inside the
    // temporary folder and a key no tab owns, which must come through every save unchanged.
    QVERIFY(m_settings->setValues(
        {{settings::keys::kShopName, QStringLiteral("Hill Fashions")},
         {settings::keys::kShopAddress, QStringLiteral("12 Hill Road, Pune")},
         {ekeys::kDatabaseHost, QStringLiteral("till-server")},
         {ekeys::kDatabasePassword, QStringLiteral("stored secret")},
         {ekeys::kSafetyCopyFolder, m_folder.filePath(QStringLiteral("Copies"))},
         {QStringLiteral("Other/Key"), QStringLiteral("kept")}}));
}

void TestSettings::cleanup()
{
    // A non-empty text means the recorder still holds something unanswered; it is checked before
    // teardown so the failure is reported for this test.
    QCOMPARE(m_messages.unanswered(), QString());
    // Torn down in the reverse order of creation: the driver was built on the screen, and the
    // screen on an environment made from the Settings.
    m_driver.reset();
    m_screen.reset();
    m_settings.reset();
}

SettingsEnvironment TestSettings::environment()
{
    data::DatabaseConfig database;
    database.filePath = QDir(shopFolder()).filePath(data::kDatabaseFileName);
    // Both choosers return an empty path unless a test replaces one; the single queue, receipts,
    // is what the receipt tab lists.
    return {.messages = m_messages,
            .settings = *m_settings,
            .passwords = m_passwords,
            .user = {QStringLiteral("owner"), true},
            .shopFolder = shopFolder(),
            .database = database,
            .choosePicture = [](QWidget&, const QString&) { return QString(); },
            .chooseFolder = [](QWidget&, const QString&) { return QString(); },
            .receiptQueues = [] { return QStringList{QStringLiteral("receipts")}; }};
}

void TestSettings::open(SettingsEnvironment environment)
{
    // With the tabs the program adds to it.
    m_screen = std::make_unique<kvt::settings::settings>(
        std::move(environment),
        kvt::shell::TabExtensions<kvt::settings::settings>{kvt::pricetags::settingsTab(),
                                                           kvt::settings::receiptPrinterTab(),
                                                           kvt::settings::sizeSetsTab()});
    // The driver is given the recorder, so each box a click raises is matched against the expected
    // one.
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_messages);
    m_driver->show();
}

void TestSettings::open()
{
    open(environment());
}

void TestSettings::showsWhatIsStoredAndNeverThePassword()
{
    // Uses the real ServerPasswords with no keyring, so the stored password stays in the settings
    // file and the label says so.
    secrets::NoSecretStore noKeyring;
    settings::ServerPasswords passwords(*m_settings, noKeyring);
    SettingsEnvironment withFile = environment();
    // Built without choosers, queues or printer names; only the shop and database tabs are read
    // here.
    open({.messages = m_messages,
          .settings = *m_settings,
          .passwords = passwords,
          .user = withFile.user,
          .shopFolder = withFile.shopFolder,
          .database = withFile.database});
    QCOMPARE(m_screen->objectName(), QStringLiteral("settings"));
    QCOMPARE(m_driver->box(QStringLiteral("txtShopName"))->text(), QStringLiteral("Hill Fashions"));
    QCOMPARE(m_driver->box(QStringLiteral("txtShopAddress"))->text(),
             QStringLiteral("12 Hill Road, Pune"));
    QCOMPARE(m_driver->box(QStringLiteral("txtHost"))->text(), QStringLiteral("till-server"));
    // Port 5432, SSL mode prefer, backend sqlite and 7 kept copies are not in the seeded file, so
    // the screen shows them as defaults.
    QCOMPARE(m_driver->box(QStringLiteral("txtPort"))->text(), QStringLiteral("5432"));
    QCOMPARE(m_driver->list(QStringLiteral("cmbSslMode"))->currentText(), QStringLiteral("prefer"));
    QCOMPARE(m_driver->list(QStringLiteral("cmbBackend"))->currentData().toString(),
             QStringLiteral("sqlite"));
    QCOMPARE(m_driver->box(QStringLiteral("txtSafetyKeep"))->text(), QStringLiteral("7"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtShopName"));
    // The password is said to be set, and where; its text is nowhere on the screen.
    QLineEdit* password = m_driver->box(QStringLiteral("txtPassword"));
    QVERIFY(password->text().isEmpty());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(m_screen->findChild<QLabel*>(QStringLiteral("lblPasswordHeld"))->text(),
             QStringLiteral("A password is set, held in the settings file."));
    // Every box and label on the screen is searched for the seeded password's text.
    for (const QLineEdit* box : m_screen->findChildren<QLineEdit*>())
        QVERIFY(!box->text().contains(QStringLiteral("stored secret")));
    for (const QLabel* label : m_screen->findChildren<QLabel*>())
        QVERIFY(!label->text().contains(QStringLiteral("stored secret")));
    // Showing the stored values must not count as a change.
    QVERIFY(!m_screen->hasUnsavedChanges());
}

void TestSettings::saveWritesExactlyTheChangedKeys()
{
    // The file's mode is checked below under the usual umask: it must still be owner read and
    // write only, 0600.
    UsualUmask usual;
    open();
    const QVariantMap before = contentsOf(settingsFile());
    // Counts the saved signal, which is emitted once per save that wrote something.
    QSignalSpy saved(m_screen.get(), &settings::settings::saved);
    m_driver->typeInto(QStringLiteral("txtShopPhone"), QStringLiteral("+91 20 5555 0100"));
    m_driver->showTab(1);
    m_driver->typeInto(QStringLiteral("txtPort"), QStringLiteral("6543"));
    // Row 4 of the SSL list is verify-ca, as the expected map shows.
    m_driver->chooseRow(QStringLiteral("cmbSslMode"), 4);
    m_driver->showTab(3);
    m_driver->typeInto(QStringLiteral("txtWebsite"), QStringLiteral("https://hill.example/"));
    QVERIFY(m_screen->hasUnsavedChanges());
    m_messages.expect(notice(QStringLiteral("The settings were saved.\n\nThe database settings "
                                            "take effect when KVT starts next.")));
    // Saved from tab 3 while changes sit on tabs 0, 1 and 3, and all three are written; the notice
    // adds the sentence about the next start because the port and SSL mode are database settings.
    m_driver->click(QStringLiteral("cmdSave3"));
    QCOMPARE(saved.size(), 1);

    QVariantMap expected = before;
    expected.insert(settings::keys::kShopPhone, QStringLiteral("+91 20 5555 0100"));
    expected.insert(ekeys::kDatabasePort, 6543);
    expected.insert(ekeys::kDatabaseSslMode, QStringLiteral("verify-ca"));
    expected.insert(QStringLiteral("About/Website"), QStringLiteral("https://hill.example/"));
    QVariantMap after = contentsOf(settingsFile());
    // The file gives the port back as text, so it is checked as a number and put back as an int
    // before the two maps are compared.
    QCOMPARE(after.value(ekeys::kDatabasePort).toInt(), 6543);
    after.insert(ekeys::kDatabasePort, 6543);
    // The seeded keys, Other/Key included, are unchanged, and no key other than the four changed
    // ones was added.
    QCOMPARE(after, expected);
    QCOMPARE(modeOf(settingsFile()), mode_t(0600));
    QVERIFY(!m_screen->hasUnsavedChanges());

    // Saved again unchanged: nothing is written.
    m_messages.expect(notice(QStringLiteral("No setting was changed: there is nothing to save.")));
    m_driver->click(QStringLiteral("cmdSave0"));
    // The count stays 1: a save with nothing changed emits nothing.
    QCOMPARE(saved.size(), 1);
    // A change that is not the database's is said without the word about the next start.
    m_driver->showTab(0);
    m_driver->typeInto(QStringLiteral("txtTaxNumber"), QStringLiteral("GSTIN 27AAAPL1234C1ZV"));
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave0"));
    // The tax number is read back through a new Settings on the file, not through the screen's own
    // object.
    QCOMPARE(environment::Settings(settingsFile()).value(settings::keys::kShopTaxNumber).toString(),
             QStringLiteral("GSTIN 27AAAPL1234C1ZV"));
}

void TestSettings::refusedValuesNameTheirBoxAndWriteNothing_data()
{
    // The tab the box is on, the box's name, the text pasted into it and the refusal expected.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Ports of 0 and 70000 fall on either side of the range, and an empty port gets the same
    // refusal.
    const QString port = QStringLiteral(
        "The server's port must be a whole number from 1 to 65535.");
    QTest::newRow("port 0") << 1 << "txtPort"
                            << "0" << port;
    QTest::newRow("port 70000") << 1 << "txtPort"
                                << "70000" << port;
    QTest::newRow("port empty") << 1 << "txtPort"
                                << "" << port;
    // The test also picks backend row 1 before pasting, so the empty name is refused for a server.
    QTest::newRow("database name empty on a server")
        << 1 << "txtDatabaseName"
        << "" << QStringLiteral("The database's name must be given for a PostgreSQL server.");
    // A null character sits inside the text; it is pasted rather than typed.
    QTest::newRow("null in the shop's name")
        << 0 << "txtShopName" << QStringLiteral("Hill%1").arg(QChar(QChar::Null))
        << QStringLiteral("The shop's name holds a hidden null character that cannot be saved. "
                          "Please type it again.");
    QTest::newRow("null in the website")
        << 3 << "txtWebsite" << QStringLiteral("https://a%1").arg(QChar(QChar::Null))
        << QStringLiteral("The contact website holds a hidden null character that cannot be "
                          "saved. Please type it again.");
    // The test replaces {shop} with the shop folder, giving a folder inside it.
    QTest::newRow("safety folder inside the shop folder")
        << 2 << "txtSafetyFolder"
        << "{shop}/Copies"
        << QStringLiteral("The safety copies cannot be kept in the shop folder, in a folder inside "
                          "it or in one that holds it. Choose another folder.");
    QTest::newRow("safety folder /") << 2 << "txtSafetyFolder"
                                     << "/"
                                     << QStringLiteral("The safety copies cannot be kept in the "
                                                       "root folder /. Choose another folder.");
    // 0 is below the range of 1 to 999 kept copies.
    QTest::newRow("no copy kept") << 2 << "txtSafetyKeep"
                                  << "0"
                                  << QStringLiteral("The number of safety copies kept must be a "
                                                    "whole number from 1 to 999.");
}

void TestSettings::refusedValuesNameTheirBoxAndWriteNothing()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    open();
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept to show that the file is not touched at all, not only that its values
    // are the same.
    const QByteArray before = file.readAll();
    file.close();

    // Another change waits on another tab: it is not written either.
    m_driver->typeInto(QStringLiteral("txtShopPhone"), QStringLiteral("555 0100"));
    m_driver->showTab(1);
    m_driver->chooseRow(QStringLiteral("cmbBackend"), 1);
    m_driver->showTab(tab);
    // The text is pasted so that characters such as the null reach the box as given; {shop} is
    // filled in here because the path is known only at run time.
    m_driver->pasteInto(box, QString(text).replace(QStringLiteral("{shop}"), shopFolder()));
    // Save from another tab than the box's: the screen brings the box's tab forward.
    m_driver->showTab(tab == 0 ? 3 : 0);
    m_messages.expect(refusal(message));
    // Clicks the save button of the tab now in front; each tab's button name ends with that tab's
    // index.
    m_driver->click(tab == 0 ? QStringLiteral("cmdSave3") : QStringLiteral("cmdSave0"));
    // After the refusal the box's own tab is in front and the box holds focus.
    QCOMPARE(m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"))->currentIndex(), tab);
    QCOMPARE(m_driver->focus(), box);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // A refused save reaches the password keeper neither.
    QVERIFY(m_passwords.stored.isEmpty());
}

void TestSettings::aStoredTextTooLongForTheInvoiceIsShownWholeAndRefused()
{
    // 55 characters; with "!!" the stored name has 57, one over the limit of 56 that the refusal
    // names.
    const QString longName = QStringLiteral(
        "The Very Long Name Of A Shop That Sells Clothes In Town");
    // Written straight into the file, past the screen's checks, so the screen must handle a stored
    // value that is too long.
    QVERIFY(m_settings->setValues({{settings::keys::kShopName, longName + QStringLiteral("!!")}}));
    open();
    // The name is shown whole, not cut to 56.
    QCOMPARE(m_driver->box(QStringLiteral("txtShopName"))->text(), longName + QStringLiteral("!!"));
    // Only the phone is changed, yet the save is refused, because the stored name is checked as
    // well.
    m_driver->typeInto(QStringLiteral("txtShopPhone"), QStringLiteral("555"));
    m_messages.expect(refusal(QStringLiteral("The shop's name is longer than the invoice can "
                                             "print: at most 56 characters.")));
    m_driver->click(QStringLiteral("cmdSave0"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtShopName"));
    // The phone key is absent, so nothing was written.
    QCOMPARE(environment::Settings(settingsFile()).value(settings::keys::kShopPhone), QVariant());

    // The 55-character name fits, and the save goes through.
    m_driver->typeInto(QStringLiteral("txtShopName"), longName);
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave0"));
    QCOMPARE(environment::Settings(settingsFile()).value(settings::keys::kShopName).toString(),
             longName);
}

void TestSettings::aTypedPasswordGoesToItsKeeperFirst()
{
    open();
    // RecordingPasswords holds nothing yet, so whereHeld is empty and the label says the delivered
    // password is used.
    auto* held = m_screen->findChild<QLabel*>(QStringLiteral("lblPasswordHeld"));
    QCOMPARE(held->text(),
             QStringLiteral("No password of the shop's own is set: the delivered one is used."));
    m_driver->showTab(1);
    m_driver->typeInto(QStringLiteral("txtPassword"), QStringLiteral("n3w secret"));
    m_driver->typeInto(QStringLiteral("txtShopName"), QStringLiteral("Hill Fashions 2"));
    QVERIFY(m_screen->hasUnsavedChanges());

    // A keeper that cannot keep it: nothing else is written.
    m_passwords.refusal = QStringLiteral("the keyring is locked.");
    m_messages.expect(refusal(QStringLiteral("The password was not saved, nor anything else: the "
                                             "keyring is locked.")));
    // A refused password stops the whole save: focus goes to the password box and the file keeps
    // the seeded shop name.
    m_driver->click(QStringLiteral("cmdSave1"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtPassword"));
    QCOMPARE(environment::Settings(settingsFile()).value(settings::keys::kShopName).toString(),
             QStringLiteral("Hill Fashions"));

    // With the refusal cleared, the same pending changes are saved.
    m_passwords.refusal.clear();
    m_messages.expect(notice(QStringLiteral("The settings were saved.\n\nThe database settings "
                                            "take effect when KVT starts next.")));
    m_driver->click(QStringLiteral("cmdSave1"));
    // Exactly one pair was stored, under the configured host till-server.
    QCOMPARE(m_passwords.stored.size(), 1);
    QCOMPARE(m_passwords.stored.first(),
             std::pair(QStringLiteral("till-server"), QStringLiteral("n3w secret")));
    // The password box is emptied after the save, and the label now names the keeper's place from
    // whereHeld.
    QVERIFY(m_driver->box(QStringLiteral("txtPassword"))->text().isEmpty());
    QCOMPARE(held->text(), QStringLiteral("A password is set, held in the test's keyring."));
    // The keeper holds it: the settings file's password is the one it had.
    QCOMPARE(environment::Settings(settingsFile()).databasePassword(),
             QStringLiteral("stored secret"));
}

void TestSettings::exitAsksBeforeDroppingChanges()
{
    open();
    // Unchanged: Exit closes at once.
    m_driver->click(QStringLiteral("cmdExit2"));
    QVERIFY(!m_screen->isVisible());

    open();
    m_driver->showTab(2);
    m_driver->typeInto(QStringLiteral("txtSafetyKeep"), QStringLiteral("9"));
    // Answering No keeps the screen open with the typed value still in the box.
    m_messages.expect(kLeaveQuestion, Answer::No);
    m_driver->click(QStringLiteral("cmdExit2"));
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_driver->box(QStringLiteral("txtSafetyKeep"))->text(), QStringLiteral("9"));

    // Typed back as it was: nothing is unsaved. A typed password is a change of its own.
    m_driver->typeInto(QStringLiteral("txtSafetyKeep"), QStringLiteral("7"));
    m_driver->showTab(1);
    m_driver->typeInto(QStringLiteral("txtPassword"), QStringLiteral("x"));
    // The typed password alone still counts as a change, so the question is asked again.
    m_messages.expect(kLeaveQuestion, Answer::Yes);
    m_driver->click(QStringLiteral("cmdExit1"));
    QVERIFY(!m_screen->isVisible());
    // Yes closes without saving: no password reached the keeper and no keep count was written.
    QVERIFY(m_passwords.stored.isEmpty());
    QVERIFY(!environment::Settings(settingsFile()).value(ekeys::kSafetyCopyKeep).isValid());
}

void TestSettings::safetyFolderFromTheChooser()
{
    const QString chosen = m_folder.filePath(QStringLiteral("Elsewhere"));
    QString offered;
    SettingsEnvironment withChooser = environment();
    // Records the folder the chooser is started from and returns another one.
    withChooser.chooseFolder = [&](QWidget&, const QString& start) {
        offered = start;
        return chosen;
    };
    open(std::move(withChooser));
    m_driver->showTab(2);
    m_driver->click(QStringLiteral("cmdChooseFolder"));
    // The chooser starts from the seeded safety folder.
    QCOMPARE(offered, m_folder.filePath(QStringLiteral("Copies")));
    QCOMPARE(m_driver->box(QStringLiteral("txtSafetyFolder"))->text(), chosen);
    // The keep count is changed too; both keys reach the file on save.
    m_driver->typeInto(QStringLiteral("txtSafetyKeep"), QStringLiteral("3"));
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave2"));
    const environment::Settings reread(settingsFile());
    QCOMPARE(reread.safetyCopyFolder(), chosen);
    QCOMPARE(reread.safetyCopyKeep(), 3);
}

void TestSettings::labelLayoutAndPrinterAreKept()
{
    // A printer that was set and is not connected now is shown as kept, not dropped unseen.
    QVERIFY(m_settings->setValues({{ekeys::kLabelsPrinter, QStringLiteral("Old Thermal")}}));
    SettingsEnvironment withLabels = environment();
    // The layouts listed are read from the source resources folder.
    withLabels.installationFolder = QStringLiteral(KVT_SOURCE_RESOURCES_DIR);
    withLabels.printerNames = [] {
        return QStringList{QStringLiteral("Counter Labels"), QStringLiteral("Office Laser")};
    };
    open(std::move(withLabels));
    m_driver->showTab(4);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbLabelLayout"));
    // No layout is stored, so the first of the four is selected.
    QCOMPARE(m_driver->items(QStringLiteral("cmbLabelLayout")),
             (QStringList{"A4 3x8 70x37", "A4 4x10 48.5x25.4", "Roll 38x25", "Roll 50x30"}));
    QCOMPARE(m_driver->list(QStringLiteral("cmbLabelLayout"))->currentText(),
             QStringLiteral("A4 3x8 70x37"));
    // "Ask every time" comes first, then the connected printers, then the stored printer that is
    // not connected.
    QCOMPARE(m_driver->items(QStringLiteral("cmbLabelPrinter")),
             (QStringList{"Ask every time", "Counter Labels", "Office Laser", "Old Thermal"}));
    QCOMPARE(m_driver->list(QStringLiteral("cmbLabelPrinter"))->currentText(),
             QStringLiteral("Old Thermal"));
    // Selecting the stored printer for display does not count as a change.
    QVERIFY(!m_screen->hasUnsavedChanges());

    // Row 3 is Roll 50x30 and row 1 is Counter Labels.
    m_driver->chooseRow(QStringLiteral("cmbLabelLayout"), 3);
    m_driver->chooseRow(QStringLiteral("cmbLabelPrinter"), 1);
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave4"));
    QCOMPARE(environment::Settings(settingsFile()).value(ekeys::kLabelsLayout).toString(),
             QStringLiteral("Roll 50x30"));
    QCOMPARE(environment::Settings(settingsFile()).value(ekeys::kLabelsPrinter).toString(),
             QStringLiteral("Counter Labels"));

    // "Ask every time" takes the printer's key out.
    m_driver->chooseRow(QStringLiteral("cmbLabelPrinter"), 0);
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave4"));
    // The printer key is gone while the layout saved before is kept.
    QVERIFY(!environment::Settings(settingsFile()).contains(ekeys::kLabelsPrinter));
    QCOMPARE(environment::Settings(settingsFile()).value(ekeys::kLabelsLayout).toString(),
             QStringLiteral("Roll 50x30"));
}

void TestSettings::sizeSetsAreAddedChangedRemovedAndKept()
{
    open();
    // The sizes page is found by name and its index is looked up, rather than using a fixed
    // number.
    auto* page = m_screen->findChild<QWidget*>(QStringLiteral("sizespage"));
    auto* tabs = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    m_driver->showTab(tabs->indexOf(page));
    auto* grid = m_screen->findChild<QTableWidget*>(QStringLiteral("grdSizeSets"));
    // Four shipped sets are listed; column 0 holds the name and column 1 the sizes, separated by
    // spaces.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("XS S M L XL XXL"));
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("2Y 4Y 6Y 8Y 10Y 12Y 14Y"));

    // A new set with a size twice is refused, with its row chosen, and nothing is written.
    m_driver->click(QStringLiteral("cmdAddSizeSet"));
    // Add appends an empty fifth row, index 4, and selects it.
    QCOMPARE(grid->currentRow(), 4);
    grid->item(4, 0)->setText(QStringLiteral("Jeans"));
    grid->item(4, 1)->setText(QStringLiteral("28 30 30"));
    // "30" appears twice in 28 30 30.
    m_messages.expect({QStringLiteral("The Size \"30\" Is Twice In The Set \"Jeans\"!"),
                       Icon::Critical,
                       Buttons::Ok,
                       QStringLiteral("KVT")});
    m_driver->click(QStringLiteral("cmdSaveSizes"));
    // The faulty row stays selected after the refusal.
    QCOMPARE(grid->currentRow(), 4);
    QVERIFY(!m_settings->contains(ekeys::kSizeSets));

    // Mended, the first set removed, and saved: the key holds the four sets in the table's order.
    grid->item(4, 1)->setText(QStringLiteral("28 30 32"));
    // Row 0 is selected and removed, so the former second set moves to the front.
    grid->setCurrentCell(0, 0);
    m_driver->click(QStringLiteral("cmdRemoveSizeSet"));
    m_messages.expect(notice(QStringLiteral("The size sets were saved. The Add Range tab offers "
                                            "them when the clothes screen opens next.")));
    m_driver->click(QStringLiteral("cmdSaveSizes"));
    const QList<environment::SizeSet> kept = environment::sizeSets(
        environment::Settings(settingsFile()));
    // 4 shipped sets - 1 removed + Jeans = 4 sets.
    QCOMPARE(kept.size(), 4);
    QCOMPARE(kept.first().name, QStringLiteral("EU 34 to 48 in steps of 2"));
    QCOMPARE(kept.last(), (environment::SizeSet{QStringLiteral("Jeans"), {"28", "30", "32"}}));
    // The other keys are left as they were.
    QCOMPARE(environment::Settings(settingsFile()).value(settings::keys::kShopName).toString(),
             QStringLiteral("Hill Fashions"));

    // Exit asks before it drops a change not saved.
    m_driver->click(QStringLiteral("cmdShippedSizeSets"));
    m_messages.expect({QStringLiteral("The size sets were changed but not saved. Leave without "
                                      "saving them?"),
                       Icon::Question,
                       Buttons::YesNo,
                       QStringLiteral("KVT")},
                      Answer::No);
    m_driver->click(QStringLiteral("cmdExitSizes"));
    QVERIFY(m_screen->isVisible());
    // Answering No writes nothing: the stored sets are still the four kept above.
    QCOMPARE(environment::sizeSets(environment::Settings(settingsFile())), kept);
}

void TestSettings::theReceiptPrinterIsCheckedAndKept()
{
    open();
    m_driver->showTab(5);
    // The printer-kind list has focus; None is selected, so the device box is disabled.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbReceiptPrinter"));
    QCOMPARE(m_driver->items(QStringLiteral("cmbReceiptPrinter")),
             (QStringList{"None", "A CUPS queue", "A device file"}));
    // The queue list comes from the environment's receiptQueues.
    QCOMPARE(m_driver->items(QStringLiteral("cmbReceiptQueue")), QStringList{"receipts"});
    QVERIFY(!m_driver->box(QStringLiteral("txtReceiptDevice"))->isEnabled());
    QVERIFY(!m_screen->hasUnsavedChanges());

    // Row 2, a device file, disables the queue list.
    m_driver->chooseRow(QStringLiteral("cmbReceiptPrinter"), 2);
    QVERIFY(!m_driver->list(QStringLiteral("cmbReceiptQueue"))->isEnabled());
    // The bare name lp0 is refused because the device must be a full path.
    m_driver->typeInto(QStringLiteral("txtReceiptDevice"), QStringLiteral("lp0"));
    m_messages.expect(refusal(QStringLiteral("The receipt printer's device must be a full path, "
                                             "such as /dev/usb/lp0.")));
    m_driver->click(QStringLiteral("cmdSave5"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtReceiptDevice"));
    // After the refusal, nothing from the receipt tab is written.
    QVERIFY(!environment::Settings(settingsFile()).contains(ekeys::kReceiptsPrinter));

    m_driver->typeInto(QStringLiteral("txtReceiptDevice"), QStringLiteral("/dev/usb/lp0"));
    // Paper row 1 is stored as a width of 58.
    m_driver->chooseRow(QStringLiteral("cmbReceiptPaper"), 1);
    m_screen->findChild<QCheckBox*>(QStringLiteral("chkOpenDrawer"))->setChecked(true);
    m_screen->findChild<QCheckBox*>(QStringLiteral("chkPrintOnSale"))->setChecked(true);
    // Pasted text with non-ASCII characters must come back unchanged from the file.
    m_driver->pasteInto(QStringLiteral("txtReceiptFooter"), QStringLiteral("Merci, à bientôt !"));
    m_messages.expect(notice(QStringLiteral("The settings were saved.")));
    m_driver->click(QStringLiteral("cmdSave5"));
    const environment::Settings stored(settingsFile());
    // Every value is compared as text, so the booleans read back as true.
    for (const auto& [key, value] :
         QList<std::pair<QString, QString>>{{ekeys::kReceiptsPrinter, "device"},
                                            {ekeys::kReceiptsDevice, "/dev/usb/lp0"},
                                            {ekeys::kReceiptsPaperWidth, "58"},
                                            {ekeys::kReceiptsOpenDrawer, "true"},
                                            {ekeys::kReceiptsPrintOnSale, "true"},
                                            {ekeys::kReceiptsFooter, "Merci, à bientôt !"}})
        QCOMPARE(stored.value(key).toString(), value);
    // The queue, left as it was, is not written.
    QVERIFY(!stored.contains(ekeys::kReceiptsQueue));
}

void TestSettings::tabReachesEveryButtonOfEachTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table"); // where the walk starts; the tab's first box when empty
    const QStringList tabs{"Shop", "Database", "Copies", "About", "Labels", "Receipts"};
    // One row for each of tabs 0 to 5, each starting from the tab's first box.
    for (int tab = 0; tab < tabs.size(); ++tab)
        QTest::newRow(qPrintable(tabs.at(tab))) << tab << QString();
    // Tab 6 starts with focus in grdSizeSets.
    QTest::newRow("Sizes, from the table of sets") << 6 << "grdSizeSets";
}

// Tab and Shift+Tab go round each tab through every button, and leave the table of sets.
void TestSettings::tabReachesEveryButtonOfEachTab()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    open();
    m_driver->showTab(tab);
    if (!table.isEmpty()) {
        auto* sets = m_screen->findChild<QTableWidget*>(table);
        // The table must hold more than one row, and focus goes to its first cell before the walk.
        QVERIFY(sets->rowCount() > 1);
        sets->setFocus();
        sets->setCurrentCell(0, 0);
    }
    // checkTabWalk goes round with Tab and Shift+Tab from wherever focus now is.
    m_driver->checkTabWalk();
}

// Whichever tab is in front, in its larger letters, every caption of the strip stands whole in
// it, without the strip's scroll arrows; and every caption and figure of the tab reads well.
void TestSettings::everyTabShowsWholeAndReadsWell()
{
    open();
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QTabBar* bar = strip->tabBar();
    for (int tab = 0; tab < strip->count(); ++tab) {
        m_driver->showTab(tab);
        // The bar's preferred width must fit inside the strip; the message gives both widths.
        QVERIFY2(bar->sizeHint().width() <= strip->width(),
                 qPrintable(QStringLiteral("with \"%1\" in front the tabs need %2 of %3")
                                .arg(strip->tabText(tab))
                                .arg(bar->sizeHint().width())
                                .arg(strip->width())));
        // Every tab's rectangle, not only the one in front, must lie inside the bar.
        for (int each = 0; each < strip->count(); ++each)
            QVERIFY2(bar->rect().contains(bar->tabRect(each)), qPrintable(strip->tabText(each)));
        // The tool buttons inside a QTabBar are its scroll arrows, and none may be visible.
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            QVERIFY(!arrow->isVisible());
        // poorlyReadable returns one text for each poorly readable caption or figure; joined, they
        // name every failure.
        const QStringList poor = poorlyReadable(*strip->currentWidget());
        QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
    }
    // The heading keeps the colours every working screen gives it.
    const QStringList poor = poorlyReadable(*m_screen, 4.5, {QStringLiteral("Label1")});
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
