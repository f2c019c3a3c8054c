#include "labels/labelpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvt::labels {

// The page on screen, painted from the run whenever it is exposed.
class LabelPageView final : public QWidget
{
public:
    LabelPageView(const LabelRun& run, QWidget* parent)
        : QWidget(parent)
        , m_run(run)
    {
        setObjectName(QStringLiteral("page"));
    }

    void setPage(int page, int zoom)
    {
        m_page = page;
        // 100 % is the page's real size at the screen's logical resolution.
        const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
        setFixedSize((m_run.layout.page * (dpi / 25.4 * zoom / 100.0)).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        // A label that cannot be painted is left blank here; printing and saving say why.
        (void)paintLabelPage(painter, m_run, m_page, QRectF(rect()));
    }

private:
    const LabelRun& m_run;
    int m_page = 0;
};

namespace {

const QList<int> kZooms = {25, 50, 75, 100, 125, 150, 200, 300};

QToolButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* result = new QToolButton(parent);
    result->setObjectName(name);
    result->setText(text);
    result->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return result;
}

} // namespace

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
    : QWidget(parent)
    , m_run(std::move(run))
    , m_print(std::move(print))
{
    setWindowTitle(QStringLiteral("Labels"));
    auto* bar = new QHBoxLayout;
    m_first = button(QStringLiteral("first"), QStringLiteral("|<"), this);
    m_previous = button(QStringLiteral("previous"), QStringLiteral("<"), this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageNumber"));
    m_next = button(QStringLiteral("next"), QStringLiteral(">"), this);
    m_last = button(QStringLiteral("last"), QStringLiteral(">|"), this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    for (const int zoom : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(zoom), zoom);
    QToolButton* printButton = button(QStringLiteral("print"), QStringLiteral("Print"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_first, m_previous, m_pageLabel, m_next, m_last, m_zoomBox, printButton})
        bar->addWidget(widget);
    bar->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    m_view = new LabelPageView(m_run, scroll);
    scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(m_run.pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        setZoom(m_zoomBox->itemData(index).toInt());
    });
    connect(printButton, &QToolButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    // The window itself takes the paging keys.
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // A sheet shows whole at half its size; a roll label, small, at twice its size.
    setZoom(m_run.layout.roll ? 200 : 75);
    showPage(0);
    resize(900, 800);
}

LabelPreview::~LabelPreview() = default;

void LabelPreview::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    m_view->setPage(m_page, m_zoom);
}

void LabelPreview::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, m_run.pageCount() - 1));
    m_view->setPage(m_page, m_zoom);
    updateControls();
}

void LabelPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        break;
    case Qt::Key_Home:
        showPage(0);
        break;
    case Qt::Key_End:
        showPage(m_run.pageCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LabelPreview::updateControls()
{
    const int pages = m_run.pageCount();
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(pages));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    m_last->setEnabled(m_page + 1 < pages);
}

} // namespace kvt::labels
