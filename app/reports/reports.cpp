/*
 * Builds the reports screen: a tab strip whose first page holds date pickers, an invoice-number
 * box and the report buttons, followed by the Sizes tab and the tabs passed in. Each button only
 * sets up one of five report engines and then sets its action. The environment's makeEngine builds
 * all five engines once, in the constructor, and the screen keeps them for its whole life. The
 * plain reports share Cr1 and keep each file's own selection, the statements add a date range
 * taken from a pair of pickers, and the invoice print selects by the typed number.
 * withPreviewEngines supplies the makeEngine that builds the preview engines.
 */
#include "reports/reports.h"

#include "dialogs/messageboxes.h"
#include "environment/dayformat.h"
#include "reportengine/previewreportengine.h"
#include "reportengine/reportengine.h"
#include "reportengine/reportpreview.h"
#include "reports/sizestab.h"
#include "shell/colours.h"
#include "shell/numerickeys.h"
#include "shell/reportcontrols.h"
#include "shell/screen.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace kvt::reports {

namespace {

// Passed to setWindowState by every launch.
constexpr int kMaximised = 2;
constexpr int kShowInPreview = 1;
// The two rows of report buttons: the first column is wider for the longest captions ("Only
// Customer With Dues", "All Customers  Dues"), which do not fit the others' width.
constexpr int kFirstColumn = 120;
// Columns sit 120 apart: 120 + 2460 + 120 = 2700, 2700 + 1900 + 120 = 4720, and 4720 + 1900 + 120
// = 6740. These are the lefts used in the table below. The loop picks the width by comparing a
// button's left with kFirstColumn.
constexpr int kFirstColumnWidth = 2460;
constexpr int kColumnWidth = 1900; // four columns 120 apart, as wide as the groups above

shell::ScreenLook reportsLook()
{
    return {QStringLiteral("reports"),
            9120,
            5535,
            600,
            QStringLiteral("Reports"),
            80,
            shell::MinimiseBox::Without,
            shell::colours::kTeal,
            true};
}

using shell::reportcontrols::addButton;
using shell::reportcontrols::addGroup;
using shell::reportcontrols::addLabel;
using shell::reportcontrols::addPicker;

// The three groups side by side above the rows of report buttons.
QFrame* addGroup(QWidget& parent, const char* name, int left)
{
    // Every group is 2760 wide, so the lefts 120, 3000 and 5880 leave 120 between groups: 120 +
    // 2760 + 120 = 3000, and 3000 + 2760 + 120 = 5880.
    return addGroup(parent, name, left, 120, 2760, 1860);
}

QDateEdit* addPicker(
    QWidget& parent, const data::Clock& clock, const char* name, const QString& caption, int top)
{
    // The top pickers all sit at left 120 inside their group and are 1000 wide. Only the top
    // changes, 240 for "from" and 720 for "to".
    return addPicker(parent, clock, name, caption, 120, top, 1000);
}

} // namespace

reports::reports(dialogs::MessageBoxes& messages,
                 ReportsEnvironment environment,
                 const shell::TabExtensions<reports>& tabs,
                 QWidget* parent)
    : WorkingScreen(reportsLook(), parent)
    , m_messages(messages)
    , m_environment(std::move(environment))
{
    // Cr1 to Cr5 dereference these pointers without a check, so makeEngine must return an engine
    // every time.
    for (auto& engine : m_engines)
        engine = m_environment.makeEngine();

    // The fonts are part of the style sheet: under a style sheet a font set on the screen does
    // not reach its children, whose captions would then be measured in the desktop's wider
    // default face and cut off. The rules keep to the tab: the heading has its own font and
    // colour, which a style sheet rule would override. The captions of the tabs added since the
    // first are a darker green than the first's, which reads a little under 4.5 to 1 on the
    // groups' pale green.
    setStyleSheet(
        QStringLiteral(
            "QPushButton { background-color: rgb(0, 128, 128); }"
            "QTabWidget#XTab1 QLabel { color: %1; background: transparent; }"
            "QWidget#printpage QLabel { color: rgb(0, 128, 0); }"
            "QTabWidget#XTab1 QPushButton, QTabWidget#XTab1 QLabel { font: 9.75pt \"Arial\"; }")
            .arg(shell::colours::kGreenOnPaleGreen.name()));

    // The object names XTab1 and printpage are the selectors in the style sheet above. Renaming
    // either widget drops its rules.
    auto* strip = new QTabWidget(this);
    strip->setObjectName(QStringLiteral("XTab1"));
    shell::place(*strip, 120, 900, 8880, 4500);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("printpage"));
    strip->addTab(page, QStringLiteral("Print And Print Preview"));

    QFrame* left = addGroup(*page, "frame1", 120);
    m_dtfrom = addPicker(*left,
                         *m_environment.till.clock,
                         "dtfrom",
                         QStringLiteral("Date From:"),
                         240);
    m_dtto = addPicker(*left, *m_environment.till.clock, "dtto", QStringLiteral("Date To:"), 720);
    auto* command4
        = addButton(*left, "Command4", QStringLiteral("&Selling Statement"), 480, 1260, 1800);

    QFrame* middle = addGroup(*page, "Frame2", 3000);
    m_dtfrom1 = addPicker(*middle,
                          *m_environment.till.clock,
                          "dtfrom1",
                          QStringLiteral("Date From:"),
                          240);
    m_dtto2 = addPicker(*middle, *m_environment.till.clock, "dtto2", QStringLiteral("Date To:"), 720);
    auto* command1
        = addButton(*middle, "Command1", QStringLiteral("&Profit Statement"), 480, 1260, 1800);

    QFrame* right = addGroup(*page, "Frame3", 5880);
    auto* example = addLabel(*right,
                             QStringLiteral("Type Invoice Number Example [00000001]"),
                             120,
                             120,
                             2520);
    example->setWordWrap(true);
    shell::place(*example, 120, 120, 2520, 540);
    // Eight characters is the length of the number in the example caption above.
    m_Text1 = new QLineEdit(right);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setMaxLength(8);
    m_Text1->setAlignment(Qt::AlignCenter);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(12);
    verdana.setBold(true);
    m_Text1->setFont(verdana);
    m_Text1->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); background: white;"));
    shell::place(*m_Text1, 360, 720, 2040, 390);
    // installNumericKeys gets Command12_Click, so the box can start the same print as the Print
    // button.
    shell::installNumericKeys(*m_Text1, [this] { Command12_Click(); });
    auto* command12 = addButton(*right, "Command12", QStringLiteral("Pri&nt"), 480, 1260, 1800);

    connect(command4, &QPushButton::clicked, this, &reports::Command4_Click);
    connect(command1, &QPushButton::clicked, this, &reports::Command1_Click);
    connect(command12, &QPushButton::clicked, this, &reports::Command12_Click);

    // These reports take no date range and no formula. All of them go through launchPlain on the
    // one engine Cr1.
    struct Plain
    {
        const char* name;
        QString caption;
        QString file;
        QString title;
        int left;
        int top;
    };
    const QList<Plain> plain{
        {"Command7",
         QStringLiteral("All Customers  &Dues"),
         QStringLiteral("Customer Dues.rpt"),
         QStringLiteral("All Customers Dues Report"),
         kFirstColumn,
         2160},
        {"Command9",
         QStringLiteral("Stock &Clothes"),
         QStringLiteral("Stock Clothes.rpt"),
         QStringLiteral("Stock Clothes Report"),
         2700,
         2160},
        {"Command3",
         QStringLiteral("&Total Selling "),
         QStringLiteral("Total Selling.rpt"),
         QStringLiteral("Total Selling Report"),
         4720,
         2160},
        {"Command8",
         QStringLiteral("T&otal Profit "),
         QStringLiteral("Total Profit.rpt"),
         QStringLiteral("Total Profit Report"),
         6740,
         2160},
        {"Command2",
         QStringLiteral("Only Customer &With Dues"),
         QStringLiteral("Customer With Dues.rpt"),
         QStringLiteral("Only Customers With Dues Report"),
         kFirstColumn,
         2700},
        {"Command10",
         QStringLiteral("Stock &Alert"),
         QStringLiteral("Stock Alert.rpt"),
         QStringLiteral("Stock Alert Report [Stock Of Items That Quantity <=10]"),
         2700,
         2700},
        {"Command11",
         QStringLiteral("Others &Income"),
         QStringLiteral("Others Income.rpt"),
         QStringLiteral("Other Income Statement Report"),
         4720,
         2700},
    };
    // The lambda copies file and title because the plain list is destroyed when the constructor
    // returns.
    for (const Plain& report : plain) {
        auto* button = addButton(*page,
                                 report.name,
                                 report.caption,
                                 report.left,
                                 report.top,
                                 report.left == kFirstColumn ? kFirstColumnWidth : kColumnWidth);
        connect(button,
                &QPushButton::clicked,
                this,
                [this, file = report.file, title = report.title] { launchPlain(file, title); });
    }
    // Exit takes the last cell of the second row, under Total Profit.
    auto* command6 = addButton(*page, "Command6", QStringLiteral("&Exit "), 6740, 2700, kColumnWidth);
    connect(command6, &QPushButton::clicked, this, &reports::Command6_Click);

    // Below the rows of buttons, one line over the width of both: the reports of the sellers'
    // days and of the goods brought back, over a range of days of their own.
    QFrame* bottom = addGroup(*page, "Frame4", kFirstColumn, 3240, 8520, 660);
    // This group is one row high, so its pickers give their own top, left and width. The bottom
    // group spans 8520, from 120 to 8640, the right edge of the Exit column.
    m_dtfrom3 = addPicker(*bottom,
                          *m_environment.till.clock,
                          "dtfrom3",
                          QStringLiteral("Date From:"),
                          120,
                          172,
                          1000);
    m_dtto3 = addPicker(*bottom,
                        *m_environment.till.clock,
                        "dtto3",
                        QStringLiteral("Date To:"),
                        2760,
                        172,
                        860);
    // Both bottom buttons read dtfrom3 and dtto3 and run on Cr5.
    auto* command13
        = addButton(*bottom, "Command13", QStringLiteral("Sales &By Seller"), 5280, 120, 1680);
    auto* command14 = addButton(*bottom, "Command14", QStringLiteral("&Returns"), 7080, 120, 1320);
    connect(command13, &QPushButton::clicked, this, &reports::Command13_Click);
    connect(command14, &QPushButton::clicked, this, &reports::Command14_Click);
    // The tabs of the reports added since, each a page of its own: the sizes', and those of
    // the features that add theirs (the day close, the receipts).
    strip->addTab(new SizesTab(m_environment), QStringLiteral("Sizes"));
    // The extension tabs come after Sizes, in the order tabs gives them.
    shell::addExtensionTabs(*strip, *this, tabs);
    // Escape leaves the screen from whichever tab is in front, as Exit does on the first: the
    // tabs need no Exit of their own.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The Escape shortcut belongs to the screen, so it works whichever tab is in front.
    connect(escape, &QShortcut::activated, this, &reports::Command6_Click);

    // This has to run last: Form_Load writes into all six pickers, which exist only after the
    // steps above.
    Form_Load();
}

reports::~reports() = default;

void reports::Form_Load()
{
    base().load();
    // Every picker, whether From or To, starts on the till clock's day, so each range first covers
    // just today.
    const QDate today = m_environment.till.today();
    for (QDateEdit* picker : {m_dtfrom, m_dtto, m_dtfrom1, m_dtto2, m_dtfrom3, m_dtto3})
        picker->setDate(today);
}

QString reports::connectText() const
{
    // The connect text carries only the password, with no other key.
    return QStringLiteral(";Pwd=") + m_environment.password;
}

void reports::launchPlain(const QString& file, const QString& title)
{
    // Every launch except the invoice print empties the invoice box.
    m_Text1->clear();
    // The seven plain reports reuse this one engine: each launch sets the file and the title
    // again. Every launch sets the engine up before prepareRun and sets the action last.
    reportengine::ReportEngine& engine = Cr1();
    engine.setReportFileName(m_environment.reportFolder + file);
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(title);
    engine.setConnectText(connectText());
    engine.prepareRun();
    engine.setAction(kShowInPreview);
}

void reports::launchStatement(reportengine::ReportEngine& engine,
                              const QString& file,
                              const QString& title,
                              QDate from,
                              QDate to)
{
    m_Text1->clear();
    // Only the statements set the data file and a date range. The plain reports keep whatever
    // selection their file holds.
    engine.setDataFile(0, m_environment.dataFile);
    engine.setReportFileName(m_environment.reportFolder + file);
    engine.replaceSelectionFormula(dateRangeFormula(from, to));
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(title);
    engine.setConnectText(connectText());
    engine.prepareRun();
    engine.setAction(kShowInPreview);
    // Only the statements set a preview zoom.
    engine.setPreviewZoom(100);
}

void reports::Command4_Click()
{
    // The selling statement uses Cr3 with the first group's pickers.
    launchStatement(Cr3(),
                    QStringLiteral("Selling Statement.rpt"),
                    QStringLiteral("Selling Statement Report"),
                    m_dtfrom->date(),
                    m_dtto->date());
}

void reports::Command1_Click()
{
    // The profit statement uses Cr2 with the middle group's pickers.
    launchStatement(Cr2(),
                    QStringLiteral("Statement Profit Selling.rpt"),
                    QStringLiteral("Statement Profit Selling"),
                    m_dtfrom1->date(),
                    m_dtto2->date());
}

void reports::Command12_Click()
{
    // With an empty box the user is told, the focus goes back to the box, and no engine is
    // touched. Any other text goes into the formula as typed.
    if (m_Text1->text().isEmpty()) {
        m_messages.show(QStringLiteral("Please Enter Invoice Number..!"),
                        dialogs::Icon::Exclamation,
                        dialogs::Buttons::Ok);
        m_Text1->setFocus();
        return;
    }
    reportengine::ReportEngine& engine = Cr4();
    engine.setReportFileName(m_environment.reportFolder + QStringLiteral("Invoice.rpt"));
    // The invoice print uses setSelectionFormula, while the statements call
    // replaceSelectionFormula.
    engine.setSelectionFormula(invoiceFormula(m_Text1->text()));
    engine.setWindowState(kMaximised);
    engine.setConnectText(connectText());
    engine.setWindowTitle(QStringLiteral(" Selling Invoice"));
    engine.prepareRun();
    engine.setAction(kShowInPreview);
}

void reports::Command6_Click()
{
    close();
}

void reports::Command13_Click()
{
    launchStatement(Cr5(),
                    QStringLiteral("Sales By Seller.rpt"),
                    QStringLiteral("Sales By Seller Report"),
                    m_dtfrom3->date(),
                    m_dtto3->date());
}

void reports::Command14_Click()
{
    // Returns shares Cr5 with Sales By Seller. Each launch sets the file, formula and title again
    // on that engine.
    launchStatement(Cr5(),
                    QStringLiteral("Returns.rpt"),
                    QStringLiteral("Returns Report"),
                    m_dtfrom3->date(),
                    m_dtto3->date());
}

// Values are captured when this is called, so later changes to environment do not reach the
// engines. messages is captured by reference and must outlive every engine made.
ReportsEnvironment withPreviewEngines(ReportsEnvironment environment,
                                      dialogs::MessageBoxes& messages)
{
    environment.makeEngine = [database = environment.database,
                              texts = environment.texts,
                              clock = environment.till.clock,
                              &messages] {
        auto engine = std::make_unique<reportengine::PreviewReportEngine>(database, messages);
        // The day the report is made on, as the till's clock has it.
        reportengine::ReportTexts dated = texts;
        // A "date" already in the texts wins. Otherwise the clock's day is read each time an
        // engine is made. The screen makes its engines only in its constructor, so the date is the
        // day the screen opened.
        if (!dated.contains(QStringLiteral("date")))
            dated.insert(QStringLiteral("date"), clock->today().toString(environment::dayFormat()));
        engine->setTexts(dated);
        return engine;
    };
    return environment;
}

} // namespace kvt::reports
