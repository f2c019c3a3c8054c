#pragma once

#include "result/result.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace kvt::barcode {

// The smallest height of the bars, in modules (the narrowest bar's width), below which a
// symbol is made narrower rather than flatter: scanners read short bars badly.
inline constexpr double kMinimumBarHeight = 12;

// Draws `data` (printable ASCII, at most 80 characters) as a Code 128 symbol into `target`,
// in the painter's coordinates: as wide as the target, quiet zones included, with the text
// under the bars and the bars as high as the rest of the target; centred and narrower when
// the target is too flat for bars of kMinimumBarHeight. Everything is drawn as shapes, sharp
// at any resolution. Failure, with libzint's words, when the data cannot be encoded.
Done paintCode128(QPainter& painter, const QRectF& target, const QString& data);

// Whether paintCode128 can draw `data`: failure, with the same words, when it cannot be
// encoded. For a layout that leaves room for a symbol only where one will be drawn.
Done checkCode128(const QString& data);

} // namespace kvt::barcode
