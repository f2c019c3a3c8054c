#pragma once

#include "reports/reportsstore.h"

#include <QWidget>

#include <memory>

class QDateEdit;

namespace kvt::reports {

// The reports screen's tab of the size reports: the stock of each style by colour and size, and
// what it sold by colour and size over a range of days. Runs them through an engine of its own.
class SizesTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SizesTab)

public:
    explicit SizesTab(const ReportsEnvironment& environment, QWidget* parent = nullptr);
    ~SizesTab() override;

    void cmdStockBySize_Click();
    void cmdSalesBySize_Click();

private:
    void launch(const QString& file, const QString& title, const QString& formula);

    const ReportsEnvironment m_environment;
    std::unique_ptr<reportengine::ReportEngine> m_engine;
    QDateEdit* m_dtfromsize = nullptr;
    QDateEdit* m_dttosize = nullptr;
};

} // namespace kvt::reports
