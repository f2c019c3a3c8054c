#pragma once

#include "reports/reportsstore.h"
#include "shell/screenbase.h"
#include "shell/tabextension.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::reports {

// Starts the shop's reports: two statements over a date range, the invoice reprint by its
// number, seven reports with the file's own selection, and the sales by seller and the returns
// over a date range of their own. Reads no table itself. Its Sizes tab is its own; the tabs
// after it come from `tabs`.
class reports final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(reports)

public:
    reports(dialogs::MessageBoxes& messages,
            ReportsEnvironment environment,
            const shell::TabExtensions<reports>& tabs = {},
            QWidget* parent = nullptr);
    ~reports() override;

    // What the tabs added to the screen work with.
    dialogs::MessageBoxes& messages() const { return m_messages; }
    const ReportsEnvironment& environment() const { return m_environment; }

    void Command4_Click();
    void Command1_Click();
    void Command12_Click();
    void Command6_Click();
    void Command13_Click();
    void Command14_Click();

    // The engines by the controls' names: Cr1 the seven plain reports, Cr2 the profit
    // statement, Cr3 the selling statement, Cr4 the invoice, Cr5 the sales by seller and the
    // returns.
    reportengine::ReportEngine& Cr1() const { return *m_engines[0]; }
    reportengine::ReportEngine& Cr2() const { return *m_engines[1]; }
    reportengine::ReportEngine& Cr3() const { return *m_engines[2]; }
    reportengine::ReportEngine& Cr4() const { return *m_engines[3]; }
    reportengine::ReportEngine& Cr5() const { return *m_engines[4]; }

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
    std::array<std::unique_ptr<reportengine::ReportEngine>, 5> m_engines;

    QDateEdit* m_dtfrom = nullptr;
    QDateEdit* m_dtto = nullptr;
    QDateEdit* m_dtfrom1 = nullptr;
    QDateEdit* m_dtto2 = nullptr;
    QDateEdit* m_dtfrom3 = nullptr;
    QDateEdit* m_dtto3 = nullptr;
    QLineEdit* m_Text1 = nullptr;
};

// The shop's reports as the program shows them: each engine runs its report into a preview
// window, or tells the user through `messages` why it cannot.
ReportsEnvironment withPreviewEngines(ReportsEnvironment environment,
                                      dialogs::MessageBoxes& messages);

} // namespace kvt::reports
