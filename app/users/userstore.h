#pragma once

#include "data/till.h"
#include "result/result.h"

#include <QString>

#include <optional>

namespace kvt::data {
class Connection;
}

namespace kvt::users {

// The outcome of looking up a typed user ID and password.
enum class LoginCheck { Accepted, Refused };

struct StoredAccount
{
    bool isAdministrator = false;
    QString passwordHash;
};

enum class Deletion { Deleted, NoSuchAccount, LastAdministrator };

// An account as the new-user screen asks for it.
struct NewAccount
{
    QString userId;
    QString password;
    bool isAdministrator = false;
    // Empty while the keeper believes the shop has no account yet.
    QString administratorPassword;
};

enum class NewAccountOutcome {
    Added,
    // The shop has an account (another till may have made the first one meanwhile).
    NeedsAdministratorPassword,
    WrongAdministratorPassword,
    UserIdTaken,
};

// The store of the `users` table. Every call takes the texts exactly as typed, encodes them,
// and runs in a session scope of its own. A failure is the session's (or hashing a
// password's) and has no reason: the fatal report was shown and the program is ending. The rules that must hold for every till at once (the first account, the last
// administrator) run on the program's session or, for another till in tests, on the given
// connection. The table keeps no account for its changes: each change is said in the program's
// log, with who made it at which till (never a password).
namespace userstore {

Result<LoginCheck> checkLogin(const QString& userId, const QString& password);
// The same check, with the account's administrator flag when the login is accepted.
struct LoginAnswer
{
    LoginCheck check = LoginCheck::Refused;
    bool isAdministrator = false;
};
Result<LoginAnswer> logIn(const QString& userId, const QString& password);

// The account with this user ID; none when there is none.
Result<std::optional<StoredAccount>> findAccount(const QString& userId);
Result<int> countAccounts();
Result<int> countAdministrators();
// Whether the password is that of an administrator account.
Result<bool> isAdministratorPassword(const QString& password);
// Whether the password is the one stored in the account (looked up before).
bool passwordMatches(const StoredAccount& account, const QString& password);

// Adds the account unless the user ID is taken: false when it is, also when another till took
// it since the screen looked.
Result<bool> addAccount(const data::Till& till,
                        const QString& userId,
                        const QString& password,
                        bool isAdministrator,
                        data::Connection* connection = nullptr);
// Makes the shop's first account, an administrator, only while the shop has no account at
// all; false when some till has made one meanwhile.
Result<bool> addFirstAccount(const data::Till& till,
                             const QString& userId,
                             const QString& password,
                             data::Connection* connection = nullptr);
// Adds an account by the shop's rules: the first account of a shop needs no administrator's
// password and is an administrator; every later one needs an administrator's password; a user
// ID is never given twice. Each rule is decided under the lock, with the change it allows.
Result<NewAccountOutcome> addAccountByRules(const data::Till& till,
                                            const NewAccount& account,
                                            data::Connection* connection = nullptr);
Done setPassword(const data::Till& till, const QString& userId, const QString& newPassword);
// Deletes the account unless it is the last administrator.
Result<Deletion> deleteAccount(const data::Till& till,
                               const QString& userId,
                               data::Connection* connection = nullptr);

} // namespace userstore

} // namespace kvt::users
