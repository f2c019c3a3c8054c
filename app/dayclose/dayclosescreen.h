#pragma once

#include "dayclose/dayclosestore.h"
#include "reports/reportsstore.h"
#include "shell/screenbase.h"

#include <QDate>

#include <memory>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::dayclose {

// The close of one day: its figures per seller and in total, the cash that should be in the
// drawer, the cash the keeper counted and the difference. Close Day saves them under the next
// close number and prints the Z report; Print prints the figures as they stand (the X report),
// or the saved Z of a closed day again. A closed day shows what was saved, never recomputed.
class DayCloseScreen final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayCloseScreen)

public:
    DayCloseScreen(dialogs::MessageBoxes& messages,
                   reports::ReportsEnvironment environment,
                   QWidget* parent = nullptr);
    ~DayCloseScreen() override;

    void dtday_Change();
    void txtcounted_Change();
    void cmdprint_Click();
    void cmdcloseday_Click();
    void cmdexit_Click();

    // The engine the day's report runs in; a fake one in tests.
    reportengine::ReportEngine& Cr1() const { return *m_engine; }

private:
    void Form_Load();
    void showFigures(const DayFigures& figures);
    void printDay(const QDate& day);

    dialogs::MessageBoxes& m_messages;
    reports::ReportsEnvironment m_environment;
    std::unique_ptr<reportengine::ReportEngine> m_engine;
    // The day's figures as shown: saved for a closed day, as they stand for an open one.
    DayFigures m_figures;
    std::optional<ClosedDay> m_closed;

    QDateEdit* m_dtday = nullptr;
    QLabel* m_lblstate = nullptr;
    QTableWidget* m_lstsellers = nullptr;
    QLineEdit* m_txtincome = nullptr;
    QLineEdit* m_txtexpected = nullptr;
    QLineEdit* m_txtcounted = nullptr;
    QLineEdit* m_txtdifference = nullptr;
    QPushButton* m_cmdprint = nullptr;
    QPushButton* m_cmdcloseday = nullptr;
    QPushButton* m_cmdexit = nullptr;
};

} // namespace kvt::dayclose
