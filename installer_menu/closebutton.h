#pragma once

class QWidget;

namespace portico {

// Takes the close command away from a window's title bar: no close box, and a close request
// from the window system (the close box, Alt+F4, the window menu) is ignored. The program
// itself can still close the window.
void DisableCloseButton(QWidget& window);

} // namespace portico
