// Quantities as typed: a read quantity is exactly the whole number written, never wrapped;
// anything else is refused with a message; a printed quantity reads back to itself.

#include "data/quantity.h"
#include "fuzzcheck.h"

#include <QRegularExpression>

#include <optional>

using kvt::data::parseQuantity;

namespace {

// Whole numbers in ASCII digits with an optional sign, with blanks around them as trimming
// sees them; their value computed in 128 bits from at most 30 digits (after leading zeros).
std::optional<fuzz::Wide> reference(const QString& text, bool& isNumber)
{
    static const QRegularExpression parts(QStringLiteral("\\A([+-]?)0*([0-9]*?)\\z"));
    const QString number = text.trimmed();
    const auto match = parts.match(number);
    isNumber = match.hasMatch() && number.contains(QRegularExpression(QStringLiteral("[0-9]")));
    if (!isNumber)
        return std::nullopt;
    const QString digits = match.captured(2);
    if (digits.size() > 30)
        return std::nullopt;
    fuzz::Wide value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return match.captured(1) == u"-" ? -value : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    const auto parsed = parseQuantity(text);
    FUZZ_CHECK(parsed.ok() == parsed.reason().isEmpty(), fuzz::shown(text));

    bool isNumber = false;
    const std::optional<fuzz::Wide> expected = reference(text, isNumber);
    const bool fits = expected && *expected >= std::numeric_limits<qint32>::min()
                      && *expected <= std::numeric_limits<qint32>::max();
    FUZZ_CHECK(parsed.ok() == (isNumber && fits), fuzz::shown(text));
    if (!parsed)
        return 0;
    FUZZ_CHECK(fuzz::Wide(*parsed) == *expected, fuzz::shown(text));
    const auto again = parseQuantity(QString::number(*parsed));
    FUZZ_CHECK(again && *again == *parsed, fuzz::shown(text));
    return 0;
}
