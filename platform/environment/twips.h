#pragma once

#include <QtMath>

namespace kvt::environment {

// Screen layouts are given in twips: 1/1440 inch, 15 to a pixel on a 96-dpi desktop.
inline constexpr int kTwipsPerPixel = 15;

constexpr int px(double twips)
{
    return int(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

constexpr double twips(int pixels)
{
    return double(pixels) * kTwipsPerPixel;
}

} // namespace kvt::environment
