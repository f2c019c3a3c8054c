/*
 * Reads and writes the `clothes` table for the stock screens: single additions under a free
 * serial, whole ranges under consecutive serials in one locked transaction, lookups for the pick
 * lists, the tags and the style grids, and updates that only write while the stock is unchanged.
 * Each function opens its own SessionScope, on the caller's Connection where one is passed (the
 * two adding functions) or on the program's session otherwise, runs parameterised statements and
 * turns the rows into the header's structs. A failed statement becomes Failure::told(). The writes
 * that change rows note themselves through Till::record.
 */
#include "stock/clothesstore.h"

#include "data/identifiers.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"

namespace kvt::stock::clothesstore {

using data::SessionScope;

namespace {

// An absent tag price goes to the statement as a null QVariant, not as a stored zero; setListPrice
// takes a price away this way.
QVariant storedListPrice(std::optional<data::Currency> listprice)
{
    return listprice ? data::storedValue(*listprice) : QVariant();
}

// The five columns a tag is read from, shared by findTag and tagsAddedOn; tagOf reads exactly
// these names, so a column added here must be read there too.
const QString kTagColumns = QStringLiteral("serialno, name, description, listprice, qty");

ClothTag tagOf(data::Recordset& rows)
{
    // The fields go in the order of ClothTag's members: serialno, name, description, listprice,
    // qty.
    return {rows.field(QStringLiteral("serialno")).toString(),
            rows.field(QStringLiteral("name")).toString(),
            rows.field(QStringLiteral("description")).toString(),
            data::currencyFromStored(rows.field(QStringLiteral("listprice"))),
            rows.field(QStringLiteral("qty")).toInt()};
}

} // namespace

// Only works out the number; nothing is reserved by it, so another till can save under it before
// addCloth runs.
Result<QString> nextSerial()
{
    return data::NextIdentifier(data::IdentifierKind::ClothSerial);
}

Result<QString> addCloth(const data::Till& till, const Cloth& cloth, data::Connection* connection)
{
    // The screen's serial is the first one tried; the callback answers for the serial it is given,
    // and addUnderFreeNumber decides what follows a false.
    const Result<QString> added = data::addUnderFreeNumber(
        data::IdentifierKind::ClothSerial,
        cloth.serialno,
        [&](const QString& serial) -> Result<bool> {
            // Each attempt opens its own scope, on the caller's connection when one is given, so a
            // run of additions stays on that one connection.
            SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
            if (!scope.run(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                          "costprice, isstiched, listprice, dated) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?)")
                               + scope.dialect().skipTakenKey(QStringLiteral("serialno")),
                           {serial,
                            cloth.name,
                            cloth.description,
                            cloth.qty,
                            data::storedValue(cloth.costprice),
                            cloth.isstiched,
                            storedListPrice(cloth.listprice),
                            data::storedValue(cloth.dated.isNull() ? till.today() : cloth.dated)}))
                return Failure::told();
            // True only when exactly one row went in; any other count answers false for this
            // serial.
            return scope.rowsAffected() == 1;
        });
    // Recorded only after a success, with the serial actually used, which may differ from
    // cloth.serialno.
    if (added)
        till.record(QStringLiteral("added cloth %1, %2 pieces").arg(*added).arg(cloth.qty));
    return added;
}

QString rangeDescription(const QString& colour, const QString& size, const QString& description)
{
    // Colour and size always go in, even when empty, so an empty colour leaves a leading space:
    // colour "", size "M" gives " M". The description goes in only when it has text.
    QStringList parts{colour, size};
    if (!description.isEmpty())
        parts << description;
    QString text = parts.join(u' ');
    // Example: a text of 41 UTF-16 units is cut to 40; if the 40th unit is the first half of a
    // surrogate pair it is dropped too, leaving 39.
    if (text.size() > kLongestClothText) {
        text.truncate(kLongestClothText);
        // A cut never leaves half of a character written as two UTF-16 units.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

Result<QStringList> addRange(const data::Till& till,
                             const ClothRange& range,
                             data::Connection* connection)
{
    // The lock, the read of the highest serial and every insert run on this one scope, inside the
    // same transaction.
    SessionScope scope = connection ? SessionScope(*connection) : SessionScope();
    // Under the lock no other till adds a cloth, so the range's numbers follow each other.
    data::Transaction transaction(scope, {QStringLiteral("clothes")});
    // Without an active transaction no insert runs at all.
    if (!transaction.isActive())
        return Failure::told();
    if (!scope.run(QStringLiteral("select max(serialno) as highest from clothes")))
        return Failure::told();
    // Null when the table has no clothes; `last` then stays none and nextNumberAfter is asked with
    // none.
    const QVariant highest = scope.rows().field(QStringLiteral("highest"));
    std::optional<QString> last;
    if (!highest.isNull())
        last = highest.toString();

    // Worked out once, so every cloth of the range carries the same day.
    const QVariant day = data::storedValue(range.dated.isNull() ? till.today() : range.dated);
    QStringList serials;
    for (const RangeCell& cell : range.cells) {
        // Each serial follows the one just inserted, not a fresh read of the table's highest.
        // Returning here, before the commit, leaves the transaction uncommitted.
        const Result<QString> serial = data::nextNumberAfter(data::IdentifierKind::ClothSerial,
                                                             last);
        if (!serial)
            return serial.failure();
        // The style is written both as the cloth's name and in its style column; size and colour
        // go in their own columns as well as in the description.
        if (!scope.run(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                      "costprice, isstiched, listprice, dated, style, size, "
                                      "colour) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {*serial,
                        range.style,
                        rangeDescription(cell.colour, cell.size, range.description),
                        cell.qty,
                        data::storedValue(range.costprice),
                        range.isstiched,
                        storedListPrice(range.listprice),
                        day,
                        range.style,
                        cell.size,
                        cell.colour}))
            return Failure::told();
        serials << *serial;
        last = *serial;
    }
    // Only a committed range is logged or returned.
    if (!transaction.commit())
        return Failure::told();
    // An empty grid inserts nothing, records nothing and returns an empty list.
    if (!serials.isEmpty())
        till.record(QStringLiteral("added the range %1, clothes %2 to %3")
                        .arg(range.style, serials.constFirst(), serials.constLast()));
    return serials;
}

Result<std::optional<StyleUse>> findStyle(const QString& style)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select size, colour from clothes where style = ? "
                                  "order by serialno"),
                   {style}))
        return Failure::told();
    StyleUse use;
    // Example: rows (M, Red), (L, Red), (M, Blue) give clothes 3, sizes M, L and colours Red,
    // Blue; a row with an empty size or colour is counted but adds no entry for it.
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext()) {
        ++use.clothes;
        const QString size = rows.field(QStringLiteral("size")).toString();
        const QString colour = rows.field(QStringLiteral("colour")).toString();
        if (!size.isEmpty() && !use.sizes.contains(size))
            use.sizes << size;
        if (!colour.isEmpty() && !use.colours.contains(colour))
            use.colours << colour;
    }
    // No row at all answers none rather than an empty StyleUse.
    if (use.clothes == 0)
        return std::optional<StyleUse>();
    return std::optional<StyleUse>(use);
}

Result<QList<ClothEntry>> listClothes()
{
    SessionScope scope;
    // Sorted by serialno, so the three pick lists built from this line up row by row.
    if (!scope.run(
            QStringLiteral("select serialno, name, description from clothes order by serialno")))
        return Failure::told();
    QList<ClothEntry> entries;
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext())
        entries.append({rows.field(QStringLiteral("serialno")).toString(),
                        rows.field(QStringLiteral("name")).toString(),
                        rows.field(QStringLiteral("description")).toString()});
    return entries;
}

Result<std::optional<ClothDetails>> findCloth(const ClothEntry& entry)
{
    SessionScope scope;
    // All three texts must match, so a cloth whose name or description changed after the lists
    // were filled is not found.
    if (!scope.run(QStringLiteral("select qty, costprice, isstiched, listprice from clothes "
                                  "where serialno = ? and name = ? and description = ?"),
                   {entry.serialno, entry.name, entry.description}))
        return Failure::told();
    data::Recordset& rows = scope.rows();
    // Only the first matching row is read.
    if (rows.eof())
        return std::optional<ClothDetails>();
    ClothDetails details;
    details.qty = rows.field(QStringLiteral("qty")).toInt();
    // A cost price that does not convert is read as a default Currency; the tag price is kept as
    // whatever currencyFromStored gives.
    details.costprice = data::currencyFromStored(rows.field(QStringLiteral("costprice")))
                            .value_or(data::Currency());
    // An empty flag counts as unstitched.
    details.isstiched = rows.field(QStringLiteral("isstiched")).toBool();
    details.listprice = data::currencyFromStored(rows.field(QStringLiteral("listprice")));
    return std::optional<ClothDetails>(details);
}

Result<ClothUpdate> updateCloth(const data::Till& till, const Cloth& cloth, qint32 readQty)
{
    // The update writes neither listprice nor dated; those keep their stored values.
    SessionScope scope;
    // One statement compares and sets: no other till's change can fall between the two.
    if (!scope.run(QStringLiteral("update clothes set name = ?, description = ?, qty = ?, "
                                  "costprice = ?, isstiched = ? where serialno = ? and qty = ?"),
                   {cloth.name,
                    cloth.description,
                    cloth.qty,
                    data::storedValue(cloth.costprice),
                    cloth.isstiched,
                    cloth.serialno,
                    readQty}))
        return Failure::told();
    // Example: readQty 10 while another till sold 2 leaves the stored qty at 8; the where clause
    // matches no row and nothing is written.
    if (scope.rowsAffected() == 1) {
        till.record(QStringLiteral("changed cloth %1, stock %2 to %3")
                        .arg(cloth.serialno)
                        .arg(readQty)
                        .arg(cloth.qty));
        return ClothUpdate{.written = true, .storedQty = {}};
    }
    // Zero rows has two causes, told apart by reading the stock again: a row found puts the stock
    // now in storedQty, no row leaves it none because the serial is gone.
    if (!scope.run(QStringLiteral("select qty from clothes where serialno = ?"), {cloth.serialno}))
        return Failure::told();
    ClothUpdate refused;
    if (!scope.rows().eof())
        refused.storedQty = scope.rows().field(QStringLiteral("qty")).toInt();
    return refused;
}

Result<bool> setListPrice(const data::Till& till,
                          const QString& serialno,
                          std::optional<data::Currency> listprice)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("update clothes set listprice = ? where serialno = ?"),
                   {storedListPrice(listprice), serialno}))
        return Failure::told();
    // No row changed means no such serial; nothing is recorded then.
    if (scope.rowsAffected() != 1)
        return false;
    // A removed price is logged as "none".
    till.record(QStringLiteral("set the tag price of cloth %1 to %2")
                    .arg(serialno, listprice ? listprice->toString() : QStringLiteral("none")));
    return true;
}

Result<std::optional<ClothTag>> findTag(const QString& serialno)
{
    SessionScope scope;
    if (!scope.run(QStringLiteral("select %1 from clothes where serialno = ?").arg(kTagColumns),
                   {serialno}))
        return Failure::told();
    if (scope.rows().eof())
        return std::optional<ClothTag>();
    return std::optional<ClothTag>(tagOf(scope.rows()));
}

Result<QList<ClothTag>> tagsAddedOn(QDate day)
{
    SessionScope scope;
    // The day is passed through storedValue as at insert, and only clothes whose dated equals it
    // come back.
    if (!scope.run(QStringLiteral("select %1 from clothes where dated = ? order by serialno")
                       .arg(kTagColumns),
                   {data::storedValue(day)}))
        return Failure::told();
    QList<ClothTag> tags;
    for (data::Recordset& rows = scope.rows(); !rows.eof(); rows.moveNext())
        tags.append(tagOf(rows));
    return tags;
}

} // namespace kvt::stock::clothesstore
