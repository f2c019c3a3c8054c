#pragma once

#include <QString>

#include <optional>

namespace kvt::data {

// The outcome of reading a number typed by the user: the value, or the words that tell the
// user why it cannot be taken.
template<typename T>
struct Parsed
{
    std::optional<T> value;
    QString refusal;

    explicit operator bool() const { return value.has_value(); }
};

} // namespace kvt::data
