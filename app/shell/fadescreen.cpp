#include "shell/fadescreen.h"

#include <QWidget>

#include <algorithm>

namespace kvt::shell {

namespace {
// The least height the window system keeps for a window with a title bar.
constexpr int kMinimumHeight = 1;
} // namespace

void shrinkScreen(QWidget& screen)
{
    const double step = screen.frameGeometry().width() / 100.0;
    screen.setMinimumHeight(kMinimumHeight);
    double height = screen.height();
    for (int i = 0; i < 99; ++i) {
        height = std::max<double>(kMinimumHeight, height - step);
        screen.resize(screen.width(), int(height));
    }
}

} // namespace kvt::shell
