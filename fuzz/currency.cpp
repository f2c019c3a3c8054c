// Amounts as typed: a read amount prints and reads back to itself, agrees with a reading done
// independently in 128-bit arithmetic, and means the same whichever locale's separators it
// was typed with; shown in a box in any locale, it reads back to itself in that locale; a
// refusal always says why.

#include "data/currency.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdint>
#include <limits>

#include <optional>

using kvt::data::Currency;

namespace {

// The amount the text stands for under the C locale's separators: sign, digits with commas
// after the first digit, one point, decimals rounded half to even at the fourth. Nothing for
// text that is no amount; `tooLarge` for one outside the 64-bit range.
std::optional<fuzz::Wide> reference(const QString& text, bool& tooLarge)
{
    tooLarge = false;
    const QString body = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < body.size() && (body[at] == u'-' || body[at] == u'+'))
        negative = body[at++] == u'-';
    QString whole;
    QString decimals;
    bool inFraction = false;
    for (; at < body.size(); ++at) {
        const QChar c = body[at];
        if (c >= u'0' && c <= u'9')
            (inFraction ? decimals : whole) += c;
        else if (c == u',' && !inFraction && !whole.isEmpty())
            continue;
        else if (c == u'.' && !inFraction)
            inFraction = true;
        else
            return std::nullopt;
    }
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 20) {
        tooLarge = true;
        return std::nullopt;
    }
    fuzz::Wide units = 0;
    const QString kept = (whole + decimals.left(4)).leftJustified(whole.size() + 4, u'0');
    for (const QChar c : kept)
        units = units * 10 + (c.unicode() - u'0');
    const QString beyond = decimals.mid(4);
    if (!beyond.isEmpty()) {
        const int first = beyond[0].unicode() - u'0';
        const bool restNonZero = beyond.mid(1).contains(
            QRegularExpression(QStringLiteral("[1-9]")));
        if (first > 5 || (first == 5 && (restNonZero || units % 2 != 0)))
            ++units;
    }
    if (negative)
        units = -units;
    if (units > std::numeric_limits<std::int64_t>::max()
        || units < std::numeric_limits<std::int64_t>::min()) {
        tooLarge = true;
        return std::nullopt;
    }
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    const QLocale c = QLocale::c();
    const auto parsed = Currency::parse(text, c);
    FUZZ_CHECK(parsed.ok() == parsed.reason().isEmpty(), fuzz::shown(text));

    bool tooLarge = false;
    const std::optional<fuzz::Wide> expected = reference(text, tooLarge);
    FUZZ_CHECK(parsed.ok() == expected.has_value(), fuzz::shown(text));
    if (!parsed)
        return 0;
    FUZZ_CHECK(fuzz::Wide(parsed->units()) == *expected, fuzz::shown(text));

    const QString printed = parsed->toString();
    const auto again = Currency::parse(printed, c);
    FUZZ_CHECK(again && *again == *parsed, fuzz::shown(text) + u' ' + fuzz::shown(printed));

    // Shown in a box and read back in the same locale, whatever its separators.
    static const QList<QLocale> boxLocales{QLocale::c(),
                                           QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::French, QLocale::France),
                                           QLocale(QLocale::Italian, QLocale::Italy),
                                           QLocale(QLocale::Dutch, QLocale::Netherlands),
                                           QLocale(QLocale::Spanish, QLocale::Spain),
                                           QLocale(QLocale::Portuguese, QLocale::Brazil)};
    for (const QLocale& locale : boxLocales) {
        const QString shown = parsed->toBoxText(locale);
        const auto read = Currency::parse(shown, locale);
        FUZZ_CHECK(read && *read == *parsed,
                   fuzz::shown(text) + u' ' + locale.name() + u' ' + fuzz::shown(shown));
    }

    // The same amount typed the way a German keyboard user types it.
    const QLocale german(QLocale::German, QLocale::Germany);
    QString local = text;
    local.replace(u'.', u'\x01').replace(u',', u'.').replace(u'\x01', u',');
    if (!text.contains(u'\x01')) {
        const auto inGerman = Currency::parse(local, german);
        FUZZ_CHECK(inGerman && *inGerman == *parsed, fuzz::shown(text) + u' ' + fuzz::shown(local));
    }
    return 0;
}
