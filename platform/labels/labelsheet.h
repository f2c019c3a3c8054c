#pragma once

#include "labels/labellayout.h"
#include "result/result.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace kvt::labels {

// What one price tag shows.
struct Label
{
    QString shop;
    QString name;
    QString description;
    QString price;    // the tag price as printed; empty for none
    QString serialno; // printed as a Code 128 barcode with its digits under it
};

// Labels laid on pages: the first `firstPosition - 1` places of the first page are left
// empty (a sheet already partly used), the labels fill the places after them in order, along
// each row, page after page.
struct LabelRun
{
    LabelLayout layout;
    QList<Label> labels;
    int firstPosition = 1; // 1 to layout.labelsPerPage()

    int pageCount() const;
};

// Paints page `page` (from 0) of the run so that the page fills `target` on the painter's
// device. Each label's print stays inside its own label: texts too long for it are made
// smaller, then shortened with an ellipsis. Failure when a barcode cannot be made.
Done paintLabelPage(QPainter& painter, const LabelRun& run, int page, const QRectF& target);

// Writes every page of the run to a PDF file of the layout's page size, whole or not at all.
// Failure with the reason when a barcode cannot be made or the file cannot be written.
Done writeLabelPdf(const LabelRun& run, const QString& path);

} // namespace kvt::labels
