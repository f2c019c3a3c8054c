#pragma once

class QWidget;

namespace kvt::shell {

// Enter (Return or the keypad's Enter) on a focused push button of the screen presses it, as
// Space does: a keeper at the till tabs to a button and presses Enter. A plain widget, unlike a
// dialog, gives its buttons no such key. Buttons added to the screen later are not covered; call it once a screen.
void pressButtonsWithEnter(QWidget& screen);

} // namespace kvt::shell
