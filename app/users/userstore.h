#pragma once

#include <QString>

namespace kvt::users {

// The outcome of looking up a typed user ID and password.
enum class LoginCheck { Accepted, Refused, SessionFailed };

// The store of the `users` table. Every call takes the texts exactly as typed and runs one
// session of its own (open, one statement, close).
namespace userstore {

LoginCheck checkLogin(const QString& userId, const QString& password);

// Adds an account; false only when the session failed (the program is ending).
bool addAccount(const QString& userId, const QString& password, bool isAdministrator);

} // namespace userstore

} // namespace kvt::users
