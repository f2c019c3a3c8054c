/*
 * Drives a paged preview: a bar of paging buttons and a zoom box above a scroll area holding a
 * PageView, whose painting is forwarded to the subclass's paintPage. Buttons, keys and showPage
 * all clamp the page, resize the view through refreshPage, then let updateControls refresh the
 * bar. Zoom changes only resize and repaint. build must run first, because the other methods
 * dereference the widgets it creates.
 */
#include "pagepreview/pagepreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace kvt::pagepreview {

namespace {

// These are the choices in the zoom box. setZoom accepts any percent from 10 to 400, and for a
// value not listed here the box keeps showing its previous choice, since findData gives -1.
const QList<int> kZooms = {25, 50, 75, 100, 125, 150, 200, 300};

} // namespace

// The page on screen, painted by its window whenever it is exposed.
class PageView final : public QWidget
{
public:
    explicit PageView(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("page"));
    }

    void setPage(int page, int zoom, const QSizeF& inches)
    {
        m_page = page;
        // 100 % is the page's real size at the screen's logical resolution.
        const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
        // For example, an 8.5 by 11 inch page at 96 dpi and 50 % becomes 408 by 528 pixels. An
        // invalid size gives 0 by 0, so nothing shows until there is a page.
        setFixedSize(inches.isValid() ? (inches * (dpi * zoom / 100.0)).toSize() : QSize(0, 0));
        update();
    }

    // build sets this to forward to PagePreview::paintPage. While it is unset, the page is only
    // filled white.
    std::function<void(QPainter&, int, const QRectF&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (paint)
            paint(painter, m_page, QRectF(rect()));
    }

private:
    int m_page = 0;
};

PagePreview::PagePreview(QWidget* parent)
    : QWidget(parent)
{}

PagePreview::~PagePreview() = default;

QToolButton* PagePreview::makeButton(const QString& name, const QString& text)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void PagePreview::build(const QList<QToolButton*>& buttons)
{
    auto* bar = new QHBoxLayout;
    m_first = makeButton(QStringLiteral("first"), QStringLiteral("|<"));
    m_previous = makeButton(QStringLiteral("previous"), QStringLiteral("<"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageNumber"));
    m_next = makeButton(QStringLiteral("next"), QStringLiteral(">"));
    m_last = makeButton(QStringLiteral("last"), QStringLiteral(">|"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    for (const int zoom : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(zoom), zoom);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_first, m_previous, m_pageLabel, m_next, m_last, m_zoomBox})
        bar->addWidget(widget);
    for (QToolButton* button : buttons)
        bar->addWidget(button);
    bar->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(scroll);
    // Through this lambda the view reaches the virtual paintPage without knowing the subclass.
    m_view->paint = [this](QPainter& painter, int page, const QRectF& target) {
        paintPage(painter, page, target);
    };
    scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll);

    // These handlers may ask for pages out of range, such as -1 from Previous on the first page;
    // showPage clamps them.
    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // activated is emitted only for a user's choice, not for the setCurrentIndex inside setZoom,
    // so setZoom and this handler do not call each other.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        setZoom(m_zoomBox->itemData(index).toInt());
    });
    // The window itself takes the paging keys: nothing inside it keeps the keyboard.
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

void PagePreview::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    refreshPage();
}

void PagePreview::showPage(int page)
{
    // With no pages the upper bound is max(0, -1) = 0, so the page stays 0 rather than -1. With 5
    // pages, 7 becomes 4.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    refreshPage();
    updateControls();
}

void PagePreview::refreshPage()
{
    m_view->setPage(m_page, m_zoom, pageInches());
}

void PagePreview::updateControls()
{
    // The base version treats the count as final. A subclass whose pages are still arriving
    // overrides this to pass true.
    updatePaging(false);
}

void PagePreview::updatePaging(bool morePages)
{
    const int pages = pageCount();
    m_pageLabel->setText(QStringLiteral("Page %1 of %2%3")
                             .arg(m_page + 1)
                             .arg(pages)
                             .arg(morePages ? QStringLiteral("+") : QString()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    // pageCount() - 1 is not the true end while more pages may come, so Last stays off. Next is
    // enabled whenever a known later page exists.
    m_last->setEnabled(!morePages && m_page + 1 < pages);
}

void PagePreview::keyPressEvent(QKeyEvent* event)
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
        showPage(pageCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace kvt::pagepreview
