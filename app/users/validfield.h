#pragma once

#include <QString>

class QLineEdit;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::users {

// True when the box holds only the letters A-Z, a-z and the digits 0-9 (or nothing). At the
// first other character it tells the user, naming the character and the field, and gives
// false; the box keeps its text.
bool IsValidField(const QLineEdit& box, const QString& fieldName, dialogs::MessageBoxes& messages);

} // namespace kvt::users
