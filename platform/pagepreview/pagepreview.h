#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPainter;
class QToolButton;

namespace kvt::pagepreview {

class PageView;

// A window that shows a paged print one page at a time, painted when it is shown: a bar of
// paging buttons, the page number, the zoom and the window's own buttons after them, and the
// page in a scrolling area. PageUp, PageDown, Home and End page it; nothing inside the window
// keeps the keyboard. What the pages are and how they paint is the subclass's.
class PagePreview : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagePreview)

public:
    ~PagePreview() override;

    int currentPage() const { return m_page; } // from 0
    int zoom() const { return m_zoom; }

    void setZoom(int percent);
    void showPage(int page);

protected:
    explicit PagePreview(QWidget* parent = nullptr);

    // Lays the window out with `buttons` (made by makeButton) after the zoom; once, from the
    // subclass's constructor, before the first page is shown.
    void build(const QList<QToolButton*>& buttons);
    QToolButton* makeButton(const QString& name, const QString& text);

    virtual int pageCount() const = 0;
    // A page's size at 100 %, in inches; empty while there is no page yet.
    virtual QSizeF pageInches() const = 0;
    virtual void paintPage(QPainter& painter, int page, const QRectF& target) const = 0;
    // Brings the bar up to date with the page shown; by default every page is known.
    virtual void updateControls();

    // The paging buttons and the page number for the page shown. While later pages are still
    // coming (`morePages`), Last waits and the count reads "12+".
    void updatePaging(bool morePages);
    QLabel& pageLabel() const { return *m_pageLabel; }
    // Sizes the page to the print's and paints it again.
    void refreshPage();

    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_page = 0;
    int m_zoom = 100;
    PageView* m_view = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
};

} // namespace kvt::pagepreview
