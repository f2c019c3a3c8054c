#pragma once

#include "labels/labelsheet.h"
#include "pagepreview/pagepreview.h"
#include "result/result.h"

#include <functional>

class QPrinter;

namespace kvt::labels {

// Readies `printer` for the run: the layout's page size, no margins, so that every label lands
// on its place of the stock.
void preparePrinter(QPrinter& printer, const LabelRun& run);
// Prints every page of the run at its real size from the page's top left corner, one printer
// page each. Failure when the printer cannot be opened or a label cannot be painted.
Done printLabelRun(QPrinter& printer, const LabelRun& run);

// The preview of a run of labels, in the manner of the reports' preview: one page at a time,
// paged with the buttons or PageUp, PageDown, Home and End, zoomed, and printed from here
// through `print`.
class LabelPreview final : public pagepreview::PagePreview
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabelPreview)

public:
    LabelPreview(LabelRun run, std::function<void()> print, QWidget* parent = nullptr);
    ~LabelPreview() override;

    const LabelRun& run() const { return m_run; }

protected:
    int pageCount() const override { return m_run.pageCount(); }
    QSizeF pageInches() const override { return m_run.layout.page / 25.4; }
    void paintPage(QPainter& painter, int page, const QRectF& target) const override;

private:
    const LabelRun m_run;
    std::function<void()> m_print;
};

} // namespace kvt::labels
