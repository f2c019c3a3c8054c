#pragma once

#include "data/databaseconfig.h"
#include "environment/settings.h"
#include "result/result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The values of the settings screen, apart from its widgets: what each key shows, the checks a
// typed value goes through, and the write of the keys that changed.
namespace kvt::settings {

namespace keys = environment::keys;

using data::kPostgreSqlBackend;
using data::kSqliteBackend;
using data::kSslModes;

// The longest texts the invoice prints whole. Its header gives each of them a line of its own,
// 515 points wide (an A4 page less the margins) in DejaVu Sans of 9 pixels, where the widest
// letters ("W", "m", "@") take 9 pixels: 57 of them fit. A tax number goes on a line with its
// caption.
inline constexpr int kShopNameLongest = 56;
inline constexpr int kShopAddressLongest = 56;
inline constexpr int kShopPhoneLongest = 56;
inline constexpr int kTaxNumberLongest = 40;
inline constexpr int kSafetyCopyKeepMost = 999;

// The text of each key the screen shows, by key.
using Values = QMap<QString, QString>;

// The keys the screen shows, in the order of its tabs and boxes.
const QStringList& shownKeys();
// What the screen shows for each key: the stored text, or what the program uses without one.
Values readValues(const environment::Settings& settings);

struct Refusal
{
    QString key;
    QString message;
};
// The first value (in the order of shownKeys) that may not be saved, with the words that say
// why; nothing when every value may be saved. The safety folder is judged against the shop
// folder as the safety copy judges it.
std::optional<Refusal> firstRefusal(const Values& values, const QString& shopFolder);

// Why the value of `key` among `values` may not be saved, or nothing.
std::optional<QString> refusalOf(const QString& key,
                                 const Values& values,
                                 const QString& shopFolder);

// The keys whose typed text differs from the shown one, with what to write: an emptied logo
// or label printer removes its key, every other key gets its text (a port and a count as numbers).
QList<environment::Settings::Change> changes(const Values& shown, const Values& typed);

// Whether the typed values name another database than the shown ones: it is used from the
// next start on.
bool databaseChanged(const Values& shown, const Values& typed);

} // namespace kvt::settings
