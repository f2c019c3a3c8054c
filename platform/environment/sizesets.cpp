/*
 * Keeps the size sets in one settings key as the text "name: s1 s2; name: s3 s4" and converts
 * between that text and a list of sets. sizeSets reads the key or falls back to the built-in sets,
 * and parseSizeSets and sizeSetsText turn the text into sets and back. sizeSetsRefusal checks a
 * list before it is kept, and orderedSizes sorts loose sizes by the sets' order. The two
 * separators are shared by writing, parsing and checking, which is why a name or size holding
 * either is refused.
 */
#include "environment/sizesets.h"

#include <QRegularExpression>

#include <algorithm>

namespace kvt::environment {

namespace {

const QString kSetSeparator = QStringLiteral(";");
const QString kNameSeparator = QStringLiteral(":");

bool holdsSeparator(const QString& text)
{
    return text.contains(kSetSeparator) || text.contains(kNameSeparator);
}

// Example: numbers(2, 14, 2, "Y") gives 2Y 4Y 6Y 8Y 10Y 12Y 14Y. A first value above the last
// gives an empty list.
QStringList numbers(int first, int last, int step, const QString& suffix = {})
{
    QStringList sizes;
    for (int size = first; size <= last; size += step)
        sizes << QString::number(size) + suffix;
    return sizes;
}

} // namespace

const QList<SizeSet>& shippedSizeSets()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the run.
    static const QList<SizeSet> sets{
        {QStringLiteral("XS S M L XL XXL"),
         {QStringLiteral("XS"),
          QStringLiteral("S"),
          QStringLiteral("M"),
          QStringLiteral("L"),
          QStringLiteral("XL"),
          QStringLiteral("XXL")}},
        {QStringLiteral("EU 34 to 48 in steps of 2"), numbers(34, 48, 2)},
        {QStringLiteral("Shoes 36 to 46"), numbers(36, 46, 1)},
        {QStringLiteral("Kids 2 to 14 years"), numbers(2, 14, 2, QStringLiteral("Y"))},
    };
    return sets;
}

QList<SizeSet> sizeSets(const Settings& settings)
{
    // Only a missing key falls back to the shipped sets. A key that is present but empty, or holds
    // no readable set, gives an empty list.
    if (!settings.contains(keys::kSizeSets))
        return shippedSizeSets();
    // An ini file reads an unquoted text with commas as a list.
    const QVariant value = settings.value(keys::kSizeSets);
    return parseSizeSets(value.metaType().id() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString());
}

QString sizeSetsText(const QList<SizeSet>& sets)
{
    QStringList parts;
    for (const SizeSet& set : sets)
        parts << set.name + kNameSeparator + u' ' + set.sizes.join(u' ');
    return parts.join(kSetSeparator + u' ');
}

QList<SizeSet> parseSizeSets(const QString& text)
{
    QList<SizeSet> sets;
    // Example: "Kids: 2Y 4Y; junk; : S" gives only Kids. "junk" has no colon, and ": S" has an
    // empty name.
    for (const QString& part : text.split(kSetSeparator, Qt::SkipEmptyParts)) {
        // The first colon ends the name; any later colon is left inside a size.
        const qsizetype colon = part.indexOf(kNameSeparator);
        if (colon < 0)
            continue;
        SizeSet set{part.left(colon).trimmed(), splitSizes(part.mid(colon + 1))};
        if (!set.name.isEmpty() && !set.sizes.isEmpty())
            sets << set;
    }
    return sets;
}

QStringList splitSizes(const QString& typed)
{
    // Compiled once. SkipEmptyParts means leading, trailing or repeated spaces make no empty size.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return typed.split(spaces, Qt::SkipEmptyParts);
}

std::optional<SizeSetRefusal> sizeSetsRefusal(const QList<SizeSet>& sets)
{
    // Trimmed names of the sets checked so far. Duplicates are found after trimming and are
    // case-sensitive, so "Kids" and "kids" both pass.
    QStringList names;
    for (int index = 0; index < sets.size(); ++index) {
        const SizeSet& set = sets[index];
        // Captures the index so that each refusal names the set it was found in.
        const auto refused = [index](const QString& message) {
            return std::optional<SizeSetRefusal>(SizeSetRefusal{index, message});
        };
        // Checks run in order and the first failure returns, so only the first fault of the first
        // faulty set is reported.
        if (set.name.trimmed().isEmpty())
            return refused(QStringLiteral("Please Enter The Name Of The Size Set!"));
        if (holdsSeparator(set.name))
            return refused(QStringLiteral("The Name Of A Size Set Cannot Hold \";\" Or \":\"!"));
        if (names.contains(set.name.trimmed()))
            return refused(
                QStringLiteral("There Are Two Size Sets Named \"%1\"!").arg(set.name.trimmed()));
        names << set.name.trimmed();
        if (set.sizes.isEmpty())
            return refused(
                QStringLiteral("Please Enter The Sizes Of The Set \"%1\"!").arg(set.name));
        for (const QString& size : set.sizes) {
            if (holdsSeparator(size))
                return refused(QStringLiteral("A Size Cannot Hold \";\" Or \":\"!"));
            // Length in UTF-16 code units: with kLongestSize 10, an 11-character size is refused.
            if (size.size() > kLongestSize)
                return refused(QStringLiteral("A Size Can Be %1 Characters At Most: \"%2\" Is "
                                              "Longer!")
                                   .arg(kLongestSize)
                                   .arg(size));
            // Counted over the whole set, so the first size that repeats is the one named.
            if (set.sizes.count(size) > 1)
                return refused(QStringLiteral("The Size \"%1\" Is Twice In The Set \"%2\"!")
                                   .arg(size, set.name));
        }
    }
    return std::nullopt;
}

QStringList orderedSizes(const QList<SizeSet>& sets, QStringList sizes)
{
    // The set holding a size first, and its place there; past every set for the rest.
    const auto rank = [&sets](const QString& size) {
        for (int set = 0; set < sets.size(); ++set)
            if (const qsizetype place = sets[set].sizes.indexOf(size); place >= 0)
                return std::pair{set, int(place)};
        return std::pair{int(sets.size()), 0};
    };
    // A stable sort keeps repeats of the same size in their given order.
    std::stable_sort(sizes.begin(), sizes.end(), [&](const QString& left, const QString& right) {
        const auto a = rank(left);
        const auto b = rank(right);
        if (a != b)
            return a < b;
        // Only sizes held by no set compare by text. Two ranked sizes of equal rank are the same
        // string, so false keeps them stable. Example: ["Foo", "36", "S", "Bar"] becomes ["S",
        // "36", "Bar", "Foo"].
        return a.first == sets.size() && left < right;
    });
    return sizes;
}

} // namespace kvt::environment
