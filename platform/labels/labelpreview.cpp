#include "labels/labelpreview.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>

namespace kvt::labels {

void preparePrinter(QPrinter& printer, const LabelRun& run)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(run.layout.page, QPageSize::Millimeter),
                                      QPageLayout::Portrait,
                                      QMarginsF()));
}

Done printLabelRun(QPrinter& printer, const LabelRun& run)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{QStringLiteral("the printer cannot be opened")};
    // Real size from the corner, whatever paper the dialog was left at.
    const QRectF page(QPointF(0, 0), run.layout.page * (printer.resolution() / 25.4));
    for (int number = 0; number < run.pageCount(); ++number) {
        if (number > 0)
            printer.newPage();
        if (Done painted = paintLabelPage(painter, run, number, page); !painted) {
            printer.abort();
            return painted;
        }
    }
    painter.end();
    return {};
}

LabelPreview::LabelPreview(LabelRun run, std::function<void()> print, QWidget* parent)
    : PagePreview(parent)
    , m_run(std::move(run))
    , m_print(std::move(print))
{
    setWindowTitle(QStringLiteral("Labels"));
    QToolButton* printButton = makeButton(QStringLiteral("print"), QStringLiteral("Print"));
    build({printButton});
    connect(printButton, &QToolButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    // A sheet shows whole at half its size; a roll label, small, at twice its size.
    setZoom(m_run.layout.roll ? 200 : 75);
    showPage(0);
    resize(900, 800);
}

LabelPreview::~LabelPreview() = default;

void LabelPreview::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A label that cannot be painted is left blank here; printing and saving say why.
    (void)paintLabelPage(painter, m_run, page, target);
}

} // namespace kvt::labels
