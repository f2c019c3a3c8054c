#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "result/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::data {
class Connection;
}

namespace kvt::stock {

// A row of `clothes` as the screens write it.
struct Cloth
{
    QString serialno;
    QString name;
    QString description;
    qint32 qty = 0;
    data::Currency costprice;
    bool isstiched = false;
    // The price on the cloth's tag; none while the shop has set none.
    std::optional<data::Currency> listprice = {};
    // The day the cloth is added; null for the till's today.
    QDate dated = {};
};

// A number of pieces of one cloth: those a range just added, the labels to print of it.
struct ClothCount
{
    QString serialno;
    int count = 0;

    bool operator==(const ClothCount&) const = default;
};

// A cloth's name and description hold at most this many characters, as their boxes take.
inline constexpr int kLongestClothText = 40;
// The longest style, size and colour a cloth holds.
inline constexpr int kLongestStyle = 40;
inline constexpr int kLongestSize = 10;
inline constexpr int kLongestColour = 20;

// One filled cell of a range's grid: `qty` pieces of a colour in a size.
struct RangeCell
{
    QString colour;
    QString size;
    qint32 qty = 0;
};

// A style entered as a grid: one cloth per cell, named after the style.
struct ClothRange
{
    QString style;
    // Added after the colour and the size in each cloth's description; may be empty.
    QString description;
    QList<RangeCell> cells;
    data::Currency costprice;
    std::optional<data::Currency> listprice = {};
    bool isstiched = false;
    // The day the clothes are added; null for the till's today.
    QDate dated = {};
};

// The clothes a style name already has: their sizes and colours, each once, in the order of
// the clothes' serial numbers.
struct StyleUse
{
    qint32 clothes = 0;
    QStringList sizes;
    QStringList colours;
};

// What a cloth's price tag shows, and how many pieces of it are in stock.
struct ClothTag
{
    QString serialno;
    QString name;
    QString description;
    std::optional<data::Currency> listprice;
    qint32 qty = 0;
};

// The three texts by which a cloth is picked from the lists.
struct ClothEntry
{
    QString serialno;
    QString name;
    QString description;

    bool operator==(const ClothEntry&) const = default;
};

// What the lists do not show of a cloth.
struct ClothDetails
{
    qint32 qty = 0;
    data::Currency costprice;
    bool isstiched = false;
    // The price on the cloth's tag; none while none is set.
    std::optional<data::Currency> listprice = {};
};

// What an update of a cloth found.
struct ClothUpdate
{
    bool written = false;
    // Not written: the stock another till left meanwhile; none when the cloth is gone.
    std::optional<qint32> storedQty;
};

// The store of the `clothes` table. Each call runs in a session scope of its own. A failure
// without a reason is the session's: the fatal report was shown and the program is ending.
namespace clothesstore {

// The clothes table keeps no account: the writes below that change it say in the program's log
// who made them, at which till.

// The serial number the next cloth gets, or the words that say why there is none.
Result<QString> nextSerial();

// Adds the cloth under its serial number or, where another till saved a cloth under it since
// the number was worked out, under the next free one. The serial number the cloth got, or the
// words that say why none is left (nothing written). `connection`: one of the caller's own,
// kept open across many additions, instead of the program's session.
Result<QString> addCloth(const data::Till& till,
                         const Cloth& cloth,
                         data::Connection* connection = nullptr);

// The description a cloth of a range gets: its colour and size, then the range's own
// description, cut to the length the description box takes.
QString rangeDescription(const QString& colour, const QString& size, const QString& description);

// Adds one cloth per cell of the range, in the order of its cells, under consecutive serial
// numbers following the highest there is, in one transaction: no other till adds a cloth in
// between, and a failure leaves none of them. The serial numbers the clothes got.
Result<QStringList> addRange(const data::Till& till,
                             const ClothRange& range,
                             data::Connection* connection = nullptr);

// The clothes of the style named exactly so; none when no cloth has that style.
Result<std::optional<StyleUse>> findStyle(const QString& style);

// Every cloth, in the order the table gives them.
Result<QList<ClothEntry>> listClothes();

// The cloth whose serial number, name and description are all those given; none when there
// is none.
Result<std::optional<ClothDetails>> findCloth(const ClothEntry& entry);

// Writes name, description, quantity, cost price and stitched flag of the cloth with the
// serial number together, and only while its stock is still `readQty`, the stock the keeper
// was shown: a sale at another till since then is never undone. A failure leaves none of
// them changed.
Result<ClothUpdate> updateCloth(const data::Till& till, const Cloth& cloth, qint32 readQty);

// Sets the price on the tag of the cloth with the serial number, or takes it away (none).
// False when there is no such cloth.
Result<bool> setListPrice(const data::Till& till,
                          const QString& serialno,
                          std::optional<data::Currency> listprice);

// The tag of the cloth with the serial number, its tag price among it; none when there is no
// such cloth.
Result<std::optional<ClothTag>> findTag(const QString& serialno);

// The tags of the clothes added on `day`, in the order of their serial numbers.
Result<QList<ClothTag>> tagsAddedOn(QDate day);

} // namespace clothesstore

} // namespace kvt::stock
