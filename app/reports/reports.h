#pragma once

#include "reportengine/reportrun.h"
#include "shell/screenbase.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::reportengine {
class ReportEngine;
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
};

// Starts the shop's reports: two statements over a date range, the invoice reprint by its
// number and seven reports with the file's own selection. Reads no table itself.
class reports final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(reports)

public:
    reports(dialogs::MessageBoxes& messages,
            ReportsEnvironment environment,
            QWidget* parent = nullptr);
    ~reports() override;

    void Command4_Click();
    void Command1_Click();
    void Command12_Click();
    void Command6_Click();

    // The engines by the controls' names: Cr1 the seven plain reports, Cr2 the profit
    // statement, Cr3 the selling statement, Cr4 the invoice.
    reportengine::ReportEngine& Cr1() const { return *m_engines[0]; }
    reportengine::ReportEngine& Cr2() const { return *m_engines[1]; }
    reportengine::ReportEngine& Cr3() const { return *m_engines[2]; }
    reportengine::ReportEngine& Cr4() const { return *m_engines[3]; }

    // "{Selling.Dated} in Date(y,m,d) to Date(y,m,d)" over the two days' calendar dates.
    static QString dateRangeFormula(QDate from, QDate to);

private:
    void Form_Load();
    void launchPlain(const QString& file, const QString& title);
    void launchStatement(reportengine::ReportEngine& engine,
                         const QString& file,
                         const QString& title,
                         QDate from,
                         QDate to);
    QString connectText() const;

    dialogs::MessageBoxes& m_messages;
    ReportsEnvironment m_environment;
    std::array<std::unique_ptr<reportengine::ReportEngine>, 4> m_engines;

    QDateEdit* m_dtfrom = nullptr;
    QDateEdit* m_dtto = nullptr;
    QDateEdit* m_dtfrom1 = nullptr;
    QDateEdit* m_dtto2 = nullptr;
    QLineEdit* m_Text1 = nullptr;
};

} // namespace kvt::reports

namespace kvt::reports {

// The launches' surroundings in the running program: the report files in the installation
// folder's Reports/, the session's database reached by the real engine, the shop's name,
// address and phone from the settings for the reports' headers.
ReportsEnvironment shopReportsEnvironment(dialogs::MessageBoxes& messages,
                                          const QString& installationFolder);

} // namespace kvt::reports

namespace kvt::reports {

// Exit statuses of writing a report without a display.
enum ReportStatus { Written = 0, UnknownReport = 3, ReportFailed = 4, Unwritable = 5 };

// Writes the report named `report` (its file name in Reports/ without ".rpt") as a PDF file
// and/or its rows as a CSV file (an empty path writes no such file): the sale days from `from`
// to `to` when given (they replace the file's own selection), else the lines of `invoice` when
// given. `message` says what went wrong.
int writeReportFiles(const QString& installationFolder,
                     const QString& report,
                     QDate from,
                     QDate to,
                     const QString& invoice,
                     const QString& pdf,
                     const QString& csv,
                     QString& message);

} // namespace kvt::reports
