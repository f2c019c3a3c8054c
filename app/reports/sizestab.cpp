#include "reports/sizestab.h"

#include "environment/dayformat.h"
#include "reportengine/reportengine.h"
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
QFrame* addGroup(QWidget& parent, const char* name, int left)
{
    auto* frame = new QFrame(&parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: rgb(192, 255, 192); }").arg(QLatin1String(name)));
    shell::place(*frame, left, 120, 4200, 1860);
    return frame;
}

QPushButton* addButton(QWidget& parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    shell::place(*button, 1200, 1260, 1800, 420);
    return button;
}

QLabel* addLabel(QWidget& parent, const QString& caption, int top, int width, int height)
{
    auto* label = new QLabel(caption, &parent);
    label->setWordWrap(true);
    shell::place(*label, 120, top, width, height);
    return label;
}

QDateEdit* addPicker(QWidget& parent, const char* name, const QString& caption, int top)
{
    addLabel(parent, caption, top, 1000, 300);
    auto* picker = new QDateEdit(QDate::currentDate(), &parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(environment::dayFormat());
    shell::place(*picker, 1240, top, 1500, 315);
    return picker;
}

} // namespace

SizesTab::SizesTab(const ReportsEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_engine(environment.makeEngine())
{
    QFrame* stock = addGroup(*this, "Frame5", 120);
    addLabel(*stock,
             QStringLiteral("Each style's stock: a line per colour, a column per size, and its "
                            "value at cost."),
             240,
             3960,
             600);
    auto* stockBySize = addButton(*stock, "cmdStockBySize", QStringLiteral("Stoc&k By Size"));

    QFrame* sales = addGroup(*this, "Frame6", 4560);
    m_dtfromsize = addPicker(*sales, "dtfromsize", QStringLiteral("Date From:"), 240);
    m_dttosize = addPicker(*sales, "dttosize", QStringLiteral("Date To:"), 720);
    auto* salesBySize = addButton(*sales, "cmdSalesBySize", QStringLiteral("Sales By Si&ze"));

    connect(stockBySize, &QPushButton::clicked, this, &SizesTab::cmdStockBySize_Click);
    connect(salesBySize, &QPushButton::clicked, this, &SizesTab::cmdSalesBySize_Click);
}

SizesTab::~SizesTab() = default;

void SizesTab::cmdStockBySize_Click()
{
    launch(QStringLiteral("Stock By Size.rpt"), QStringLiteral("Stock By Size Report"), {});
}

void SizesTab::cmdSalesBySize_Click()
{
    launch(QStringLiteral("Sales By Size.rpt"),
           QStringLiteral("Sales By Size Report"),
           dateRangeFormula(m_dtfromsize->date(), m_dttosize->date()));
}

void SizesTab::launch(const QString& file, const QString& title, const QString& formula)
{
    reportengine::ReportEngine& engine = *m_engine;
    engine.setDataFile(0, m_environment.dataFile);
    engine.setReportFileName(m_environment.reportFolder + file);
    // Replaced every time: the same engine runs the stock report without days afterwards.
    engine.replaceSelectionFormula(formula);
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(title);
    engine.setConnectText(QStringLiteral(";Pwd=") + m_environment.password);
    engine.prepareRun();
    engine.setAction(kShowInPreview);
}

} // namespace kvt::reports
