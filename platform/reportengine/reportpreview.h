#pragma once

#include "pagepreview/pagepreview.h"
#include "reportengine/reportdocument.h"

#include <functional>
#include <memory>

class QPrinter;
class QToolButton;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::reportengine {

class ReportStream;

// The preview window of a run: one page at a time, painted when it is shown. A long report is
// on screen as soon as its first page is laid out, and its later pages join as they come. From
// here the user pages, zooms, prints and saves a PDF file.
class ReportPreview final : public pagepreview::PagePreview
{
    Q_OBJECT

public:
    // A report laid out to its end.
    ReportPreview(ReportDocument document,
                  dialogs::MessageBoxes& messages,
                  QWidget* parent = nullptr);
    // A run under way: the window says so until the first page comes, and shows the later
    // pages as they are laid out. Should the run fail, the window says why and closes: it never
    // shows part of a report as the whole. Closing it stops the run.
    ReportPreview(std::unique_ptr<ReportStream> stream,
                  dialogs::MessageBoxes& messages,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;
    Q_DISABLE_COPY_MOVE(ReportPreview)

    const ReportDocument& document() const { return m_document; }
    // Every page is laid out; until then printing and saving wait.
    bool isComplete() const { return m_document.complete; }

    // How the window asks for the PDF file's name and shows the print dialog; tests replace
    // them so that nothing modal opens. The file dialog opens in the folder a report was last
    // saved to while the program runs, else in the user's documents, else at home.
    void setPdfPathQuestion(std::function<QString()> question)
    {
        m_askPdfPath = std::move(question);
    }
    void setPrintDialog(std::function<bool(QPrinter&)> dialog)
    {
        m_printDialog = std::move(dialog);
    }

    void printReport();
    void saveAsPdf();

signals:
    // Pages of a run under way have joined the window.
    void pagesAdded();
    void completed();

protected:
    int pageCount() const override;
    QSizeF pageInches() const override;
    void paintPage(QPainter& painter, int page, const QRectF& target) const override;
    void updateControls() override;

private:
    void build();
    void takeFromStream();
    void addPages(QList<ReportPage> pages);

    ReportDocument m_document;
    std::unique_ptr<ReportStream> m_stream; // while pages are still to come
    dialogs::MessageBoxes& m_messages;
    std::function<QString()> m_askPdfPath;
    std::function<bool(QPrinter&)> m_printDialog;
    QToolButton* m_print = nullptr;
    QToolButton* m_saveAsPdf = nullptr;
};

} // namespace kvt::reportengine
