#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::shell {

// The words of the refusal of a paste, in the style of the screen: %1 is the box's caption, %2
// the most characters it takes, %3 the characters it would hold with the text pasted.
inline const QString kLongPasteTitled = QStringLiteral(
    "%1 Can Be %2 Characters At Most: With The Text Pasted It Would Have %3! Nothing Was Pasted.");
inline const QString kLongPasteSentence = QStringLiteral(
    "%1 takes at most %2 characters; with the text pasted it would have %3. Nothing was pasted.");

// A box cuts a text pasted into it at its length without a word, and the cut text would then
// be saved as if typed. Every box of `page` that takes a limited number of characters refuses
// instead a paste (the keys, the context menu, a middle click, a drop) that would take it past
// its limit: the refusal names the box by its caption (its accessible name, which the laid-out
// forms give it) and the limit, and the box keeps what it held. Typing stops at the limit as
// before. The limit is the box's length now; a box lengthened later to show a longer stored
// text whole keeps refusing pastes past it.
void refuseLongPastes(QWidget& page,
                      dialogs::MessageBoxes& messages,
                      const QString& words = kLongPasteTitled);

// The same for one box.
void refuseLongPastes(QLineEdit& box,
                      dialogs::MessageBoxes& messages,
                      const QString& words = kLongPasteTitled);

} // namespace kvt::shell
