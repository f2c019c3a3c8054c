#pragma once

class QWidget;

namespace kvt::shell {

// A screen of fixed size (given in twips) that the user can neither resize nor maximise.
void setUpFixedScreen(QWidget& screen, int widthTwips, int heightTwips);

// Places a control at a position and size given in twips.
void place(QWidget& control, int leftTwips, int topTwips, int widthTwips, int heightTwips);

// The left edge, in twips, that centres a screen of the given outer width on a desktop:
// the difference rounded to whole twips (halves to even), halved toward zero.
int tengahLeft(double desktopWidthTwips, double outerWidthTwips);

// Sets the screen's top to its constant and centres it horizontally on its desktop.
void Tengah(QWidget& screen, int topTwips);

} // namespace kvt::shell
