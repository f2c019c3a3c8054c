#pragma once

#include "reportengine/reportdocument.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvt::reportengine {

// Makes a connection to the shop's database under the given connection name, with the
// password the connect text carried; the run opens it, and removes it when done.
using DatabaseFactory
    = std::function<QSqlDatabase(const QString& connectionName, const QString& password)>;

// What one run of a report needs besides the database.
struct RunRequest
{
    QString reportFile;
    QString selectionFormula;         // empty for none
    bool replaceOwnSelection = false; // else the formula narrows the file's own selection
    QString password;
};

struct RunResult
{
    bool ok = false;
    ReportDocument document;
    QString error; // the message for the user, naming the report
    // What the pages were laid out from, for exporting the rows (see reportexport.h).
    ReportDefinition definition = {};
    ReportRows rows = {};
};

// Reads the report file afresh, selects its rows and lays them out into pages.
RunResult runReport(const RunRequest& request,
                    const DatabaseFactory& database,
                    const ReportTexts& texts);

// The name a report goes by in messages: its file name without the folder and extension.
QString reportName(const QString& reportFile);

// The password in a connect text such as ";Pwd=secret"; empty when it names none.
QString passwordFromConnect(const QString& connect);

} // namespace kvt::reportengine
