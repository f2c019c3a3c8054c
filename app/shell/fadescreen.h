#pragma once

class QWidget;

namespace kvt::shell {

// The shrink on the way out: 99 steps without pause, each taking a hundredth of the
// screen's outer width off its height, down to the window system's minimum height.
// The caller then closes its screen.
void shrinkScreen(QWidget& screen);

} // namespace kvt::shell
