#pragma once

#include <QString>

namespace kvt::users {

// Passwords are stored as salted Argon2id hashes of their encoded form, so the database
// never holds anything a password can be read back from.
QString hashPassword(const QString& encodedPassword);
bool verifyPassword(const QString& storedHash, const QString& encodedPassword);

} // namespace kvt::users
