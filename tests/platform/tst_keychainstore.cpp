/*
 * Tests the keyring-backed secret store under a service name used only by the tests. With a
 * keyring daemon present, which KVT_TEST_KEYRING signals, it checks four things: secrets are
 * written and read back by a second store object, they are replaced and removed, and
 * ServerPassword moves a settings password into the keyring and finds it there. With an
 * unreachable session bus, it checks that the store does not answer and that each call fails. The
 * two kinds of case skip each other, so each run exercises only the cases its environment allows.
 */
#include "secrets/keychainstore.h"

#include "data/serverpassword.h"
#include "environment/settings.h"

#include <QTemporaryDir>
#include <QTest>

using kvt::secrets::KeychainStore;

// The desktop's keyring through QtKeychain, against a real keyring daemon in the test's own
// session (tst_keychainstore.sh starts one), and against none.
class TestKeychainStore final : public QObject
{
    Q_OBJECT

private slots:
    void secretsAreKeptReplacedAndForgotten();
    void aPasswordMovesIntoTheKeyringAndIsReadFromThere();
    void noKeyringIsNoStore();
};

namespace {

// Under a service of the test's own, so that nothing of the program's is touched.
const QString kService = QStringLiteral("KVT test");

// Only the presence of the variable decides which cases run; its value is never read.
bool keyringStarted()
{
    return qEnvironmentVariableIsSet("KVT_TEST_KEYRING");
}

} // namespace

void TestKeychainStore::secretsAreKeptReplacedAndForgotten()
{
    if (!keyringStarted())
        QSKIP("No keyring daemon of the test's own: run through tst_keychainstore.sh.");
    KeychainStore store(kService);
    QVERIFY(store.answers());
    const QString key = QStringLiteral("kvt@shop-server:5432/kvt");
    // The secret mixes separators, both kinds of quote, a backslash, non-ASCII letters and a
    // trailing blank, so any escaping or trimming on the way through the keyring shows up in the
    // comparisons below.
    const QString secret = QStringLiteral(R"(a;b=c 'd' "e" \f ü€ )");

    // Reading a key never written succeeds with an empty optional: absence is not a failure, and
    // the reason is printed only when the read itself fails.
    auto read = store.read(key);
    QVERIFY2(read, qPrintable(read.reason()));
    QVERIFY(!read->has_value());

    QVERIFY(store.write(key, secret));
    // Kept by the keyring, not by this object.
    KeychainStore another(kService);
    // A second store object over the same service reads the same entry, so nothing is cached in
    // the first one.
    read = another.read(key);
    QVERIFY2(read, qPrintable(read.reason()));
    QCOMPARE(read->value_or(QString()), secret);
    // Another account's key holds nothing.
    QVERIFY(!another.read(QStringLiteral("till@shop-server:5432/kvt"))->has_value());

    // Writing an existing key replaces its secret instead of failing or keeping the old one.
    QVERIFY(store.write(key, QStringLiteral("new")));
    QCOMPARE(store.read(key)->value_or(QString()), QStringLiteral("new"));

    QVERIFY(store.remove(key));
    QVERIFY(!store.read(key)->has_value());
    // Removing a key that is already gone still reports success.
    QVERIFY(store.remove(key));
}

void TestKeychainStore::aPasswordMovesIntoTheKeyringAndIsReadFromThere()
{
    if (!keyringStarted())
        QSKIP("No keyring daemon of the test's own: run through tst_keychainstore.sh.");
    QTemporaryDir folder;
    kvt::environment::Settings settings(folder.filePath(QStringLiteral("KVT.conf")));
    settings.setValue(kvt::environment::keys::kDatabasePassword, QStringLiteral("s3;cret"));
    kvt::data::DatabaseConfig config;
    config.host = QStringLiteral("localhost");
    config.databaseName = config.user = QStringLiteral("kvt");

    KeychainStore store(kService);
    kvt::data::ServerPassword password(settings, store);
    // moveIntoKeyring both writes the secret and takes the password out of the settings file, as
    // the next check confirms.
    QVERIFY(password.moveIntoKeyring(config));
    QVERIFY(!settings.contains(kvt::environment::keys::kDatabasePassword));
    KeychainStore later(kService);
    // A fresh store and a fresh ServerPassword over the same settings can find the password only
    // in the keyring now, and they report that place.
    const kvt::data::ServerPasswordFound found = kvt::data::ServerPassword(settings, later)
                                                     .read(config);
    QCOMPARE(found.password, QStringLiteral("s3;cret"));
    QCOMPARE(found.place, kvt::data::PasswordPlace::Keyring);
    // The entry is removed under the key derived from the config, so the next run starts without
    // it.
    QVERIFY(store.remove(kvt::data::ServerPassword::keyOf(config)));
}

// A till without a keyring: the store says so, and every call fails, at once.
void TestKeychainStore::noKeyringIsNoStore()
{
    if (keyringStarted())
        QSKIP("A keyring is started: this case runs without one (tst_keychainstore_nokeyring).");
    // The case needs the session bus address pointed somewhere that does not exist, so only its
    // dedicated run gets past this check.
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("nonexistent")))
        QSKIP("Runs where the session bus cannot be reached (tst_keychainstore_nokeyring).");
    KeychainStore store(kService);
    QVERIFY(!store.answers());
    const auto read = store.read(QStringLiteral("kvt@localhost:5432/kvt"));
    QVERIFY(!read);
    // The reason is compared word for word, so a change to the store's message needs this test
    // changed too.
    QCOMPARE(read.reason(), QStringLiteral("The desktop's keyring does not answer."));
    QVERIFY(!store.write(QStringLiteral("kvt@localhost:5432/kvt"), QStringLiteral("x")));
    QVERIFY(!store.remove(QStringLiteral("kvt@localhost:5432/kvt")));
}

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychainstore.moc"
