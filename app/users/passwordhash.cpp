#include "users/passwordhash.h"

#include <sodium.h>

#include <QByteArray>

#include <stdexcept>

namespace kvt::users {

namespace {

void initialiseSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

QString hashPassword(const QString& encodedPassword)
{
    initialiseSodium();
    QByteArray password = encodedPassword.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int result = crypto_pwhash_str(hash,
                                         password.constData(),
                                         quint64(password.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(password.data(), size_t(password.size()));
    if (result != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& storedHash, const QString& encodedPassword)
{
    initialiseSodium();
    const QByteArray hash = storedHash.toLatin1();
    QByteArray password = encodedPassword.toUtf8();
    const bool match = crypto_pwhash_str_verify(hash.constData(),
                                                password.constData(),
                                                quint64(password.size()))
                       == 0;
    sodium_memzero(password.data(), size_t(password.size()));
    return match;
}

} // namespace kvt::users
