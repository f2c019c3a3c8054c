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

// The same for a box of money the shop's own screens add: the desktop locale's decimal point
// gets through too, once, so that 129.90 typed is not taken as 12990.
void installAmountKeys(QLineEdit& box, std::function<void()> onEnter = {});

} // namespace kvt::shell
