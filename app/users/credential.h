#pragma once

#include <QString>

namespace kvt::users {

// The form every user ID and password takes before it is stored or compared: each of the
// 62 letters and digits, in the order 0-9, a-z, A-Z, is replaced by its two-character code
// throughout the text. Other characters pass through. The table is fixed for the program:
// accounts stored under one table cannot log in under another.
QString EncodeCredential(const QString& text);

} // namespace kvt::users
