/*
 * Tests the environment layer: the settings file and its modes, typed reads with their defaults,
 * the safety-copy keep count, private folders, how the shop and installation folders are found,
 * day formats per locale, and size sets with their parsing, refusals and ordering. Each test works
 * in its own QTemporaryDir, so files and modes are checked in isolation. A Settings object is
 * built on a path and reads without writing; the file appears only on the first write, and a
 * second Settings on the same path reads it back from disk. The mode checks, such as 0755 for
 * folders the program does not own and umask(022) returning 022, assume the umask is 022 for the
 * whole test object.
 */
#include "environment/dayformat.h"
#include "environment/paths.h"
#include "environment/settings.h"
#include "environment/sizesets.h"
#include "filemodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kvt::environment;

class TestEnvironment final : public QObject
{
    Q_OBJECT

private slots:
    void settingsFileIsPrivateAndHasTheDefaultPassword();
    void settingsFileAndItsFolderArePrivateFromTheStart();
    void safetyCopyKeep_data();
    void safetyCopyKeep();
    void typedSettingsReadAsDeclared();
    void privateFolderLeavesItsParentsAndExistingFoldersAlone();
    void shopFolderComesFromOptionThenEnvironment();
    void installationFolderPrefersAnInstalledTree();
    void daysInTheLocalesOrderWithFourDigitYears_data();
    void daysInTheLocalesOrderWithFourDigitYears();
    void sizeSetsAreKeptAsOneTextAndShippedUntilSet();
    void sizesAreOrderedByTheFirstSetHoldingThem();

private:
    // Lives as long as the test object, so every test runs under the same umask; the 0755 and 022
    // checks below rely on it.
    UsualUmask m_umask;
};

namespace {

// QFile::permissions reports the User flags, which are for the current user, alongside the Owner
// flags, so a 0600 file the test owns compares equal only to all four together.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadUser | QFileDevice::WriteUser;
// The folder form adds execute for owner and user, which matches mode 0700.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnly | QFileDevice::ExeOwner
                                                      | QFileDevice::ExeUser;

} // namespace

void TestEnvironment::settingsFileIsPrivateAndHasTheDefaultPassword()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("KVT/KVT.conf"));
    Settings settings(path);
    // With no file yet, the password comes from the built-in default.
    QCOMPARE(settings.databasePassword(), QStringLiteral("#quorbex318860#"));
    QVERIFY(!QFile::exists(path)); // reading writes nothing

    // The first write creates the missing KVT folder and the file together.
    settings.setValue(keys::kDatabasePassword, QStringLiteral("s3cret"));
    QCOMPARE(QFile::permissions(path), kOwnerOnly);
    // A second Settings on the same path shows the value reached the disk and was not only held in
    // memory.
    QCOMPARE(Settings(path).databasePassword(), QStringLiteral("s3cret"));

    // A file left readable by others is closed again when the program reads it.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    // Only constructing a Settings over the widened file is enough to take the other-read bit away
    // again.
    Settings again(path);
    QVERIFY(!QFile::permissions(path).testFlag(QFileDevice::ReadOther));
}

void TestEnvironment::settingsFileAndItsFolderArePrivateFromTheStart()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("config/KVT"));
    const QString path = folder + QStringLiteral("/KVT.conf");
    // A single write builds the whole missing config/KVT chain.
    Settings(path).setValue(keys::kSafetyCopyFolder, QStringLiteral("/somewhere"));

    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(home.filePath(QStringLiteral("config"))), mode_t(0755)); // not ours
    // ::umask installs the given mask and returns the previous one, so this reads the current mask
    // and leaves 022 in place for the later tests.
    QCOMPARE(::umask(022), mode_t(022)); // the program's umask is given back
    // No leftover of the write (temporary or lock file) stays beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"KVT.conf"});
}

void TestEnvironment::safetyCopyKeep_data()
{
    // The rows trace the keep rule: unset or non-numeric text gives 7, and any number below 1 is
    // raised to 1, so "-4" gives 1 while "3" stays 3.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("keep");
    QTest::newRow("not set") << QVariant() << 7;
    QTest::newRow("set") << QVariant("3") << 3;
    QTest::newRow("one") << QVariant("1") << 1;
    QTest::newRow("zero counts as one") << QVariant("0") << 1;
    QTest::newRow("negative counts as one") << QVariant("-4") << 1;
    QTest::newRow("not a number") << QVariant("many") << 7;
}

void TestEnvironment::safetyCopyKeep()
{
    QFETCH(QVariant, setting);
    QFETCH(int, keep);
    QTemporaryDir home;
    Settings settings(home.filePath(QStringLiteral("KVT.conf")));
    // An invalid QVariant marks the "not set" row: the key is left absent rather than written
    // empty.
    if (setting.isValid())
        settings.setValue(keys::kSafetyCopyKeep, setting);
    QCOMPARE(settings.safetyCopyKeep(), keep);
}

void TestEnvironment::typedSettingsReadAsDeclared()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("KVT.conf"));
    {
        Settings fresh(file);
        // A fresh file gives each typed setting its declared default.
        QCOMPARE(fresh.read(setting::kShopName), QStringLiteral("KVT Clothing"));
        QCOMPARE(fresh.read(setting::kLabelsLayout), kDefaultLabelLayout);
        QCOMPARE(fresh.read(setting::kReceiptsPaperWidth), 80);
        QCOMPARE(fresh.read(setting::kReceiptsOpenDrawer), false);
    }
    // Written by hand, as a keeper may: a text with an unquoted comma, a flag in capitals, an
    // emptied layout and a width of another paper.
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("[Shop]\nAddress=12 Hill Road, Pune\n[Labels]\nLayout=\n"
                  "[Receipts]\nOpenDrawer=TRUE\nPaperWidth=57\nPrinter= Queue \n");
    written.close();
    const Settings settings(file);
    // QSettings would read an unquoted comma as a list, and the typed read still returns the whole
    // text.
    QCOMPARE(settings.read(setting::kShopAddress), QStringLiteral("12 Hill Road, Pune"));
    // An emptied value falls back to the default layout instead of an empty one.
    QCOMPARE(settings.read(setting::kLabelsLayout), kDefaultLabelLayout);
    QCOMPARE(settings.read(setting::kReceiptsOpenDrawer), true);
    // 57 is not accepted as a paper width, so the default of 80 is returned.
    QCOMPARE(settings.read(setting::kReceiptsPaperWidth), 80);
    // The printer value is trimmed and lowercased: " Queue " reads as "queue".
    QCOMPARE(settings.read(setting::kReceiptsPrinter), QStringLiteral("queue"));
}

void TestEnvironment::privateFolderLeavesItsParentsAndExistingFoldersAlone()
{
    QTemporaryDir root;
    const QString existing = root.filePath(QStringLiteral("existing"));
    QVERIFY(QDir().mkdir(existing));
    // An existing folder counts as success, but its mode is left at 0755.
    QVERIFY(makePrivateFolder(existing));
    QCOMPARE(modeOf(existing), mode_t(0755));

    const QString deep = root.filePath(QStringLiteral("a/b/shop"));
    // The missing parents a and b are made with the usual mode; only the last folder gets 0700.
    QVERIFY(makePrivateFolder(deep));
    QCOMPARE(modeOf(deep), mode_t(0700));
    QCOMPARE(modeOf(root.filePath(QStringLiteral("a/b"))), mode_t(0755));
    QCOMPARE(QFile::permissions(deep), kOwnerOnlyFolder);

    QFile file(root.filePath(QStringLiteral("a-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A path that is a file cannot become a folder, so the call fails.
    QVERIFY(!makePrivateFolder(file.fileName()));
}

void TestEnvironment::shopFolderComesFromOptionThenEnvironment()
{
    qputenv("KVT_HOME", "/tmp/from-environment");
    // The --home option wins over KVT_HOME, and its trailing slash is dropped.
    QCOMPARE(shopFolder({"KVT", "--home", "/tmp/from-option/"}), QStringLiteral("/tmp/from-option"));
    QCOMPARE(shopFolder({"KVT"}), QStringLiteral("/tmp/from-environment"));
    qunsetenv("KVT_HOME");
    // With --home given no value and KVT_HOME unset, the default folder is used, ending in /KVT.
    QVERIFY(shopFolder({"KVT", "--home"}).endsWith(QStringLiteral("/KVT")));
}

void TestEnvironment::installationFolderPrefersAnInstalledTree()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // With no share/kvt under the parent of bin, the resource folder compiled in from the source
    // tree is returned.
    QCOMPARE(installationFolder(bin), QStringLiteral(KVT_SOURCE_RESOURCES_DIR));

    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/kvt")));
    // Once prefix/share/kvt exists it is chosen; canonicalPath resolves symlinks, so a temporary
    // folder under a linked /tmp still compares equal.
    QCOMPARE(installationFolder(bin),
             QDir(prefix.filePath(QStringLiteral("share/kvt"))).canonicalPath());
}

void TestEnvironment::daysInTheLocalesOrderWithFourDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown"); // 4 March 2026
    // en_US keeps month first without leading zeros, 3/4/2026, and ja_JP puts the year first;
    // every row shows all four digits of the year.
    QTest::newRow("en_US") << "en_US"
                           << "3/4/2026";
    QTest::newRow("en_GB") << "en_GB"
                           << "04/03/2026";
    QTest::newRow("de_DE") << "de_DE"
                           << "04.03.2026";
    QTest::newRow("fr_FR") << "fr_FR"
                           << "04/03/2026";
    QTest::newRow("it_IT") << "it_IT"
                           << "04/03/2026";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "04-03-2026";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "2026/03/04";
}

void TestEnvironment::daysInTheLocalesOrderWithFourDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const QString format = kvt::environment::dayFormat(QLocale(locale));
    QCOMPARE(QDate(2026, 3, 4).toString(format), shown);
    // What is shown reads back as the same day.
    QCOMPARE(QDate::fromString(shown, format), QDate(2026, 3, 4));
}

void TestEnvironment::sizeSetsAreKeptAsOneTextAndShippedUntilSet()
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("KVT.conf")));
    // With nothing set, the four shipped sets are returned.
    QCOMPARE(sizeSets(settings).size(), 4);
    QCOMPARE(sizeSets(settings).at(1).sizes.join(u' '), QStringLiteral("34 36 38 40 42 44 46 48"));
    QCOMPARE(sizeSets(settings).at(2).sizes.size(), 11);

    // A comma in a name makes the ini file read the text as a list; it comes back whole.
    const QList<SizeSet> own{{QStringLiteral("Jeans, waist"), {"28", "30", "32"}},
                             {QStringLiteral("Hats"), {"S/M", "L/XL"}}};
    // sizeSetsText packs every set into one string stored under a single key.
    QVERIFY(settings.setValues({{keys::kSizeSets, sizeSetsText(own)}}));
    // A new Settings on filePath() reads the sets back from disk, not from the object that wrote
    // them.
    QCOMPARE(sizeSets(Settings(settings.filePath())), own);
    // Emptied, the shop has no sets; written by hand, what cannot be read is passed over.
    QVERIFY(settings.setValues({{keys::kSizeSets, QString()}}));
    // An empty text means the shop has no sets at all, unlike an unset key, which gives the
    // shipped ones.
    QVERIFY(sizeSets(settings).isEmpty());
    // "no colon" and " : 1 2" (no name) are skipped, and "Bags" is trimmed and its sizes split on
    // runs of spaces; the empty part after the last ";" adds nothing.
    QCOMPARE(parseSizeSets(QStringLiteral("no colon; : 1 2; Bags:  small   large ;")),
             (QList<SizeSet>{{QStringLiteral("Bags"), {"small", "large"}}}));

    // The shipped sets pass their own checks.
    QVERIFY(!sizeSetsRefusal(shippedSizeSets()));
    // Renders a refusal as the index of the offending set followed by its message, or an empty
    // text when the sets are accepted.
    const auto refusal = [](const QList<SizeSet>& sets) {
        const std::optional<SizeSetRefusal> refused = sizeSetsRefusal(sets);
        return refused ? QStringLiteral("%1 %2").arg(refused->set).arg(refused->message)
                       : QString();
    };
    // A name of only a space counts as empty and is reported at index 1.
    QCOMPARE(refusal({{"A", {"1"}}, {" ", {"1"}}}),
             QStringLiteral("1 Please Enter The Name Of The Size Set!"));
    // Names are compared after trimming, so "A " repeats "A"; the second one, at index 1, is
    // blamed.
    QCOMPARE(refusal({{"A", {"1"}}, {"A ", {"2"}}}),
             QStringLiteral("1 There Are Two Size Sets Named \"A\"!"));
    QCOMPARE(refusal({{"A:B", {"1"}}}),
             QStringLiteral("0 The Name Of A Size Set Cannot Hold \";\" Or \":\"!"));
    QCOMPARE(refusal({{"A", {}}}), QStringLiteral("0 Please Enter The Sizes Of The Set \"A\"!"));
    QCOMPARE(refusal({{"A", {"S", "M", "S"}}}),
             QStringLiteral("0 The Size \"S\" Is Twice In The Set \"A\"!"));
    // Eleven characters is one more than the limit of 10.
    QCOMPARE(refusal({{"A", {"12345678901"}}}),
             QStringLiteral("0 A Size Can Be 10 Characters At Most: \"12345678901\" Is Longer!"));
}

void TestEnvironment::sizesAreOrderedByTheFirstSetHoldingThem()
{
    // "L" is in both sets: the first one's order wins; sizes of no set follow alphabetically.
    const QList<SizeSet> sets{{"Letters", {"S", "M", "L", "XL"}}, {"Kids", {"4Y", "L", "6Y"}}};
    // Letters places S, L and XL in its own order (M is not asked for), Kids then adds 4Y and 6Y
    // (L is already placed), and the unmatched B and Z come last, sorted.
    QCOMPARE(orderedSizes(sets, {"Z", "6Y", "XL", "B", "S", "4Y", "L"}),
             (QStringList{"S", "L", "XL", "4Y", "6Y", "B", "Z"}));
    // With no sets, a plain text sort puts "10" first, since digits sort before capital letters.
    QCOMPARE(orderedSizes({}, {"M", "L", "10"}), (QStringList{"10", "L", "M"}));
}

// No widgets or painting are needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
