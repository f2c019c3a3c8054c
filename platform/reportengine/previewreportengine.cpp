#include "reportengine/previewreportengine.h"

#include "dialogs/messageboxes.h"
#include "reportengine/reportpreview.h"

#include <QApplication>

namespace kvt::reportengine {

PreviewReportEngine::PreviewReportEngine(DatabaseFactory database, dialogs::MessageBoxes& messages)
    : m_database(std::move(database))
    , m_messages(messages)
{}

PreviewReportEngine::~PreviewReportEngine()
{
    delete m_preview;
}

void PreviewReportEngine::setDataFile(int index, const QString& path)
{
    if (index < 0)
        return;
    while (m_dataFiles.size() <= index)
        m_dataFiles.append(QString());
    m_dataFiles[index] = path;
}

void PreviewReportEngine::setSelectionFormula(const QString& formula)
{
    // Whether the formula replaces the file's own selection stays as last given, like every
    // other setting, whichever of the two calls a screen makes first.
    m_selectionFormula = formula;
}

void PreviewReportEngine::replaceSelectionFormula(const QString& formula)
{
    m_selectionFormula = formula;
    m_replaceOwnSelection = true;
}

void PreviewReportEngine::prepareRun()
{
    // Nothing to do: no run keeps anything, each reads the report file and the database anew.
}

void PreviewReportEngine::setAction(int action)
{
    if (action != 1)
        return;
    // The window opens at once and shows the first page when it comes, the rest as they are
    // laid out behind it: a report that sums a million lines before its first row keeps the
    // program answering meanwhile, and closing the window stops the query.
    auto stream = std::make_unique<ReportStream>(RunRequest{m_reportFile,
                                                            m_selectionFormula,
                                                            m_replaceOwnSelection,
                                                            passwordFromConnect(m_connect),
                                                            false},
                                                 m_database,
                                                 m_texts);
    // A file that cannot be read or a selection of another form is said without a window; a
    // query that fails says so in the window, which then closes.
    if (stream->refused()) {
        m_messages.critical(stream->error());
        return;
    }
    // One window per engine, as a screen's report control shows one report at a time.
    delete m_preview;
    auto* preview = new ReportPreview(std::move(stream), m_messages);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(m_windowTitle);
    preview->setZoom(m_zoom);
    switch (m_windowState) {
    case 2:
        preview->showMaximized();
        break;
    case 1:
        preview->showMinimized();
        break;
    default:
        preview->show();
    }
    m_preview = preview;
}

void PreviewReportEngine::setPreviewZoom(int percent)
{
    m_zoom = percent;
    if (m_preview)
        m_preview->setZoom(percent);
}

} // namespace kvt::reportengine
