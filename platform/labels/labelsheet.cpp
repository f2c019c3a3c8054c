#include "labels/labelsheet.h"

#include "barcode/code128.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace kvt::labels {

namespace {

// Share of a label's printed height its barcode takes, the digits under the bars included.
constexpr double kBarcodeShare = 0.46;
// Texts are made smaller down to this share of their size before they are shortened.
constexpr double kSmallestShrink = 0.7;
// Heights of the text lines relative to each other, and the largest a line's letters get (mm).
constexpr double kShopWeight = 0.8;
constexpr double kNameWeight = 1.15;
constexpr double kDescriptionWeight = 0.9;
constexpr double kPriceWeight = 1.2;
constexpr double kLargestLetters = 4.2;
constexpr double kLineSpacing = 1.18;
constexpr int kPdfResolution = 1200;

struct Line
{
    QString text;
    double weight;
    bool bold;
};

// One line of text in `box`, made smaller (down to kSmallestShrink) where it is too wide and
// then shortened: nothing is drawn outside the box.
void paintLine(QPainter& painter,
               const QRectF& box,
               const Line& line,
               double letterHeight,
               double pointsPerUnit)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(line.bold);
    font.setPointSizeF(std::max(0.1, letterHeight * pointsPerUnit));
    QString text = line.text.simplified();
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    if (width > box.width()) {
        const double shrink = std::max(kSmallestShrink, box.width() / width);
        font.setPointSizeF(font.pointSizeF() * shrink);
        text = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, box.width());
    }
    painter.setFont(font);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// One label in `rect` (painter units), `unitsPerMm` of them to a millimetre.
Done paintLabel(
    QPainter& painter, const Label& label, const QRectF& rect, double padding, double unitsPerMm)
{
    painter.save();
    // Whatever is drawn stays on this label, never on the next.
    painter.setClipRect(rect, Qt::IntersectClip);
    const double inset = padding * unitsPerMm;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);

    QList<Line> lines;
    if (!label.shop.trimmed().isEmpty())
        lines.append({label.shop, kShopWeight, false});
    lines.append({label.name, kNameWeight, true});
    if (!label.description.trimmed().isEmpty())
        lines.append({label.description, kDescriptionWeight, false});
    if (!label.price.isEmpty())
        lines.append({label.price, kPriceWeight, true});
    double weights = 0;
    for (const Line& line : lines)
        weights += line.weight;

    const double textHeight = inner.height() * (1 - kBarcodeShare);
    // Letter heights in proportion to the weights, the lines filling the text's share.
    const double perWeight = std::min(textHeight / (weights * kLineSpacing),
                                      kLargestLetters * unitsPerMm / kPriceWeight);
    const double pointsPerUnit = 72.0 / std::max(1, painter.device()->logicalDpiY());
    painter.setPen(Qt::black);
    double top = inner.top();
    for (const Line& line : lines) {
        const double height = line.weight * perWeight * kLineSpacing;
        paintLine(painter,
                  QRectF(inner.left(), top, inner.width(), height),
                  line,
                  line.weight * perWeight,
                  pointsPerUnit);
        top += height;
    }
    const QRectF barcode(inner.left(),
                         inner.bottom() - inner.height() * kBarcodeShare,
                         inner.width(),
                         inner.height() * kBarcodeShare);
    const Done painted = barcode::paintCode128(painter, barcode, label.serialno);
    painter.restore();
    if (!painted)
        return Failure{QStringLiteral("the barcode of %1 cannot be made: %2")
                           .arg(label.serialno, painted.reason())};
    return {};
}

} // namespace

int LabelRun::pageCount() const
{
    const qsizetype places = firstPosition - 1 + labels.size();
    const int perPage = layout.labelsPerPage();
    return int((places + perPage - 1) / perPage);
}

Done paintLabelPage(QPainter& painter, const LabelRun& run, int page, const QRectF& target)
{
    const LabelLayout& layout = run.layout;
    const double unitsPerMm = target.width() / layout.page.width();
    const int perPage = layout.labelsPerPage();
    for (int position = 1; position <= perPage; ++position) {
        const qsizetype index = qsizetype(page) * perPage + position - run.firstPosition;
        if (index < 0)
            continue;
        if (index >= run.labels.size())
            break;
        const QRectF place = layout.labelRect(position);
        const QRectF rect(target.left() + place.left() * unitsPerMm,
                          target.top() + place.top() * unitsPerMm,
                          place.width() * unitsPerMm,
                          place.height() * unitsPerMm);
        if (Done painted
            = paintLabel(painter, run.labels.at(index), rect, layout.padding, unitsPerMm);
            !painted)
            return painted;
    }
    return {};
}

Done writeLabelPdf(const LabelRun& run, const QString& path)
{
    // Painted into memory first: a label that cannot be painted leaves no file, and the file
    // is then written whole or not at all, renamed over `path` only once complete.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("KVT"));
        writer.setTitle(QStringLiteral("Labels"));
        writer.setPageLayout(QPageLayout(QPageSize(run.layout.page, QPageSize::Millimeter),
                                         QPageLayout::Portrait,
                                         QMarginsF()));
        QPainter painter(&writer);
        const QRectF page(QPointF(0, 0), run.layout.page * (kPdfResolution / 25.4));
        for (int number = 0; number < run.pageCount(); ++number) {
            if (number > 0)
                writer.newPage();
            if (Done painted = paintLabelPage(painter, run, number, page); !painted)
                return painted;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return Failure{file.errorString()};
    return {};
}

} // namespace kvt::labels
