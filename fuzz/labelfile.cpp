// The label layout files a shop may edit by hand: whatever a file holds, it is either refused
// with a reason to show the keeper, or read into a layout whose labels all lie on the page,
// within the bounds that keep a page printable and its labels countable. A layout read paints
// a full first page, and a page begun at the last place, without a failure.

#include "fuzzcheck.h"
#include "labels/labellayout.h"
#include "labels/labelsheet.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPicture>

#include <cmath>

using namespace kvt::labels;

namespace {

bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

QString describe(const LabelLayout& layout)
{
    return QStringLiteral("page %1 x %2, label %3 x %4, %5 x %6")
        .arg(layout.page.width())
        .arg(layout.page.height())
        .arg(layout.label.width())
        .arg(layout.label.height())
        .arg(layout.columns)
        .arg(layout.rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application<QGuiApplication>();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const kvt::Result<LabelLayout> layout = parseLabelLayout(file);
    if (!layout) {
        FUZZ_CHECK(!layout.reason().isEmpty(), fuzz::shown(QString::fromUtf8(file)));
        return 0;
    }
    const QString detail = fuzz::shown(QString::fromUtf8(file)) + u' ' + describe(*layout);
    FUZZ_CHECK(layout->labelsPerPage() >= 1 && layout->labelsPerPage() <= kMaximumLabelsOnAPage,
               detail);
    FUZZ_CHECK(layout->page.width() <= kMaximumPageSide && layout->page.height() <= kMaximumPageSide,
               detail);
    FUZZ_CHECK(layout->label.width() >= kMinimumLabelWidth
                   && layout->label.height() >= kMinimumLabelHeight,
               detail);
    const QRectF page(QPointF(), layout->page);
    for (int position = 1; position <= layout->labelsPerPage(); ++position) {
        const QRectF label = layout->labelRect(position);
        FUZZ_CHECK(finite(label) && label.left() >= 0 && label.top() >= 0
                       && label.right() <= page.right() + 0.01
                       && label.bottom() <= page.bottom() + 0.01,
                   detail + QStringLiteral(" place %1").arg(position));
    }
    if (layout->roll)
        FUZZ_CHECK(layout->labelsPerPage() == 1 && layout->page == layout->label, detail);

    const Label label{QStringLiteral("O'Brien's Shop"),
                      QStringLiteral("Shirt with a name far too long for any label at all"),
                      QStringLiteral("Blue, ünïcode"),
                      QStringLiteral("1,299.50"),
                      QStringLiteral("0000000042")};
    // A full page, and a second page begun after one label in the last place of the first.
    for (const int first : {1, layout->labelsPerPage()}) {
        const LabelRun run{*layout, QList<Label>(layout->labelsPerPage(), label), first};
        FUZZ_CHECK(run.pageCount() == (first == 1 ? 1 : 2), detail);
        QPicture picture;
        QPainter painter(&picture);
        const kvt::Done painted = paintLabelPage(painter,
                                                 run,
                                                 run.pageCount() - 1,
                                                 QRectF(page.topLeft(), page.size() * 4));
        FUZZ_CHECK(painted.ok(), detail + u' ' + painted.reason());
    }
    return 0;
}
