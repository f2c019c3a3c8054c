#include "shell/tabactivation.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace kvt::shell {

namespace {

// Watches the strip's tab bar for the two ways it receives the focus that do not change the
// current tab.
class StripFocus final : public QObject
{
public:
    StripFocus(QTabBar& bar, std::function<void()> handler)
        : QObject(&bar)
        , m_bar(bar)
        , m_handler(std::move(handler))
    {
        bar.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_bar)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            m_handler();
            break;
        case QEvent::MouseButtonPress:
            m_currentAtPress = m_bar.currentIndex();
            break;
        case QEvent::MouseButtonRelease: {
            // A click that brought another tab forward has run the handler already.
            const auto* click = static_cast<QMouseEvent*>(event);
            const int clicked = m_bar.tabAt(click->position().toPoint());
            if (click->button() == Qt::LeftButton && clicked >= 0 && clicked == m_currentAtPress
                && clicked == m_bar.currentIndex())
                m_handler();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QTabBar& m_bar;
    std::function<void()> m_handler;
    int m_currentAtPress = -1;
};

} // namespace

void onTabBroughtForward(QTabWidget& strip, std::function<void()> handler)
{
    QObject::connect(&strip, &QTabWidget::currentChanged, &strip, [handler](int) { handler(); });
    new StripFocus(*strip.tabBar(), std::move(handler));
}

} // namespace kvt::shell
