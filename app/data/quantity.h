#pragma once

#include "result/result.h"

#include <QString>

namespace kvt::data {

// Reads a quantity: a whole number that fits the 32-bit signed range of stock and sale
// quantities. Out-of-range text is refused with a message; it never wraps.
Result<qint32> parseQuantity(const QString& text);

} // namespace kvt::data
