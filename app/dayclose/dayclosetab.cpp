/*
 * Builds the reports screen's Day Close tab, which has two groups. One holds a button that opens
 * the day close screen. The other holds two date pickers and a button that runs the Day Closes
 * report over that range. The report engine is made once in the constructor from the environment
 * and reused by every run. The tab keeps at most one DayCloseScreen, tracked by a QPointer that
 * clears itself when the screen closes and deletes itself.
 */
#include "dayclose/dayclosetab.h"

#include "dayclose/dayclosescreen.h"
#include "reportengine/reportengine.h"
#include "reports/reports.h"
#include "shell/reportcontrols.h"
#include "shell/screen.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kvt::dayclose {

namespace {

constexpr int kMaximised = 2;
constexpr int kShowInPreview = 1;

using shell::reportcontrols::addButton;
using shell::reportcontrols::addPicker;

// A group of the tab, in the reports screen's pale green, as wide as the groups of its first tab.
QFrame* addGroup(QWidget& parent, const char* name, int top, int height)
{
    // Every group shares the same left edge and width, so callers give only the top and the
    // height.
    return shell::reportcontrols::addGroup(parent, name, 120, top, 8520, height);
}

} // namespace

DayCloseTab::DayCloseTab(dialogs::MessageBoxes& messages,
                         reports::ReportsEnvironment environment,
                         QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_environment(std::move(environment))
    , m_engine(m_environment.makeEngine())
{
    QFrame* top = addGroup(*this, "Frame5", 120, 1260);
    auto* about = new QLabel(QStringLiteral("Count the cash in the drawer and close the day: its "
                                            "figures are kept and printed as the Z report, and "
                                            "nothing more can be saved on it."),
                             top);
    about->setWordWrap(true);
    shell::place(*about, 120, 120, 5400, 900);
    auto* command15 = addButton(*top, "Command15", QStringLiteral("Da&y Close"), 6120, 360, 2160);

    QFrame* bottom = addGroup(*this, "Frame6", 1560, 660);
    m_dtfrom4 = addPicker(*bottom,
                          *m_environment.till.clock,
                          "dtfrom4",
                          QStringLiteral("Date From:"),
                          120,
                          172);
    m_dtto4 = addPicker(*bottom,
                        *m_environment.till.clock,
                        "dtto4",
                        QStringLiteral("Date To:"),
                        2880,
                        172,
                        860);
    auto* command16 = addButton(*bottom, "Command16", QStringLiteral("Day C&loses"), 6120, 120, 2160);

    connect(command15, &QPushButton::clicked, this, &DayCloseTab::cmddayclose_Click);
    connect(command16, &QPushButton::clicked, this, &DayCloseTab::cmddaycloses_Click);
}

DayCloseTab::~DayCloseTab()
{
    // The screen has no parent, so the tab deletes it here. If the screen has already closed and
    // deleted itself, the QPointer is null and the delete does nothing.
    delete m_screen;
}

// One day close screen at a time: a second click brings the open one forward.
void DayCloseTab::cmddayclose_Click()
{
    if (!m_screen) {
        // The screen is created without a parent and deleted when it closes. m_screen then goes
        // null, so the next click builds a fresh screen.
        m_screen = new DayCloseScreen(m_messages, m_environment);
        m_screen->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_screen->show();
    m_screen->raise();
    m_screen->activateWindow();
}

void DayCloseTab::cmddaycloses_Click()
{
    // Each run sets up the same engine again from the start. It sets the data file, the report
    // file, a selection formula built from the two pickers, and the password as connection text.
    // prepareRun comes before the preview action.
    reportengine::ReportEngine& engine = Cr1();
    engine.setDataFile(0, m_environment.dataFile);
    engine.setReportFileName(m_environment.reportFolder + QStringLiteral("Day Closes.rpt"));
    engine.replaceSelectionFormula(reports::dateRangeFormula(m_dtfrom4->date(), m_dtto4->date()));
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(QStringLiteral("Day Closes Report"));
    engine.setConnectText(QStringLiteral(";Pwd=") + m_environment.password);
    engine.prepareRun();
    engine.setAction(kShowInPreview);
    engine.setPreviewZoom(100);
}

// The factory builds a new tab each time the reports screen asks, handing it that screen's
// messages and environment.
shell::TabExtension<reports::reports> reportsTab()
{
    return {QStringLiteral("Day Close"), [](reports::reports& screen) -> QWidget* {
                return new DayCloseTab(screen.messages(), screen.environment());
            }};
}

} // namespace kvt::dayclose
