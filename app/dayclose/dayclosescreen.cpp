/*
 * Shows one day's close: sales per seller and in total, other income, expected cash, a box for the
 * cash counted with its difference, and buttons to print, close and exit. dtday_Change is the hub:
 * it asks the day-close store whether the chosen day is closed, then shows either the saved close
 * or the figures as they stand, and enables counting and closing only for an open day. m_figures
 * and m_closed hold what is shown, and txtcounted_Change and cmdcloseday_Click read them. Printing
 * goes to the receipt callback when it takes the job, else to the report engine's preview.
 */
#include "dayclose/dayclosescreen.h"

#include "dialogs/messageboxes.h"
#include "environment/dayformat.h"
#include "reportengine/reportengine.h"
#include "shell/colours.h"
#include "shell/daypicker.h"
#include "shell/entrycheck.h"
#include "shell/longpastes.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace kvt::dayclose {

namespace {

using data::Currency;

// Window state and action codes handed to the report engine in printDay.
constexpr int kMaximised = 2;
constexpr int kShowInPreview = 1;
constexpr int kLongestAmount = 16;
constexpr int kButtonTop = 5760;
constexpr int kButtonWidth = 1800;
constexpr int kButtonHeight = 420;

// Column indexes of the sellers table; ColumnCount comes last, so it is the number of columns,
// which sizes the table and the bold loop over the total row.
enum Column { Seller, Invoices, Sold, CashRefunds, CreditRefunds, ColumnCount };

// Shown in place of a seller whose login ID is empty.
const QString kNotRecorded = QStringLiteral("(not recorded)");

shell::ScreenLook dayCloseLook()
{
    return {QStringLiteral("frmdayclose"),
            9120,
            6480,
            600,
            QStringLiteral("Day Close"),
            80,
            shell::MinimiseBox::Without,
            shell::colours::kTeal,
            true};
}

// The two columns of money boxes below the table differ only in their left edges, so the left and
// right pairs line up row by row.
const shell::FieldGrid kLeftGrid{.labelLeft = 240,
                                 .labelWidth = 1800,
                                 .controlLeft = 2100,
                                 .controlWidth = 2100,
                                 .firstTop = 4680,
                                 .rowHeight = 450};
const shell::FieldGrid kRightGrid{.labelLeft = 4680,
                                  .labelWidth = 1800,
                                  .controlLeft = 6540,
                                  .controlWidth = 2100,
                                  .firstTop = 4680,
                                  .rowHeight = 450};

// All buttons share one row and size and differ only in their left edge; autoDefault is off so
// none becomes a default button.
QPushButton* makeButton(QWidget& screen, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, &screen);
    button->setObjectName(name);
    button->setAutoDefault(false);
    shell::place(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// Cells can be selected but not edited; numeric cells are right-aligned so amounts line up by
// their last digit.
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Appends at the bottom; showFigures relies on this to find the Total row as the last one.
void addRow(QTableWidget& table,
            const QString& seller,
            qint32 invoices,
            Currency sold,
            Currency cash,
            Currency credit)
{
    const int row = table.rowCount();
    table.insertRow(row);
    table.setItem(row, Seller, cell(seller, false));
    table.setItem(row, Invoices, cell(QString::number(invoices), true));
    table.setItem(row, Sold, cell(sold.toBoxText(), true));
    table.setItem(row, CashRefunds, cell(cash.toBoxText(), true));
    table.setItem(row, CreditRefunds, cell(credit.toBoxText(), true));
}

QString dayText(const QDate& day)
{
    return day.toString(environment::dayFormat());
}

} // namespace

DayCloseScreen::DayCloseScreen(dialogs::MessageBoxes& messages,
                               reports::ReportsEnvironment environment,
                               QWidget* parent)
    : WorkingScreen(dayCloseLook(), parent)
    , m_messages(messages)
    , m_environment(std::move(environment))
    , m_engine(m_environment.makeEngine())
{
    setStyleSheet(
        shell::colours::kTabbedScreenRules + shell::colours::kDisabledBoxRules
        + QStringLiteral(" QLabel#lblstate { color: white; font: bold 9.75pt \"Arial\"; }"));

    m_dtday = shell::makeDayPicker(QStringLiteral("dtday"), *m_environment.till.clock, this);
    shell::layOutFields(*this,
                        {{QStringLiteral("Day"), m_dtday}},
                        {.labelLeft = 240,
                         .labelWidth = 1800,
                         .controlLeft = 2100,
                         .controlWidth = 2100,
                         .firstTop = 960},
                        shell::colours::kCaptionOnTeal,
                        2);
    m_lblstate = shell::makeLabel(this, QStringLiteral("lblstate"));
    m_lblstate->setWordWrap(true);
    shell::place(*m_lblstate, 4440, 900, 4440, 480);

    m_lstsellers = new QTableWidget(0, ColumnCount, this);
    m_lstsellers->setObjectName(QStringLiteral("lstsellers"));
    m_lstsellers->setHorizontalHeaderLabels({QStringLiteral("Seller"),
                                             QStringLiteral("Invoices"),
                                             QStringLiteral("Sold"),
                                             QStringLiteral("Cash Refunds"),
                                             QStringLiteral("Credit Refunds")});
    // The table only displays: no selection, no editing and no focus, so keys go to the boxes and
    // buttons.
    m_lstsellers->setSelectionMode(QAbstractItemView::NoSelection);
    m_lstsellers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstsellers->setFocusPolicy(Qt::NoFocus);
    m_lstsellers->verticalHeader()->hide();
    m_lstsellers->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    shell::place(*m_lstsellers, 240, 1500, 8640, 3000);

    m_txtincome = shell::makeShownBox(QStringLiteral("txtincome"));
    m_txtexpected = shell::makeShownBox(QStringLiteral("txtexpected"));
    shell::layOutFields(*this,
                        {{QStringLiteral("Other Income"), m_txtincome},
                         {QStringLiteral("Expected Cash"), m_txtexpected}},
                        kLeftGrid,
                        shell::colours::kCaptionOnTeal,
                        3);
    m_txtcounted = shell::makeBox(QStringLiteral("txtcounted"), kLongestAmount);
    m_txtdifference = shell::makeShownBox(QStringLiteral("txtdifference"));
    shell::layOutFields(*this,
                        {{QStringLiteral("Cash Counted"), m_txtcounted},
                         {QStringLiteral("Difference"), m_txtdifference}},
                        kRightGrid,
                        shell::colours::kCaptionOnTeal,
                        5);
    // The callback moves focus to Close Day; it runs only on a key press after construction, by
    // which time m_cmdcloseday, assigned below, is set.
    shell::installAmountKeys(*m_txtcounted, [this] { m_cmdcloseday->setFocus(); });

    m_cmdprint = makeButton(*this, QStringLiteral("cmdprint"), QStringLiteral("Print &X"), 240);
    m_cmdcloseday = makeButton(*this,
                               QStringLiteral("cmdcloseday"),
                               QStringLiteral("&Close Day"),
                               3660);
    m_cmdexit = makeButton(*this, QStringLiteral("cmdexit"), QStringLiteral("E&xit"), 7080);

    connect(m_txtcounted, &QLineEdit::textChanged, this, &DayCloseScreen::txtcounted_Change);
    connect(m_cmdprint, &QPushButton::clicked, this, &DayCloseScreen::cmdprint_Click);
    connect(m_cmdcloseday, &QPushButton::clicked, this, &DayCloseScreen::cmdcloseday_Click);
    connect(m_cmdexit, &QPushButton::clicked, this, &DayCloseScreen::cmdexit_Click);

    shell::refuseLongPastes(*this, m_messages);
    // Loads first and connects dateChanged only afterwards, so setting today's date in Form_Load
    // does not run dtday_Change a second time; Form_Load calls it itself.
    Form_Load();
    connect(m_dtday, &QDateEdit::dateChanged, this, &DayCloseScreen::dtday_Change);
}

DayCloseScreen::~DayCloseScreen() = default;

void DayCloseScreen::Form_Load()
{
    base().load();
    m_dtday->setDate(m_environment.till.today());
    dtday_Change();
}

// The figures of the day chosen: those saved when it is closed, else as they stand now.
void DayCloseScreen::dtday_Change()
{
    const QDate day = m_dtday->date();
    const Result<std::optional<ClosedDay>> closed = dayclosestore::closedDay(day);
    // On a failing read the message is shown, and m_closed and the shown figures stay as they
    // were.
    if (!closed)
        return shell::refuse(m_messages, closed.failure(), *m_dtday);
    // Set before the boxes are filled, because filling Cash Counted fires txtcounted_Change, which
    // must see that the day is closed to leave the saved difference alone.
    m_closed = *closed;
    if (m_closed) {
        showFigures(m_closed->figures);
        // The chained arg fills %1 with the close number, then %2 and %3 with the login and the
        // time; for example, close 14 by clerk1 gives "Closed: Day Close No. 14 By clerk1 On …".
        m_lblstate->setText(
            QStringLiteral("Closed: Day Close No. %1 By %2 On %3")
                .arg(m_closed->closeno)
                .arg(m_closed->loginid, m_closed->closedAt.toString(environment::dayTimeFormat())));
        m_txtcounted->setText(m_closed->counted.toBoxText());
        m_txtdifference->setText(m_closed->difference.toBoxText());
    } else {
        const Result<DayFigures> figures = dayclosestore::dayFigures(day);
        if (!figures)
            return shell::refuse(m_messages, figures.failure(), *m_dtday);
        showFigures(*figures);
        m_lblstate->setText(QStringLiteral("Open: The Figures As They Stand Now"));
        // Clearing fires txtcounted_Change, which finds no amount and empties the difference; the
        // explicit clear below covers text that was already empty, when no signal comes.
        m_txtcounted->clear();
        m_txtdifference->clear();
    }
    // Only an open day can be counted and closed; the print caption names the report printDay
    // makes, X for open and Z for closed.
    const bool open = !m_closed;
    m_txtcounted->setEnabled(open);
    m_cmdcloseday->setEnabled(open);
    m_cmdprint->setText(open ? QStringLiteral("Print &X") : QStringLiteral("Print &Z"));
}

// Stores the figures for txtcounted_Change, then rebuilds the table from empty: one row per
// seller, then a bold Total row. With no sellers, only the Total row shows.
void DayCloseScreen::showFigures(const DayFigures& figures)
{
    m_figures = figures;
    m_lstsellers->setRowCount(0);
    for (const SellerFigures& seller : figures.sellers)
        addRow(*m_lstsellers,
               seller.loginid.isEmpty() ? kNotRecorded : seller.loginid,
               seller.invoices,
               seller.sold,
               seller.cashRefunds,
               seller.creditRefunds);
    addRow(*m_lstsellers,
           QStringLiteral("Total"),
           figures.invoices,
           figures.sold,
           figures.cashRefunds,
           figures.creditRefunds);
    QFont bold = m_lstsellers->font();
    bold.setBold(true);
    for (int column = 0; column < ColumnCount; ++column)
        m_lstsellers->item(m_lstsellers->rowCount() - 1, column)->setFont(bold);
    m_txtincome->setText(figures.income.toBoxText());
    m_txtexpected->setText(figures.expected.toBoxText());
}

// The difference follows the typing; it stays empty while the box holds no amount.
void DayCloseScreen::txtcounted_Change()
{
    // A closed day keeps its saved difference, so the counted text set from the close must not
    // replace it.
    if (m_closed)
        return;
    const Result<Currency> counted = Currency::parse(m_txtcounted->text());
    // The difference is counted minus expected: 115.50 counted against 120.00 expected gives
    // -4.50. Text that does not parse, or a minus that gives no value, empties the box.
    const std::optional<Currency> difference = counted ? counted->minus(m_figures.expected)
                                                       : std::nullopt;
    m_txtdifference->setText(difference ? difference->toBoxText() : QString());
}

void DayCloseScreen::cmdprint_Click()
{
    printDay(m_dtday->date());
}

void DayCloseScreen::cmdcloseday_Click()
{
    // The three messages answer an empty box, text that is not a number and a negative amount; the
    // check shows the one that applies and then gives no value.
    const std::optional<Currency> counted
        = shell::checkAmountEntry(m_messages,
                                  *m_txtcounted,
                                  {QStringLiteral("Please Enter The Cash Counted In The Drawer!"),
                                   QStringLiteral("Cash Counted Has to be Number Format!"),
                                   QStringLiteral(
                                       "Cannot Enter Negative Values In Cash Counted!")});
    if (!counted)
        return;
    const QDate day = m_dtday->date();
    // Any answer but Yes leaves the day open, and nothing is saved.
    if (m_messages.show(QStringLiteral("Are You Sure You Want To Close The Day %1?\r\n"
                                       "Nothing More Can Be Saved On It Afterwards.")
                            .arg(dayText(day)),
                        dialogs::Icon::Question,
                        dialogs::Buttons::YesNo,
                        QStringLiteral("Close Day"))
        != dialogs::Answer::Yes)
        return;
    // The store saves the close for this till's user and day; the result carries the close number
    // shown below.
    const Result<ClosedDay> closed = dayclosestore::closeDay(m_environment.till, day, *counted);
    if (!closed) {
        shell::refuse(m_messages, closed.failure(), *m_cmdcloseday);
        // Re-read after a refusal too, so the screen shows what the store now holds for the day.
        dtday_Change();
        return;
    }
    // Shown again before the message, so the saved close, with counting and closing disabled, is
    // on screen while the keeper reads it.
    dtday_Change();
    m_messages.show(QStringLiteral("The Day %1 Is Closed: Day Close No. %2.")
                        .arg(dayText(day))
                        .arg(closed->closeno),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);
    // Printed only after the close has been saved.
    printDay(day);
}

void DayCloseScreen::cmdexit_Click()
{
    close();
}

// The receipt printer when the till has one, else the report's preview: the Z report of a
// closed day from its saved rows, the X report of an open one.
void DayCloseScreen::printDay(const QDate& day)
{
    // The callback may be unset; an unset one, or one that returns false, falls through to the
    // report preview.
    if (m_environment.printCloseOnReceipt && m_environment.printCloseOnReceipt(day))
        return;
    reportengine::ReportEngine& engine = Cr1();
    // The report reads the environment's data file as its first file, and its selection covers
    // only the chosen day, as a range from that day to that day.
    engine.setDataFile(0, m_environment.dataFile);
    engine.setReportFileName(m_environment.reportFolder + QStringLiteral("Day Close.rpt"));
    engine.replaceSelectionFormula(reports::dateRangeFormula(day, day));
    engine.setWindowState(kMaximised);
    engine.setWindowTitle(QStringLiteral("Day Close Report"));
    engine.setConnectText(QStringLiteral(";Pwd=") + m_environment.password);
    engine.prepareRun();
    engine.setAction(kShowInPreview);
}

} // namespace kvt::dayclose
