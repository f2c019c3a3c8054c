#pragma once

#include <QString>

#include <optional>

namespace kvt::users {

// The outcome of looking up a typed user ID and password.
enum class LoginCheck { Accepted, Refused, SessionFailed };

struct StoredAccount
{
    bool exists = false;
    bool isAdministrator = false;
    QString passwordHash;
};

// The store of the `users` table. Every call takes the texts exactly as typed, encodes them,
// and runs one session of its own (open, one statement, close). Results are empty, and
// operations give false, only when the session failed and the program is ending.
namespace userstore {

LoginCheck checkLogin(const QString& userId, const QString& password);

std::optional<StoredAccount> findAccount(const QString& userId);
std::optional<int> countAccounts();
std::optional<int> countAdministrators();
// Whether the password is that of an administrator account.
std::optional<bool> isAdministratorPassword(const QString& password);
// Whether the password is the one stored in the account (looked up before).
bool passwordMatches(const StoredAccount& account, const QString& password);

bool addAccount(const QString& userId, const QString& password, bool isAdministrator);
bool setPassword(const QString& userId, const QString& newPassword);
bool deleteAccount(const QString& userId);

} // namespace userstore

} // namespace kvt::users
