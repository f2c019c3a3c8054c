#pragma once

#include "data/currency.h"
#include "stock/clothesstore.h"

#include <optional>

namespace kvt::selling {

// What a sale line would do, decided on the details Get Details read of its cloth: the
// question, the notice and the refusal all ask this one place.
struct LineCheck
{
    bool overStock = false; // more sold than is in stock
    bool belowCost = false; // sold below the cloth's cost; false while no price is known
};

LineCheck checkLine(const stock::ClothDetails& details,
                    qint32 quantity,
                    std::optional<data::Currency> price = std::nullopt);

} // namespace kvt::selling
