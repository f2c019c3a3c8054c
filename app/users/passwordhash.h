#pragma once

#include <QString>

#include <cstddef>

namespace kvt::users {

// Why no hash could be made: the password library did not start, or memory ran out.
struct HashFailure
{
    int number = 0; // the system's error number
    QString reason;
};

// Passwords are stored as salted Argon2id hashes of their encoded form, so the database
// never holds anything a password can be read back from. Gives an empty text, and says why
// in `failure`, when no hash could be made.
QString hashPassword(const QString& encodedPassword, HashFailure* failure = nullptr);
bool verifyPassword(const QString& storedHash, const QString& encodedPassword);

// The memory a hash may use; 0 restores the usual amount. Lets tests make hashing fail.
void setHashMemoryLimit(std::size_t bytes);

} // namespace kvt::users
