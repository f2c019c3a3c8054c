#include "shell/closebutton.h"

#include "shell/screen.h"

#include <QCloseEvent>
#include <QEvent>
#include <QWidget>

namespace kvt::shell {

namespace {

// A close request that comes from the window system arrives as a spontaneous event; the
// program's own close() does not.
class CloseRequestFilter final : public QObject
{
public:
    using QObject::QObject;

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

void DisableCloseButton(QWidget& screen)
{
    for (QObject* child : screen.children())
        if (dynamic_cast<CloseRequestFilter*>(child))
            return; // already done
    const bool visible = screen.isVisible();
    Qt::WindowFlags flags = screen.windowFlags();
    // Spelled out, the hints the screen has now stay without the close box.
    flags |= Qt::CustomizeWindowHint;
    flags &= ~Qt::WindowCloseButtonHint;
    screen.setWindowFlags(flags);
    if (visible)
        screen.show();
    askFixedWindowFunctions(screen);
    screen.installEventFilter(new CloseRequestFilter(&screen));
}

} // namespace kvt::shell
