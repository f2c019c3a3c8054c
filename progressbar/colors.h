#pragma once

#include <QColor>

namespace KorvelXPProgresbar {

// Colours are 32-bit values with red in the lowest byte. A value of 0x80000000 and above
// names a system colour by the index in its low 31 bits.
inline constexpr quint32 kSystemColourFlag = 0x80000000;

// A system colour becomes its current RGB value, taken from the application palette; an
// index the table does not know gives black. Any other value is returned unchanged.
quint32 ResolveColor(quint32 colour);

// Mixes the colour towards white: each channel becomes a + (255 − a) × channel ÷ 255.
// 0 keeps the colour, 255 gives white.
quint32 LightenColor(quint32 colour, int amount);

QColor toQColor(quint32 colour);
quint32 fromQColor(const QColor& colour);

} // namespace KorvelXPProgresbar
