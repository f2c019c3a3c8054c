/*
 * Checks the settings value rules, ServerPasswords and the settings file's write path, without a
 * screen. readValues gives each shown key its text from a settings file, with defaults for unset
 * keys. firstRefusal returns the first refused key with its message, changes turns the difference
 * between the shown and typed values into writes, and databaseChanged tells whether a database key
 * changed. Other tests cover how Settings::setValues writes several keys at once, where
 * ServerPasswords keeps a password, and whether the longest allowed shop name fits the invoice
 * header. Each test starts from an empty temporary folder holding only the shop folder, and the
 * settings file's config folder is not made beforehand.
 */
#include "environment/settings.h"
#include "filemodes.h"
#include "memorysecretstore.h"
#include "secrets/secretstore.h"
#include "settings/passwordkeeper.h"
#include "data/serverpassword.h"
#include "settings/settingsvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kvt;
using namespace kvt::settings;
namespace ekeys = kvt::environment::keys;

namespace {

// Returns 0 when stat fails; an inode that changes shows the file was replaced by another, not
// rewritten in place.
ino_t inodeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

class TestSettingsValues final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void unsetKeysShowWhatTheProgramUses();
    void refusedValues_data();
    void refusedValues();
    void serverValuesAreNeededOnlyOnAServer();
    void changesAreExactlyTheTypedDifferences();
    void severalKeysInOneWriteOfAPrivateFile();
    void passwordInTheSettingsFile();
    void passwordInTheKeyringWhereOneAnswers();
    void invoiceLimitsFitTheHeaderLine();

private:
    // Made by init; the refusal rows put their safety folders relative to it.
    QString shopFolder() const { return m_folder.filePath(QStringLiteral("shop")); }
    // The config folder is not made by init, so the first write has to create it.
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("config/KVT.conf")); }

    QTemporaryDir m_folder;
};

void TestSettingsValues::init()
{
    QVERIFY(m_folder.isValid());
    // removeRecursively removes the temporary folder itself as well, and mkpath makes it again
    // along with the shop folder.
    QDir(m_folder.path()).removeRecursively();
    QVERIFY(QDir().mkpath(shopFolder()));
}

void TestSettingsValues::unsetKeysShowWhatTheProgramUses()
{
    // The file does not exist yet, so every value shown is a default.
    const environment::Settings settings(settingsFile());
    const Values shown = readValues(settings);
    // Every shown key has a value even when nothing is set.
    QCOMPARE(shown.keys().size(), shownKeys().size());
    QCOMPARE(shown.value(ekeys::kDatabaseBackend), kSqliteBackend);
    QCOMPARE(shown.value(ekeys::kDatabasePort), QStringLiteral("5432"));
    QCOMPARE(shown.value(ekeys::kDatabaseSslMode), QStringLiteral("prefer"));
    QCOMPARE(shown.value(ekeys::kSafetyCopyKeep), QStringLiteral("7"));
    QCOMPARE(shown.value(keys::kShopLogo), QString());
    // The defaults themselves must pass.
    QCOMPARE(firstRefusal(shown, shopFolder()).has_value(), false);
    // Nothing typed, nothing written.
    QVERIFY(changes(shown, shown).isEmpty());
}

// Each row sets one key and expects that key to be refused with that exact message; {shop} in a
// text stands for this run's shop folder.
void TestSettingsValues::refusedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString name = QStringLiteral("The shop's name is longer than the invoice can print: "
                                        "at most 56 characters.");
    const QString port = QStringLiteral(
        "The server's port must be a whole number from 1 to 65535.");
    const QString shop = QStringLiteral("The safety copies cannot be kept in the shop folder, in a "
                                        "folder inside it or in one that holds it. Choose another "
                                        "folder.");
    const QString keep = QStringLiteral("The number of safety copies kept must be a whole number "
                                        "from 1 to 999.");
    // 57 is one more than the 56 characters the invoice prints; the address limit is the same,
    // while the tax number allows 40.
    QTest::newRow("name of 57") << keys::kShopName << QString(57, u'W') << name;
    QTest::newRow("address of 57")
        << keys::kShopAddress << QString(57, u'a')
        << QStringLiteral("The shop's address is longer than the invoice can print: at most 56 "
                          "characters.");
    QTest::newRow("tax number of 41")
        << keys::kShopTaxNumber << QString(41, u'1')
        << QStringLiteral("The tax or registration number is longer than the invoice can print: "
                          "at most 40 characters.");
    // The text is "555", a null character, then " 1".
    QTest::newRow("null in the phone")
        << keys::kShopPhone << QStringLiteral("555%1 1").arg(QChar(QChar::Null))
        << QStringLiteral("The shop's phone number holds a hidden null character that cannot be "
                          "saved. Please type it again.");
    QTest::newRow("line break in the address")
        << keys::kShopAddress << QStringLiteral("1 Road\nTown")
        << QStringLiteral("The shop's address holds a line break or another control character. "
                          "Please type it on one line.");
    QTest::newRow("null in the about e-mail")
        << QStringLiteral("About/EMail") << QStringLiteral("a%1@b").arg(QChar(QChar::Null))
        << QStringLiteral("The contact e-mail address holds a hidden null character that cannot "
                          "be saved. Please type it again.");
    // Every bad port, including an empty one, gets the same message; accepted ports run from 1 to
    // 65535.
    QTest::newRow("port 0") << ekeys::kDatabasePort << "0" << port;
    QTest::newRow("port 65536") << ekeys::kDatabasePort << "65536" << port;
    QTest::newRow("port -1") << ekeys::kDatabasePort << "-1" << port;
    QTest::newRow("port in letters") << ekeys::kDatabasePort << "54x" << port;
    QTest::newRow("port empty") << ekeys::kDatabasePort << "" << port;
    QTest::newRow("ssl mode not in the list")
        << ekeys::kDatabaseSslMode << "tls"
        << QStringLiteral("The SSL mode must be one of disable, allow, prefer, require, verify-ca, "
                          "verify-full.");
    // Only lower-case names are accepted.
    QTest::newRow("ssl mode in capitals")
        << ekeys::kDatabaseSslMode << "REQUIRE"
        << QStringLiteral("The SSL mode must be one of disable, allow, prefer, require, verify-ca, "
                          "verify-full.");
    QTest::newRow("safety folder empty")
        << ekeys::kSafetyCopyFolder << ""
        << QStringLiteral("Choose a folder for the safety copies.");
    QTest::newRow("safety folder the shop folder") << ekeys::kSafetyCopyFolder << "{shop}" << shop;
    QTest::newRow("safety folder inside the shop folder")
        << ekeys::kSafetyCopyFolder << "{shop}/Copies" << shop;
    // {shop}/.. is the folder holding the shop folder.
    QTest::newRow("safety folder holding the shop folder")
        << ekeys::kSafetyCopyFolder << "{shop}/.." << shop;
    // Only the home folder itself is refused, and the message suggests BackupKVT inside it.
    QTest::newRow("safety folder home")
        << ekeys::kSafetyCopyFolder << QDir::homePath()
        << QStringLiteral("The safety copies cannot be kept in your home folder itself. Choose a "
                          "folder inside it, such as %1.")
               .arg(QDir::home().filePath(QStringLiteral("BackupKVT")));
    QTest::newRow("safety folder root")
        << ekeys::kSafetyCopyFolder << "/"
        << QStringLiteral("The safety copies cannot be kept in the root folder /. Choose another "
                          "folder.");
    QTest::newRow("keep 0") << ekeys::kSafetyCopyKeep << "0" << keep;
    QTest::newRow("keep 1000") << ekeys::kSafetyCopyKeep << "1000" << keep;
    // 2.5 is refused because it is not whole, although it lies within 1 to 999.
    QTest::newRow("keep 2.5") << ekeys::kSafetyCopyKeep << "2.5" << keep;
}

void TestSettingsValues::refusedValues()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const environment::Settings settings(settingsFile());
    Values typed = readValues(settings);
    // The text is copied before replace because QString::replace changes the string it is called
    // on.
    typed.insert(key, QString(text).replace(QStringLiteral("{shop}"), shopFolder()));
    // All other values are defaults that pass, so the first refusal must be the key just set.
    const std::optional<Refusal> refusal = firstRefusal(typed, shopFolder());
    QVERIFY(refusal);
    QCOMPARE(refusal->key, key);
    QCOMPARE(refusal->message, message);
}

void TestSettingsValues::serverValuesAreNeededOnlyOnAServer()
{
    const environment::Settings settings(settingsFile());
    Values typed = readValues(settings);
    // An empty host passes while the backend is SQLite.
    typed.insert(ekeys::kDatabaseHost, QString());
    QVERIFY(!firstRefusal(typed, shopFolder()));
    typed.insert(ekeys::kDatabaseBackend, kPostgreSqlBackend);
    const std::optional<Refusal> refusal = firstRefusal(typed, shopFolder());
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("The server's host must be given for a PostgreSQL server."));
    // The longest texts pass, as do a folder whose parent is missing (no copy is made there
    // until it exists) and the edges of the numbers.
    typed.insert(ekeys::kDatabaseHost, QStringLiteral("shop-server"));
    // kShopNameLongest is the largest length that passes, 56 by the refusal rows above.
    typed.insert(keys::kShopName, QString(kShopNameLongest, u'W'));
    typed.insert(ekeys::kDatabasePort, QStringLiteral("65535"));
    typed.insert(ekeys::kSafetyCopyKeep, QStringLiteral("1"));
    // No folder on this path exists yet.
    typed.insert(ekeys::kSafetyCopyFolder, m_folder.filePath(QStringLiteral("no/such/Copies")));
    QVERIFY(!firstRefusal(typed, shopFolder()));
}

void TestSettingsValues::changesAreExactlyTheTypedDifferences()
{
    environment::Settings settings(settingsFile());
    // A stored logo, so emptying it in typed counts as a change.
    QVERIFY(settings.setValues({{keys::kShopLogo, QStringLiteral("logo.png")}}));
    const Values shown = readValues(settings);
    Values typed = shown;
    typed.insert(keys::kShopName, QStringLiteral("Hill Road Fashions"));
    // The leading space does not stop the port from being written as the number 6543.
    typed.insert(ekeys::kDatabasePort, QStringLiteral(" 6543"));
    typed.insert(keys::kShopLogo, QString());
    const QList<environment::Settings::Change> written = changes(shown, typed);
    // Three writes, one for each typed difference; the unchanged keys give none.
    QCOMPARE(written.size(), 3);
    QCOMPARE(written.at(0),
             environment::Settings::Change(keys::kShopName, QStringLiteral("Hill Road Fashions")));
    // An emptied logo removes its key; a port is written as a number.
    QCOMPARE(written.at(1), environment::Settings::Change(keys::kShopLogo, QVariant()));
    QCOMPARE(written.at(2), environment::Settings::Change(ekeys::kDatabasePort, 6543));
    // A typed set that differs from the shown one only in the shop name is no database change; the
    // port in typed is.
    QVERIFY(!databaseChanged(shown, {{keys::kShopName, QStringLiteral("x")}}));
    QVERIFY(databaseChanged(shown, typed));
}

void TestSettingsValues::severalKeysInOneWriteOfAPrivateFile()
{
    UsualUmask usual;
    environment::Settings settings(settingsFile());
    QVERIFY(settings.setValues({{keys::kShopName, QStringLiteral("Old Name")},
                                {keys::kShopLogo, QStringLiteral("logo.png")}}));
    // 0600 holds whatever umask UsualUmask leaves in effect.
    QCOMPARE(modeOf(settingsFile()), mode_t(0600));
    // Another program writes a key meanwhile; the next write keeps it.
    {
        // Scoped so that the QSettings destructor writes the key to the file before the next
        // write.
        QSettings other(settingsFile(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/Key"), QStringLiteral("kept"));
    }
    const ino_t before = inodeOf(settingsFile());
    QVERIFY(settings.setValues({{keys::kShopName, QStringLiteral("12 Hill Road, Pune")},
                                {ekeys::kDatabasePort, 6543},
                                {keys::kShopLogo, QVariant()}}));
    // A new file renamed over the old one, still private.
    QVERIFY(inodeOf(settingsFile()) != before);
    QCOMPARE(modeOf(settingsFile()), mode_t(0600));
    const environment::Settings reread(settingsFile());
    QCOMPARE(readValues(reread).value(keys::kShopName), QStringLiteral("12 Hill Road, Pune"));
    QCOMPARE(reread.value(ekeys::kDatabasePort).toInt(), 6543);
    QVERIFY(!reread.value(keys::kShopLogo).isValid());
    QCOMPARE(reread.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("kept"));

    // A file that cannot be written says so.
    QVERIFY(QFile::setPermissions(QFileInfo(settingsFile()).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Done refused = settings.setValues({{keys::kShopName, QStringLiteral("New")}});
    // Restored at once, so the later checks and QTemporaryDir's cleanup can work in the folder.
    QVERIFY(QFile::setPermissions(QFileInfo(settingsFile()).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
    // Root ignores the folder's permissions, so the refusal is checked only for other users.
    if (::geteuid() != 0) {
        QVERIFY(!refused);
        QVERIFY(refused.reason().contains(settingsFile()));
    }
}

void TestSettingsValues::passwordInTheSettingsFile()
{
    environment::Settings settings(settingsFile());
    secrets::NoSecretStore noKeyring;
    ServerPasswords passwords(settings, noKeyring);
    // A default config; the password store's answers are checked for it alone.
    const data::DatabaseConfig server;
    // Neither PGPASSFILE nor a stored password exists, so whereHeld gives an empty string.
    qunsetenv("PGPASSFILE");
    QCOMPARE(passwords.whereHeld(server), QString());
    // PGPASSFILE is named, though no file exists at that path.
    qputenv("PGPASSFILE", m_folder.filePath(QStringLiteral("pgpass")).toLocal8Bit());
    QCOMPARE(passwords.whereHeld(server), QStringLiteral("the password file named by PGPASSFILE"));
    // With no keyring, store writes the password into the settings file, and whereHeld now names
    // that file before PGPASSFILE.
    QVERIFY(passwords.store(server, QStringLiteral("n3w secret")));
    QCOMPARE(passwords.whereHeld(server), QStringLiteral("the settings file"));
    QCOMPARE(environment::Settings(settingsFile()).databasePassword(), QStringLiteral("n3w secret"));
    QCOMPARE(modeOf(settingsFile()), mode_t(0600));
    // Unset again so later tests do not see it.
    qunsetenv("PGPASSFILE");
}

// Where a keyring answers, a typed password goes there and leaves the settings file, which the
// program reads only when the keyring holds none.
void TestSettingsValues::passwordInTheKeyringWhereOneAnswers()
{
    environment::Settings settings(settingsFile());
    // An old password in the settings file, which store must take out.
    QVERIFY(settings.setValues({{ekeys::kDatabasePassword, QStringLiteral("old one")}}));
    MemorySecretStore keyring;
    ServerPasswords passwords(settings, keyring);
    const data::DatabaseConfig server;
    QCOMPARE(passwords.whereHeld(server), QStringLiteral("the settings file"));
    // The semicolon is stored and read back unchanged.
    QVERIFY(passwords.store(server, QStringLiteral("n3w;secret")));
    QCOMPARE(passwords.whereHeld(server), QStringLiteral("the desktop's keyring"));
    QCOMPARE(keyring.secrets.value(data::ServerPassword::keyOf(server)), QStringLiteral("n3w;secret"));
    QVERIFY(!environment::Settings(settingsFile()).contains(ekeys::kDatabasePassword));
    // Test Connection and the move connect with it, untyped.
    QCOMPARE(passwords.withKeptPassword(server).password, QStringLiteral("n3w;secret"));

    // A refused keyring write makes store fail and leaves the keyring's earlier password in place.
    keyring.refuseWrites = true;
    QVERIFY(!passwords.store(server, QStringLiteral("third")));
    QCOMPARE(keyring.secrets.value(data::ServerPassword::keyOf(server)), QStringLiteral("n3w;secret"));
}

// The header of the invoice gives the shop's name, address and phone a line each, as wide as
// the page less its margins, in the report's text font.
void TestSettingsValues::invoiceLimitsFitTheHeaderLine()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    const QFontMetricsF metrics(font);
    // 595 wide less 40 on each side leaves 515 for the line.
    const double line = 595 - 2 * 40;
    // Each of four wide characters, repeated kShopNameLongest times, must fit; the failing
    // character is given as the message.
    for (const QChar widest : {u'W', u'm', u'@', u'%'})
        QVERIFY2(metrics.horizontalAdvance(QString(kShopNameLongest, widest)) <= line,
                 qPrintable(QString(widest)));
}

QTEST_MAIN(TestSettingsValues)
#include "tst_settingsvalues.moc"
