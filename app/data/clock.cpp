/*
 * Supplies the current time. Clock reads the system's local date and time through one shared
 * static instance. FixedClock holds a settable time behind a mutex, so it can be read, set or
 * advanced from several threads.
 */
#include "clock.h"

#include <QTime>

namespace kvt::data {

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

const Clock& Clock::system()
{
    static const Clock clock;
    return clock;
}

FixedClock::FixedClock(const QDateTime& now)
    : m_now(now)
{}

// A bare day is taken at noon, as setDay does too.
FixedClock::FixedClock(const QDate& day)
    : m_now(day, QTime(12, 0))
{}

QDateTime FixedClock::now() const
{
    const std::lock_guard lock(m_mutex);
    return m_now;
}

void FixedClock::set(const QDateTime& now)
{
    const std::lock_guard lock(m_mutex);
    m_now = now;
}

void FixedClock::setDay(const QDate& day)
{
    set(QDateTime(day, QTime(12, 0)));
}

void FixedClock::advance(qint64 milliseconds)
{
    const std::lock_guard lock(m_mutex);
    m_now = m_now.addMSecs(milliseconds);
}

} // namespace kvt::data
