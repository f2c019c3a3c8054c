#include "shell/tabactivation.h"

#include <QTabWidget>

namespace kvt::shell {

void onTabBroughtForward(QTabWidget& strip, std::function<void()> handler)
{
    QObject::connect(&strip,
                     &QTabWidget::currentChanged,
                     &strip,
                     [handler = std::move(handler)](int) { handler(); });
}

} // namespace kvt::shell
