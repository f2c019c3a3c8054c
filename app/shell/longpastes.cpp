/*
 * Refuses pastes that would take a length-limited line box past its maximum length. A filter
 * object, made a child of the box, watches paste keys, middle clicks, drops and the context menu's
 * Paste. For each it works out the box's length after the paste and, when that is over the limit,
 * shows the refusal and swallows the event. The limit is the smaller of the box's length when the
 * filter was installed and its length now. A second install on the same box does nothing, because
 * the filter is found again by its object name.
 */
#include "shell/longpastes.h"

#include "dialogs/messageboxes.h"
#include "shell/entrycheck.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace kvt::shell {

namespace {

// What a line box takes when nothing limits it.
constexpr int kUnlimited = 32767;

class LongPasteRefusal final : public QObject
{
public:
    LongPasteRefusal(QLineEdit& box, dialogs::MessageBoxes& messages, QString words)
        : QObject(&box)
        , m_box(box)
        , m_messages(messages)
        , m_words(std::move(words))
        , m_limit(box.maxLength())
    {
        setObjectName(kName);
    }

    // The name by which refuseLongPastes finds an existing filter among the box's direct children.
    static inline const QString kName = QStringLiteral("longPasteRefusal");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A read-only box takes no paste, so there is nothing to refuse.
        if (watched != &m_box || m_box.isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)
                   && refused(QGuiApplication::clipboard()->text(), true);
        case QEvent::MouseButtonRelease:
            // Where the desktop has a selection, a middle click pastes it.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
                   && QGuiApplication::clipboard()->supportsSelection()
                   && refused(QGuiApplication::clipboard()->text(QClipboard::Selection), true);
        case QEvent::Drop: {
            const auto* drop = static_cast<QDropEvent*>(event);
            // Text moved within the box does not lengthen it.
            if (drop->source() == &m_box || !drop->mimeData()->hasText()
                || !refused(drop->mimeData()->text(), false))
                return false;
            event->ignore();
            return true;
        }
        case QEvent::ContextMenu:
            // The box's own menu is always replaced, even when nothing would be refused, so that
            // its Paste goes through the check.
            showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    // Whether a paste of `pasted` would take the box past its limit; if so, says so.
    bool refused(const QString& pasted, bool replacesSelection)
    {
        // Example: the limit is 10 and the box holds "abcdefgh" with "cd" selected. Pasting
        // "12345" keeps 8 − 2 = 6 characters, so the length is 11 > 10, and the words get 10 and
        // 11.
        const int limit = std::min(m_limit, m_box.maxLength());
        const qsizetype kept = m_box.text().size()
                               - (replacesSelection ? m_box.selectedText().size() : 0);
        const qsizetype length = kept + pasted.size();
        // An empty paste is never refused.
        if (pasted.isEmpty() || length <= limit)
            return false;
        refuse(m_messages, m_words.arg(caption()).arg(limit).arg(length), m_box);
        return true;
    }

    QString caption() const
    {
        // Falls back to the object name when the form gave the box no accessible name.
        return m_box.accessibleName().isEmpty() ? m_box.objectName() : m_box.accessibleName();
    }

    // The box's own menu, its Paste checked first.
    void showMenu(const QPoint& where)
    {
        QMenu* menu = m_box.createStandardContextMenu();
        // The box names its Paste in the words of its own translation, its keys after a tab.
        const QString paste = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            // Taking the part before the tab drops the shortcut text, so "&Paste\tCtrl+V" compares
            // as "&Paste".
            if (action->text().section(u'\t', 0, 0) != paste)
                continue;
            // Cuts the action's connection to the box's own paste, so only the checked paste below
            // runs.
            action->disconnect(&m_box);
            connect(action, &QAction::triggered, this, [this] {
                if (!refused(QGuiApplication::clipboard()->text(), true))
                    m_box.paste();
            });
        }
        // Nothing else owns the returned menu and popup returns at once, so the menu deletes
        // itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
    }

    QLineEdit& m_box;
    dialogs::MessageBoxes& m_messages;
    QString m_words;
    int m_limit;
};

} // namespace

void refuseLongPastes(QLineEdit& box, dialogs::MessageBoxes& messages, const QString& words)
{
    // Boxes left at the default maximum are skipped, since they have no limit to refuse past.
    if (box.maxLength() >= kUnlimited
        || box.findChild<QObject*>(LongPasteRefusal::kName, Qt::FindDirectChildrenOnly))
        return;
    box.installEventFilter(new LongPasteRefusal(box, messages, words));
}

void refuseLongPastes(QWidget& page, dialogs::MessageBoxes& messages, const QString& words)
{
    for (QLineEdit* box : page.findChildren<QLineEdit*>())
        refuseLongPastes(*box, messages, words);
}

} // namespace kvt::shell
