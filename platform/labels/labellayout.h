#pragma once

#include "result/result.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kvt::labels {

// Bounds a layout file is held to, so that a file written by hand can neither make a page no
// printer takes nor millions of labels.
inline constexpr double kMaximumPageSide = 1000;  // mm
inline constexpr double kMinimumLabelWidth = 20;  // mm: room for a barcode of ten digits
inline constexpr double kMinimumLabelHeight = 10; // mm
inline constexpr int kMaximumColumnsOrRows = 50;
inline constexpr int kMaximumLabelsOnAPage = 500;
inline constexpr qint64 kMaximumFileSize = 64 * 1024;

// Where labels sit on a page, all lengths in millimetres: a sheet of `columns` x `rows` labels
// from the top left margin with gaps between them, or a roll label printed one to a page whose
// size is the label's.
struct LabelLayout
{
    QSizeF page;
    QSizeF label;
    int columns = 1;
    int rows = 1;
    QPointF margin;     // left, top
    QSizeF gap;         // horizontal (between columns), vertical (between rows)
    double padding = 2; // inside each label, around what is printed on it
    bool roll = false;

    int labelsPerPage() const { return columns * rows; }
    // The place of a label on its page, `position` counted from 1 along the rows.
    QRectF labelRect(int position) const;
};

// A layout file's text checked whole: every key known and of its type, the sizes positive and
// bounded, the labels on the page. Failure names what is wrong.
Result<LabelLayout> parseLabelLayout(const QByteArray& json);

// The layout file at `path`, read and checked (a file over kMaximumFileSize is refused unread).
Result<LabelLayout> loadLabelLayout(const QString& path);

} // namespace kvt::labels
