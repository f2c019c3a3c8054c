#pragma once

#include <QString>

namespace kvt::shell {

// The account logged in now: made by a successful login, kept until the lock, replaced by the
// next login (which may be another account's). Screens get it through their environments.
struct CurrentUser
{
    QString loginId;
    bool isAdministrator = false;

    bool isLoggedIn() const { return !loginId.isEmpty(); }
    bool operator==(const CurrentUser&) const = default;
};

} // namespace kvt::shell
