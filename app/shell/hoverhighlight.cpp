#include "shell/hoverhighlight.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace kvt::shell {

HoverHighlight::HoverHighlight(QWidget& background)
    : QObject(&background)
    , m_background(background)
{
    m_background.setMouseTracking(true);
    m_background.installEventFilter(this);
}

void HoverHighlight::add(QLabel& label, const QColor& rest, const QColor& highlight)
{
    m_entries.append({&label, rest, highlight});
    label.setMouseTracking(true);
    label.installEventFilter(this);
}

void HoverHighlight::labelMouseMove(QLabel& label)
{
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.label == &label)
            setTextColour(label, entry.highlight);
    }
}

void HoverHighlight::backgroundMouseMove()
{
    for (const Entry& entry : std::as_const(m_entries))
        setTextColour(*entry.label, entry.rest);
}

void HoverHighlight::setTextColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QColor HoverHighlight::textColour(const QLabel& label)
{
    return label.palette().color(QPalette::WindowText);
}

void HoverHighlight::screenHidden()
{
    for (const Entry& entry : std::as_const(m_entries))
        if (textColour(*entry.label) == entry.highlight)
            setTextColour(*entry.label, entry.rest);
}

bool HoverHighlight::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer is somewhere else when the screen comes back (its entry opened another
    // screen, or it was locked): no label stays lit from before.
    if (event->type() == QEvent::Hide && watched == &m_background)
        screenHidden();
    if (event->type() == QEvent::MouseMove) {
        if (watched == &m_background) {
            backgroundMouseMove();
        } else if (auto* label = qobject_cast<QLabel*>(watched)) {
            labelMouseMove(*label);
            return true; // a move over a label is not a move over the background
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kvt::shell
