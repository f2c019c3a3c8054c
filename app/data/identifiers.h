#pragma once

#include "result/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace kvt::data {

enum class IdentifierKind { ClothSerial, CustomerCode, InvoiceNumber };

struct IdentifierFormat
{
    QString table;
    QString column;
    int width;
};

const IdentifierFormat& identifierFormat(IdentifierKind kind);

// The next-number rule: one above the highest identifier, zero-padded to the kind's width;
// the kind's first value when there is none. Refuses where the sum no longer fits the width
// or a 32-bit whole number, rather than wrap to a value that is already taken.
Result<QString> nextNumberAfter(IdentifierKind kind, const std::optional<QString>& highest);

// Reads the highest identifier in use and applies the rule.
Result<QString> NextIdentifier(IdentifierKind kind);

// Writes a new row under the first number from `wanted` on that no till holds. `insert` writes
// the row under a number and says whether it was added: false when the key refused the number
// (another till took it since it was worked out), and the next number is then tried. Gives
// the number the row got, or the words that say why no number is left.
using InsertUnderNumber = std::function<Result<bool>(const QString& number)>;
Result<QString> addUnderFreeNumber(IdentifierKind kind,
                                   const QString& wanted,
                                   const InsertUnderNumber& insert);

} // namespace kvt::data
