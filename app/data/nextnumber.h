#pragma once

#include <QString>

namespace kvt::data {

// The next identifier of a kind (a serial number, a customer code, an invoice number), or the
// words that say why none can be given.
struct NextNumber
{
    QString value;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

} // namespace kvt::data
