#include "shell/menureturn.h"

#include <QEvent>
#include <QWidget>

namespace kvt::shell {

namespace {

// Remembers the menu of a working screen and, for screens that return on unload, shows it
// when the screen's close goes through.
class MenuLink final : public QObject
{
public:
    MenuLink(QWidget& screen, QWidget& menu, MenuReturn when)
        : QObject(&screen)
        , m_menu(&menu)
        , m_when(when)
    {
        screen.installEventFilter(this);
    }

    void showMenu()
    {
        if (m_menu)
            m_menu->show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Hide rather than Close: a close the screen refuses does not hide it.
        if (m_when == MenuReturn::OnUnload && event->type() == QEvent::Hide
            && !static_cast<QWidget*>(watched)->isVisible())
            showMenu();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_menu;
    MenuReturn m_when;
};

MenuLink* linkOf(QWidget& screen)
{
    for (QObject* child : screen.children())
        if (auto* link = dynamic_cast<MenuLink*>(child))
            return link;
    return nullptr;
}

} // namespace

void openFromMenu(QWidget& menu, QWidget& screen, MenuReturn when)
{
    delete linkOf(screen);
    new MenuLink(screen, menu, when);
    menu.hide();
    screen.show();
    // The menu that had the keyboard is gone: the screen takes it, as if the user had clicked it.
    screen.raise();
    screen.activateWindow();
}

void returnToMenu(QWidget& screen)
{
    if (MenuLink* link = linkOf(screen))
        link->showMenu();
}

} // namespace kvt::shell
