#pragma once

#include "result/result.h"

#include <QDate>

namespace kvt::data {
class SessionScope;
}

namespace kvt::selling {

// A closed day takes nothing more: its figures were printed and kept, and closing is final.
// Run inside the transaction that writes on `day`, after its locks (the day closes first in
// the lock order), so that a close and the write are one after the other, never interleaved.
// Done when the day is open; the refusal in the keeper's words when it is closed.
Done refuseClosedDay(data::SessionScope& scope, const QDate& day);

// The refusal of a write on a closed day, the day written as the screens write it.
QString closedDayMessage(const QDate& day);

} // namespace kvt::selling
