#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTabWidget;
class QWidget;

namespace kvt::shell {

// A tab a feature adds to a host screen's strip: its caption, and how its page is made on the
// host. The host adds its own tabs first and then these, in the order of its list; the lists
// are filled where the program is put together (app/startup.cpp), so a host links no other
// feature's screens. `make` runs in the host's constructor, once the host's own tabs stand, and
// ties the page to what it uses of the host's public face (its strip, its signals, close()).
template<typename Host>
struct TabExtension
{
    QString caption;
    std::function<QWidget*(Host& host)> make;
    // The tab's tip, for a caption that shortens a longer name; none when empty.
    QString toolTip = {};
};

template<typename Host>
using TabExtensions = QList<TabExtension<Host>>;

// Makes the pages of `extensions` on `host` and adds them to `strip`, in order.
template<typename Host>
void addExtensionTabs(QTabWidget& strip, Host& host, const TabExtensions<Host>& extensions);

// Runs `handler` whenever `page` is in front as the strip is brought forward (as
// onTabBroughtForward tells it): where a page a feature added puts the focus.
void onPageBroughtForward(QTabWidget& strip, QWidget& page, std::function<void()> handler);

// Adds one page made elsewhere; the template's work that needs QTabWidget.
void addExtensionTab(QTabWidget& strip, QWidget* page, const QString& caption, const QString& tip);

template<typename Host>
void addExtensionTabs(QTabWidget& strip, Host& host, const TabExtensions<Host>& extensions)
{
    for (const TabExtension<Host>& extension : extensions)
        addExtensionTab(strip, extension.make(host), extension.caption, extension.toolTip);
}

} // namespace kvt::shell
