/*
 * Converts twip sizes to pixels through `px` to fix a screen's size, set its title bar buttons,
 * place controls and centre a screen on its desktop.
 */
#include "shell/screen.h"

#include "desktop/closebutton.h"
#include "desktop/windowfunctions.h"
#include "environment/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace kvt::shell {

using environment::px;

void setUpFixedScreen(QWidget& screen, int widthTwips, int heightTwips)
{
    screen.setFixedSize(px(widthTwips), px(heightTwips));
    screen.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    desktop::requestTitleBarFunctions(screen);
}

void setTitleBarButtons(QWidget& screen, MinimiseBox minimise)
{
    const bool visible = screen.isVisible();
    // Only the window type is kept and the hints are rebuilt, so a maximise hint set before does
    // not survive.
    Qt::WindowFlags flags = screen.windowFlags() & Qt::WindowType_Mask;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
             | Qt::WindowCloseButtonHint;
    if (minimise == MinimiseBox::With)
        flags |= Qt::WindowMinimizeButtonHint;
    // Setting window flags hides a shown widget, so a screen that was visible is shown again.
    screen.setWindowFlags(flags);
    if (visible)
        screen.show();
    desktop::requestTitleBarFunctions(screen);
}

void place(QWidget& control, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    control.setGeometry(px(leftTwips), px(topTwips), px(widthTwips), px(heightTwips));
}

int tengahLeft(double desktopWidthTwips, double outerWidthTwips)
{
    // Rounded in the current mode, halves to even by default: 1000.5 gives 1000 and a left of 500;
    // 1001 also gives 500, and -3 gives -1, since integer division cuts toward zero.
    const double difference = std::nearbyint(desktopWidthTwips - outerWidthTwips);
    return int(difference) / 2;
}

void Tengah(QWidget& screen, int topTwips)
{
    const QScreen* desktop = screen.screen() ? screen.screen() : QGuiApplication::primaryScreen();
    // With no screen at all the desktop counts as zero wide at x 0, which gives a negative left.
    const double desktopWidth = desktop ? environment::twips(desktop->geometry().width()) : 0;
    const double outerWidth = environment::twips(screen.frameGeometry().width());
    const int left = tengahLeft(desktopWidth, outerWidth);
    const int desktopLeft = desktop ? desktop->geometry().left() : 0;
    // The centred left is measured from the desktop's edge, so the desktop's own left in pixels is
    // added; the top is not offset.
    screen.move(desktopLeft + px(left), px(topTwips));
}

} // namespace kvt::shell
