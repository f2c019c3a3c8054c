/*
 * Tries a PostgreSQL login with libpq's non-blocking connect, calling PQconnectPoll whenever
 * poll() finds the socket ready, until the attempt succeeds, fails or the deadline runs out. The
 * connection is held by a unique_ptr with Finish, so it is closed on every return, success
 * included. The options go as parallel null-terminated arrays of keys and values. On failure,
 * libpq's verbose message is reduced to the SQLSTATE it carries and a readable text.
 */
#include "serverlink/serverlogin.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <memory>

namespace kvt::serverlink {

namespace {

struct Finish
{
    // PQfinish also frees a connection that never got through, so failed attempts leak nothing.
    void operator()(PGconn* connection) const { PQfinish(connection); }
};

// libpq tells the server's code only through the message of a failed connection: verbose, it
// writes "FATAL:  28P01: password authentication failed ..." for each address tried.
QString sqlStateIn(const QString& message)
{
    // The five-character code sits between the two spaces after the severity and a colon: "FATAL:
    // 28P01: ..." gives 28P01. Only the first match counts, and no match gives an empty string.
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    return code.match(message).captured(1);
}

// The verbose form also names the server's source file and line of each error: of no use to
// the keeper.
QString withoutSourcePlaces(const QString& message)
{
    QStringList lines = message.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("LOCATION:")); });
    // The remaining lines are joined by spaces, so a message that spans several addresses reads as
    // one line.
    return lines.join(u' ').trimmed();
}

} // namespace

LoginAnswer tryLogin(const ServerLogin& login, std::chrono::seconds timeout)
{
    const QByteArray host = login.host.toUtf8();
    const QByteArray port = QByteArray::number(login.port);
    const QByteArray database = login.databaseName.toUtf8();
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    const QByteArray sslMode = login.sslMode.isEmpty() ? QByteArray("prefer")
                                                       : login.sslMode.toUtf8();
    // At least one second, because libpq treats a connect_timeout of 0 as waiting forever.
    const QByteArray seconds = QByteArray::number(qMax<qint64>(1, timeout.count()));
    // Every value goes as a value of its own: nothing in one can add an option.
    const std::array<const char*, 9> keys = {"host",
                                             "port",
                                             "dbname",
                                             "user",
                                             "password",
                                             "sslmode",
                                             "connect_timeout",
                                             "application_name",
                                             nullptr};
    // Each value lines up with the key at the same index; a null password leaves libpq to its
    // password file.
    const std::array<const char*, 9> values = {host.constData(),
                                               port.constData(),
                                               database.constData(),
                                               user.constData(),
                                               password.isEmpty() ? nullptr : password.constData(),
                                               sslMode.constData(),
                                               seconds.constData(),
                                               "KVT",
                                               nullptr};

    LoginAnswer answer;
    // expand_dbname is 0, so a database name that looks like a connection string is taken
    // literally.
    const std::unique_ptr<PGconn, Finish> connection(
        PQconnectStartParams(keys.data(), values.data(), 0));
    if (!connection) {
        answer.message = QStringLiteral("out of memory");
        return answer;
    }
    // Only the verbose form carries the server's code.
    PQsetErrorVerbosity(connection.get(), PQERRORS_VERBOSE);

    const QDeadlineTimer deadline(timeout);
    // libpq's non-blocking connect begins as though the last poll had asked for writing.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (PQstatus(connection.get()) != CONNECTION_BAD && status != PGRES_POLLING_OK
           && status != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(connection.get()),
                      short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                      0};
        // The remaining time is clamped at 0, so an expired deadline makes poll return at once
        // rather than wait.
        const int ready = ::poll(&socket, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready == 0) {
            timedOut = true;
            break;
        }
        // A poll error other than an interruption stops the loop, and the outcome is then read
        // from libpq's state; after an interruption the attempt carries on.
        if (ready < 0 && errno != EINTR)
            break;
        status = PQconnectPoll(connection.get());
    }
    // A timed-out attempt counts as failed even if libpq reached another state.
    if (!timedOut && PQstatus(connection.get()) == CONNECTION_OK) {
        answer.connected = true;
        return answer;
    }
    const QString message = timedOut ? QStringLiteral("timeout expired")
                                     : QString::fromUtf8(PQerrorMessage(connection.get()));
    answer.sqlState = sqlStateIn(message);
    answer.message = withoutSourcePlaces(message);
    // Only asked when libpq ended the attempt itself, since a timeout tells nothing about
    // passwords.
    answer.passwordMissing = !timedOut && PQconnectionNeedsPassword(connection.get());
    return answer;
}

} // namespace kvt::serverlink
