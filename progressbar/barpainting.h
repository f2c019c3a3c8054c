#pragma once

#include "progressbar/geometry.h"
#include "progressbar/korvelxpbars.h"

#include <QRegion>
#include <QString>

class QFont;
class QPainter;

// The drawing steps of the control, in the order DrawProgressBar runs them, on any painter.
namespace KorvelXPProgresbar {

struct BarLayout
{
    KorvelXPBars::DrawError error = KorvelXPBars::NoError;
    // The share of the range drawn; in vertical bars 1 − share − 0.02, as the layout uses it.
    double fraction = 0;
    Rect bar;
};

// Where the bar ends: its share of the client rectangle, rounded half to even and cut down to
// whole 10-pixel steps. Equal limits and 32-bit overflows are errors.
BarLayout ComputeBarLayout(KorvelXPBars::cOrientation orientation,
                           const Rect& client,
                           qint32 value,
                           qint32 minimum,
                           qint32 maximum);

// "Searching.." in search mode; else the bar's share of the range in per cent followed by
// " %", which is the value itself in the range 0 to 100. Only for ranges the layout accepts.
QString barText(KorvelXPBars::cScrolling scrolling, qint32 value, qint32 minimum, qint32 maximum);

struct BarLook
{
    KorvelXPBars::cOrientation orientation;
    KorvelXPBars::cScrolling scrolling;
    quint32 colour;
    Rect client;
    Rect bar;
};

enum class GradientDirection { Horizontal, Vertical };

void FillSolid(QPainter& painter, const Rect& rect, quint32 colour);
void FrameSolid(QPainter& painter, const Rect& rect, quint32 colour);
void GradientRect(QPainter& painter,
                  int x,
                  int y,
                  int width,
                  int height,
                  quint32 first,
                  quint32 second,
                  GradientDirection direction);

void FillBar(QPainter& painter, const BarLook& look);
void DrawBlockGaps(QPainter& painter, const BarLook& look);
void DrawBarText(QPainter& painter, const Rect& client, const QString& text, const QFont& font);
void DrawBorder(QPainter& painter, const Rect& client);

// The control's shape: its rectangle less three pixels at each corner.
QRegion roundedRegion(int width, int height);

} // namespace KorvelXPProgresbar
