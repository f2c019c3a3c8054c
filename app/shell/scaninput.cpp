/*
 * Filters the key presses sent to one widget and holds bare digit keys in `m_digits` instead of
 * delivering them. An Enter with digits held emits `scanned` with them. A pause of the
 * keyboard-input interval, a focus loss or any other key sends the held digits back to the widget
 * as one key event instead. While that event is being sent, `m_passing` lets it through the
 * filter.
 */
#include "shell/scaninput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kvt::shell {

namespace {

bool isDigitKey(const QKeyEvent& key)
{
    // The keypad flag is masked off so number-pad digits count; Shift, Ctrl or Alt makes the key
    // no digit.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && key.text().size() == 1 && key.text().front() >= u'0'
           && key.text().front() <= u'9';
}

bool isEnterKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

ScanInput::ScanInput(QWidget& target)
    : QObject(&target)
    , m_target(target)
{
    m_pause.setSingleShot(true);
    // Restarted at each digit, so it fires only after that long a gap between keys.
    m_pause.setInterval(QApplication::keyboardInputInterval());
    connect(&m_pause, &QTimer::timeout, this, &ScanInput::passOn);
    target.installEventFilter(this);
}

bool ScanInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_target || m_passing)
        return false;
    if (event->type() == QEvent::FocusOut) {
        passOn();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isDigitKey(key)) {
        m_digits += key.text();
        m_pause.start();
        return true;
    }
    // An Enter with nothing held reaches the widget as usual.
    if (isEnterKey(key) && !m_digits.isEmpty()) {
        m_pause.stop();
        emit scanned(std::exchange(m_digits, QString()));
        return true;
    }
    // The held digits reach the widget before this key does, keeping the typed order.
    passOn();
    return false;
}

// The digits held reach the widget as the keeper typed them, in one key event.
void ScanInput::passOn()
{
    m_pause.stop();
    if (m_digits.isEmpty())
        return;
    const QString typed = std::exchange(m_digits, QString());
    // The key code comes from the first digit only: "123" gives Qt::Key_1 with the text "123".
    QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + typed.front().digitValue(), Qt::NoModifier, typed);
    // Set so that the filter lets this event through rather than collecting its digits again.
    m_passing = true;
    QCoreApplication::sendEvent(&m_target, &key);
    m_passing = false;
}

} // namespace kvt::shell
