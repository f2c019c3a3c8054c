#pragma once

#include "reportengine/reportengine.h"
#include "reportengine/reportrun.h"

#include <QPointer>
#include <QStringList>

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::reportengine {

class ReportPreview;

// The engine as the program uses it: runs the report file against the shop's database and
// shows the pages in a preview window, or tells the user through a message box why not.
class PreviewReportEngine final : public ReportEngine
{
public:
    PreviewReportEngine(DatabaseFactory database, dialogs::MessageBoxes& messages);
    ~PreviewReportEngine() override;
    Q_DISABLE_COPY_MOVE(PreviewReportEngine)

    // Texts the report files' headers may name, such as the shop's name and address.
    void setTexts(const ReportTexts& texts) { m_texts = texts; }

    void setReportFileName(const QString& path) override { m_reportFile = path; }
    void setDataFile(int index, const QString& path) override;
    void setSelectionFormula(const QString& formula) override;
    void replaceSelectionFormula(const QString& formula) override;
    void setWindowTitle(const QString& title) override { m_windowTitle = title; }
    void setWindowState(int state) override { m_windowState = state; }
    void setConnectText(const QString& connect) override { m_connect = connect; }
    void prepareRun() override;
    void setAction(int action) override;
    void setPreviewZoom(int percent) override;

    const QString& reportFileName() const { return m_reportFile; }
    const QString& selectionFormula() const { return m_selectionFormula; }
    bool replacesOwnSelection() const { return m_replaceOwnSelection; }
    const QString& windowTitle() const { return m_windowTitle; }
    int windowState() const { return m_windowState; }
    const QString& connectText() const { return m_connect; }
    QString dataFile(int index) const { return m_dataFiles.value(index); }
    int previewZoom() const { return m_zoom; }

    // The window of the last successful run, while it is open.
    ReportPreview* preview() const { return m_preview; }

private:
    DatabaseFactory m_database;
    dialogs::MessageBoxes& m_messages;
    ReportTexts m_texts;
    QString m_reportFile;
    QStringList m_dataFiles;
    QString m_selectionFormula;
    bool m_replaceOwnSelection = false;
    QString m_windowTitle;
    int m_windowState = 0;
    QString m_connect;
    int m_zoom = 100;
    QPointer<ReportPreview> m_preview;
};

} // namespace kvt::reportengine
