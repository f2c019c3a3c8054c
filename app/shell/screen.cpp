#include "shell/screen.h"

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
}

void place(QWidget& control, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    control.setGeometry(px(leftTwips), px(topTwips), px(widthTwips), px(heightTwips));
}

int tengahLeft(double desktopWidthTwips, double outerWidthTwips)
{
    const double difference = std::nearbyint(desktopWidthTwips - outerWidthTwips);
    return int(difference) / 2;
}

void Tengah(QWidget& screen, int topTwips)
{
    const QScreen* desktop = screen.screen() ? screen.screen() : QGuiApplication::primaryScreen();
    const double desktopWidth = desktop ? environment::twips(desktop->geometry().width()) : 0;
    const double outerWidth = environment::twips(screen.frameGeometry().width());
    const int left = tengahLeft(desktopWidth, outerWidth);
    const int desktopLeft = desktop ? desktop->geometry().left() : 0;
    screen.move(desktopLeft + px(left), px(topTwips));
}

} // namespace kvt::shell
