/*
 * Wraps libsodium's crypto_pwhash to store and check passwords. hashPassword makes a
 * self-describing string that holds its own salt and cost settings, and verifyPassword checks a
 * typed password against such a string. Both start the library once, on first use, and wipe their
 * UTF-8 copy of the password afterwards. A process-wide memory limit, zero by default, replaces
 * the interactive memory cost when it is set.
 */
#include "users/passwordhash.h"

#include <sodium.h>

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace kvt::users {

namespace {

// Zero means crypto_pwhash_MEMLIMIT_INTERACTIVE. The value is atomic, so setting it from one
// thread while another hashes causes no data race.
std::atomic<std::size_t> memoryLimit = 0;

bool sodiumReady()
{
    // The function-local static runs sodium_init only once, and a failed start stays remembered
    // for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void fail(HashFailure* failure, int number, const QString& reason)
{
    if (failure)
        *failure = {number, reason};
}

} // namespace

QString hashPassword(const QString& encodedPassword, HashFailure* failure)
{
    if (!sodiumReady()) {
        fail(failure, 0, QStringLiteral("The password library cannot be started."));
        return QString();
    }
    QByteArray password = encodedPassword.toUtf8();
    const std::size_t limit = memoryLimit.load();
    char hash[crypto_pwhash_STRBYTES];
    // errno is reset before the call and read right after it, before sodium_memzero can change it,
    // so the reported number belongs to this hash.
    errno = 0;
    const int result = crypto_pwhash_str(hash,
                                         password.constData(),
                                         quint64(password.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         limit ? limit : crypto_pwhash_MEMLIMIT_INTERACTIVE);
    const int error = errno;
    sodium_memzero(password.data(), size_t(password.size()));
    if (result != 0) {
        fail(failure,
             error,
             QStringLiteral("The password cannot be protected: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(error))));
        return QString();
    }
    // crypto_pwhash_str writes a NUL-terminated ASCII string, so reading it as Latin-1 keeps it
    // exact.
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& storedHash, const QString& encodedPassword)
{
    if (!sodiumReady())
        return false;
    // A stored text that is empty or not in the hash format simply fails to verify, so the result
    // is false.
    const QByteArray hash = storedHash.toLatin1();
    QByteArray password = encodedPassword.toUtf8();
    const bool match = crypto_pwhash_str_verify(hash.constData(),
                                                password.constData(),
                                                quint64(password.size()))
                       == 0;
    sodium_memzero(password.data(), size_t(password.size()));
    return match;
}

void setHashMemoryLimit(std::size_t bytes)
{
    memoryLimit = bytes;
}

} // namespace kvt::users
