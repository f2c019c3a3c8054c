#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kvt::shell {

// Working screens are opened from the main menu, which hides meanwhile and comes back when
// the screen is gone.
//
// openFromMenu hides the menu and shows the screen. With `onUnload` the menu comes back on
// every way the screen closes (its unload handling); without it the screen calls
// returnToMenu from the handlers of its own exit buttons.
enum class MenuReturn { OnUnload, ByExitButtons };

void openFromMenu(QWidget& menu, QWidget& screen, MenuReturn when);
// Shows the menu the screen was opened from, if it is still there.
void returnToMenu(QWidget& screen);

} // namespace kvt::shell
