#pragma once

class QWidget;

namespace kvt::shell {

// Takes the close command away from a screen's title bar: no close box, and a close request
// from the window system (the close box, Alt+F4, the window menu) is ignored. The program
// itself can still close the screen. The other boxes of the title bar stay as they are.
void DisableCloseButton(QWidget& screen);

} // namespace kvt::shell
