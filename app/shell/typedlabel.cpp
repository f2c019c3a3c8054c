#include "shell/typedlabel.h"

#include <QLabel>

#include <limits>
#include <utility>

namespace kvt::shell {

TypedLabel::TypedLabel(QLabel& label, QString text, std::optional<Reset> reset)
    : m_label(label)
    , m_text(std::move(text))
    , m_reset(reset)
{}

void TypedLabel::tick()
{
    // Without a reset rule the counter would only grow; it stops once it has no more to show,
    // so a label left running for hours never overflows.
    const bool growing = m_reset || m_counter < m_text.size();
    if (growing && m_counter < std::numeric_limits<qint16>::max())
        ++m_counter;
    m_label.setText(m_counter <= 0 ? QString() : m_text.left(m_counter));
    if (m_reset && m_counter == m_reset->at)
        m_counter = m_reset->to;
}

} // namespace kvt::shell
