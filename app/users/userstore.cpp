#include "users/userstore.h"

#include "data/session.h"
#include "users/credential.h"
#include "users/passwordhash.h"

#include <QStringList>

namespace kvt::users::userstore {

using data::CloseConnection;
using data::gRecordset;
using data::OpenConnection;
using data::OpenRecordset;

namespace {

// Runs a statement that changes rows, in a session of its own.
bool change(const QString& statement, const QVariantList& values)
{
    if (!OpenConnection() || !OpenRecordset(statement, values))
        return false;
    CloseConnection();
    return true;
}

std::optional<int> count(const QString& statement, const QVariantList& values = {})
{
    if (!OpenConnection() || !OpenRecordset(statement, values))
        return std::nullopt;
    const int result = gRecordset->field(QStringLiteral("n")).toInt();
    CloseConnection();
    return result;
}

} // namespace

std::optional<StoredAccount> findAccount(const QString& userId)
{
    if (!OpenConnection()
        || !OpenRecordset(QStringLiteral("select pass, isadmin from users where loginid = ?"),
                          {EncodeCredential(userId)}))
        return std::nullopt;
    StoredAccount account;
    if (!gRecordset->eof()) {
        account.exists = true;
        account.passwordHash = gRecordset->field(QStringLiteral("pass")).toString();
        account.isAdministrator = gRecordset->field(QStringLiteral("isadmin")).toBool();
    }
    CloseConnection();
    return account;
}

bool passwordMatches(const StoredAccount& account, const QString& password)
{
    return account.exists && verifyPassword(account.passwordHash, EncodeCredential(password));
}

LoginCheck checkLogin(const QString& userId, const QString& password)
{
    const std::optional<StoredAccount> account = findAccount(userId);
    if (!account)
        return LoginCheck::SessionFailed;
    return passwordMatches(*account, password) ? LoginCheck::Accepted : LoginCheck::Refused;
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
    if (!OpenConnection()
        || !OpenRecordset(QStringLiteral("select pass from users where isadmin = ?"), {true}))
        return std::nullopt;
    QStringList hashes;
    for (; !gRecordset->eof(); gRecordset->moveNext())
        hashes << gRecordset->field(QStringLiteral("pass")).toString();
    CloseConnection();

    const QString encoded = EncodeCredential(password);
    for (const QString& hash : std::as_const(hashes))
        if (verifyPassword(hash, encoded))
            return true;
    return false;
}

bool addAccount(const QString& userId, const QString& password, bool isAdministrator)
{
    return change(QStringLiteral("insert into users (loginid, pass, isadmin) values (?, ?, ?)"),
                  {EncodeCredential(userId),
                   hashPassword(EncodeCredential(password)),
                   isAdministrator});
}

bool setPassword(const QString& userId, const QString& newPassword)
{
    return change(QStringLiteral("update users set pass = ? where loginid = ?"),
                  {hashPassword(EncodeCredential(newPassword)), EncodeCredential(userId)});
}

bool deleteAccount(const QString& userId)
{
    return change(QStringLiteral("delete from users where loginid = ?"), {EncodeCredential(userId)});
}

} // namespace kvt::users::userstore
