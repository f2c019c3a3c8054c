/*
 * Lets Enter click a focused push button through one shared event filter, installed on each push
 * button the screen holds when called.
 */
#include "shell/enterkeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace kvt::shell {

namespace {

class EnterPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with Ctrl, Shift or another modifier, and held-down repeats, are left alone. The
        // keypad's own modifier is masked out so its Enter still counts.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        // The key is consumed, so it goes no further after the click.
        return true;
    }
};

} // namespace

void pressButtonsWithEnter(QWidget& screen)
{
    auto* filter = new EnterPresses(&screen);
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        button->installEventFilter(filter);
}

} // namespace kvt::shell
