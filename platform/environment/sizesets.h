#pragma once

#include "environment/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::environment {

namespace keys {
// The size sets a range of clothes is entered in, as one text: each set its name, ":" and its
// sizes apart by spaces, the sets apart by ";". Left out: the shipped sets.
inline const QString kSizeSets = QStringLiteral("Sizes/Sets");
} // namespace keys

// The longest size a cloth holds.
inline constexpr int kLongestSize = 10;

// A named list of sizes, smallest first.
struct SizeSet
{
    QString name;
    QStringList sizes;

    bool operator==(const SizeSet&) const = default;
};

// The sets a shop starts with.
const QList<SizeSet>& shippedSizeSets();

// The sets the settings hold, or the shipped ones while the key is left out. A set written by
// hand that cannot be read (no name, no sizes) is passed over.
QList<SizeSet> sizeSets(const Settings& settings);

// The sets as the key holds them, and back.
QString sizeSetsText(const QList<SizeSet>& sets);
QList<SizeSet> parseSizeSets(const QString& text);

// The sizes typed in one box, apart by spaces.
QStringList splitSizes(const QString& typed);

// Why a list of sets may not be kept, in words the keeper reads; nothing when it may. With the
// set refused, counted from 0.
struct SizeSetRefusal
{
    int set = 0;
    QString message;
};
std::optional<SizeSetRefusal> sizeSetsRefusal(const QList<SizeSet>& sets);

// Sizes in a meaningful order: those of a set by their place in the first set holding them
// (the sets taken in their order), then the rest alphabetically.
QStringList orderedSizes(const QList<SizeSet>& sets, QStringList sizes);

} // namespace kvt::environment
