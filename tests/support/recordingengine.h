#pragma once

#include "reportengine/reportengine.h"

#include <QString>
#include <QStringList>

// A report engine that shows nothing: it records each setting a screen gives it, one entry
// each ("file PATH", "selection FORMULA", "title TEXT", ...), after an optional prefix that
// tells several engines apart in one log.
class RecordingEngine final : public kvt::reportengine::ReportEngine
{
public:
    explicit RecordingEngine(QStringList& log, const QString& prefix = {})
        : m_prefix(prefix)
        , m_log(log)
    {}

    void setReportFileName(const QString& path) override { add("file " + path); }
    void setDataFile(int index, const QString& path) override
    {
        add(QStringLiteral("data %1 ").arg(index) + path);
    }
    void setSelectionFormula(const QString& formula) override { add("selection " + formula); }
    void replaceSelectionFormula(const QString& formula) override { add("replace " + formula); }
    void setWindowTitle(const QString& title) override { add("title " + title); }
    void setWindowState(int state) override { add(QStringLiteral("state %1").arg(state)); }
    void setConnectText(const QString& connect) override { add("connect " + connect); }
    void prepareRun() override { add(QStringLiteral("prepare")); }
    void setAction(int action) override { add(QStringLiteral("action %1").arg(action)); }
    void setPreviewZoom(int percent) override { add(QStringLiteral("zoom %1").arg(percent)); }

private:
    void add(const QString& entry) { m_log.append(m_prefix + entry); }

    QString m_prefix;
    QStringList& m_log;
};
