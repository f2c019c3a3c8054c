#pragma once

class QWidget;

namespace kvt::shell {

// A screen of fixed size (given in twips) that the user can neither resize, maximise nor move.
void setUpFixedScreen(QWidget& screen, int widthTwips, int heightTwips);

// Whether a fixed screen's title bar has a minimise box. A screen without one offers no way to
// be minimised at all, so it cannot get lost where there is no task bar to bring it back.
enum class MinimiseBox { Without, With };
// Gives the screen a title bar with its close box and, if asked, a minimise box; never a
// maximise box.
void setTitleBarButtons(QWidget& screen, MinimiseBox minimise);

// Places a control at a position and size given in twips.
void place(QWidget& control, int leftTwips, int topTwips, int widthTwips, int heightTwips);

// The left edge, in twips, that centres a screen of the given outer width on a desktop:
// the difference rounded to whole twips (halves to even), halved toward zero.
int tengahLeft(double desktopWidthTwips, double outerWidthTwips);

// Sets the screen's top to its constant and centres it horizontally on its desktop.
void Tengah(QWidget& screen, int topTwips);

} // namespace kvt::shell
