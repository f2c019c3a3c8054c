/*
 * The selling screen: a tab widget with a Clothes Selling page, an Other Incomes page and any
 * extension tabs after them. A cloth chosen or scanned in the ClothPicker lists runs clothChosen,
 * which clears the details and fetches them again through Command4_Click. cmdsave2_Click then
 * checks the line and writes it through sellingstore::saveLine. The m_linesSaved flag, set by
 * setLinesSaved, records whether the invoice in front has a line yet. While it is set, the
 * customer lists stay locked so every line goes to one customer, and Print and New Invoice are
 * enabled. Command5_Click starts the next invoice, and Command3_Click saves an income against a
 * customer.
 */
#include "selling/sale.h"

#include "customers/customerstore.h"
#include "dialogs/messageboxes.h"
#include "reportengine/reportengine.h"
#include "selling/linecheck.h"
#include "selling/sellingstore.h"
#include "shell/colours.h"
#include "shell/daypicker.h"
#include "shell/entrycheck.h"
#include "shell/hoverhighlight.h"
#include "shell/numerickeys.h"
#include "shell/picklists.h"
#include "shell/screen.h"
#include "shell/tabactivation.h"
#include "stock/clothesstore.h"
#include "stock/clothpicker.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace kvt::selling {

using shell::makeBox;
using shell::makeShownBox;

namespace {

// Lengths passed to makeBox for the quantity, selling price and income amount boxes.
constexpr int kLongestQuantity = 6;
constexpr int kLongestPrice = 10;
constexpr int kLongestAmount = 8;

// Rows of the selling tab, in twips inside its page: the lists on top, then the cloth's
// details on the left and the sale's own boxes on the right.
constexpr int kListLeft = 1920;
// The controls start at kListLeft, so the cloth's details line up under the cloth lists above
// them.
const shell::FieldGrid kDetailsGrid{.labelLeft = 120,
                                    .labelWidth = 1740,
                                    .controlLeft = kListLeft,
                                    .controlWidth = 2340,
                                    .firstTop = 1140,
                                    .rowHeight = 450};
// It starts at the same firstTop and row height as kDetailsGrid, so each sale row sits level with
// a details row.
const shell::FieldGrid kSaleGrid{.labelLeft = 4440,
                                 .labelWidth = 2100,
                                 .controlLeft = 6660,
                                 .controlWidth = 1980,
                                 .firstTop = 1140,
                                 .rowHeight = 450};
const shell::FieldGrid kIncomeGrid{.labelWidth = 2640,
                                   .controlLeft = 3000,
                                   .controlWidth = 4500,
                                   .firstTop = 480,
                                   .rowHeight = 600};
// Past the numbers of the specified captions.
constexpr int kTotalLabel = 40;
// The row of buttons under both grids. The selling tab spaces its buttons 1680 twips apart: 1500
// wide plus a 180 gap.
constexpr int kButtonTop = 3480;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;

// Shown after both a saved sale line and a saved income.
const QString kSavedNotice = QStringLiteral("Amount Given By Customer Saved Successfully!");
// A blank line between the paragraphs of a message.
const QString kBreak = QStringLiteral("\r\n\r\n");

// Every list is 345 twips high, the height the captions beside them are fitted to.
QComboBox* makeList(QWidget& parent, const QString& name, int left, int top, int width)
{
    auto* list = new QComboBox(&parent);
    list->setObjectName(name);
    shell::place(*list, left, top, width, 345);
    return list;
}

QPushButton* makeButton(QWidget& page, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(name);
    shell::place(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

QDateEdit* makeDatePicker(const QString& name, const data::Clock& clock)
{
    return shell::makeDayPicker(name, clock);
}

// The caption takes the label column of kDetailsGrid: left 120, width 1740. It is set 15 twips
// down and 315 high so it sits inside the 345-twip row of the lists beside it.
QLabel* makeCaption(QWidget& page, const QString& name, const QString& text, int top)
{
    QLabel* caption = shell::makeLabel(&page, name, text);
    caption->setFrameStyle(QFrame::Box | QFrame::Plain);
    shell::HoverHighlight::setTextColour(*caption, shell::colours::kLinkDesigned);
    shell::place(*caption, 120, top + 15, 1740, 315);
    return caption;
}

} // namespace

// With no till given and no extension tabs: only the two fixed tabs are built.
sale::sale(dialogs::MessageBoxes& messages, QWidget* parent)
    : sale(SaleEnvironment{messages, {}}, {}, parent)
{}

sale::sale(const SaleEnvironment& environment,
           const shell::TabExtensions<sale>& tabs,
           QWidget* parent)
    : WorkingScreen({.name = QStringLiteral("sale"),
                     .width = 9135,
                     .height = 5520,
                     .top = 600,
                     .title = kTitle,
                     .titleWidth = 80,
                     .minimise = shell::MinimiseBox::With,
                     .background = shell::colours::kTeal,
                     .heading = true},
                    parent)
    , m_messages(environment.messages)
    , m_till(environment.till)
{
    m_XTab1 = new QTabWidget(this);
    m_XTab1->setObjectName(QStringLiteral("XTab1"));
    shell::place(*m_XTab1, 120, 840, 8895, 4560);
    auto* sellingPage = new QWidget;
    auto* incomePage = new QWidget;
    m_XTab1->addTab(sellingPage, QStringLiteral("Clothes Selling"));
    m_XTab1->addTab(incomePage, QStringLiteral("Other Incomes"));
    buildSellingTab(*sellingPage);
    buildIncomeTab(*incomePage);
    // The extension tabs come after the two built pages, so index 0 stays the selling tab and
    // index 1 the income tab, as XTab1_GotFocus and sellTo expect.
    shell::addExtensionTabs(*m_XTab1, *this, tabs);
    // Runs XTab1_GotFocus each time a tab is brought forward, including a tab added by an
    // extension.
    shell::onTabBroughtForward(*m_XTab1, [this] { XTab1_GotFocus(); });

    // Runs last, because it fills and dates widgets that both builders must have made.
    Form_Load();
}

sale::~sale() = default;

void sale::buildSellingTab(QWidget& page)
{
    makeCaption(page, QStringLiteral("Label2"), QStringLiteral("Select Cloth"), 240);
    // The three cloth lists sit side by side 60 twips apart: serial 1920 to 3540, cloth from 3600,
    // description from 6120.
    m_cmbserial = makeList(page, QStringLiteral("cmbserial"), kListLeft, 240, 1620);
    m_cmbcloth = makeList(page, QStringLiteral("cmbcloth"), kListLeft + 1680, 240, 2460);
    m_cmbdescription = makeList(page, QStringLiteral("cmbdescription"), kListLeft + 4200, 240, 2460);
    // The picker keeps the three lists on one cloth and reports a choice or a scan. The screen
    // reacts through clothChosen and clothScanned.
    m_clothes = new stock::ClothPicker(*m_cmbserial,
                                       *m_cmbcloth,
                                       *m_cmbdescription,
                                       m_messages,
                                       this);
    connect(m_clothes, &stock::ClothPicker::chosen, this, &sale::clothChosen);
    m_clothes->acceptScans();
    connect(m_clothes, &stock::ClothPicker::scanned, this, &sale::clothScanned);

    makeCaption(page, QStringLiteral("Label3"), QStringLiteral("Select Customer"), 690);
    m_cmbaccount2 = makeList(page, QStringLiteral("cmbaccount2"), kListLeft, 690, 1620);
    m_cmbname2 = makeList(page, QStringLiteral("cmbname2"), kListLeft + 1680, 690, 2460);
    // Keeps the account and name lists of the selling tab on the same customer. A choice moves the
    // focus on to the quantity to sell.
    m_customers2 = new shell::PickLists({m_cmbaccount2, m_cmbname2}, this);
    connect(m_customers2, &shell::PickLists::chosen, this, [this] { m_txtqty2->setFocus(); });

    m_txtname = makeShownBox(QStringLiteral("txtname"));
    m_txtdescription = makeShownBox(QStringLiteral("txtdescription"));
    m_txtqty = makeShownBox(QStringLiteral("txtqty"));
    m_txtcost = makeShownBox(QStringLiteral("txtcost"));
    m_isstiched = makeShownBox(QStringLiteral("isstiched"));
    // The last argument numbers the labels made, so the details take 4 to 8, the sale boxes 9 to
    // 12 and the income rows 13 on.
    shell::layOutFields(page,
                        {{QStringLiteral("Cloth Name"), m_txtname},
                         {QStringLiteral("Description"), m_txtdescription},
                         {QStringLiteral("Available"), m_txtqty},
                         {QStringLiteral("Single Price"), m_txtcost},
                         {QStringLiteral("Cloth Type"), m_isstiched}},
                        kDetailsGrid,
                        shell::colours::kLinkDesigned,
                        4);

    m_dt2 = makeDatePicker(QStringLiteral("dt2"), *m_till.clock);
    m_txtqty2 = makeBox(QStringLiteral("txtqty2"), kLongestQuantity);
    m_txtprice = makeBox(QStringLiteral("txtprice"), kLongestPrice);
    m_TxtInvoice = makeShownBox(QStringLiteral("TxtInvoice"));
    shell::layOutFields(page,
                        {{QStringLiteral("Selling Date"), m_dt2},
                         {QStringLiteral("Quantity To Sell"), m_txtqty2},
                         {QStringLiteral("Single Selling Price"), m_txtprice},
                         {QStringLiteral("Invoice Number"), m_TxtInvoice}},
                        kSaleGrid,
                        shell::colours::kLinkDesigned,
                        9);
    // The running total of the invoice in front, under the sale's own boxes.
    m_txttotal = makeShownBox(QStringLiteral("txttotal"));
    // A copy of the sale grid whose first row starts where a fifth row would. This puts the total
    // just under the four sale rows.
    shell::FieldGrid totalRow = kSaleGrid;
    totalRow.firstTop = kSaleGrid.rowTop(4);
    // Only one label is made here. It is renamed after layout so it can be found by name.
    shell::layOutFields(page,
                        {{QStringLiteral("Invoice Total"), m_txttotal}},
                        totalRow,
                        shell::colours::kLinkDesigned,
                        kTotalLabel)
        .first()
        ->setObjectName(QStringLiteral("LabelTotal"));
    // From the quantity the keys lead on to the price, and from the price straight to Save, so a
    // line can be entered without the mouse.
    shell::installNumericKeys(*m_txtqty2, [this] { m_txtprice->setFocus(); });
    shell::installNumericKeys(*m_txtprice, [this] { cmdsave2_Click(); });

    // The visible buttons start at kListLeft and step by 1680, the same step as the cloth lists
    // above them.
    m_Command6 = makeButton(page, QStringLiteral("Command6"), QStringLiteral("&Print"), kListLeft);
    m_Command5 = makeButton(page,
                            QStringLiteral("Command5"),
                            QStringLiteral("&New Invoice"),
                            kListLeft + 1680);
    m_cmdsave2 = makeButton(page,
                            QStringLiteral("cmdsave2"),
                            QStringLiteral("&Save"),
                            kListLeft + 3360);
    m_Command1 = makeButton(page,
                            QStringLiteral("Command1"),
                            QStringLiteral("&Exit"),
                            kListLeft + 5040);
    // Run by the cloth lists only: the user never sees it.
    m_Command4 = makeButton(page,
                            QStringLiteral("Command4"),
                            QStringLiteral("<< &Get Details"),
                            120);
    // clothChosen calls Command4_Click directly, so the button needs neither to be shown nor to be
    // clickable.
    m_Command4->setEnabled(false);
    m_Command4->setVisible(false);

    connect(m_Command6, &QPushButton::clicked, this, &sale::Command6_Click);
    connect(m_Command5, &QPushButton::clicked, this, &sale::Command5_Click);
    connect(m_cmdsave2, &QPushButton::clicked, this, &sale::cmdsave2_Click);
    connect(m_Command1, &QPushButton::clicked, this, &sale::Command1_Click);
}

void sale::buildIncomeTab(QWidget& page)
{
    // One container holds both income customer lists, so the grid lays them out as a single field.
    // Their positions are relative to it.
    auto* customer = new QWidget;
    customer->setObjectName(QStringLiteral("customerlists"));
    m_cmbaccount = makeList(*customer, QStringLiteral("cmbaccount"), 0, 0, 1500);
    m_cmbname = makeList(*customer, QStringLiteral("cmbname"), 1560, 0, 2940);
    m_customers = new shell::PickLists({m_cmbaccount, m_cmbname}, this);
    // A new customer starts with an empty amount, so an amount typed for the one before is not
    // saved against this one.
    connect(m_customers, &shell::PickLists::chosen, this, [this] { m_txtamount->clear(); });

    m_txtamount = makeBox(QStringLiteral("txtamount"), kLongestAmount);
    shell::installNumericKeys(*m_txtamount);
    m_dt1 = makeDatePicker(QStringLiteral("dt1"), *m_till.clock);
    shell::layOutFields(page,
                        {{QStringLiteral("Select Customer"), customer},
                         {QStringLiteral("Amount Given By Customer"), m_txtamount},
                         {QStringLiteral("Enter Date"), m_dt1}},
                        kIncomeGrid,
                        shell::colours::kLinkDesigned,
                        13);

    m_Command3 = makeButton(page, QStringLiteral("Command3"), QStringLiteral("Sa&ve"), 3000);
    m_Command2 = makeButton(page, QStringLiteral("Command2"), QStringLiteral("E&xit"), 4680);
    connect(m_Command3, &QPushButton::clicked, this, &sale::Command3_Click);
    connect(m_Command2, &QPushButton::clicked, this, &sale::Command2_Click);
}

// Sets the screen's starting state: no lines saved, so the customer lists are unlocked and Print
// and New Invoice are disabled. It then shows the invoice number the next sale would take, dates
// both pickers today and fills the cloth and both tabs' customer lists.
void sale::Form_Load()
{
    base().load();
    setLinesSaved(false);
    showCurrentInvoice();
    m_dt1->setDate(m_till.today());
    m_dt2->setDate(m_till.today());
    m_clothes->fill();
    fillCustomers(true);
}

void sale::showCurrentInvoice()
{
    // A told result leaves the invoice box and the stored refusal as they were.
    const Result<QString> next = sellingstore::currentInvoice();
    if (next.told())
        return;
    // On failure the box is blanked and the reason is kept. cmdsave2_Click refuses the first line
    // of an invoice with that reason.
    m_TxtInvoice->setText(next ? *next : QString());
    m_invoiceRefusal = next.reason();
}

// Fills the Other Incomes lists and, with `sellingLists`, those of the selling tab too.
void sale::fillCustomers(bool sellingLists)
{
    const Result<QList<customers::CustomerEntry>> entries = customers::customerstore::listCustomers();
    // When the customers cannot be read, every list keeps what it already holds.
    if (!entries)
        return;
    // Both tabs' lists share the columns read.
    QList<QStringList> columns(2);
    for (QStringList& column : columns)
        column.reserve(entries->size());
    for (const customers::CustomerEntry& entry : *entries) {
        columns[0].append(entry.code);
        columns[1].append(entry.name);
    }
    if (sellingLists)
        m_customers2->fillColumns(columns);
    m_customers->fillColumns(std::move(columns));
}

// Saved means the invoice in front has at least one line. Its customer is then locked, and only
// then can it be printed or replaced by a new invoice.
void sale::setLinesSaved(bool saved)
{
    m_linesSaved = saved;
    m_cmbaccount2->setEnabled(!saved);
    m_cmbname2->setEnabled(!saved);
    m_Command5->setEnabled(saved);
    m_Command6->setEnabled(saved);
}

void sale::clearDetails()
{
    m_txtname->clear();
    m_txtdescription->clear();
    m_txtqty->clear();
    m_txtcost->clear();
    m_isstiched->clear();
    // Also drops the picker's fetched details, so cmdsave2_Click refuses until they are fetched
    // again.
    m_clothes->forgetDetails();
}

void sale::clothChosen()
{
    // Cleared first, so that when the fetch fails no details of the cloth chosen before stay on
    // show.
    clearDetails();
    Command4_Click();
}

// A scan goes on to the quantity once the invoice has its customer.
void sale::clothScanned()
{
    clothChosen();
    // Without fetched details or a chosen customer, the focus stays where Command4_Click put it.
    if (m_clothes->details() && m_customers2->currentRow() >= 0)
        m_txtqty2->setFocus();
}

void sale::Command4_Click()
{
    const std::optional<stock::ClothDetails>& details = m_clothes->fetchDetails();
    // When the fetch fails, the boxes stay as clearDetails left them.
    if (!details)
        return;
    const stock::ClothEntry chosen = m_clothes->choice();
    m_txtname->setText(chosen.name);
    m_txtdescription->setText(chosen.description);
    m_txtcost->setText(details->costprice.toBoxText());
    m_txtqty->setText(QString::number(details->qty));
    m_isstiched->setText(details->isstiched ? QStringLiteral("Stiched")
                                            : QStringLiteral("Un-Stiched"));
    // A tag price is the price the keeper would type. Without one the box stays as it is,
    // unless it still holds the tag price of the cloth chosen before.
    const QString tagPrice = details->listprice ? details->listprice->toBoxText() : QString();
    if (!tagPrice.isEmpty())
        m_txtprice->setText(tagPrice);
    else if (!m_shownTagPrice.isEmpty() && m_txtprice->text() == m_shownTagPrice)
        m_txtprice->clear();
    m_shownTagPrice = tagPrice;
    // Once the invoice has a line its customer is locked, so the next step is the quantity. Before
    // that it is choosing the customer.
    if (m_linesSaved)
        m_txtqty2->setFocus();
    else
        m_cmbaccount2->setFocus();
}

void sale::cmdsave2_Click()
{
    // The checks run in a fixed order: cloth, fetched details, customer, quantity, stock, price,
    // cost, invoice number. The first one that fails returns before anything is saved.
    if (!m_clothes->hasChoice())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select A Cloth To Sell!"),
                             *m_cmbserial);
    const std::optional<stock::ClothDetails>& fetched = m_clothes->details();
    if (!fetched)
        return m_messages.critical(QStringLiteral("Please Click The Get Details Button!"));
    if (m_customers2->currentRow() < 0)
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select A Customer!"),
                             *m_cmbaccount2);

    // Shows one of the three messages and gives no value when the entry is empty, not a number or
    // negative.
    const std::optional<qint32> quantity
        = shell::checkQuantityEntry(m_messages,
                                    *m_txtqty2,
                                    {QStringLiteral(
                                         "Please Enter Quantity To Sell or Enter 0 in it!"),
                                     QStringLiteral("Quantity to Sell Has to be Number Format!"),
                                     QStringLiteral("Cannot Enter Negative Values In Quantity!")});
    if (!quantity)
        return;
    // Decided once, on the stock Get Details read, for the question and the notice alike.
    const bool overStock = checkLine(*fetched, *quantity).overStock;
    // Any answer but Yes returns to the quantity and saves nothing.
    if (overStock
        && m_messages.show(QStringLiteral("You Are Selling more in Quantity than Available!")
                               + kBreak
                               + QStringLiteral("YOU ARE JUST SELLING CLOTHES MORE QUANTITY THAN "
                                                "AVAILABLE IN STOCK!")
                               + kBreak + QStringLiteral("Do You Really Want To Continue?"),
                           dialogs::Icon::Critical,
                           dialogs::Buttons::YesNo)
               != dialogs::Answer::Yes) {
        m_txtqty2->setFocus();
        return;
    }

    const std::optional<data::Currency> price
        = shell::checkAmountEntry(m_messages,
                                  *m_txtprice,
                                  {QStringLiteral("Please Enter Selling Price!"),
                                   QStringLiteral("Selling Price Has to be Number Format!"),
                                   QStringLiteral("Cannot Enter Negative Values In Price!")});
    if (!price)
        return;
    // Checked again with the price. A price below cost is refused outright, and the price is
    // cleared for a new one.
    if (checkLine(*fetched, *quantity, *price).belowCost) {
        m_messages.critical(
            QStringLiteral("You Are Selling The Cloth at Cheaper Price Than Its Price!") + kBreak
            + QStringLiteral("Cannot Proceed?"));
        m_txtprice->clear();
        m_txtprice->setFocus();
        return;
    }
    // The refusal kept by showCurrentInvoice applies only to an invoice's first line. Later lines
    // go to the invoice already saved.
    if (!m_linesSaved && !m_invoiceRefusal.isEmpty())
        return shell::refuse(m_messages, m_invoiceRefusal, *m_cmdsave2);

    const QString shownInvoice = m_TxtInvoice->text();
    // The last argument marks the first line of a new invoice. The result is the invoice number
    // the line was actually written under, which may differ from the one shown.
    const Result<QString> saved = sellingstore::saveLine(m_till,
                                                         {shownInvoice,
                                                          m_clothes->choice().serialno,
                                                          m_customers2->value(0),
                                                          *quantity,
                                                          *price,
                                                          m_dt2->date(),
                                                          fetched->costprice},
                                                         !m_linesSaved);
    if (!saved)
        return shell::refuse(m_messages, saved.failure(), *m_cmdsave2);
    // The box takes the number actually used, and the total is read back from the store for that
    // invoice.
    m_TxtInvoice->setText(*saved);
    showInvoiceTotal(*saved);

    QString notice = kSavedNotice;
    if (overStock)
        notice += kBreak
                  + QStringLiteral(
                      "PLEASE NOTE THAT YOU HAVE JUST SOLD MORE QUANTITY THAN AVAILABLE IN STOCK!");
    // Example: the box showed 1005, but another till took it first and the line went under 1006,
    // so the notice names both numbers.
    if (*saved != shownInvoice)
        notice += kBreak
                  + QStringLiteral("Invoice Number %1 was used by another till meanwhile: the "
                                   "invoice number changed to %2.")
                        .arg(shownInvoice, *saved);
    m_messages.show(notice,
                    overStock ? dialogs::Icon::Exclamation : dialogs::Icon::Information,
                    dialogs::Buttons::Ok);

    // The cloth lists are cleared and filled again after the sale. Only the income tab's customer
    // lists are cleared: the selling tab's customer stays chosen and locked for the rest of the
    // invoice.
    m_clothes->clear();
    m_customers->clear();
    clearDetails();
    m_txtqty2->clear();
    m_txtprice->clear();
    m_cmbserial->setFocus();
    m_dt1->setDate(m_till.today());
    m_dt2->setDate(m_till.today());
    m_clothes->fill();
    // Set last, so the first saved line locks the customer and enables Print and New Invoice.
    setLinesSaved(true);
}

void sale::showInvoiceTotal(const QString& invoice)
{
    const Result<std::optional<InvoiceTotals>> totals = sellingstore::invoiceTotals(invoice);
    // Blank when the totals cannot be read or the invoice has none.
    m_txttotal->setText(totals && *totals ? (*totals)->amount.toBoxText() : QString());
}

// Starts the next invoice: no customer and no total, both customer lists filled again, the next
// invoice number shown and the customer lists unlocked.
void sale::Command5_Click()
{
    m_TxtInvoice->clear();
    m_txttotal->clear();
    m_customers2->clear();
    fillCustomers(true);
    showCurrentInvoice();
    setLinesSaved(false);
}

// The screen takes ownership of the engine. Until this is called, showInvoiceReport does nothing.
void sale::setInvoiceEngine(std::unique_ptr<reportengine::ReportEngine> engine,
                            const QString& reportFolder,
                            const QString& password)
{
    m_Cr1 = std::move(engine);
    m_reportFolder = reportFolder;
    m_password = password;
}

void sale::setReceipts(receipts::ReceiptSurroundings surroundings)
{
    m_receipts = std::move(surroundings);
}

void sale::Command6_Click()
{
    // The receipt printer is used only when receipts are set up, a printer is set and it prints on
    // sale. In every other case the invoice report is shown.
    if (m_receipts) {
        const receipts::ReceiptPrinter printer = m_receipts->printer();
        if (printer.printOnSale && printer.isSet())
            return printReceipt(m_TxtInvoice->text(), printer.openDrawer);
    }
    showInvoiceReport(m_TxtInvoice->text(), QStringLiteral(" Selling Invoice"));
}

// The invoice's receipt straight to the receipt printer, from a thread of its own: the lines
// are saved already, and the till goes on while the printer takes it.
void sale::printReceipt(const QString& invoice, bool openDrawer)
{
    receipts::printReceiptInBackground(
        invoice, *m_receipts, openDrawer, this, [this](const Done& done) {
            // A message is shown only for a failure that has not been told already. receiptHandled
            // is emitted after every print, whether it worked or not.
            if (!done && !done.told())
                m_messages.show(done.reason()
                                    + QStringLiteral(
                                        " The sale is saved: its receipt can be printed "
                                        "again from the reports screen's Receipts tab."),
                                dialogs::Icon::Exclamation,
                                dialogs::Buttons::Ok);
            emit receiptHandled();
        });
}

// The invoice report of a sale or a credit note in the preview.
void sale::showInvoiceReport(const QString& invoice, const QString& title)
{
    if (!m_Cr1)
        return;
    // The folder is joined to the file name with no separator, so m_reportFolder must end with
    // one.
    m_Cr1->setReportFileName(m_reportFolder + QStringLiteral("Invoice.rpt"));
    // Limits the report to the rows of the one invoice, whose number goes between the quotes as it
    // stands.
    m_Cr1->setSelectionFormula(QStringLiteral("{selling.invoice}='%1'").arg(invoice));
    m_Cr1->setWindowState(2);
    m_Cr1->setConnectText(QStringLiteral(";Pwd=") + m_password);
    m_Cr1->setWindowTitle(title);
    m_Cr1->prepareRun();
    m_Cr1->setAction(1);
}

// An exchange: the selling tab in front with the returning customer chosen, on a new invoice
// when the current one already has lines of another sale.
void sale::sellTo(const QString& customerid)
{
    // Lines already saved lock the customer, so the exchange starts a new invoice with the lists
    // unlocked.
    if (m_linesSaved)
        Command5_Click();
    m_XTab1->setCurrentIndex(0);
    // The customer is looked up by code in column 0 of the selling tab's lists.
    m_customers2->setCurrentRow(m_customers2->rowOf(0, customerid));
}

// Saves money given by a customer: a chosen customer and a valid amount are needed before
// addIncome is tried.
void sale::Command3_Click()
{
    if (m_customers->currentRow() < 0)
        return shell::refuse(m_messages, QStringLiteral("Please Select A Customer!"), *m_cmbaccount);
    const std::optional<data::Currency> amount
        = shell::checkAmountEntry(m_messages,
                                  *m_txtamount,
                                  {QStringLiteral("Please Enter Amount or Enter 0 in it!"),
                                   QStringLiteral("Customer Amount Has to be Number Format!"),
                                   QStringLiteral("Cannot Enter Negative Values In Amount!")});
    if (!amount)
        return;
    // A closed day is refused with the day picker in focus: the keeper picks another day.
    if (const Done added = sellingstore::addIncome(m_till,
                                                   m_customers->value(0),
                                                   *amount,
                                                   m_dt1->date());
        !added)
        return shell::refuse(m_messages, added.failure(), *m_dt1);
    m_messages.show(kSavedNotice, dialogs::Icon::Information, dialogs::Buttons::Ok);
    m_customers->clear();
    m_txtamount->clear();
    // Only the income lists are filled again, so a customer locked on the selling tab's invoice
    // stays as it is.
    fillCustomers(false);
}

// Leaving the selling tab drops its cloth details, quantity and price. Coming back to it drops the
// income amount. An extension tab (index 2 on) changes nothing here.
void sale::XTab1_GotFocus()
{
    // A control that cannot take the focus is passed over, as each step may fail quietly.
    if (m_XTab1->currentIndex() == 1) {
        clearDetails();
        m_txtqty2->clear();
        m_txtprice->clear();
        m_cmbaccount->setFocus();
    } else if (m_XTab1->currentIndex() == 0) {
        m_cmbserial->setFocus();
        m_txtamount->clear();
    }
}

// Both Exit buttons close the whole screen, not just their tab.
void sale::Command1_Click()
{
    close();
}

void sale::Command2_Click()
{
    close();
}

} // namespace kvt::selling
