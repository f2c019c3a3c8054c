#pragma once

#include "data/clock.h"

#include <QString>

namespace kvt::data {

// What an account may do. For now an administrator or not; roles come later.
struct Rights
{
    bool administrator = false;

    bool operator==(const Rights&) const = default;
};

// Who works where, and by which clock: handed to every store call that writes, so each write
// knows its actor, and to the screens, which read the day from it. Made by a login (the account
// logged in) or by a command (the system's user), never changed afterwards: a new login makes a
// new one.
struct Till
{
    // The account's login ID, or the actor of a command; empty before any login.
    QString user;
    Rights rights;
    // This till's name among the tills of a shop: the machine's host name.
    QString name = hostName();
    const Clock* clock = &Clock::system();

    QDate today() const { return clock->today(); }
    QDateTime now() const { return clock->now(); }

    // Writes one line to the program's log: who did `what`, at which till. For the writes whose
    // tables have no room for their actor. `what` never holds a secret.
    void record(const QString& what) const;

    static QString hostName();
};

// The till of a command run without a display: the system account that runs it or, where none
// is known, "command"; never an administrator.
Till commandTill(const Clock& clock = Clock::system());

} // namespace kvt::data
