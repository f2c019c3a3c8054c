/*
 * Compares the quantity with the cloth's stock and, when a price is given, that price with its
 * cost.
 */
#include "selling/linecheck.h"

namespace kvt::selling {

LineCheck checkLine(const stock::ClothDetails& details,
                    qint32 quantity,
                    std::optional<data::Currency> price)
{
    return {.overStock = quantity > details.qty,
            .belowCost = price.has_value() && *price < details.costprice};
}

} // namespace kvt::selling
