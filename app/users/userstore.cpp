/*
 * Keeps the users table through SessionScope. Each call opens its own session, or wraps the
 * connection it is given, and runs user IDs and passwords through EncodeCredential. Passwords are
 * hashed before anything is written. Changes that must hold across tills run inside a Transaction
 * on the users table, as a conditional insert or delete, and the number of affected rows tells
 * whether the condition held. Successful changes are recorded through the till, and database or
 * hashing failures come back as Failure::told().
 */
#include "users/userstore.h"

#include "data/sessionscope.h"
#include "data/transaction.h"
#include "users/credential.h"
#include "users/passwordhash.h"

#include <QStringList>

namespace kvt::users::userstore {

using data::SessionScope;
using data::Transaction;

namespace {

const QString kUsers = QStringLiteral("users");

// The statement must name its single result column n.
Result<int> count(const QString& statement, const QVariantList& values = {})
{
    SessionScope scope;
    if (!scope.run(statement, values))
        return Failure::told();
    return scope.rows().field(QStringLiteral("n")).toInt();
}

// The hash of a typed password; the fatal report when none could be made.
Result<QString> hashOf(const QString& password)
{
    HashFailure failure;
    const QString hash = hashPassword(EncodeCredential(password), &failure);
    if (!hash.isEmpty())
        return hash;
    // The hashing failure is wrapped as a QSqlError so that it goes through the same fatal report
    // as database failures, with the system error number as its native code.
    data::reportFatal(QSqlError(QString(),
                                failure.reason,
                                QSqlError::UnknownError,
                                QString::number(failure.number)),
                      QStringLiteral("KVT"));
    return Failure::told();
}

} // namespace

Result<std::optional<StoredAccount>> findAccount(const QString& userId)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select pass, isadmin from users where loginid = ?"),
                   {EncodeCredential(userId)}))
        return Failure::told();
    // An unknown user ID is an ordinary answer, an empty optional, and not a failure.
    if (scope.rows().eof())
        return std::optional<StoredAccount>();
    return std::optional(
        StoredAccount{.isAdministrator = scope.rows().field(QStringLiteral("isadmin")).toBool(),
                      .passwordHash = scope.rows().field(QStringLiteral("pass")).toString()});
}

bool passwordMatches(const StoredAccount& account, const QString& password)
{
    return verifyPassword(account.passwordHash, EncodeCredential(password));
}

Result<LoginCheck> checkLogin(const QString& userId, const QString& password)
{
    const Result<LoginAnswer> answer = logIn(userId, password);
    if (!answer)
        return answer.failure();
    return answer->check;
}

Result<LoginAnswer> logIn(const QString& userId, const QString& password)
{
    const Result<std::optional<StoredAccount>> account = findAccount(userId);
    if (!account)
        return account.failure();
    // An unknown ID and a wrong password give the same Refused answer, with no administrator flag.
    if (!*account || !passwordMatches(**account, password))
        return LoginAnswer{LoginCheck::Refused};
    return LoginAnswer{LoginCheck::Accepted, (*account)->isAdministrator};
}

Result<int> countAccounts()
{
    return count(QStringLiteral("select count(*) as n from users"));
}

Result<int> countAdministrators()
{
    return count(QStringLiteral("select count(*) as n from users where isadmin = ?"), {true});
}

Result<bool> isAdministratorPassword(const QString& password)
{
    // Every administrator's hash may be tried: with three administrators, a wrong password costs
    // three slow verifications before false comes back.
    QStringList hashes;
    {
        SessionScope scope;
        if (!scope.run(QStringLiteral("select pass from users where isadmin = ?"), {true}))
            return Failure::told();
        for (; !scope.rows().eof(); scope.rows().moveNext())
            hashes << scope.rows().field(QStringLiteral("pass")).toString();
    }
    // Verifying is slow on purpose: the session is closed first.
    const QString encoded = EncodeCredential(password);
    for (const QString& hash : std::as_const(hashes))
        if (verifyPassword(hash, encoded))
            return true;
    return false;
}

Result<bool> addAccount(const data::Till& till,
                        const QString& userId,
                        const QString& password,
                        bool isAdministrator,
                        data::Connection* connection)
{
    // The hash is made before the session and the transaction are opened, so the slow hashing
    // never holds the table lock.
    const Result<QString> hash = hashOf(password);
    if (!hash)
        return hash.failure();
    // A given connection is used for both the insert and the lock; otherwise the program's own
    // session is used.
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    const QString loginId = EncodeCredential(userId);
    // Under the lock no other till can add the same user ID between the test and the insert.
    if (!scope.run(QStringLiteral("insert into users (loginid, pass, isadmin) select ?, ?, ? "
                                  "where not exists (select 1 from users where loginid = ?)"),
                   {loginId, *hash, isAdministrator, loginId})
        || !transaction.commit())
        return Failure::told();
    // No row inserted means the ID already existed. The transaction has already committed, and
    // nothing is recorded.
    if (scope.rowsAffected() != 1)
        return false;
    till.record(
        QStringLiteral("added the account %1%2")
            .arg(userId, isAdministrator ? QStringLiteral(", an administrator") : QString()));
    return true;
}

Result<bool> addFirstAccount(const data::Till& till,
                             const QString& userId,
                             const QString& password,
                             data::Connection* connection)
{
    // As in addAccount, the slow hash is made before the lock is taken.
    const Result<QString> hash = hashOf(password);
    if (!hash)
        return hash.failure();
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    // Under the lock no other till can add an account between the test and the insert.
    if (!scope.run(QStringLiteral("insert into users (loginid, pass, isadmin) "
                                  "select ?, ?, ? where not exists (select 1 from users)"),
                   {EncodeCredential(userId), *hash, true})
        || !transaction.commit())
        return Failure::told();
    // No row inserted means some account already existed, so the caller learns that this is no
    // longer the first account.
    if (scope.rowsAffected() != 1)
        return false;
    till.record(QStringLiteral("added the shop's first account %1, an administrator").arg(userId));
    return true;
}

Result<NewAccountOutcome> addAccountByRules(const data::Till& till,
                                            const NewAccount& account,
                                            data::Connection* connection)
{
    // An empty administrator password selects the first-account path. If the shop already has an
    // account, the insert adds nothing and the outcome asks for an administrator password.
    if (account.administratorPassword.isEmpty()) {
        const Result<bool> first = addFirstAccount(till,
                                                   account.userId,
                                                   account.password,
                                                   connection);
        if (!first)
            return first.failure();
        return *first ? NewAccountOutcome::Added : NewAccountOutcome::NeedsAdministratorPassword;
    }
    const Result<bool> administrator = isAdministratorPassword(account.administratorPassword);
    if (!administrator)
        return administrator.failure();
    if (!*administrator)
        return NewAccountOutcome::WrongAdministratorPassword;
    // The requested administrator flag is applied only on this path, once an administrator's
    // password has been confirmed.
    const Result<bool> added = addAccount(till,
                                          account.userId,
                                          account.password,
                                          account.isAdministrator,
                                          connection);
    if (!added)
        return added.failure();
    // addAccount gives false only when the user ID was already taken.
    return *added ? NewAccountOutcome::Added : NewAccountOutcome::UserIdTaken;
}

Done setPassword(const data::Till& till, const QString& userId, const QString& newPassword)
{
    const Result<QString> hash = hashOf(newPassword);
    if (!hash)
        return hash.failure();
    SessionScope scope;
    // A single update needs no transaction, because no rule spanning several rows is checked here.
    if (!scope.run(QStringLiteral("update users set pass = ? where loginid = ?"),
                   {*hash, EncodeCredential(userId)}))
        return Failure::told();
    till.record(QStringLiteral("changed the password of the account %1").arg(userId));
    return {};
}

Result<Deletion> deleteAccount(const data::Till& till,
                               const QString& userId,
                               data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    const QString loginId = EncodeCredential(userId);
    // Under the lock the count of administrators cannot change before the delete it decides.
    if (!scope.run(QStringLiteral("delete from users where loginid = ? and (isadmin = ? or "
                                  "(select count(*) from users where isadmin = ?) > 1)"),
                   {loginId, false, true}))
        return Failure::told();
    // The commit happens only when a row was actually deleted.
    if (scope.rowsAffected() == 1) {
        if (!transaction.commit())
            return Failure::told();
        till.record(QStringLiteral("deleted the account %1").arg(userId));
        return Deletion::Deleted;
    }
    // The follow-up count in the same scope tells the two reasons for an empty delete apart.
    if (!scope.run(QStringLiteral("select count(*) as n from users where loginid = ?"), {loginId}))
        return Failure::told();
    // If a row with this ID still exists after the delete, it was kept because it is the last
    // administrator.
    return scope.rows().field(QStringLiteral("n")).toInt() > 0 ? Deletion::LastAdministrator
                                                               : Deletion::NoSuchAccount;
}

} // namespace kvt::users::userstore
