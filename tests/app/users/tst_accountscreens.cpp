/*
 * Runs Qt Test cases, once per backend row, against the new-user, change-password and delete-user
 * screens, each bound to a fresh TestShop. init seeds two accounts, administrator keeper/Secret1
 * and non-administrator clerk/Pass2. Each case opens a screen through open, types into its boxes
 * through ScreenDriver, and presses Enter or clicks a button. It then checks the message boxes
 * recorded by the shop, the boxes' contents and focus, and the users table as read back through
 * userstore. The data-driven rows give the typed texts, the expected message and title, the box
 * that should get focus and every box's text after a refusal.
 */
#include "desktop/windowfunctions.h"
#include "resultvalue.h"
#include "screendriver.h"
#include "testshop.h"
#include "testtill.h"
#include "users/changepass.h"
#include "users/credential.h"
#include "users/deluser.h"
#include "users/newuser.h"
#include "users/passwordhash.h"
#include "users/userstore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kvt::users;
using kvt::data::Backend;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// Title of the refusals for an invalid character; every other refusal and success box here is
// titled "KVT".
const QString kCannot = QStringLiteral("Cannot Proceed!");

// Adds an account straight to the table. Hashing is slow by design, so each password is
// hashed once for the whole run.
void addAccount(TestShop& shop, const QString& userId, const QString& password, bool administrator)
{
    // Static, so the cache lives across every test and backend row; two accounts given the same
    // password are stored with the same hash string.
    static QHash<QString, QString> hashes;
    if (!hashes.contains(password))
        hashes.insert(password, hashPassword(EncodeCredential(password)));
    // The userId goes through EncodeCredential just as the password does before hashing, and the
    // three values bind to the three placeholders in order.
    shop.column(QStringLiteral("insert into users (loginid, pass, isadmin) values (?, ?, ?)"),
                {},
                {EncodeCredential(userId), hashes.value(password), administrator});
}
// Expected when the administrator box holds a password that belongs to no administrator, including
// a non-administrator's correct password.
const QString kWrongAdministrator = QStringLiteral(
    "Wrong Administrator Password! Try Again With Correct Administrator Password");

// Picks which screen the data-driven window test opens; Q_DECLARE_METATYPE below lets it be a
// QTest column type.
enum class Screen { NewUser, ChangePassword, DeleteUser };

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestAccountScreens final : public QObject
{
    Q_OBJECT

private slots:
    // Adds the backend rows globally, so every test function runs once per backend and init reads
    // the row with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void newUserChecksInOrder_data();
    void newUserChecksInOrder();
    void newUserCreatesAnAccount();
    void firstAccountNeedsNoAdministrator();
    void firstAccountMadeMeanwhileByAnotherTill();
    void changePasswordChecksInOrder_data();
    void changePasswordChecksInOrder();
    void changedPasswordReplacesTheOld();
    void deleteUserChecksInOrder_data();
    void deleteUserChecksInOrder();
    void deleteRemovesTheAccountButKeepsTheLastAdministrator();
    void cancelChangesNothing();
    void screensAreFixedWithoutMinimiseOrClose_data();
    void screensAreFixedWithoutMinimiseOrClose();
    void disabledBoxLooksDisabled();

private:
    // Here Screen is the template's screen class, not the enum declared above.
    template<typename Screen>
    Screen* open();
    void press();
    void checkRefusal(const QString& message,
                      const QString& title,
                      const QString& focus,
                      const Texts& after);

    // Destroyed in reverse dependency order in cleanup: driver, then screen, then shop.
    std::unique_ptr<TestShop> m_shop;
    // Held as the AccountScreen base, so tests reach typed members only through the pointer open
    // returns.
    std::unique_ptr<AccountScreen> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

// Every test starts from a new shop holding exactly these two accounts, one administrator and one
// not.
void TestAccountScreens::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    addAccount(*m_shop, QStringLiteral("keeper"), QStringLiteral("Secret1"), true);
    addAccount(*m_shop, QStringLiteral("clerk"), QStringLiteral("Pass2"), false);
}

void TestAccountScreens::cleanup()
{
    // Any message box a test expected but the screen never showed fails the test here.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    // The driver holds references to the screen and the shop's messages, and the screen to the
    // messages, so the driver goes first and the shop last.
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

template<typename Screen>
Screen* TestAccountScreens::open()
{
    // The screen is built on the shop's message recorder, so its boxes are checked against
    // expectations instead of blocking.
    auto* screen = new Screen(m_shop->messages());
    // The old driver still refers to the old screen, so it must go before m_screen replaces and
    // deletes that screen.
    m_driver.reset();
    m_screen.reset(screen);
    m_driver = std::make_unique<ScreenDriver>(*screen, m_shop->messages());
    // The screen is shown before any typing, so visibility checks after a press are meaningful.
    m_driver->show();
    return screen;
}

// Any box would do, since Enter triggers the default button; the first QLineEdit child is used.
void TestAccountScreens::press()
{
    // Enter in a box presses the screen's default button.
    QTest::keyClick(m_screen->findChildren<QLineEdit*>().first(), Qt::Key_Return);
}

void TestAccountScreens::checkRefusal(const QString& message,
                                      const QString& title,
                                      const QString& focus,
                                      const Texts& after)
{
    // The account count is taken before the press so a refusal can be shown to have added or
    // removed nothing.
    const qsizetype accounts = m_shop
                                   ->column(QStringLiteral("select loginid from users"),
                                            QStringLiteral("loginid"))
                                   .size();
    // Every box is checked: those not listed are empty.
    m_driver->checkRefusal([&] { press(); },
                           {message, Icon::Critical, Buttons::Ok, title},
                           focus,
                           after);
    // A refusal keeps the screen open for another try, unlike a success, which hides it.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_shop->column(QStringLiteral("select loginid from users"), QStringLiteral("loginid"))
                 .size(),
             accounts);
}

void TestAccountScreens::newUserChecksInOrder_data()
{
    // Columns: what is typed, the expected message and title, the box that gets focus, and every
    // box's text after the refusal.
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

    // A fully valid entry; each row breaks one box, or two, of this set.
    const Texts good{{"txtlogin", "anna"},
                     {"txtpass", "Pw1"},
                     {"txtpass2", "Pw1"},
                     {"txtadmin", "Secret1"}};
    // Copies good and overwrites one box, leaving the rest valid.
    auto with = [&](const QString& box, const QString& text) {
        Texts texts = good;
        texts[box] = text;
        return texts;
    };
    // E.g. an empty txtlogin gives "Enter A User ID:" under "KVT", focus on txtlogin, and all four
    // boxes keep their texts.
    QTest::newRow("no user ID") << with("txtlogin", "") << "Enter A User ID:"
                                << "KVT"
                                << "txtlogin" << with("txtlogin", "");
    QTest::newRow("blank in the user ID")
        << with("txtlogin", "an na") << "Invalid Character ( ) Found in User ID Field" << kCannot
        << "txtlogin" << with("txtlogin", "an na");
    QTest::newRow("no password") << with("txtpass", "") << "Enter A Password:"
                                 << "KVT"
                                 << "txtpass" << with("txtpass", "");
    QTest::newRow("no retyped password") << with("txtpass2", "") << "Enter A Confirmation Password:"
                                         << "KVT"
                                         << "txtpass2" << with("txtpass2", "");
    QTest::newRow("bad retyped password")
        << with("txtpass2", "P#1") << "Invalid Character (#) Found in Confirmation Password Field"
        << kCannot << "txtpass2" << with("txtpass2", "P#1");
    // After a mismatch both password boxes are cleared and focus goes to txtpass; the
    // administrator box keeps "Secret1".
    Texts mismatched = with("txtpass2", "pw1");
    mismatched["txtpass"] = "";
    mismatched["txtpass2"] = "";
    // "Pw1" against "pw1" shows the comparison is case-sensitive.
    QTest::newRow("passwords differ in case")
        << with("txtpass2", "pw1") << "Password & Confirmation Passwords Donot Match!"
        << "KVT"
        << "txtpass" << mismatched;
    QTest::newRow("no administrator password")
        << with("txtadmin", "") << "Enter An Administrator Password:"
        << "KVT"
        << "txtadmin" << with("txtadmin", "");
    // The clerk's own correct password is refused here, and only the administrator box is emptied.
    QTest::newRow("a clerk's password is no administrator's")
        << with("txtadmin", "Pass2") << kWrongAdministrator << "KVT"
        << "txtadmin" << with("txtadmin", "");
    // The taken-ID check clears txtlogin; it runs after the administrator check, as the last row
    // shows.
    QTest::newRow("user ID taken")
        << with("txtlogin", "clerk") << "User ID Already Exists! Enter New User ID"
        << "KVT"
        << "txtlogin" << with("txtlogin", "");

    // Two failing fields: the earlier check speaks, and the later box keeps its text.
    auto withBoth =
        [&](const QString& box, const QString& text, const QString& box2, const QString& text2) {
            // Starts from with, then breaks a second box as well.
            Texts texts = with(box, text);
            texts[box2] = text2;
            return texts;
        };
    QTest::newRow("no user ID before a bad password")
        << withBoth("txtlogin", "", "txtpass", "P w") << "Enter A User ID:"
        << "KVT"
        << "txtlogin" << withBoth("txtlogin", "", "txtpass", "P w");
    QTest::newRow("bad user ID before no password")
        << withBoth("txtlogin", "a.b", "txtpass", "")
        << "Invalid Character (.) Found in User ID Field" << kCannot << "txtlogin"
        << withBoth("txtlogin", "a.b", "txtpass", "");
    // The mismatch clears both password boxes, and the administrator box was typed empty, so three
    // boxes end empty.
    Texts mismatchedWithoutAdministrator = mismatched;
    mismatchedWithoutAdministrator["txtadmin"] = "";
    QTest::newRow("passwords differ before no administrator password")
        << withBoth("txtpass2", "pw1", "txtadmin", "")
        << "Password & Confirmation Passwords Donot Match!"
        << "KVT"
        << "txtpass" << mismatchedWithoutAdministrator;
    // The administrator check speaks first; txtlogin keeps "clerk" because the taken-ID check is
    // never reached.
    QTest::newRow("wrong administrator password before a taken user ID")
        << withBoth("txtadmin", "Pass2", "txtlogin", "clerk") << kWrongAdministrator << "KVT"
        << "txtadmin" << withBoth("txtadmin", "", "txtlogin", "clerk");
}

void TestAccountScreens::newUserChecksInOrder()
{
    QFETCH(Texts, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(Texts, after);

    // A fresh screen per row, so no earlier refusal leaves text or focus behind.
    open<newuser>();
    m_driver->fill(typed);
    checkRefusal(message, title, focus, after);
}

void TestAccountScreens::newUserCreatesAnAccount()
{
    // Two rounds on the same shop; distinct IDs keep the second round from hitting "User ID
    // Already Exists".
    for (const bool administrator : {false, true}) {
        auto* screen = open<newuser>();
        const QString id = administrator ? QStringLiteral("boss") : QStringLiteral("anna");
        // With accounts present the administrator box is enabled and the first-account hint is
        // hidden.
        QVERIFY(screen->findChild<QLineEdit*>("txtadmin")->isEnabled());
        QVERIFY(!screen->findChild<QLabel*>("lblhint")->isVisible());
        m_driver->fill(
            {{"txtlogin", id}, {"txtpass", "Pw1"}, {"txtpass2", "Pw1"}, {"txtadmin", "Secret1"}});
        // The checkbox is set directly, after the boxes, since fill handles only text boxes.
        screen->findChild<QCheckBox*>("chkadmin")->setChecked(administrator);
        // The expectation must be registered before the click, because the box is shown during it.
        m_shop->messages().expect({QStringLiteral("New User Created Successfully!"),
                                   Icon::Information,
                                   Buttons::Ok,
                                   QStringLiteral("KVT")});
        m_driver->click("cmdlogin");
        QVERIFY(!screen->isVisible());

        // Reads back through userstore, so the stored hash must accept the typed password.
        QCOMPARE(valueOf(userstore::checkLogin(id, QStringLiteral("Pw1"))),
                 std::optional(LoginCheck::Accepted));
        QCOMPARE((*userstore::findAccount(id))->isAdministrator, administrator);
    }
}

void TestAccountScreens::firstAccountNeedsNoAdministrator()
{
    // With no accounts the screen is in its first-account mode.
    m_shop->column(QStringLiteral("delete from users"), {});
    auto* screen = open<newuser>();
    // The administrator box is disabled, the hint shows and the administrator checkbox starts
    // checked.
    QVERIFY(!screen->findChild<QLineEdit*>("txtadmin")->isEnabled());
    QVERIFY(screen->findChild<QLabel*>("lblhint")->isVisible());
    QVERIFY(screen->findChild<QCheckBox*>("chkadmin")->isChecked());
    m_driver->fill({{"txtlogin", "owner"}, {"txtpass", "Start1"}, {"txtpass2", "Start1"}});
    m_shop->messages().expect({QStringLiteral("New User Created Successfully!"),
                               Icon::Information,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    // No administrator password was typed, yet the account is created and made an administrator.
    press();
    QCOMPARE((*userstore::findAccount(QStringLiteral("owner")))->isAdministrator, true);

    // From now on the administrator's password is asked for.
    open<newuser>();
    QVERIFY(m_screen->findChild<QLineEdit*>("txtadmin")->isEnabled());
    const Texts typed{{"txtlogin", "second"}, {"txtpass", "Pw1"}, {"txtpass2", "Pw1"}};
    m_driver->fill(typed);
    // Now that an account exists, the same entry without it is refused and every box keeps its
    // text.
    checkRefusal(QStringLiteral("Enter An Administrator Password:"), "KVT", "txtadmin", typed);
}

void TestAccountScreens::firstAccountMadeMeanwhileByAnotherTill()
{
    // The screen opens in first-account mode, and the account added below stands for one made
    // meanwhile by another till.
    m_shop->column(QStringLiteral("delete from users"), {});
    auto* screen = open<newuser>();
    QVERIFY(!screen->findChild<QLineEdit*>("txtadmin")->isEnabled());
    addAccount(*m_shop, QStringLiteral("keeper"), QStringLiteral("Secret1"), true);

    const Texts typed{{"txtlogin", "owner"}, {"txtpass", "Start1"}, {"txtpass2", "Start1"}};
    m_driver->fill(typed);
    // The screen re-checks the table on the press, so it refuses and asks for the administrator
    // password.
    checkRefusal(QStringLiteral("Enter An Administrator Password:"), "KVT", "txtadmin", typed);
    // After the refusal the screen leaves first-account mode: the box is enabled and the checkbox
    // cleared.
    QVERIFY(screen->findChild<QLineEdit*>("txtadmin")->isEnabled());
    QVERIFY(!screen->findChild<QCheckBox*>("chkadmin")->isChecked());
    // findAccount yields an optional, which is empty for an unknown ID.
    QVERIFY(!*userstore::findAccount(QStringLiteral("owner")));
}

void TestAccountScreens::changePasswordChecksInOrder_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

    // Changes clerk's password from Pass2 to New3; Text1 is the user ID box.
    const Texts good{{"Text1", "clerk"},
                     {"txtpass", "Pass2"},
                     {"txtpass2", "New3"},
                     {"txtpass3", "New3"}};
    auto with = [&](const QString& box, const QString& text) {
        Texts texts = good;
        texts[box] = text;
        return texts;
    };
    // A refusal before the lookups leaves every box as typed.
    QTest::newRow("no user ID") << with("Text1", "") << "Enter A User ID:"
                                << "KVT"
                                << "Text1" << with("Text1", "");
    QTest::newRow("bad user ID") << with("Text1", "cl'erk")
                                 << "Invalid Character (') Found in User ID Field" << kCannot
                                 << "Text1" << with("Text1", "cl'erk");
    QTest::newRow("no current password") << with("txtpass", "") << "Enter Current Password:"
                                         << "KVT"
                                         << "txtpass" << with("txtpass", "");
    QTest::newRow("bad current password")
        << with("txtpass", "a b") << "Invalid Character ( ) Found in Current Password Field"
        << kCannot << "txtpass" << with("txtpass", "a b");
    QTest::newRow("no new password") << with("txtpass2", "") << "Enter A New Password:"
                                     << "KVT"
                                     << "txtpass2" << with("txtpass2", "");
    QTest::newRow("bad new password")
        << with("txtpass2", "n-w") << "Invalid Character (-) Found in New Password Field" << kCannot
        << "txtpass2" << with("txtpass2", "n-w");
    QTest::newRow("no confirmation") << with("txtpass3", "") << "Enter A Confirmation Password:"
                                     << "KVT"
                                     << "txtpass3" << with("txtpass3", "");
    QTest::newRow("bad confirmation")
        << with("txtpass3", "n.w") << "Invalid Character (.) Found in Confirmation Password Field"
        << kCannot << "txtpass3" << with("txtpass3", "n.w");
    // A mismatch of the new passwords clears both and focuses txtpass2, leaving ID and current
    // password.
    const Texts unmatched{{"Text1", "clerk"},
                          {"txtpass", "Pass2"},
                          {"txtpass2", ""},
                          {"txtpass3", ""}};
    QTest::newRow("new passwords differ")
        << with("txtpass3", "new3") << "Password & Confirmation Passwords Donot Match!"
        << "KVT"
        << "txtpass2" << unmatched;
    // An unknown ID clears only Text1; this lookup comes after all format and match checks.
    QTest::newRow("no such user") << with("Text1", "ghost")
                                  << "User ID Does Not Exist! Enter Correct User ID"
                                  << "KVT"
                                  << "Text1" << with("Text1", "");
    // keeper's password is valid but not clerk's, so only txtpass is emptied.
    QTest::newRow("another account's password")
        << with("txtpass", "Secret1")
        << "Wrong Current Password! Try Again With Correct Current Password"
        << "KVT"
        << "txtpass" << with("txtpass", "");

    // Two failing fields: the earlier check speaks.
    Texts badNewAndUnmatched = with("txtpass2", "n-w");
    // The bad new password is reported before the confirmation is compared, and nothing is
    // cleared.
    badNewAndUnmatched["txtpass3"] = "other";
    QTest::newRow("bad new password before a differing confirmation")
        << badNewAndUnmatched << "Invalid Character (-) Found in New Password Field" << kCannot
        << "txtpass2" << badNewAndUnmatched;
    // The match check runs before the lookup, so the unknown ID stays and only the new passwords
    // clear.
    Texts ghostUnmatched = with("Text1", "ghost");
    ghostUnmatched["txtpass3"] = "new3";
    Texts ghostUnmatchedAfter = ghostUnmatched;
    ghostUnmatchedAfter["txtpass2"] = "";
    ghostUnmatchedAfter["txtpass3"] = "";
    QTest::newRow("differing new passwords before an unknown user ID")
        << ghostUnmatched << "Password & Confirmation Passwords Donot Match!"
        << "KVT"
        << "txtpass2" << ghostUnmatchedAfter;
    // The lookup runs before the password check, so only Text1 clears and "Secret1" stays.
    Texts ghostWrongPassword = with("Text1", "ghost");
    ghostWrongPassword["txtpass"] = "Secret1";
    Texts ghostWrongPasswordAfter = ghostWrongPassword;
    ghostWrongPasswordAfter["Text1"] = "";
    QTest::newRow("unknown user ID before a wrong current password")
        << ghostWrongPassword << "User ID Does Not Exist! Enter Correct User ID"
        << "KVT"
        << "Text1" << ghostWrongPasswordAfter;
}

void TestAccountScreens::changePasswordChecksInOrder()
{
    QFETCH(Texts, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(Texts, after);

    open<changepass>();
    m_driver->fill(typed);
    checkRefusal(message, title, focus, after);
    // After every refusal clerk's old password still logs in, so nothing was written.
    QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("clerk"), QStringLiteral("Pass2"))),
             std::optional(LoginCheck::Accepted));
}

void TestAccountScreens::changedPasswordReplacesTheOld()
{
    // The success path: hashing the new password and replacing the old one.
    auto* screen = open<changepass>();
    m_driver->fill(
        {{"Text1", "clerk"}, {"txtpass", "Pass2"}, {"txtpass2", "New3"}, {"txtpass3", "New3"}});
    m_shop->messages().expect({QStringLiteral("Password Changed Successfully!"),
                               Icon::Information,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    press();
    QVERIFY(!screen->isVisible());
    QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("clerk"), QStringLiteral("New3"))),
             std::optional(LoginCheck::Accepted));
    QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("clerk"), QStringLiteral("Pass2"))),
             std::optional(LoginCheck::Refused));
    // keeper's account is untouched by changing clerk's password.
    QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("keeper"), QStringLiteral("Secret1"))),
             std::optional(LoginCheck::Accepted));
}

void TestAccountScreens::deleteUserChecksInOrder_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

    // Boxes not listed are left empty; focus goes to the empty ID box.
    QTest::newRow("no user ID") << Texts{{"txtadmin", "Secret1"}} << "Enter A User ID:"
                                << "KVT"
                                << "txtlogin" << Texts{{"txtadmin", "Secret1"}};
    QTest::newRow("blank in the user ID")
        << Texts{{"txtlogin", "cl erk"}} << "Invalid Character ( ) Found in User ID Field"
        << kCannot << "txtlogin" << Texts{{"txtlogin", "cl erk"}};
    QTest::newRow("no administrator password")
        << Texts{{"txtlogin", "clerk"}} << "Enter An Administrator Password:"
        << "KVT"
        << "txtadmin" << Texts{{"txtlogin", "clerk"}};
    // A non-ASCII character is refused, and the message quotes it as typed.
    QTest::newRow("bad administrator password")
        << Texts{{"txtlogin", "clerk"}, {"txtadmin", "\u00e9"}}
        << "Invalid Character (\u00e9) Found in Administrator Password Field" << kCannot
        << "txtadmin" << Texts{{"txtlogin", "clerk"}, {"txtadmin", "\u00e9"}};
    QTest::newRow("wrong administrator password")
        << Texts{{"txtlogin", "clerk"}, {"txtadmin", "Pass2"}} << kWrongAdministrator << "KVT"
        << "txtadmin" << Texts{{"txtlogin", "clerk"}, {"txtadmin", ""}};
    // The message quotes the ID as typed, with its capital, then clears txtlogin and keeps the
    // administrator password.
    QTest::newRow("no such user, named as typed")
        << Texts{{"txtlogin", "Ghost"}, {"txtadmin", "Secret1"}}
        << "Login ID (Ghost) Does Not Exist! Enter Valid Login ID"
        << "KVT"
        << "txtlogin" << Texts{{"txtlogin", ""}, {"txtadmin", "Secret1"}};
    // keeper is the only administrator, so deleting it is refused and nothing is cleared.
    QTest::newRow("the last administrator")
        << Texts{{"txtlogin", "keeper"}, {"txtadmin", "Secret1"}} << deluser::kLastAdministrator
        << "KVT"
        << "txtlogin" << Texts{{"txtlogin", "keeper"}, {"txtadmin", "Secret1"}};

    // Two failing fields: the earlier check speaks.
    QTest::newRow("bad user ID before no administrator password")
        << Texts{{"txtlogin", "cl erk"}} << "Invalid Character ( ) Found in User ID Field"
        << kCannot << "txtlogin" << Texts{{"txtlogin", "cl erk"}, {"txtadmin", ""}};
    // The administrator check runs before the lookup, so "Ghost" stays and the administrator box
    // is emptied.
    QTest::newRow("wrong administrator password before an unknown user ID")
        << Texts{{"txtlogin", "Ghost"}, {"txtadmin", "Pass2"}} << kWrongAdministrator << "KVT"
        << "txtadmin" << Texts{{"txtlogin", "Ghost"}, {"txtadmin", ""}};
}

void TestAccountScreens::deleteUserChecksInOrder()
{
    QFETCH(Texts, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(Texts, after);

    // Typing is done by hand here because one row holds a non-ASCII character.
    open<deluser>();
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        auto* box = m_screen->findChild<QLineEdit*>(it.key());
        // Only the first character decides the route; every value in these rows is non-empty.
        if (it.value().front().unicode() < 128)
            QTest::keyClicks(box, it.value());
        else
            box->insert(it.value()); // the test's key tables know ASCII only
    }
    checkRefusal(message, title, focus, after);
}

void TestAccountScreens::deleteRemovesTheAccountButKeepsTheLastAdministrator()
{
    // The same success box is expected for both deletions.
    const RecordedBox deleted{QStringLiteral("User Deleted Successfully!"),
                              Icon::Information,
                              Buttons::Ok,
                              QStringLiteral("KVT")};
    auto* screen = open<deluser>();
    m_driver->fill({{"txtlogin", "clerk"}, {"txtadmin", "Secret1"}});
    m_shop->messages().expect(deleted);
    press();
    QVERIFY(!screen->isVisible());
    // The deleted account is gone from the table, not just hidden.
    QVERIFY(!*userstore::findAccount(QStringLiteral("clerk")));

    // With a second administrator, either may go.
    QVERIFY(
        userstore::addAccount(testTill(), QStringLiteral("deputy"), QStringLiteral("Dep1"), true));
    open<deluser>();
    // deputy's password serves as the administrator password, so keeper is no longer the last
    // administrator.
    m_driver->fill({{"txtlogin", "keeper"}, {"txtadmin", "Dep1"}});
    m_shop->messages().expect(deleted);
    press();
    QVERIFY(!*userstore::findAccount(QStringLiteral("keeper")));
    // Exactly one administrator, deputy, remains.
    QCOMPARE(valueOf(userstore::countAdministrators()), std::optional<int>(1));
}

void TestAccountScreens::cancelChangesNothing()
{
    open<newuser>();
    m_driver->fill(
        {{"txtlogin", "anna"}, {"txtpass", "Pw1"}, {"txtpass2", "Pw1"}, {"txtadmin", "Secret1"}});
    // Command1 closes the screen without any check or message.
    m_driver->click("Command1");
    QVERIFY(!m_screen->isVisible());
    open<deluser>();
    m_driver->fill({{"txtlogin", "clerk"}, {"txtadmin", "Secret1"}});
    m_driver->click("Command1");
    QVERIFY(!m_screen->isVisible());
    // Both seeded accounts remain and no message box was shown.
    QCOMPARE(valueOf(userstore::countAccounts()), std::optional<int>(2));
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestAccountScreens::screensAreFixedWithoutMinimiseOrClose_data()
{
    // width is the count of spaces that pad the title on the left.
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");

    // The delete screen is padded with 80 spaces, the other two with 70.
    QTest::newRow("new user") << Screen::NewUser << "newuser" << newuser::kTitle << 70;
    QTest::newRow("change password")
        << Screen::ChangePassword << "changepass" << changepass::kTitle << 70;
    QTest::newRow("delete user") << Screen::DeleteUser << "deluser" << deluser::kTitle << 80;
}

void TestAccountScreens::screensAreFixedWithoutMinimiseOrClose()
{
    QFETCH(Screen, screen);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, width);

    switch (screen) {
    case Screen::NewUser:
        open<newuser>();
        break;
    case Screen::ChangePassword:
        open<changepass>();
        break;
    case Screen::DeleteUser:
        open<deluser>();
        break;
    }
    QCOMPARE(m_screen->objectName(), name);
    // A fixed 588 by 296, since minimum and maximum size are equal.
    QCOMPARE(m_screen->size(), QSize(588, 296));
    QCOMPARE(m_screen->minimumSize(), m_screen->maximumSize());
    QCOMPARE(m_screen->palette().color(QPalette::Window), QColor(192, 255, 192));
    // E.g. 70 spaces followed by newuser::kTitle for the new-user screen.
    QCOMPARE(m_screen->windowTitle(), QString(width, u' ') + title);
    // Each screen owns a timer named Scrolling that fires every 100 ms.
    QCOMPARE(m_screen->findChild<QTimer*>(QStringLiteral("Scrolling"))->interval(), 100);

    // Neither minimised (no way back without a task bar), moved, resized nor closed from the
    // title bar.
    const Qt::WindowFlags flags = m_screen->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    // The window functions requested from the desktop must equal a default-constructed
    // WindowFunctions.
    QCOMPARE(kvt::desktop::requestedWindowFunctions(*m_screen),
             std::optional(kvt::desktop::WindowFunctions()));
}

void TestAccountScreens::disabledBoxLooksDisabled()
{
    // The first account: its administrator box is disabled, beside an enabled empty one.
    m_shop->column(QStringLiteral("delete from users"), {});
    // Only the first-account mode disables a text box, so the table is emptied first.
    open<newuser>();
    auto* disabled = m_screen->findChild<QLineEdit*>("txtadmin");
    auto* enabled = m_screen->findChild<QLineEdit*>("txtpass2");
    QVERIFY(!disabled->isEnabled());
    QVERIFY(enabled->isEnabled());
    // Equal sizes let one point stand inside both boxes.
    QCOMPARE(disabled->size(), enabled->size());
    // Away from the focus frame and the caret.
    m_screen->findChild<QLineEdit*>("txtlogin")->setFocus();

    const QImage disabledLook = disabled->grab().toImage();
    const QImage enabledLook = enabled->grab().toImage();
    // The centre of the box, away from its border.
    const QPoint inside(disabledLook.width() / 2, disabledLook.height() / 2);
    QCOMPARE(enabledLook.pixelColor(inside), QColor(Qt::white));
    // On failure the disabled colour is printed by name.
    QVERIFY2(disabledLook.pixelColor(inside) != enabledLook.pixelColor(inside),
             qPrintable(disabledLook.pixelColor(inside).name()));

    // Enabled again, it looks as the others do.
    disabled->setEnabled(true);
    // Re-enabled, the same box paints the same white as an enabled one, so the difference comes
    // from the disabled state.
    QCOMPARE(disabled->grab().toImage().pixelColor(inside), QColor(Qt::white));
}

// The class is declared in this file, so its moc output is included here for Q_OBJECT and its
// slots.
QTEST_MAIN(TestAccountScreens)
#include "tst_accountscreens.moc"
