/*
 * Paints the menu window's background: a three-stop gradient from teal to near black, running from
 * the area's top-left corner to its bottom-right, under faint light and dark diagonal lines six
 * pixels apart.
 */
#include "backdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace portico {

void paintBackdrop(QPainter& painter, const QRect& area)
{
    // Saved here and restored at the end, so the caller's pen comes back unchanged.
    painter.save();
    QLinearGradient cloth(area.topLeft(), area.bottomRight());
    cloth.setColorAt(0.0, QColor(10, 58, 64));
    cloth.setColorAt(0.55, QColor(4, 36, 44));
    cloth.setColorAt(1.0, QColor(0, 18, 26));
    painter.fillRect(area, cloth);

    // Two sets of faint threads crossing at right angles make the weave.
    constexpr int kSpacing = 6;
    // Lines in the second set lean left, so offsets run to width plus height; lines that start
    // past the right edge still reach down into the area.
    const int reach = area.width() + area.height();
    painter.setPen(QPen(QColor(255, 255, 255, 14), 1));
    for (int offset = -area.height(); offset < area.width(); offset += kSpacing)
        painter.drawLine(area.left() + offset,
                         area.top(),
                         area.left() + offset + area.height(),
                         area.bottom());
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    for (int offset = 0; offset < reach; offset += kSpacing)
        painter.drawLine(area.left() + offset,
                         area.top(),
                         area.left() + offset - area.height(),
                         area.bottom());
    painter.restore();
}

} // namespace portico
