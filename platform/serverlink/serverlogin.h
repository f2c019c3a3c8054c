#pragma once

#include <QString>

#include <chrono>

namespace kvt::serverlink {

// Where and as whom a PostgreSQL server is tried. An empty password leaves libpq to read the
// password file named by PGPASSFILE, as the program's own connections do.
struct ServerLogin
{
    QString host;
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;
    QString sslMode = QStringLiteral("prefer");
};

// What the server answered when a connection was tried.
struct LoginAnswer
{
    bool connected = false;
    // The server's SQLSTATE for the refusal ("28P01" a wrong password, "3D000" no such
    // database); empty when connected, when nothing answered, or when libpq itself gave up.
    QString sqlState;
    // libpq itself gave up because the server asked for a password and none was at hand.
    bool passwordMissing = false;
    // libpq's words for the failure, which may quote the server's; empty when connected.
    QString message;
};

// Tries to log in on a connection of its own, closed again at once, giving up when `timeout`
// has passed, whatever number of addresses the host name stands for. The refusal is told by the server's code, not by
// its words, which depend on the server's language.
LoginAnswer tryLogin(const ServerLogin& login, std::chrono::seconds timeout);

} // namespace kvt::serverlink
