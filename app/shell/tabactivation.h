#pragma once

#include <functional>

class QTabWidget;

namespace kvt::shell {

// Runs `handler` whenever the user brings a tab of the strip forward (a click on a tab, or
// the keyboard changing the current tab).
void onTabBroughtForward(QTabWidget& strip, std::function<void()> handler);

} // namespace kvt::shell
