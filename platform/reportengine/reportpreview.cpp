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

namespace {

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
    : PagePreview(parent)
    , m_document(std::move(document))
    , m_messages(messages)
{
    build();
}

ReportPreview::ReportPreview(std::unique_ptr<ReportStream> stream,
                             dialogs::MessageBoxes& messages,
                             QWidget* parent)
    : PagePreview(parent)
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
    m_print = makeButton(QStringLiteral("print"), QStringLiteral("Print"));
    m_saveAsPdf = makeButton(QStringLiteral("saveAsPdf"), QStringLiteral("Save as PDF"));
    PagePreview::build({m_print, m_saveAsPdf});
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
    setZoom(zoom());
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
        refreshPage();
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
        showPage(currentPage()); // sizes the page to the report's
    else
        updateControls();
    emit pagesAdded();
}

int ReportPreview::pageCount() const
{
    return int(m_document.pages.size());
}

QSizeF ReportPreview::pageInches() const
{
    // No page yet while the run reads towards its first row.
    return m_document.pageSize.isValid() ? m_document.pageSize / 72.0 : QSizeF();
}

void ReportPreview::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    reportengine::paintPage(painter, m_document, page, target);
}

void ReportPreview::updateControls()
{
    const bool complete = m_document.complete;
    // "12+" while later pages are still being laid out.
    updatePaging(!complete);
    if (m_document.pages.isEmpty() && !complete)
        pageLabel().setText(QStringLiteral("Preparing the report\u2026"));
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
    if (const Done written = writePdf(m_document, path); !written) {
        m_messages.critical(
            QStringLiteral("The report cannot be saved as \"%1\": %2.").arg(path, written.reason()));
        return;
    }
    lastPdfFolder() = QFileInfo(path).absolutePath();
}

} // namespace kvt::reportengine
