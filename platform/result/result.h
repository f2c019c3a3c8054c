#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kvt {

// Why an operation gave no value, in words for the keeper; converts to a Result of any type.
// A failure without words is one the keeper has already been told of: the session failed, the
// fatal report was shown and the program is ending. Its caller shows nothing more and stops.
struct Failure
{
    QString reason;

    // The failure the fatal report has already told.
    static Failure told() { return {}; }
};

// What an operation gives: its value, or the reason there is none. Results cannot be dropped
// without a word (every function returning one is [[nodiscard]]), so no failure goes unread.
template<typename T>
class [[nodiscard]] Result final
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(Failure failure)
        : m_reason(std::move(failure.reason))
    {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    // Empty when ok(), and when told().
    const QString& reason() const { return m_reason; }
    // Failed, and the keeper was already told why (Failure::told()).
    bool told() const { return !ok() && m_reason.isEmpty(); }
    // The failure, to be passed on as the result of another type.
    Failure failure() const { return {m_reason}; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

// The result of an operation that gives nothing but its success.
template<>
class [[nodiscard]] Result<void> final
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_reason(std::move(failure.reason))
    {}
    // A failure when `reason` is not empty: for code that still speaks in texts.
    static Result fromReason(QString reason)
    {
        return reason.isEmpty() ? Result() : Result(Failure{std::move(reason)});
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const { return m_reason; }
    bool told() const { return m_failed && m_reason.isEmpty(); }
    Failure failure() const { return {m_reason}; }

private:
    bool m_failed = false;
    QString m_reason;
};

using Done = Result<void>;

} // namespace kvt
