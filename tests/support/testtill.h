#pragma once

#include "data/till.h"

// The till the tests write at: no account unless one is named (lines are then saved without a
// seller), the system's clock unless the test hands its own.
inline kvt::data::Till testTill(const QString& user = {},
                                const kvt::data::Clock& clock = kvt::data::Clock::system())
{
    return kvt::data::Till{.user = user,
                           .rights = {},
                           .name = QStringLiteral("test-till"),
                           .clock = &clock};
}
