#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "reportengine/reportengine.h"
#include "reportengine/reportrun.h"
#include "result/result.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace kvt::environment {
class Settings;
}

namespace kvt::reports {

// What the launches need from outside the screen: where the report files lie, the database
// file and password handed to the engine, and how an engine is made (a fake one in tests).
struct ReportsEnvironment
{
    QString reportFolder; // ends with a separator
    QString dataFile;
    QString password;
    reportengine::DatabaseFactory database = {};
    reportengine::ReportTexts texts = {};
    std::function<std::unique_ptr<reportengine::ReportEngine>()> makeEngine;
    // The shop folder, which holds the logo; empty for none.
    QString shopFolder = {};
    // The till the screens work at: the account a day close is saved under, and the clock
    // whose day the pickers start on and the reports print as their date.
    data::Till till = {};
    // Prints a day's figures on the till's receipt printer (the saved Z report of a closed
    // day, else the X report of the figures as they stand), a Z opening the drawer where the
    // settings say so. False, or none set, and the day close prints as a report instead.
    std::function<bool(const QDate& day)> printCloseOnReceipt = {};
};

// How every report reaches the shop's database: each run gets a connection of its own, with
// the config's password whatever its connect text carries, set up, opened and readied as the
// session's are, so that a report on the embedded file waits for a till's write instead of
// failing at once.
reportengine::DatabaseFactory shopDatabase(const data::DatabaseConfig& config);

// The shop's name, address, phone and tax number from `settings` for the reports' headers,
// the logo the setting Shop/Logo names in `shopFolder` (none without a folder or without the
// file), and the order of its size sets for the size reports' columns.
reportengine::ReportTexts shopTexts(const environment::Settings& settings,
                                    const QString& shopFolder);

// The launches' surroundings in the running program: the report files in the installation
// folder's Reports/, the shop's database and the shop's texts (shopTexts()). The engines are
// the screens' to add (reports/reports.h).
ReportsEnvironment shopReportsEnvironment(const data::DatabaseConfig& config,
                                          const QString& installationFolder,
                                          const environment::Settings& settings,
                                          const QString& shopFolder = {});

// "{Selling.Dated} in Date(y,m,d) to Date(y,m,d)" over the two days' calendar dates.
QString dateRangeFormula(QDate from, QDate to);
// The lines of one invoice. The engine takes the number only as a bound text value: a quote
// in it makes a formula the engine refuses, never a different selection.
QString invoiceFormula(const QString& invoice);

// The kinds of failure of writing a report without a display, as the failure's code; they are
// the command's exit statuses.
enum ReportStatus { Written = 0, UnknownReport = 3, ReportFailed = 4, Unwritable = 5 };

// Writes the report named `report` (its file name in Reports/ without ".rpt") from the shop's
// database as a PDF file and/or its rows as a CSV file (an empty path writes no such file):
// the sale days from `from` to `to` when given (they replace the file's own selection), else
// the lines of `invoice` when given, headed with `texts` (shopTexts()). A failure says what
// went wrong, its code the ReportStatus. Its date is the clock's day.
Done writeReportFiles(const data::DatabaseConfig& config,
                      const QString& installationFolder,
                      const QString& report,
                      QDate from,
                      QDate to,
                      const QString& invoice,
                      const QString& pdf,
                      const QString& csv,
                      const reportengine::ReportTexts& texts,
                      const data::Clock& clock = data::Clock::system());

} // namespace kvt::reports
