#include "desktop/closebutton.h"

#include "desktop/windowfunctions.h"

#include <QEvent>
#include <QWidget>

namespace kvt::desktop {

namespace {

const char* const kFilterName = "kvt-close-request-filter";

// A close request that comes from the window system arrives as a spontaneous event; the
// program's own close() does not.
class CloseRequestFilter final : public QObject
{
public:
    explicit CloseRequestFilter(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kFilterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void DisableCloseButton(QWidget& window)
{
    if (window.findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    const bool visible = window.isVisible();
    Qt::WindowFlags flags = window.windowFlags();
    // Spelled out, the hints the window has now stay without the close box.
    flags |= Qt::CustomizeWindowHint;
    flags &= ~Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
    if (visible)
        window.show();
    requestTitleBarFunctions(window);
    window.installEventFilter(new CloseRequestFilter(&window));
}

void requestTitleBarFunctions(QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    WindowFunctions functions;
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        functions |= WindowFunction::Minimise;
    if (flags.testFlag(Qt::WindowCloseButtonHint))
        functions |= WindowFunction::Close;
    const bool titleBar = !flags.testFlag(Qt::FramelessWindowHint);
    if (!titleBar)
        functions = {};
    requestWindowFunctions(window, functions, titleBar);
}

} // namespace kvt::desktop
