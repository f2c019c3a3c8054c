#pragma once

class QWidget;

namespace kvt::desktop {

// Takes the close command away from a window's title bar: no close box, and a close request
// from the window system (the close box, Alt+F4, the window menu) is ignored. The program
// itself can still close the window. The other boxes of the title bar stay as they are, and the
// window system is asked to allow just what they offer. Done twice, it changes nothing more.
void DisableCloseButton(QWidget& window);

// Asks the window system to let the user do with a fixed window what its title bar offers
// (minimise, close) and nothing else: it is neither moved nor resized nor maximised. Follows
// the window's flags, so it is asked again wherever they change.
void requestTitleBarFunctions(QWidget& window);

} // namespace kvt::desktop
