#pragma once

#include "data/currency.h"
#include "result/result.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::shell {

// A refusal of what a box holds: the message with the stop icon, one OK button and the
// application title, then the focus in the box.
void refuse(dialogs::MessageBoxes& messages, const QString& message, QWidget& box);
// The refusal that says why an operation failed; nothing when the keeper was already told
// (Failure::told()).
void refuse(dialogs::MessageBoxes& messages, const Failure& failure, QWidget& box);

// The refusal of a text holding a null character, which no database keeps as typed.
inline const QString kNullCharacterMessage = QStringLiteral(
    "The Text Holds A Hidden Null Character That Cannot Be Saved! Please Type It Again.");

// The checks most boxes go through, in this order: exactly empty text is refused with
// `emptyMessage`; then `valid` (which tells the user itself when it fails) looks at the text,
// and a failure puts the focus in the box; last a null character is refused. True when the
// box passes them all.
using BoxCheck = std::function<bool(const QLineEdit& box)>;
bool checkEntry(dialogs::MessageBoxes& messages,
                QLineEdit& box,
                const QString& emptyMessage,
                const BoxCheck& valid = {});

// The messages of a number box's first three checks.
struct NumberMessages
{
    QString empty;      // exactly empty text
    QString notANumber; // not what the general number reader takes
    QString negative;   // a number below 0
};

// The checks of a quantity box, in order: empty, not a number, below 0, then not a whole 32-bit
// number (said in the conversion's own words). Typed text holds digits only; pasted text may
// hold signs, decimals or exponents. The quantity, or nothing after a refusal.
std::optional<qint32> checkQuantityEntry(dialogs::MessageBoxes& messages,
                                         QLineEdit& box,
                                         const NumberMessages& refusals);
// The same checks of an amount box, for a currency value.
std::optional<data::Currency> checkAmountEntry(dialogs::MessageBoxes& messages,
                                               QLineEdit& box,
                                               const NumberMessages& refusals);

} // namespace kvt::shell
