#pragma once

#include <functional>

class QTabWidget;

namespace kvt::shell {

// Runs `handler` whenever the strip receives the focus as the keeper sees it: a tab brought
// forward (a click on another tab, or the keyboard changing the current tab), a click on the
// tab already in front, and the keyboard focus arriving on the strip (tabbing into it, or the
// screen opening with the focus there).
void onTabBroughtForward(QTabWidget& strip, std::function<void()> handler);

} // namespace kvt::shell
