/*
 * Draws the progress bar's parts on any QPainter. ComputeBarLayout turns value, minimum and
 * maximum into a bar rectangle snapped to 10-pixel steps. barText builds the label. The fill, gap,
 * text and border helpers then paint within the client rectangle, whose right and bottom edges are
 * excluded. Colours are 32-bit values with red in the lowest byte: FillSolid resolves system
 * colours first, while GradientRect and setPixel convert their values directly. In search mode,
 * FillBar paints three fixed blocks that start at bar.right or bar.top instead of the shaded fill.
 */
#include "progressbar/barpainting.h"

#include "progressbar/colors.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace KorvelXPProgresbar {

namespace {

constexpr int kBlockWidth = 8;
constexpr int kGapWidth = 2;
// One block plus one gap: the moving end of the bar is snapped so the bar's length is a whole
// number of these 10-pixel steps.
constexpr int kStep = kBlockWidth + kGapWidth;
constexpr int kSearchBlockLength = 10;
// The light edges of the bar, and the lightness of the three search blocks.
constexpr int kEdgeLightness = 150;
constexpr quint32 kWhite = 0xFFFFFF;
// Channels are packed red lowest, as colors.h expects; equal channels make each of these a grey.
constexpr quint32 kFrameGrey = 190 | 190 << 8 | 190 << 16;
constexpr quint32 kFrameLight = 239 | 239 << 8 | 239 << 16;
constexpr quint32 kFrameDark = 104 | 104 << 8 | 104 << 16;
constexpr GradientDirection kDown = GradientDirection::Vertical;
constexpr GradientDirection kAcross = GradientDirection::Horizontal;

bool fitsInt32(qint64 number)
{
    return number >= std::numeric_limits<qint32>::min()
           && number <= std::numeric_limits<qint32>::max();
}

// Nearest whole number, an exact half going to the even neighbour.
std::optional<int> roundedToInt32(double number)
{
    const double rounded = std::nearbyint(number);
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(rounded >= std::numeric_limits<qint32>::min()
          && rounded <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return int(rounded);
}

BarLayout failed(KorvelXPBars::DrawError error)
{
    BarLayout layout;
    layout.error = error;
    return layout;
}

void setPixel(QPainter& painter, int x, int y, quint32 colour)
{
    painter.fillRect(QRect(x, y, 1, 1), toQColor(colour));
}

void FillSearchBlocks(QPainter& painter, const BarLook& look)
{
    const int width = look.client.width();
    const int height = look.client.height();
    for (int i = 0; i < 3; ++i) {
        // Amounts fall by 40 per block (light 220, 180, 140; dark 200, 160, 120), so each later
        // block is less lightened and therefore darker.
        const quint32 light = LightenColor(look.colour, 220 - 40 * i);
        const quint32 dark = LightenColor(look.colour, 200 - 40 * i);
        // Blocks are 10 pixels long with 2-pixel gaps, so they start at offsets 0, 12 and 24.
        const int start = (kSearchBlockLength + kGapWidth) * i;
        const int end = start + kSearchBlockLength;
        if (look.orientation == KorvelXPBars::ccOrientationVertical) {
            const Rect block{8, look.bar.top + start, width - 8, look.bar.top + end};
            GradientRect(painter, 2, block.top, 6, kSearchBlockLength, light, dark, kDown);
            FillSolid(painter, block, dark);
            GradientRect(painter, width - 8, block.top, 6, kSearchBlockLength, dark, light, kDown);
        } else {
            const Rect block{look.bar.right + start, 8, look.bar.right + end, height - 6};
            GradientRect(painter, block.left, 3, kSearchBlockLength, 6, light, dark, kDown);
            FillSolid(painter, block, dark);
            GradientRect(painter, block.left, height - 8, kSearchBlockLength, 6, dark, light, kDown);
        }
    }
}

} // namespace

BarLayout ComputeBarLayout(KorvelXPBars::cOrientation orientation,
                           const Rect& client,
                           qint32 value,
                           qint32 minimum,
                           qint32 maximum)
{
    // The differences are taken in 64 bits so extreme limits cannot wrap: for example, value
    // INT_MAX with minimum −1 gives 2^31, which is reported as Overflow.
    const qint64 done = qint64(value) - minimum;
    const qint64 range = qint64(maximum) - minimum;
    if (!fitsInt32(done) || !fitsInt32(range))
        return failed(KorvelXPBars::Overflow);
    if (range == 0)
        return failed(KorvelXPBars::DivisionByZero);

    BarLayout layout;
    layout.bar = client;
    // Clamping makes a value outside the limits draw a full or an empty bar rather than spill past
    // the client rectangle.
    layout.fraction = double(done) / double(range);
    if (layout.fraction > 1)
        layout.fraction = 1;
    if (layout.fraction < 0)
        layout.fraction = 0;

    if (orientation == KorvelXPBars::ccOrientationVertical) {
        // The 2 % offset lets a tall bar show its first step already at the minimum.
        layout.fraction = 1 - layout.fraction - 0.02;
        // Example: top 0, bottom 100, half done gives 0.48 and y = 48. (48 − 100) % 10 is −2 under
        // truncating division, so the top moves to 50, leaving 50 pixels, exactly five steps. At
        // the maximum, y = −2 snaps to 0.
        const std::optional<int> y = roundedToInt32(
            double(client.bottom - client.top) * layout.fraction + client.top);
        if (!y)
            return failed(KorvelXPBars::Overflow);
        layout.bar.top = std::min(*y - (*y - layout.bar.bottom) % kStep, client.bottom);
    } else {
        const std::optional<int> x = roundedToInt32(
            layout.fraction * double(client.right - client.left) + client.left);
        if (!x)
            return failed(KorvelXPBars::Overflow);
        // Example: left 0, right 200, fraction 0.37 gives x = 74, and 74 − 4 = 70. The max keeps a
        // negative remainder from placing the end left of the client.
        layout.bar.right = std::max(*x - (*x - layout.bar.left) % kStep, client.left);
    }
    return layout;
}

QString barText(KorvelXPBars::cScrolling scrolling, qint32 value, qint32 minimum, qint32 maximum)
{
    if (scrolling == KorvelXPBars::ccScrollingSearch)
        return QStringLiteral("Searching..");
    // Multiplying first keeps whole percentages exact; adding 0 turns −0 into 0.
    const double percent = double(qint64(value) - minimum) * 100.0
                               / double(qint64(maximum) - minimum)
                           + 0.0;
    QLocale locale = QLocale::system();
    // Grouping is turned off so large percentages carry no separators. 'g' with 15 digits prints
    // 50 as "50" and one third as "33.3333333333333", using the system's decimal mark.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(percent, 'g', 15) + QStringLiteral(" %");
}

void FillSolid(QPainter& painter, const Rect& rect, quint32 colour)
{
    // An empty or inverted rectangle paints nothing. Only this helper resolves system-colour
    // values into RGB.
    if (!rect.isEmpty())
        painter.fillRect(rect.toQRect(), toQColor(ResolveColor(colour)));
}

void FrameSolid(QPainter& painter, const Rect& rect, quint32 colour)
{
    if (rect.isEmpty())
        return;
    // Four one-pixel strips (top, bottom, left, right) overlap at the corners, so the frame stays
    // inside the excluded right and bottom edges.
    FillSolid(painter, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
    FillSolid(painter, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    FillSolid(painter, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    FillSolid(painter, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void GradientRect(QPainter& painter,
                  int x,
                  int y,
                  int width,
                  int height,
                  quint32 first,
                  quint32 second,
                  GradientDirection direction)
{
    if (width <= 0 || height <= 0)
        return;
    // Stops on the pixel centres: the first row or column has exactly the first colour, and
    // the second colour lies on the excluded edge.
    QLinearGradient gradient(QPointF(x + 0.5, y + 0.5),
                             direction == GradientDirection::Vertical
                                 ? QPointF(x + 0.5, y + height + 0.5)
                                 : QPointF(x + width + 0.5, y + 0.5));
    gradient.setColorAt(0, toQColor(first));
    gradient.setColorAt(1, toQColor(second));
    // The gradient brush fills exactly the given rectangle; the stops set in the constructor fix
    // how the shading runs across it.
    painter.fillRect(QRect(x, y, width, height), gradient);
}

void FillBar(QPainter& painter, const BarLook& look)
{
    if (look.scrolling == KorvelXPBars::ccScrollingSearch) {
        FillSearchBlocks(painter, look);
        return;
    }
    const quint32 colour = look.colour;
    const quint32 edge = LightenColor(colour, kEdgeLightness);
    const int width = look.client.width();
    const int height = look.client.height();
    if (look.orientation == KorvelXPBars::ccOrientationVertical) {
        const int top = look.bar.top;
        // Vertical fill: six columns shade from the light edge to the colour, a solid middle
        // follows, and six columns on the right shade back to the edge colour. Each spans from
        // bar.top down.
        GradientRect(painter, 2, top, 6, height, edge, colour, kAcross);
        FillSolid(painter, {7, top, width - 8, height}, colour);
        GradientRect(painter, width - 8, top, 6, height, colour, edge, kAcross);
    } else {
        const int right = look.bar.right;
        // Horizontal fill: six rows shade down from the edge colour, a solid band follows, and six
        // rows near the bottom shade back, all from x = 2 to bar.right.
        GradientRect(painter, 2, 3, right - 2, 6, edge, colour, kDown);
        FillSolid(painter, {2, 8, right, height - 6}, colour);
        GradientRect(painter, 2, height - 8, right - 2, 6, colour, edge, kDown);
    }
}

void DrawBlockGaps(QPainter& painter, const BarLook& look)
{
    const Rect& client = look.client;
    const Rect& bar = look.bar;
    if (look.orientation == KorvelXPBars::ccOrientationVertical) {
        // Example: bottom 100, top 50 gives i = 100, 90, 80, 70, 60, so white strips at 98–100 up
        // to 58–60. The loop stops once a full 8-pixel block no longer fits above bar.top.
        for (int i = bar.bottom; i >= bar.top + kBlockWidth; i -= kStep)
            FillSolid(painter, {client.left, i - kGapWidth, client.right, i}, kWhite);
    } else {
        // Example: left 0, right 70 gives i = 8, 18 … 68, so the 2-pixel gaps fall at 10–12, 20–22
        // … 70–72.
        for (int i = bar.left + kBlockWidth; i <= bar.right; i += kStep)
            FillSolid(painter,
                      {i + kGapWidth, client.top, i + 2 * kGapWidth, client.bottom},
                      kWhite);
    }
}

void DrawBarText(QPainter& painter, const Rect& client, const QString& text, const QFont& font)
{
    // Saving and restoring keeps this font and black pen from reaching the border drawn
    // afterwards.
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(client.toQRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void DrawBorder(QPainter& painter, const Rect& client)
{
    const int width = client.width();
    const int height = client.height();
    // The frames are layered grey, then light, then dark. The dark frame on the outer edge goes
    // last, so its pixels win wherever the frames overlap.
    FrameSolid(painter, {1, 1, width, height}, kFrameGrey);
    FrameSolid(painter, {1, 2, width - 1, height - 1}, kFrameLight);
    FrameSolid(painter, {0, 0, width, height}, kFrameDark);
    // Dark pixels one step in from each corner close the frame where roundedRegion cuts the corner
    // away.
    setPixel(painter, 1, 1, kFrameDark);
    setPixel(painter, width - 2, 1, kFrameDark);
    setPixel(painter, 1, height - 2, kFrameDark);
    setPixel(painter, width - 2, height - 2, kFrameDark);
}

QRegion roundedRegion(int width, int height)
{
    // Each corner loses two pixels of the edge row and one pixel of the edge column next to them,
    // so (1,1) and its mirrors stay visible.
    const Rect corners[] = {
        {0, 0, 2, 1},
        {0, height - 1, 2, height},
        {width - 2, 0, width, 1},
        {width - 2, height - 1, width, height},
        {0, 1, 1, 2},
        {0, height - 2, 1, height - 1},
        {width - 1, 1, width, 2},
        {width - 1, height - 2, width, height - 1},
    };
    QRegion region(0, 0, width, height);
    for (const Rect& corner : corners)
        region -= QRegion(corner.toQRect());
    return region;
}

} // namespace KorvelXPProgresbar
