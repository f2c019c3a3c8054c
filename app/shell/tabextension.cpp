/*
 * Helpers for the tabs that features add to a host screen's tab strip.
 */
#include "shell/tabextension.h"

#include "shell/tabactivation.h"

#include <QPointer>
#include <QTabWidget>

namespace kvt::shell {

void onPageBroughtForward(QTabWidget& strip, QWidget& page, std::function<void()> handler)
{
    onTabBroughtForward(strip,
                        [&strip, shown = QPointer<QWidget>(&page), handler = std::move(handler)] {
                            if (shown && strip.currentWidget() == shown)
                                handler();
                        });
}

void addExtensionTab(QTabWidget& strip, QWidget* page, const QString& caption, const QString& tip)
{
    const int tab = strip.addTab(page, caption);
    if (!tip.isEmpty())
        strip.setTabToolTip(tab, tip);
}

} // namespace kvt::shell
