#pragma once

#include <QRect>

namespace KorvelXPProgresbar {

// A rectangle as the drawing steps count it: right and bottom edges excluded.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
};

} // namespace KorvelXPProgresbar
