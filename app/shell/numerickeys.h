#pragma once

#include <functional>

class QLineEdit;

namespace kvt::shell {

// The numeric key filter of a box: only the digits 0-9 and Backspace get through while typing;
// Enter (Return or the keypad's Enter) is discarded and runs `onEnter` (move to the next box,
// or the screen's action); every other key that types (letters, '.', '-', space) is discarded.
// Pasted text is not filtered (the saves check it). Editing keys that do not type (arrows,
// Delete, Home/End, Tab, shortcuts with Ctrl such as Ctrl+V) behave as usual.
void installNumericKeys(QLineEdit& box, std::function<void()> onEnter = {});

} // namespace kvt::shell
