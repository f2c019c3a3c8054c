#pragma once

namespace kvt::desktop {

// Maps the faces the screens are designed in to faces a Linux desktop has. Call once at
// start-up, before the first screen is made.
void installFontSubstitutions();

} // namespace kvt::desktop
