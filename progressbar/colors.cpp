#include "progressbar/colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>

namespace KorvelXPProgresbar {

namespace {

struct SystemColour
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup kActive = QPalette::Active;

// The system colour indices and the palette roles that play their part on this desktop.
constexpr std::array<SystemColour, 31> kSystemColours{{
    {kActive, QPalette::Button},                     // 0 scroll bar
    {kActive, QPalette::Window},                     // 1 desktop
    {kActive, QPalette::Highlight},                  // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive title bar
    {kActive, QPalette::Window},                     // 4 menu
    {kActive, QPalette::Base},                       // 5 window background
    {kActive, QPalette::Shadow},                     // 6 window frame
    {kActive, QPalette::WindowText},                 // 7 menu text
    {kActive, QPalette::Text},                       // 8 window text
    {kActive, QPalette::HighlightedText},            // 9 title bar text
    {kActive, QPalette::Window},                     // 10 active border
    {QPalette::Inactive, QPalette::Window},          // 11 inactive border
    {kActive, QPalette::Dark},                       // 12 application workspace
    {kActive, QPalette::Highlight},                  // 13 selection (highlight)
    {kActive, QPalette::HighlightedText},            // 14 selected text
    {kActive, QPalette::Button},                     // 15 button face
    {kActive, QPalette::Dark},                       // 16 button shadow
    {QPalette::Disabled, QPalette::Text},            // 17 grey text
    {kActive, QPalette::ButtonText},                 // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive title bar text
    {kActive, QPalette::Light},                      // 20 button highlight
    {kActive, QPalette::Shadow},                     // 21 dark 3-D shadow
    {kActive, QPalette::Midlight},                   // 22 light 3-D edge
    {kActive, QPalette::ToolTipText},                // 23 tooltip text
    {kActive, QPalette::ToolTipBase},                // 24 tooltip background
    {kActive, QPalette::NoRole},                     // 25 unused
    {kActive, QPalette::Link},                       // 26 hot-tracked item
    {kActive, QPalette::Highlight},                  // 27 active title bar gradient
    {QPalette::Inactive, QPalette::Highlight},       // 28 inactive title bar gradient
    {kActive, QPalette::Highlight},                  // 29 menu highlight
    {kActive, QPalette::Window},                     // 30 menu bar
}};

} // namespace

quint32 ResolveColor(quint32 colour)
{
    if (colour < kSystemColourFlag)
        return colour;
    const quint32 index = colour & ~kSystemColourFlag;
    if (index >= kSystemColours.size() || kSystemColours[index].role == QPalette::NoRole)
        return 0;
    const SystemColour entry = kSystemColours[index];
    return fromQColor(QGuiApplication::palette().color(entry.group, entry.role));
}

quint32 LightenColor(quint32 colour, int amount)
{
    const auto lighten = [amount](quint32 channel) {
        return quint32(std::min(255, amount + (255 - amount) * int(channel) / 255));
    };
    const quint32 red = lighten(colour & 0xFF);
    const quint32 green = lighten((colour >> 8) & 0xFF);
    const quint32 blue = lighten((colour >> 16) & 0xFF);
    return red + 256 * green + 65536 * blue;
}

QColor toQColor(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

} // namespace KorvelXPProgresbar
