#include "closebutton.h"

#include <QEvent>
#include <QWidget>

namespace portico {

namespace {

// A close request from the window system arrives as a spontaneous event; the program's own
// close() does not.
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

void DisableCloseButton(QWidget& window)
{
    const bool visible = window.isVisible();
    Qt::WindowFlags flags = window.windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window.setWindowFlags(flags);
    if (visible)
        window.show();
    window.installEventFilter(new CloseRequestFilter(&window));
}

} // namespace portico
