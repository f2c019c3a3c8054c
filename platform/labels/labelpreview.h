#pragma once

#include "labels/labelsheet.h"
#include "result/result.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;

namespace kvt::labels {

class LabelPageView;

// Readies `printer` for the run: the layout's page size, no margins, so that every label lands
// on its place of the stock.
void preparePrinter(QPrinter& printer, const LabelRun& run);
// Prints every page of the run at its real size from the page's top left corner, one printer
// page each. Failure when the printer cannot be opened or a label cannot be painted.
Done printLabelRun(QPrinter& printer, const LabelRun& run);

// The preview of a run of labels, in the manner of the reports' preview: one page at a time,
// paged with the buttons or PageUp, PageDown, Home and End, zoomed, and printed from here
// through `print`.
class LabelPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabelPreview)

public:
    LabelPreview(LabelRun run, std::function<void()> print, QWidget* parent = nullptr);
    ~LabelPreview() override;

    const LabelRun& run() const { return m_run; }
    int currentPage() const { return m_page; } // from 0
    int zoom() const { return m_zoom; }

    void showPage(int page);
    void setZoom(int percent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateControls();

    const LabelRun m_run;
    std::function<void()> m_print;
    int m_page = 0;
    int m_zoom = 100;
    LabelPageView* m_view = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
};

} // namespace kvt::labels
