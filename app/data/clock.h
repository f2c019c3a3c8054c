#pragma once

#include <QDate>
#include <QDateTime>

#include <mutex>

namespace kvt::data {

// Where the program reads the day and the time: the system's clock in the program, a clock the
// test sets in tests, so a day's boundary can be crossed on purpose. Made once at the start and
// handed down; nothing else asks the system for the date.
class Clock
{
public:
    Clock() = default;
    virtual ~Clock() = default;
    Q_DISABLE_COPY_MOVE(Clock)

    virtual QDateTime now() const;
    QDate today() const { return now().date(); }

    // The system's clock, for the program's start and for callers not handed one.
    static const Clock& system();
};

// A clock that stands where it is set and moves only when told: for tests, and for anything
// that must show one moment throughout.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(const QDateTime& now);
    // Noon of `day`.
    explicit FixedClock(const QDate& day);

    QDateTime now() const override;
    void set(const QDateTime& now);
    void setDay(const QDate& day);
    void advance(qint64 milliseconds);

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
};

} // namespace kvt::data
