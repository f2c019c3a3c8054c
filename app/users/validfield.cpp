/*
 * Checks a line edit's text one Unicode character at a time and accepts only the ASCII letters and
 * digits. The first other character is quoted back to the user in a critical message box, and the
 * check stops there. An empty text passes.
 */
#include "users/validfield.h"

#include "dialogs/messageboxes.h"

#include <QLineEdit>

namespace kvt::users {

namespace {

bool isAllowed(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

} // namespace

bool IsValidField(const QLineEdit& box, const QString& fieldName, dialogs::MessageBoxes& messages)
{
    const QString text = box.text();
    for (qsizetype at = 0; at < text.size();) {
        // Only a whole pair is one character; half of one is a character of its own.
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size()
                          && text.at(at + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                : text.at(at).unicode();
        // Counts the UTF-16 units the character takes, so the message quotes the whole character
        // and the loop steps past both halves of a pair.
        const qsizetype length = pair ? 2 : 1;
        if (!isAllowed(c)) {
            messages.show(QStringLiteral("Invalid Character (") + text.mid(at, length)
                              + QStringLiteral(") Found in ") + fieldName + QStringLiteral(" Field"),
                          dialogs::Icon::Critical,
                          dialogs::Buttons::Ok,
                          QStringLiteral("Cannot Proceed!"));
            return false;
        }
        at += length;
    }
    return true;
}

} // namespace kvt::users
