#include "shell/entrycheck.h"

#include "dialogs/messageboxes.h"

#include <QLineEdit>

namespace kvt::shell {

void refuse(dialogs::MessageBoxes& messages, const QString& message, QWidget& box)
{
    messages.critical(message);
    box.setFocus();
}

bool checkEntry(dialogs::MessageBoxes& messages,
                QLineEdit& box,
                const QString& emptyMessage,
                const BoxCheck& valid)
{
    if (box.text().isEmpty()) {
        refuse(messages, emptyMessage, box);
        return false;
    }
    if (valid && !valid(box)) {
        box.setFocus();
        return false;
    }
    return true;
}

} // namespace kvt::shell
