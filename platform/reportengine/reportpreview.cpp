#include "reportengine/reportpreview.h"

#include "dialogs/messageboxes.h"
#include "reportengine/reportrun.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvt::reportengine {

// The page on screen: painted from the laid-out items whenever it is exposed.
class PageView final : public QWidget
{
public:
    PageView(const ReportDocument& document, QWidget* parent)
        : QWidget(parent)
        , m_document(document)
    {
        setObjectName(QStringLiteral("page"));
    }

    void setPage(int page, int zoom)
    {
        m_page = page;
        // 100 % is the page's real size: points at the screen's logical resolution.
        const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
        const double scale = dpi / 72.0 * zoom / 100.0;
        // No page yet while the run reads towards its first row.
        setFixedSize(m_document.pageSize.isValid() ? (m_document.pageSize * scale).toSize()
                                                   : QSize(0, 0));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        paintPage(painter, m_document, m_page, QRectF(rect()));
    }

private:
    const ReportDocument& m_document;
    int m_page = 0;
};

namespace {

QToolButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* result = new QToolButton(parent);
    result->setObjectName(name);
    result->setText(text);
    result->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return result;
}

const QList<int> kZooms = {25, 50, 75, 100, 125, 150, 200, 300};

// The folder a report was last saved to as PDF while the program runs.
QString& lastPdfFolder()
{
    static QString folder;
    return folder;
}

// Where Save as PDF opens: the folder the last report went to, else the user's documents, else
// home; never the folder the program happened to be started from.
QString pdfFolder()
{
    for (const QString& folder :
         {lastPdfFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

} // namespace

ReportPreview::ReportPreview(ReportDocument document,
                             dialogs::MessageBoxes& messages,
                             QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_messages(messages)
{
    build();
}

ReportPreview::ReportPreview(std::unique_ptr<ReportStream> stream,
                             dialogs::MessageBoxes& messages,
                             QWidget* parent)
    : QWidget(parent)
    , m_stream(std::move(stream))
    , m_messages(messages)
{
    m_document.complete = false;
    build();
    addPages(m_stream->takePages());
    connect(m_stream.get(), &ReportStream::pagesReady, this, &ReportPreview::takeFromStream);
    connect(m_stream.get(), &ReportStream::finished, this, &ReportPreview::takeFromStream);
    // Whatever came meanwhile, and the end of the run, once the window is open: a run that
    // has failed already closes the window its maker is about to show.
    QMetaObject::invokeMethod(this, &ReportPreview::takeFromStream, Qt::QueuedConnection);
}

void ReportPreview::build()
{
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
    m_print = button(QStringLiteral("print"), QStringLiteral("Print"), this);
    m_saveAsPdf = button(QStringLiteral("saveAsPdf"), QStringLiteral("Save as PDF"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_first, m_previous, m_pageLabel, m_next, m_last, m_zoomBox, m_print, m_saveAsPdf})
        bar->addWidget(widget);
    bar->addStretch();

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_document, m_scroll);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] {
        showPage(int(m_document.pages.size()) - 1);
    });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        setZoom(m_zoomBox->itemData(index).toInt());
    });
    connect(m_print, &QToolButton::clicked, this, &ReportPreview::printReport);
    connect(m_saveAsPdf, &QToolButton::clicked, this, &ReportPreview::saveAsPdf);

    m_askPdfPath = [this] {
        return QFileDialog::getSaveFileName(this,
                                            QStringLiteral("Save as PDF"),
                                            QDir(pdfFolder())
                                                .filePath(windowTitle().trimmed()
                                                          + QStringLiteral(".pdf")),
                                            QStringLiteral("PDF files (*.pdf)"));
    };
    // Without a printer the dialog still offers printing to a file.
    m_printDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The window itself takes the paging keys: nothing inside it keeps the keyboard.
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    setZoom(m_zoom);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::takeFromStream()
{
    if (!m_stream)
        return;
    // Read before taking: every page of a finished run was handed over before it finished.
    const bool finished = m_stream->isFinished();
    addPages(m_stream->takePages());
    if (finished) {
        const QString error = m_stream->error();
        m_stream.reset();
        if (!error.isEmpty()) {
            m_messages.critical(error);
            close();
            return;
        }
        m_document.complete = true;
        // The footers now say how many pages there are.
        m_view->update();
        updateControls();
        emit completed();
    }
}

void ReportPreview::addPages(QList<ReportPage> pages)
{
    if (pages.isEmpty())
        return;
    const bool first = m_document.pages.isEmpty();
    if (first) {
        // The page size, footer and texts came with the first page.
        const ReportDocument frame = m_stream->frame();
        m_document.pageSize = frame.pageSize;
        m_document.footer = frame.footer;
        m_document.texts = frame.texts;
    }
    m_document.pages.append(std::move(pages));
    if (first)
        showPage(m_page); // sizes the page to the report's
    else
        updateControls();
    emit pagesAdded();
}

void ReportPreview::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    m_view->setPage(m_page, m_zoom);
}

void ReportPreview::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, int(m_document.pages.size()) - 1));
    m_view->setPage(m_page, m_zoom);
    updateControls();
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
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
        showPage(int(m_document.pages.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ReportPreview::updateControls()
{
    const int pages = int(m_document.pages.size());
    const bool complete = m_document.complete;
    // "12+" while later pages are still being laid out.
    if (pages == 0 && !complete)
        m_pageLabel->setText(QStringLiteral("Preparing the report\u2026"));
    else
        m_pageLabel->setText(QStringLiteral("Page %1 of %2%3")
                                 .arg(m_page + 1)
                                 .arg(pages)
                                 .arg(complete ? QString() : QStringLiteral("+")));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    m_last->setEnabled(complete && m_page + 1 < pages);
    m_print->setEnabled(complete);
    m_saveAsPdf->setEnabled(complete);
}

void ReportPreview::printReport()
{
    if (!isComplete())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle().trimmed());
    printer.setFullPage(true);
    if (!m_printDialog(printer))
        return;
    paintDocument(printer, m_document);
}

void ReportPreview::saveAsPdf()
{
    if (!isComplete())
        return;
    QString path = m_askPdfPath();
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    QString error;
    if (!writePdf(m_document, path, &error)) {
        m_messages.critical(
            QStringLiteral("The report cannot be saved as \"%1\": %2.").arg(path, error));
        return;
    }
    lastPdfFolder() = QFileInfo(path).absolutePath();
}

} // namespace kvt::reportengine
