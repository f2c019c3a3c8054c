#pragma once

#include <QString>

class QLineEdit;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::users {

// The form every user ID and password takes before it is stored or compared: each of the
// 62 letters and digits, in the order 0-9, a-z, A-Z, is replaced by its two-character code
// throughout the text. Other characters pass through. The table is fixed for the program:
// accounts stored under one table cannot log in under another.
QString EncodeCredential(const QString& text);

// True when the box holds only the letters A-Z, a-z and the digits 0-9 (or nothing). At the
// first other character it tells the user, naming the character and the field, and gives
// false; the box keeps its text.
bool IsValidField(const QLineEdit& box, const QString& fieldName, dialogs::MessageBoxes& messages);

} // namespace kvt::users
