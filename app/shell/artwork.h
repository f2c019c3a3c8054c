#pragma once

#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace kvt::shell {

// A picture from the installation folder's pictures/, drawn at the given size (its own size
// when none is given). An empty pixmap when the file is missing.
QPixmap picture(const QString& installationFolder, const QString& name, QSize size = {});

// The pointer shown over clickable labels and picture buttons.
QCursor linkPointer(const QString& installationFolder);

// The two filled ovals behind the login, account and menu screens: a ring of `ring` colour
// with the `inside` colour within, both edged with `border`.
void paintOvalBackdrop(QPainter& painter,
                       const QRectF& area,
                       const QColor& ring,
                       const QColor& inside,
                       const QColor& border,
                       qreal borderWidth);

} // namespace kvt::shell
