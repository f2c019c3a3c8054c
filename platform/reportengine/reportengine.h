#pragma once

#include <QString>

namespace kvt::reportengine {

// The engine a screen drives to show a report: it is given its settings one by one, in the
// order the screen chooses, and keeps each until it is set again. Setting the action to 1
// runs the report into a maximised preview window.
class ReportEngine
{
public:
    virtual ~ReportEngine() = default;

    virtual void setReportFileName(const QString& path) = 0;
    // Kept for the screens that name the shop's database file; the database itself is reached
    // through the connection the engine was made with.
    virtual void setDataFile(int index, const QString& path) = 0;
    // The record selection; it narrows the report file's own selection until the engine is
    // told to replace that.
    virtual void setSelectionFormula(const QString& formula) = 0;
    // Sets the formula and makes it take the place of the file's own selection from now on.
    virtual void replaceSelectionFormula(const QString& formula) = 0;
    virtual void setWindowTitle(const QString& title) = 0;
    // 0 normal, 1 minimised, 2 maximised.
    virtual void setWindowState(int state) = 0;
    // ";Pwd=..." : the database password.
    virtual void setConnectText(const QString& connect) = 0;
    // The parameterless call a screen makes before every run: the next run starts afresh.
    virtual void prepareRun() = 0;
    // 1 runs the report and shows it; other values do nothing.
    virtual void setAction(int action) = 0;
    // Percent of a page's real size in the preview.
    virtual void setPreviewZoom(int percent) = 0;
};

} // namespace kvt::reportengine
