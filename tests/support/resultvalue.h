#pragma once

#include "result/result.h"

#include <optional>

// A result's value, none when it failed: what a test compares with QCOMPARE, so that a failure
// shows as a wrong value instead of reading a value that is not there.
template<typename T>
std::optional<T> valueOf(const kvt::Result<T>& result)
{
    return result ? std::optional<T>(*result) : std::nullopt;
}
