#include "shell/numerickeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>

namespace kvt::shell {

namespace {

class NumericKeys final : public QObject
{
public:
    NumericKeys(QLineEdit& box, std::function<void()> onEnter, bool decimalPoint)
        : QObject(&box)
        , m_box(box)
        , m_onEnter(std::move(onEnter))
        , m_decimalPoint(decimalPoint ? QLocale::system().decimalPoint() : QString())
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_onEnter)
                m_onEnter();
            return true;
        }
        if (key->key() == Qt::Key_Backspace)
            return false;
        // Shortcuts (Ctrl+V, Ctrl+A, ...) pass untouched: pasting is checked by the saves.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete, Home/End, Tab) edit as usual.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // One decimal point where the box takes amounts, and only where none is yet.
        if (!m_decimalPoint.isEmpty() && text == m_decimalPoint)
            return m_box.text().remove(m_box.selectedText()).contains(m_decimalPoint);
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return true;
        }
        return false;
    }

private:
    QLineEdit& m_box;
    std::function<void()> m_onEnter;
    QString m_decimalPoint;
};

} // namespace

void installNumericKeys(QLineEdit& box, std::function<void()> onEnter)
{
    box.installEventFilter(new NumericKeys(box, std::move(onEnter), false));
}

void installAmountKeys(QLineEdit& box, std::function<void()> onEnter)
{
    box.installEventFilter(new NumericKeys(box, std::move(onEnter), true));
}

} // namespace kvt::shell
