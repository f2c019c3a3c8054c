#pragma once

#include "data/databaseconfig.h"

#include <QString>

#include <chrono>

namespace kvt::maintenance {

// What a try of the database settings found there.
enum class ProbeFinding {
    Unreached,  // nothing answered at the server's address in time
    Refused,    // the server refused the user name or password
    NoDatabase, // the server has no database of that name; there is no file at the path
    NoShop,     // the database is there but holds none of the shop's tables
    EmptyShop,  // the shop's tables are there without a row
    Shop,       // a shop with rows
    Failed,     // reached, but it could not be used or read (see detail)
};

struct ProbeResult
{
    ProbeFinding finding = ProbeFinding::Unreached;
    qint64 clothes = 0;
    qint64 saleLines = 0;
    // The database's or libpq's own words when unreached or failed; never shown alone.
    QString detail;

    // Whether a shop may be moved into the database: it holds no shop, or the shop's tables
    // without a row (moveToServer() refuses any other).
    bool takesAMove() const
    {
        return finding == ProbeFinding::NoShop || finding == ProbeFinding::EmptyShop;
    }
};

inline constexpr std::chrono::seconds kProbeTimeout{5};

// Tries the settings on a connection of its own and says what is there, never changing
// anything: a server is given up on after `timeout`, its refusal told by the server's code.
// An embedded file is checked as a whole database and its shop tables counted. It blocks for up
// to twice `timeout` on a server that does not answer (the login, then the connection that
// counts), so a screen runs it off its own thread or shows a wait cursor meanwhile.
ProbeResult probeDatabase(const data::DatabaseConfig& config,
                          std::chrono::seconds timeout = kProbeTimeout);

// The finding in words for the keeper: "The server could not be reached at host:5432.",
// "A shop with 12 clothes and 345 sale lines.", ...
QString probeText(const ProbeResult& result, const data::DatabaseConfig& config);

} // namespace kvt::maintenance
