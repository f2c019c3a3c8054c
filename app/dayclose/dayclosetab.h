#pragma once

#include "dayclose/dayclosescreen.h"
#include "reports/reportsstore.h"
#include "shell/tabextension.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QDateEdit;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::reports {
class reports;
}

namespace kvt::dayclose {

// The reports screen's Day Close tab: the day close screen, and the report of the closes over
// a range of days.
class DayCloseTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayCloseTab)

public:
    DayCloseTab(dialogs::MessageBoxes& messages,
                reports::ReportsEnvironment environment,
                QWidget* parent = nullptr);
    ~DayCloseTab() override;

    void cmddayclose_Click();
    void cmddaycloses_Click();

    // The day close screen the button opened, while it is open.
    DayCloseScreen* dayCloseScreen() const { return m_screen; }
    reportengine::ReportEngine& Cr1() const { return *m_engine; }

private:
    dialogs::MessageBoxes& m_messages;
    reports::ReportsEnvironment m_environment;
    std::unique_ptr<reportengine::ReportEngine> m_engine;
    QPointer<DayCloseScreen> m_screen;

    QDateEdit* m_dtfrom4 = nullptr;
    QDateEdit* m_dtto4 = nullptr;
};

// The tab as the reports screen takes it, captioned "Day Close".
shell::TabExtension<reports::reports> reportsTab();

} // namespace kvt::dayclose
