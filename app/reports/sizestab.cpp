/*
 * Builds the tab that runs the size reports. The tab has two framed groups: one with the stock
 * report's button, and one with two date pickers over the sales report's button. Both buttons go
 * through launch. launch sets the report file and that report's selection formula on the single
 * engine made from the environment at construction. It also sets the data file, window and
 * password, then prepares the run and shows it in preview. The engine lives as long as the tab and
 * serves both reports, so launch sets every setting again on each run.
 */
#include "reports/sizestab.h"

#include "reportengine/reportengine.h"
#include "shell/reportcontrols.h"
#include "shell/screen.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kvt::reports {

namespace {

constexpr int kMaximised = 2;
constexpr int kShowInPreview = 1;

// The groups, buttons and pickers as the reports screen's first tab draws them.
namespace controls = shell::reportcontrols;

// The two groups side by side, each a caption or two days over its button.
QFrame* addGroup(QWidget& parent, const char* name, int left)
{
    // Both groups share a top, width and height; only `left` differs, 120 for stock and 4560 for
    // sales.
    return controls::addGroup(parent, name, left, 120, 4200, 1860);
}

QPushButton* addButton(QWidget& parent, const char* name, const QString& caption)
{
    // Each button sits at the same place inside its own group, so the two line up.
    return controls::addButton(parent, name, caption, 1200, 1260, 1800);
}

QDateEdit* addPicker(
    QWidget& parent, const data::Clock& clock, const char* name, const QString& caption, int top)
{
    // The pickers share a left and a width; the callers pass tops of 240 and 720 to stack From
    // over To.
    return controls::addPicker(parent, clock, name, caption, 120, top, 1100);
}

} // namespace

SizesTab::SizesTab(const ReportsEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_engine(environment.makeEngine())
{
    QFrame* stock = addGroup(*this, "Frame5", 120);
    controls::addLabel(*stock,
                       QStringLiteral("Each style's stock: a line per colour, a column per size, "
                                      "and its value at cost."),
                       120,
                       240,
                       3960,
                       600)
        ->setWordWrap(true);
    auto* stockBySize = addButton(*stock, "cmdStockBySize", QStringLiteral("Stoc&k By Size"));

    QFrame* sales = addGroup(*this, "Frame6", 4560);
    m_dtfromsize = addPicker(*sales,
                             *m_environment.till.clock,
                             "dtfromsize",
                             QStringLiteral("Date From:"),
                             240);
    m_dttosize = addPicker(*sales,
                           *m_environment.till.clock,
                           "dttosize",
                           QStringLiteral("Date To:"),
                           720);
    auto* salesBySize = addButton(*sales, "cmdSalesBySize", QStringLiteral("Sales By Si&ze"));

    connect(stockBySize, &QPushButton::clicked, this, &SizesTab::cmdStockBySize_Click);
    connect(salesBySize, &QPushButton::clicked, this, &SizesTab::cmdSalesBySize_Click);
}

SizesTab::~SizesTab() = default;

void SizesTab::cmdStockBySize_Click()
{
    // An empty formula, so a range left by an earlier sales run is cleared from the shared engine.
    launch(QStringLiteral("Stock By Size.rpt"), QStringLiteral("Stock By Size Report"), {});
}

void SizesTab::cmdSalesBySize_Click()
{
    // The pickers are read at the moment of the click, From first and then To.
    launch(QStringLiteral("Sales By Size.rpt"),
           QStringLiteral("Sales By Size Report"),
           dateRangeFormula(m_dtfromsize->date(), m_dttosize->date()));
}

void SizesTab::launch(const QString& file, const QString& title, const QString& formula)
{
    reportengine::ReportEngine& engine = *m_engine;
    // The data file in slot 0 and the report path are set on every run, because either report may
    // have used the engine last.
    engine.setDataFile(0, m_environment.dataFile);
    engine.setReportFileName(m_environment.reportFolder + file);
    // Replaced every time: the same engine runs the stock report without days afterwards.
    engine.replaceSelectionFormula(formula);
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(title);
    // The connect text carries only the password, after ";Pwd=".
    engine.setConnectText(QStringLiteral(";Pwd=") + m_environment.password);
    // prepareRun comes after every setting, and the action that shows the preview comes after it.
    engine.prepareRun();
    engine.setAction(kShowInPreview);
}

} // namespace kvt::reports
