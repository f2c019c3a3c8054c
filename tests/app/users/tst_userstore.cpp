/*
 * Tests the user store's account rules on every backend row that TestShop adds: deletion keeps an
 * administrator, only one first account is made, two tills adding the same ID get one account,
 * changes are logged without passwords, and a hashing failure ends the program with the users
 * table unchanged. The race cases go through TwoTills. Transaction's locked observer calls
 * `between` while this till holds its lock, and that call starts an OtherTill on its own
 * connection and waits until it is blocked or done. deleteCheckingFirst and addFirstCheckingFirst
 * put the check and the change in separate sessions, so the same race lets both tills through.
 * init makes a fresh shop for each row, and cleanup restores the global hooks and fails if a
 * message was left unanswered.
 */
#include "data/sessionscope.h"
#include "data/transaction.h"
#include "resultvalue.h"
#include "testshop.h"
#include "testtill.h"
#include "users/credential.h"
#include "users/passwordhash.h"
#include "users/userstore.h"

#include <QTest>

#include <functional>

using namespace kvt::data;
using namespace kvt::users;

// Registers the optional outcome with Qt's metatype system so it can be a QTest data column and be
// read back by QFETCH.
Q_DECLARE_METATYPE(std::optional<kvt::users::Deletion>)

namespace {

using Between = std::function<void()>;

// The accounts a shop has before a case runs.
enum class Accounts { None, Administrator };

// How deleting and making the first account were done before: the check in one session, the
// change in another. Kept here to show that the tills below really meet between the two.
std::optional<Deletion> deleteCheckingFirst(const QString& userId,
                                            Connection* connection,
                                            const Between& between)
{
    // The count is taken in its own block, so that session's scope ends before between() runs.
    int administrators = 0;
    {
        // A null connection means this till's default session. A non-null one is the other till's
        // connection, handed in by TwoTills.
        SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
        if (!scope.run(QStringLiteral("select count(*) as n from users where isadmin = ?"), {true}))
            return std::nullopt;
        administrators = scope.rows().field("n").toInt();
    }
    // If the locked observer has not already started the other till, this call starts it. With two
    // administrators, both tills have read 2 by now, so both go on to delete.
    between();
    // Uses the count read before between(), not a fresh one. With 1 (or 0) it refuses without
    // touching the table.
    if (administrators <= 1)
        return Deletion::LastAdministrator;
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    if (!scope.run(QStringLiteral("delete from users where loginid = ?"),
                   {EncodeCredential(userId)}))
        return std::nullopt;
    return Deletion::Deleted;
}

// Same split as above for the first account: count every account, let the other till in, then
// insert an administrator. If both read 0, both insert, which gives the 2 accounts the split row
// expects.
std::optional<bool> addFirstCheckingFirst(const QString& userId,
                                          Connection* connection,
                                          const Between& between)
{
    int accounts = 0;
    {
        SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
        if (!scope.run(QStringLiteral("select count(*) as n from users")))
            return std::nullopt;
        accounts = scope.rows().field("n").toInt();
    }
    between();
    // Any existing account, administrator or not, makes this answer false without inserting.
    if (accounts != 0)
        return false;
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // The login ID and password are encoded the same way as in the store's path, with the password
    // hashed, so the row matches what the store would write.
    if (!scope.run(QStringLiteral("insert into users (loginid, pass, isadmin) values (?, ?, ?)"),
                   {EncodeCredential(userId), hashPassword(EncodeCredential("Pw1")), true}))
        return std::nullopt;
    return true;
}

// This till's attempt and another till's, the other one started at `between` of this one:
// for the store that is the moment this till holds its lock.
template<typename Result>
struct TwoTills
{
    using Attempt = std::function<std::optional<Result>(const QString&, Connection*, const Between&)>;

    // This till's result. It stays nullopt only if the attempt itself returned nullopt.
    std::optional<Result> mine;
    // Written from the other till's callback. It stays nullopt if the other till was never
    // started.
    std::optional<Result> theirs;
    // Only set when the other till was started, and read after finish().
    bool theyWaited = false;

    // Runs this till's attempt with the observer set, so the other till's attempt is slotted in at
    // the moment this one first holds its lock. The results are left in mine, theirs and
    // theyWaited.
    void run(TestShop& shop, const Attempt& attempt, const QString& myId, const QString& theirId)
    {
        std::unique_ptr<OtherTill> till;
        // exchange() returns the old value, so only the first call to meet starts a till. That
        // covers both the observer firing and the attempt calling between itself, and also the
        // observer firing on the other till's own lock.
        std::atomic<bool> met = false;
        // Captures run's locals by reference. It is safe only because the observer is cleared
        // before run returns.
        const Between meet = [&] {
            if (met.exchange(true))
                return;
            // The other till gets an empty between, so its attempt never tries to start a further
            // till.
            till = std::make_unique<OtherTill>(shop.config(), [&](Connection& connection) {
                theirs = attempt(theirId, &connection, [] {});
            });
            // Returns once the other till is parked behind this till's lock or has finished, so
            // this till carries on only after the other attempt has had its chance to interleave.
            till->waitUntilBlockedOrDone();
        };
        // Set before the attempt so the first lock this till takes triggers meet.
        Transaction::setLockedObserver(meet);
        mine = attempt(myId, nullptr, meet);
        // Cleared straight after the attempt, so no later transaction calls meet after its
        // captured locals are gone.
        Transaction::setLockedObserver({});
        // The till is null when neither the observer nor the attempt's between ever ran.
        if (till) {
            till->finish();
            theyWaited = till->wasBlocked();
        }
    }
};

} // namespace

// Lets Accounts be a QTest data column for the hashing cases.
Q_DECLARE_METATYPE(Accounts)

class TestUserStore final : public QObject
{
    Q_OBJECT

private slots:
    // Each test function runs once per backend row added here, and init reads the row through
    // QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void deletionKeepsTheLastAdministrator_data();
    void deletionKeepsTheLastAdministrator();
    void twoTillsCannotDeleteTheLastTwoAdministrators_data();
    void twoTillsCannotDeleteTheLastTwoAdministrators();
    void twoTillsCannotBothMakeTheFirstAccount_data();
    void twoTillsCannotBothMakeTheFirstAccount();
    void twoTillsAddingTheSameUserIdGetOneAccount();
    void accountChangesAreLoggedWithoutTheirPasswords();
    void hashingFailureIsReportedAndEndsTheProgram_data();
    void hashingFailureIsReportedAndEndsTheProgram();

private:
    std::unique_ptr<TestShop> m_shop;
};

// A fresh shop for each row and case, so accounts never carry over. QVERIFY stops the case if make
// returns null.
void TestUserStore::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
}

// Undoes the hooks a case may have left set, including when it failed part-way, then fails the
// case if an expected message was not answered before the shop is dropped.
void TestUserStore::cleanup()
{
    setHashMemoryLimit(0);
    Transaction::setLockedObserver({});
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
}

// Worked counts: one administrator plus the clerk makes 2 accounts, and deleting the clerk leaves
// 1. Two administrators plus the clerk makes 3, and deleting deputy leaves 2. A refused or unknown
// deletion leaves the count unchanged.
void TestUserStore::deletionKeepsTheLastAdministrator_data()
{
    QTest::addColumn<QStringList>("administrators");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<std::optional<Deletion>>("outcome");
    QTest::addColumn<int>("accountsLeft");
    const QStringList one{"keeper"};
    const QStringList two{"keeper", "deputy"};
    QTest::newRow("an ordinary account") << one << "clerk" << std::optional(Deletion::Deleted) << 1;
    QTest::newRow("the only administrator")
        << one << "keeper" << std::optional(Deletion::LastAdministrator) << 2;
    QTest::newRow("one of two administrators")
        << two << "deputy" << std::optional(Deletion::Deleted) << 2;
    QTest::newRow("no such account")
        << one << "nobody" << std::optional(Deletion::NoSuchAccount) << 2;
    // The codes of user IDs differ only in case; the rule must not mix them up.
    QTest::newRow("the administrator's ID in other case")
        << one << "KEEPER" << std::optional(Deletion::NoSuchAccount) << 2;
}

void TestUserStore::deletionKeepsTheLastAdministrator()
{
    QFETCH(QStringList, administrators);
    QFETCH(QString, userId);
    QFETCH(std::optional<Deletion>, outcome);
    QFETCH(int, accountsLeft);
    // Every listed administrator is added with the same password. Each add must answer true before
    // the deletion is tried.
    for (const QString& administrator : administrators)
        QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                               administrator,
                                               QStringLiteral("Secret1"),
                                               true)),
                 std::optional(true));
    // A non-administrator clerk exists in every row, so the ordinary-account row has something to
    // delete.
    QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                           QStringLiteral("clerk"),
                                           QStringLiteral("Pass2"),
                                           false)),
             std::optional(true));

    QCOMPARE(valueOf(userstore::deleteAccount(testTill(), userId)), outcome);
    QCOMPARE(valueOf(userstore::countAccounts()), std::optional(accountsLeft));
    // Whatever the row, at least one administrator must remain.
    QVERIFY(valueOf(userstore::countAdministrators()) >= std::optional(1));
    // Refusals come back as a Deletion value, with no message shown to the user.
    QVERIFY(m_shop->messages().shown().isEmpty());
}

// The store leaves 1 of the 2 administrators. The split check-then-delete leaves 0, because both
// tills counted 2.
void TestUserStore::twoTillsCannotDeleteTheLastTwoAdministrators_data()
{
    QTest::addColumn<bool>("byTheStore");
    QTest::addColumn<int>("administratorsLeft");
    QTest::newRow("the store") << true << 1;
    QTest::newRow("checked in one session, deleted in another") << false << 0;
}

void TestUserStore::twoTillsCannotDeleteTheLastTwoAdministrators()
{
    QFETCH(bool, byTheStore);
    QFETCH(int, administratorsLeft);
    QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                           QStringLiteral("keeper"),
                                           QStringLiteral("Secret1"),
                                           true)),
             std::optional(true));
    QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                           QStringLiteral("deputy"),
                                           QStringLiteral("Dep1"),
                                           true)),
             std::optional(true));

    // This till deletes keeper while the other deletes deputy, each a different administrator.
    TwoTills<Deletion> tills;
    tills.run(*m_shop,
              byTheStore ? TwoTills<Deletion>::Attempt([](const QString& id, Connection* c, auto&) {
                  // Passes the till's connection through, so the other till's call runs on its own
                  // connection while this till's uses the default (null).
                  return valueOf(userstore::deleteAccount(testTill(), id, c));
              })
                         : TwoTills<Deletion>::Attempt(deleteCheckingFirst),
              QStringLiteral("keeper"),
              QStringLiteral("deputy"));

    QCOMPARE(valueOf(userstore::countAdministrators()), std::optional(administratorsLeft));
    // Results are checked only for the store. The split variant is judged by the administrator
    // count alone.
    if (byTheStore) {
        // The other till waited for this one's lock, then found the last administrator.
        QVERIFY(tills.theyWaited);
        QCOMPARE(tills.mine, std::optional(Deletion::Deleted));
        QCOMPARE(tills.theirs, std::optional(Deletion::LastAdministrator));
    }
    QVERIFY(m_shop->messages().shown().isEmpty());
}

// The store makes exactly 1 account. The split variant makes 2, because both tills counted 0.
void TestUserStore::twoTillsCannotBothMakeTheFirstAccount_data()
{
    QTest::addColumn<bool>("byTheStore");
    QTest::addColumn<int>("accountsMade");
    QTest::newRow("the store") << true << 1;
    QTest::newRow("checked in one session, made in another") << false << 2;
}

void TestUserStore::twoTillsCannotBothMakeTheFirstAccount()
{
    QFETCH(bool, byTheStore);
    QFETCH(int, accountsMade);

    // No accounts exist beforehand, so each till's attempt is a first-account attempt.
    TwoTills<bool> tills;
    tills.run(*m_shop,
              byTheStore ? TwoTills<bool>::Attempt([](const QString& id, Connection* c, auto&) {
                  return valueOf(
                      userstore::addFirstAccount(testTill(), id, QStringLiteral("Pw1"), c));
              })
                         : TwoTills<bool>::Attempt(addFirstCheckingFirst),
              QStringLiteral("owner"),
              QStringLiteral("intruder"));

    QCOMPARE(valueOf(userstore::countAccounts()), std::optional(accountsMade));
    if (byTheStore) {
        QVERIFY(tills.theyWaited);
        QCOMPARE(tills.mine, std::optional(true));
        QCOMPARE(tills.theirs, std::optional(false));
        // The winning account is this till's owner, with the password both variants use.
        QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("owner"), QStringLiteral("Pw1"))),
                 std::optional(LoginCheck::Accepted));
        QVERIFY((*userstore::findAccount(QStringLiteral("owner")))->isAdministrator);
    }
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestUserStore::twoTillsAddingTheSameUserIdGetOneAccount()
{
    QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                           QStringLiteral("keeper"),
                                           QStringLiteral("Secret1"),
                                           true)),
             std::optional(true));
    // Both tills looked the ID up and found it free; the other one adds it while this one
    // holds its lock, and finds it taken when its turn comes, with no fatal report.
    TwoTills<bool> tills;
    // Here the attempt's first argument is the password: both tills add the ID clerk, this one
    // with Mine1 and the other with Theirs1.
    tills.run(
        *m_shop,
        [](const QString& password, Connection* c, auto&) {
            return valueOf(
                userstore::addAccount(testTill(), QStringLiteral("clerk"), password, false, c));
        },
        QStringLiteral("Mine1"),
        QStringLiteral("Theirs1"));

    QVERIFY(tills.theyWaited);
    QCOMPARE(tills.mine, std::optional(true));
    QCOMPARE(tills.theirs, std::optional(false));
    // The keeper plus a single clerk makes 2.
    QCOMPARE(valueOf(userstore::countAccounts()), std::optional(2));
    // Mine1 being accepted shows that the clerk row kept is this till's, not the other's.
    QCOMPARE(valueOf(userstore::checkLogin(QStringLiteral("clerk"), QStringLiteral("Mine1"))),
             std::optional(LoginCheck::Accepted));
    QVERIFY(m_shop->messages().shown().isEmpty());
}

void TestUserStore::accountChangesAreLoggedWithoutTheirPasswords()
{
    // Whole lines: a password in any of them would not match.
    const kvt::data::Till boss = testTill(QStringLiteral("boss"));
    // QTest fails the case if an ignored message is never emitted, so each expected log line must
    // appear word for word. Because the lines are whole, a line with a password added would not
    // match. No user has logged in yet, so the first account is credited to nobody.
    QTest::ignoreMessage(QtInfoMsg,
                         "nobody at till test-till: added the shop's first account boss, an "
                         "administrator");
    QCOMPARE(valueOf(userstore::addFirstAccount(testTill(),
                                                QStringLiteral("boss"),
                                                QStringLiteral("Secret1"))),
             std::optional(true));
    QTest::ignoreMessage(QtInfoMsg, "boss at till test-till: added the account clerk");
    // Made at boss's till, so the log line names boss as the actor.
    QCOMPARE(valueOf(userstore::addAccount(boss,
                                           QStringLiteral("clerk"),
                                           QStringLiteral("Pass2"),
                                           false)),
             std::optional(true));
    QTest::ignoreMessage(QtInfoMsg,
                         "boss at till test-till: changed the password of the account clerk");
    // setPassword's result is used here only as a bool.
    QVERIFY(userstore::setPassword(boss, QStringLiteral("clerk"), QStringLiteral("Pass3")));
    QTest::ignoreMessage(QtInfoMsg, "boss at till test-till: deleted the account clerk");
    QCOMPARE(valueOf(userstore::deleteAccount(boss, QStringLiteral("clerk"))),
             std::optional(Deletion::Deleted));
}

void TestUserStore::hashingFailureIsReportedAndEndsTheProgram_data()
{
    // Each row pairs an operation that has to hash a password with the accounts it needs
    // beforehand.
    QTest::addColumn<std::function<bool()>>("operation");
    QTest::addColumn<Accounts>("accounts");
    QTest::newRow("a new account") << std::function<bool()>([] {
        return userstore::addAccount(testTill(),
                                     QStringLiteral("clerk"),
                                     QStringLiteral("Pass2"),
                                     false)
            .ok();
    }) << Accounts::Administrator;
    // Run on an empty shop, as addFirstAccount is the operation used when no account exists.
    QTest::newRow("the first account") << std::function<bool()>([] {
        return userstore::addFirstAccount(testTill(),
                                          QStringLiteral("clerk"),
                                          QStringLiteral("Pass2"))
            .ok();
    }) << Accounts::None;
    // Needs keeper to exist, hence Accounts::Administrator.
    QTest::newRow("a new password") << std::function<bool()>([] {
        return userstore::setPassword(testTill(), QStringLiteral("keeper"), QStringLiteral("Pass2"))
            .ok();
    }) << Accounts::Administrator;
}

// Any password hashing that fails must report a fatal error, end the program with exit code 1,
// drop the global connection, and leave every stored hash as it was.
void TestUserStore::hashingFailureIsReportedAndEndsTheProgram()
{
    QFETCH(std::function<bool()>, operation);
    QFETCH(Accounts, accounts);
    QFETCH_GLOBAL(Backend, backend);
    if (accounts == Accounts::Administrator)
        QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                               QStringLiteral("keeper"),
                                               QStringLiteral("Secret1"),
                                               true)),
                 std::optional(true));
    // Snapshot of the pass column, compared after the failure to show that nothing was written.
    const QVariantList before = m_shop->column(QStringLiteral("select loginid, pass from users"),
                                               QStringLiteral("pass"));

    // Too little memory for a hash: the library refuses, as it does when memory runs out.
    setHashMemoryLimit(1);
    // Exactly this fatal report is expected. cleanup then checks it was answered.
    m_shop->messages().expect(
        {fatalReport("22", "The password cannot be protected: Invalid argument", "KVT")});
    QVERIFY(!operation());
    // The test shop records the program's end and exit code rather than leaving the process.
    QVERIFY(m_shop->programEnd().ended());
    QCOMPARE(m_shop->programEnd().exitCode(), 1);
    QVERIFY(!gConnection);

    // The limit is restored before the table is read again, and cleanup sets it again in any case.
    setHashMemoryLimit(0);
    QCOMPARE(m_shop->column(QStringLiteral("select loginid, pass from users"),
                            QStringLiteral("pass")),
             before);
    Q_UNUSED(backend);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_userstore.moc"
