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

std::optional<int> count(const QString& statement, const QVariantList& values = {})
{
    SessionScope scope;
    if (!scope.run(statement, values))
        return std::nullopt;
    return scope.rows().field(QStringLiteral("n")).toInt();
}

// The hash of a typed password, or nothing after the fatal report when none could be made.
std::optional<QString> hashOf(const QString& password)
{
    HashFailure failure;
    const QString hash = hashPassword(EncodeCredential(password), &failure);
    if (!hash.isEmpty())
        return hash;
    data::reportFatal(QSqlError(QString(),
                                failure.reason,
                                QSqlError::UnknownError,
                                QString::number(failure.number)),
                      QStringLiteral("KVT"));
    return std::nullopt;
}

} // namespace

std::optional<StoredAccount> findAccount(const QString& userId)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select pass, isadmin from users where loginid = ?"),
                   {EncodeCredential(userId)}))
        return std::nullopt;
    StoredAccount account;
    if (!scope.rows().eof()) {
        account.exists = true;
        account.passwordHash = scope.rows().field(QStringLiteral("pass")).toString();
        account.isAdministrator = scope.rows().field(QStringLiteral("isadmin")).toBool();
    }
    return account;
}

bool passwordMatches(const StoredAccount& account, const QString& password)
{
    return account.exists && verifyPassword(account.passwordHash, EncodeCredential(password));
}

LoginCheck checkLogin(const QString& userId, const QString& password)
{
    return logIn(userId, password).check;
}

LoginAnswer logIn(const QString& userId, const QString& password)
{
    const std::optional<StoredAccount> account = findAccount(userId);
    if (!account)
        return {LoginCheck::SessionFailed};
    if (!passwordMatches(*account, password))
        return {LoginCheck::Refused};
    return {LoginCheck::Accepted, account->isAdministrator};
}

std::optional<int> countAccounts()
{
    return count(QStringLiteral("select count(*) as n from users"));
}

std::optional<int> countAdministrators()
{
    return count(QStringLiteral("select count(*) as n from users where isadmin = ?"), {true});
}

std::optional<bool> isAdministratorPassword(const QString& password)
{
    QStringList hashes;
    {
        SessionScope scope;
        if (!scope.run(QStringLiteral("select pass from users where isadmin = ?"), {true}))
            return std::nullopt;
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

std::optional<bool> addAccount(const QString& userId,
                               const QString& password,
                               bool isAdministrator,
                               data::Connection* connection)
{
    const std::optional<QString> hash = hashOf(password);
    if (!hash)
        return std::nullopt;
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    const QString loginId = EncodeCredential(userId);
    // Under the lock no other till can add the same user ID between the test and the insert.
    if (!scope.run(QStringLiteral("insert into users (loginid, pass, isadmin) select ?, ?, ? "
                                  "where not exists (select 1 from users where loginid = ?)"),
                   {loginId, *hash, isAdministrator, loginId})
        || !transaction.commit())
        return std::nullopt;
    return scope.rowsAffected() == 1;
}

std::optional<bool> addFirstAccount(const QString& userId,
                                    const QString& password,
                                    data::Connection* connection)
{
    const std::optional<QString> hash = hashOf(password);
    if (!hash)
        return std::nullopt;
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    // Under the lock no other till can add an account between the test and the insert.
    if (!scope.run(QStringLiteral("insert into users (loginid, pass, isadmin) "
                                  "select ?, ?, ? where not exists (select 1 from users)"),
                   {EncodeCredential(userId), *hash, true})
        || !transaction.commit())
        return std::nullopt;
    return scope.rowsAffected() == 1;
}

std::optional<NewAccountOutcome> addAccountByRules(const NewAccount& account,
                                                   data::Connection* connection)
{
    if (account.administratorPassword.isEmpty()) {
        const std::optional<bool> first = addFirstAccount(account.userId,
                                                          account.password,
                                                          connection);
        if (!first)
            return std::nullopt;
        return *first ? NewAccountOutcome::Added : NewAccountOutcome::NeedsAdministratorPassword;
    }
    const std::optional<bool> administrator = isAdministratorPassword(account.administratorPassword);
    if (!administrator)
        return std::nullopt;
    if (!*administrator)
        return NewAccountOutcome::WrongAdministratorPassword;
    const std::optional<bool> added = addAccount(account.userId,
                                                 account.password,
                                                 account.isAdministrator,
                                                 connection);
    if (!added)
        return std::nullopt;
    return *added ? NewAccountOutcome::Added : NewAccountOutcome::UserIdTaken;
}

bool setPassword(const QString& userId, const QString& newPassword)
{
    const std::optional<QString> hash = hashOf(newPassword);
    if (!hash)
        return false;
    SessionScope scope;
    return scope.run(QStringLiteral("update users set pass = ? where loginid = ?"),
                     {*hash, EncodeCredential(userId)});
}

std::optional<Deletion> deleteAccount(const QString& userId, data::Connection* connection)
{
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    Transaction transaction(scope, {kUsers});
    const QString loginId = EncodeCredential(userId);
    // Under the lock the count of administrators cannot change before the delete it decides.
    if (!scope.run(QStringLiteral("delete from users where loginid = ? and (isadmin = ? or "
                                  "(select count(*) from users where isadmin = ?) > 1)"),
                   {loginId, false, true}))
        return std::nullopt;
    if (scope.rowsAffected() == 1)
        return transaction.commit() ? std::optional(Deletion::Deleted) : std::nullopt;
    if (!scope.run(QStringLiteral("select count(*) as n from users where loginid = ?"), {loginId}))
        return std::nullopt;
    return scope.rows().field(QStringLiteral("n")).toInt() > 0 ? Deletion::LastAdministrator
                                                               : Deletion::NoSuchAccount;
}

} // namespace kvt::users::userstore
