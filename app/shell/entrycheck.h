#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::shell {

// A refusal of what a box holds: the message with the stop icon, one OK button and the
// application title, then the focus in the box.
void refuse(dialogs::MessageBoxes& messages, const QString& message, QWidget& box);

// The first two checks most boxes go through, in this order: exactly empty text is refused
// with `emptyMessage`; then `valid` (which tells the user itself when it fails) looks at the
// text, and a failure puts the focus in the box. True when the box passes both.
using BoxCheck = std::function<bool(const QLineEdit& box)>;
bool checkEntry(dialogs::MessageBoxes& messages,
                QLineEdit& box,
                const QString& emptyMessage,
                const BoxCheck& valid = {});

} // namespace kvt::shell
