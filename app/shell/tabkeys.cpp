#include "shell/tabkeys.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace kvt::shell {

namespace {

// Watches the cell editors a view opens in its viewport: Tab in one keeps what was typed,
// closes the editor and goes on from the view, where an item delegate would open the next cell.
class EditorTabs final : public QObject
{
public:
    explicit EditorTabs(QAbstractItemView& view)
        : QObject(&view)
        , m_view(view)
        , m_viewport(view.viewport())
    {
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport is compared as it was when watched: its events reach here while the
        // view is being destroyed too, when asking the view for it is no longer allowed.
        if (watched == m_viewport) {
            // An editor is polished as it is shown, after its delegate began to watch its keys:
            // watched from then on, this sees them first.
            if (event->type() == QEvent::ChildPolished)
                if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    editor->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto* editor = static_cast<QWidget*>(watched);
        QAbstractItemDelegate* delegate = m_view.itemDelegateForIndex(m_view.currentIndex());
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The view has the focus back; the key moves it on as from the view.
        QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(&m_view, &onward);
        return true;
    }

private:
    QAbstractItemView& m_view;
    QObject* const m_viewport;
};

} // namespace

void tabLeavesItemViews(QWidget& screen)
{
    for (QAbstractItemView* view : screen.findChildren<QAbstractItemView*>()) {
        // The lists of drop-downs and calendars open as windows of their own.
        if (view->window() != screen.window())
            continue;
        view->setTabKeyNavigation(false);
        if (view->editTriggers() != QAbstractItemView::NoEditTriggers)
            new EditorTabs(*view);
    }
}

} // namespace kvt::shell
