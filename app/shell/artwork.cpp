/*
 * Loads pictures from the installation folder's pictures/, builds the link pointer from one of
 * them, and paints the two-oval backdrop.
 */
#include "shell/artwork.h"

#include <QImageReader>
#include <QPainter>

namespace kvt::shell {

QPixmap picture(const QString& installationFolder, const QString& name, QSize size)
{
    QImageReader reader(installationFolder + QStringLiteral("/pictures/") + name);
    // The default QSize() is invalid, so the picture keeps its own size. A file that cannot be
    // read gives a null image, and so an empty pixmap.
    if (size.isValid())
        reader.setScaledSize(size);
    return QPixmap::fromImage(reader.read());
}

QCursor linkPointer(const QString& installationFolder)
{
    const QPixmap pointer = picture(installationFolder,
                                    QStringLiteral("pointer.svg"),
                                    QSize(32, 32));
    if (pointer.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The hotspot sits one pixel in from the top left. Without the file, the system's pointing
    // hand is used.
    return QCursor(pointer, 1, 1);
}

void paintOvalBackdrop(QPainter& painter,
                       const QRectF& area,
                       const QColor& ring,
                       const QColor& inside,
                       const QColor& border,
                       qreal borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(ring);
    // The outer oval is 6 px in on each side. The inner one, drawn over it, is 16 px in across and
    // 14 px down, so a 400 by 300 area gives 388 by 288 and 368 by 272.
    painter.drawEllipse(area.adjusted(6, 6, -6, -6));
    painter.setBrush(inside);
    painter.drawEllipse(area.adjusted(16, 14, -16, -14));
    painter.restore();
}

} // namespace kvt::shell
