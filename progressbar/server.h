#pragma once

// The library's count of live controls, kept by the controls themselves; it answers whether
// the library may be unloaded.
namespace KorvelXPProgresbar {

void instanceCreated();
void instanceDestroyed();

} // namespace KorvelXPProgresbar
