#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <source_location>
#include <string_view>
#include <utility>

namespace kvt {

// Why an operation gave no value; converts to a Result of any type. It is one of two things:
// words for the keeper, or "already told": the session failed, the fatal report was shown and
// the program is ending, so the caller shows nothing more and stops.
class Failure final
{
public:
    // A failure the keeper is to read. Words are a duty: an empty reason is a fault of the
    // caller, stopped in a debug build; a release build says which operation failed instead of
    // showing nothing. `code` tells a caller that acts on the kind of failure which it is
    // (a command's exit status); 0 for none.
    explicit Failure(QString reason,
                     int code = 0,
                     std::source_location where = std::source_location::current())
        : m_reason(std::move(reason))
        , m_code(code)
    {
        Q_ASSERT_X(!m_reason.isEmpty(), where.function_name(), "a failure without a reason");
        if (m_reason.isEmpty())
            m_reason = unexplained(where);
    }

    // The failure the fatal report has already told.
    static Failure told()
    {
        Failure failure;
        failure.m_told = true;
        return failure;
    }

    bool isTold() const { return m_told; }
    // The words for the keeper; empty when told.
    const QString& reason() const { return m_reason; }
    int code() const { return m_code; }

    // What a failure without words says: the operation's name, as the code calls it.
    static QString unexplained(const std::source_location& where)
    {
        // "kvt::Result<int> kvt::x::f(const QString&)" reads as "kvt::x::f".
        std::string_view name = where.function_name();
        name = name.substr(0, name.find('('));
        if (const auto space = name.rfind(' '); space != std::string_view::npos)
            name.remove_prefix(space + 1);
        return QStringLiteral("%1 failed without saying why.")
            .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }

private:
    Failure() = default;

    QString m_reason;
    int m_code = 0;
    bool m_told = false;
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
        : m_failure(std::move(failure))
    {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; asking a failure for one is a fault of the caller.
    const T& value() const
    {
        Q_ASSERT_X(ok(), "Result::value", "a failure holds no value");
        return *m_value;
    }
    T& value()
    {
        Q_ASSERT_X(ok(), "Result::value", "a failure holds no value");
        return *m_value;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty when ok(), and when told().
    const QString& reason() const { return m_failure ? m_failure->reason() : noReason(); }
    // Failed, and the keeper was already told why (Failure::told()).
    bool told() const { return m_failure && m_failure->isTold(); }
    // The failure, to be passed on as the result of another type.
    Failure failure() const
    {
        Q_ASSERT_X(!ok(), "Result::failure", "a value is no failure");
        return m_failure ? *m_failure : Failure::told();
    }

private:
    static const QString& noReason()
    {
        static const QString none;
        return none;
    }

    std::optional<T> m_value;
    std::optional<Failure> m_failure;
};

// The result of an operation that gives nothing but its success.
template<>
class [[nodiscard]] Result<void> final
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
    {}
    // A failure when `reason` is not empty: for code that still speaks in texts.
    static Result fromReason(QString reason)
    {
        return reason.isEmpty() ? Result() : Result(Failure(std::move(reason)));
    }

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const
    {
        static const QString none;
        return m_failure ? m_failure->reason() : none;
    }
    bool told() const { return m_failure && m_failure->isTold(); }
    Failure failure() const
    {
        Q_ASSERT_X(!ok(), "Result::failure", "a success is no failure");
        return m_failure ? *m_failure : Failure::told();
    }

private:
    std::optional<Failure> m_failure;
};

using Done = Result<void>;

} // namespace kvt
