/*
 * Builds the Returns tab of the selling screen and takes one credit note at a time through
 * returnsstore. Find reads an invoice of kInvoiceDigits characters through invoiceForReturn and
 * fills the table. The keeper then picks a row, a quantity, a refund and a reason, and Save calls
 * saveReturn with m_creditNote, which is empty for a credit note's first line. Once a credit note
 * is open, the invoice box and Find stay disabled until New Return clears both the invoice and the
 * credit note, so each credit note names one invoice. Print, Sell To Customer and Exit only emit
 * signals, which sellingTab connects to the sale screen.
 */
#include "selling/returnstab.h"

#include "dialogs/messageboxes.h"
#include "selling/sale.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/hoverhighlight.h"
#include "shell/longpastes.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"
#include "shell/screenbase.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace kvt::selling {

namespace {

// The invoice number's length: it is the limit of its box and is checked exactly at Find.
constexpr int kInvoiceDigits = 8;
constexpr int kLongestQuantity = 6;
// The reason box's limit, the same 40 the store enforces.
constexpr int kLongestReason = 40;

// Twips inside the tab's page, on the selling tab's lines: the invoice row on top, its lines
// under it, the return's boxes in two columns, the buttons at the foot.
constexpr int kControlLeft = 1920;
constexpr int kButtonTop = 3480;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;
// Buttons step right from 240 by this much: place 0 is at 240, place 4 at 6960.
constexpr int kButtonStep = 1680;
// Both grids share a first top and row height, so Quantity sits beside Reason and Money Back As
// beside Credit Note.
const shell::FieldGrid kLeftGrid{.labelLeft = 120,
                                 .labelWidth = 2100,
                                 .controlLeft = 2280,
                                 .controlWidth = 1980,
                                 .firstTop = 2430,
                                 .rowHeight = 450};
const shell::FieldGrid kRightGrid{.labelLeft = 4440,
                                  .labelWidth = 1500,
                                  .controlLeft = 6060,
                                  .controlWidth = 2580,
                                  .firstTop = 2430,
                                  .rowHeight = 450};

// The values index the table's columns; ColumnCount sizes the table and stays last.
enum Column { Serial, Cloth, Sold, Returned, Price, Returnable, ColumnCount };

// The refund is told by comparing the combo's text with kCredit, so these captions decide what is
// saved.
const QString kCash = QStringLiteral("Cash");
const QString kCredit = QStringLiteral("Credit");
// Two line breaks, a blank line between the parts of a message.
const QString kBreak = QStringLiteral("\r\n\r\n");

QPushButton* makeButton(QWidget& page, const QString& name, const QString& caption, int place)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(name);
    shell::place(*button, 240 + place * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// Cells can be selected but not edited; numbers are right aligned.
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

ReturnsTab::ReturnsTab(dialogs::MessageBoxes& messages, const data::Till& till, QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_till(till)
{
    QLabel* caption = shell::makeLabel(this,
                                       QStringLiteral("Label14"),
                                       QStringLiteral("Invoice Number"));
    caption->setFrameStyle(QFrame::Box | QFrame::Plain);
    shell::HoverHighlight::setTextColour(*caption, shell::colours::kLinkDesigned);
    shell::place(*caption, 120, 255, 1740, 315);
    m_txtreturninvoice = shell::makeBox(QStringLiteral("txtreturninvoice"), kInvoiceDigits);
    m_txtreturninvoice->setAccessibleName(caption->text());
    m_txtreturninvoice->setParent(this);
    shell::place(*m_txtreturninvoice, kControlLeft, 240, 1620, 345);
    // Its callback runs Find, the same as the Find button.
    shell::installNumericKeys(*m_txtreturninvoice, [this] { cmdfind_Click(); });
    m_cmdfind = new QPushButton(QStringLiteral("&Find"), this);
    m_cmdfind->setObjectName(QStringLiteral("cmdfind"));
    shell::place(*m_cmdfind, kControlLeft + 1680, 225, kButtonWidth, 375);

    m_lstlines = new QTableWidget(0, ColumnCount, this);
    m_lstlines->setObjectName(QStringLiteral("lstlines"));
    m_lstlines->setHorizontalHeaderLabels({QStringLiteral("Serial No"),
                                           QStringLiteral("Cloth"),
                                           QStringLiteral("Sold"),
                                           QStringLiteral("Returned"),
                                           QStringLiteral("Price"),
                                           QStringLiteral("Can Return")});
    m_lstlines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstlines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstlines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstlines->verticalHeader()->hide();
    m_lstlines->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    shell::place(*m_lstlines, 120, 690, 8520, 1620);
    // Activating a row moves to the quantity with its text selected, so typing replaces the old
    // number.
    connect(m_lstlines, &QTableWidget::itemActivated, this, [this] {
        m_txtreturnqty->setFocus();
        m_txtreturnqty->selectAll();
    });

    m_txtreturnqty = shell::makeBox(QStringLiteral("txtreturnqty"), kLongestQuantity);
    // Its callback moves on to the refund choice.
    shell::installNumericKeys(*m_txtreturnqty, [this] { m_cmbrefund->setFocus(); });
    m_cmbrefund = new QComboBox;
    m_cmbrefund->setObjectName(QStringLiteral("cmbrefund"));
    m_cmbrefund->addItems({kCash, kCredit});
    shell::layOutFields(*this,
                        {{QStringLiteral("Quantity To Return"), m_txtreturnqty},
                         {QStringLiteral("Money Back As"), m_cmbrefund}},
                        kLeftGrid,
                        shell::colours::kLinkDesigned,
                        15);
    m_txtreason = shell::makeBox(QStringLiteral("txtreason"), kLongestReason);
    m_txtcreditnote = shell::makeShownBox(QStringLiteral("txtcreditnote"));
    shell::layOutFields(*this,
                        {{QStringLiteral("Reason"), m_txtreason},
                         {QStringLiteral("Credit Note"), m_txtcreditnote}},
                        kRightGrid,
                        shell::colours::kLinkDesigned,
                        17);
    // Enter in the reason saves, the same as the Save button.
    connect(m_txtreason, &QLineEdit::returnPressed, this, &ReturnsTab::cmdsavereturn_Click);

    m_cmdprintreturn = makeButton(*this,
                                  QStringLiteral("cmdprintreturn"),
                                  QStringLiteral("&Print"),
                                  0);
    m_cmdnewreturn = makeButton(*this,
                                QStringLiteral("cmdnewreturn"),
                                QStringLiteral("&New Return"),
                                1);
    m_cmdsavereturn = makeButton(*this, QStringLiteral("cmdsavereturn"), QStringLiteral("&Save"), 2);
    m_cmdexchange = makeButton(*this,
                               QStringLiteral("cmdexchange"),
                               QStringLiteral("Se&ll To Customer"),
                               3);
    m_cmdexitreturn = makeButton(*this, QStringLiteral("cmdexitreturn"), QStringLiteral("&Exit"), 4);
    m_cmdexchange->setToolTip(QStringLiteral("Sell The Replacement To The Invoice's Customer"));

    connect(m_cmdfind, &QPushButton::clicked, this, &ReturnsTab::cmdfind_Click);
    connect(m_cmdsavereturn, &QPushButton::clicked, this, &ReturnsTab::cmdsavereturn_Click);
    connect(m_cmdnewreturn, &QPushButton::clicked, this, &ReturnsTab::cmdnewreturn_Click);
    // Sends the current credit note; the button is enabled only while one is open.
    connect(m_cmdprintreturn, &QPushButton::clicked, this, [this] {
        emit printRequested(m_creditNote);
    });
    // Sends the found invoice's customer; enabled only while an invoice is shown.
    connect(m_cmdexchange, &QPushButton::clicked, this, [this] {
        emit exchangeRequested(m_found.customerid);
    });
    connect(m_cmdexitreturn, &QPushButton::clicked, this, &ReturnsTab::exitRequested);

    setTabOrder(m_txtreturninvoice, m_cmdfind);
    setTabOrder(m_cmdfind, m_lstlines);
    setTabOrder(m_lstlines, m_txtreturnqty);
    setTabOrder(m_txtreturnqty, m_cmbrefund);
    setTabOrder(m_cmbrefund, m_txtreason);
    setTabOrder(m_txtreason, m_cmdsavereturn);

    // Starts with no credit note: the invoice entry is open, and Print and New Return are off.
    setCreditNoteOpen(false);
    m_cmdexchange->setEnabled(false);
    shell::refuseLongPastes(*this, m_messages);
}

ReturnsTab::~ReturnsTab() = default;

void ReturnsTab::takeFocus()
{
    // The invoice box gets focus only when neither a credit note nor an invoice is held.
    if (m_creditNote.isEmpty() && m_invoice.isEmpty())
        m_txtreturninvoice->setFocus();
    else
        m_lstlines->setFocus();
}

void ReturnsTab::setCreditNoteOpen(bool open)
{
    // A credit note names one original invoice: another is found after New Return.
    m_txtreturninvoice->setEnabled(!open);
    m_cmdfind->setEnabled(!open);
    m_cmdprintreturn->setEnabled(open);
    m_cmdnewreturn->setEnabled(open);
    // Shows m_creditNote, so callers set or clear it before calling this.
    m_txtcreditnote->setText(m_creditNote);
}

void ReturnsTab::forgetInvoice()
{
    // Keeps m_creditNote, so a reload after a save stays under the same credit note.
    m_invoice.clear();
    m_found = {};
    m_lstlines->setRowCount(0);
    m_txtreturnqty->clear();
    m_txtreason->clear();
    m_cmbrefund->setCurrentIndex(0);
    m_cmdexchange->setEnabled(false);
}

void ReturnsTab::showInvoice(const QString& invoice, const ReturnableInvoice& found)
{
    m_invoice = invoice;
    m_found = found;
    // Row i shows line i of m_found, which chosenLine relies on.
    m_lstlines->setRowCount(int(found.lines.size()));
    for (int row = 0; row < found.lines.size(); ++row) {
        const InvoiceLine& line = found.lines.at(row);
        m_lstlines->setItem(row, Serial, cell(line.serialno, false));
        m_lstlines->setItem(row, Cloth, cell(line.name, false));
        m_lstlines->setItem(row, Sold, cell(QString::number(line.sold), true));
        m_lstlines->setItem(row, Returned, cell(QString::number(line.returned), true));
        m_lstlines->setItem(row, Price, cell(line.price.toBoxText(), true));
        m_lstlines->setItem(row, Returnable, cell(QString::number(line.returnable()), true));
    }
    m_cmdexchange->setEnabled(true);
}

std::optional<InvoiceLine> ReturnsTab::chosenLine() const
{
    const QList<QTableWidgetItem*> chosen = m_lstlines->selectedItems();
    if (chosen.isEmpty())
        return std::nullopt;
    // value() gives a default line when the row is not in m_found.lines.
    return m_found.lines.value(chosen.first()->row());
}

void ReturnsTab::cmdfind_Click()
{
    const QString invoice = m_txtreturninvoice->text();
    if (invoice.isEmpty())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Enter The Invoice Number!"),
                             *m_txtreturninvoice);
    if (invoice.size() != kInvoiceDigits)
        return shell::refuse(m_messages,
                             QStringLiteral("An Invoice Number Has %1 Digits!").arg(kInvoiceDigits),
                             *m_txtreturninvoice);
    // Forgotten before the lookup, so a refused Find leaves the table empty and Save asks for an
    // invoice.
    forgetInvoice();
    const Result<ReturnableInvoice> found = returnsstore::invoiceForReturn(invoice);
    if (!found)
        return shell::refuse(m_messages, found.failure(), *m_txtreturninvoice);
    switch (found->kind) {
    case ReturnableInvoice::Kind::NoSuchInvoice:
        return shell::refuse(m_messages,
                             QStringLiteral("There Is No Invoice Number %1!").arg(invoice),
                             *m_txtreturninvoice);
    case ReturnableInvoice::Kind::CreditNote:
        return shell::refuse(m_messages,
                             QStringLiteral("%1 Is A Credit Note: Nothing Can Be Returned On It!")
                                 .arg(invoice),
                             *m_txtreturninvoice);
    case ReturnableInvoice::Kind::Sale:
        break;
    }
    showInvoice(invoice, *found);
    m_lstlines->setFocus();
    // Selects the first row, so Save has a line without a click; a sale always has at least one
    // line.
    m_lstlines->setCurrentCell(0, 0);
}

void ReturnsTab::cmdsavereturn_Click()
{
    if (m_invoice.isEmpty())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Find The Invoice First!"),
                             *m_txtreturninvoice);
    const std::optional<InvoiceLine> line = chosenLine();
    if (!line)
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select The Cloth To Return!"),
                             *m_lstlines);
    // Shows its own message and gives no value when the box is empty, not a number, or negative.
    const std::optional<qint32> quantity
        = shell::checkQuantityEntry(m_messages,
                                    *m_txtreturnqty,
                                    {QStringLiteral("Please Enter Quantity To Return!"),
                                     QStringLiteral("Quantity to Return Has to be Number Format!"),
                                     QStringLiteral("Cannot Enter Negative Values In Quantity!")});
    if (!quantity)
        return;
    // Zero gets past the entry check, so it is refused here.
    if (*quantity == 0)
        return shell::refuse(m_messages,
                             QStringLiteral("Quantity To Return Has To Be At Least 1!"),
                             *m_txtreturnqty);
    // Checked against the list as last read; the store checks again under its locks, which catches
    // returns made on other tills since.
    if (*quantity > line->returnable())
        return shell::refuse(m_messages,
                             QStringLiteral("Only %1 Of This Cloth Can Still Be Returned!")
                                 .arg(line->returnable()),
                             *m_txtreturnqty);
    // A reason holding a null character is refused before it reaches the store.
    if (m_txtreason->text().contains(QChar(u'\0')))
        return shell::refuse(m_messages, shell::kNullCharacterMessage, *m_txtreason);

    const Refund refund = m_cmbrefund->currentText() == kCredit ? Refund::Credit : Refund::Cash;
    // An empty m_creditNote makes the store take a new number; the day comes from the till.
    const Result<QString> saved = returnsstore::saveReturn(m_till,
                                                           {m_creditNote,
                                                            m_invoice,
                                                            line->serialno,
                                                            *quantity,
                                                            refund,
                                                            m_txtreason->text(),
                                                            m_till.today()});
    if (!saved)
        return shell::refuse(m_messages, saved.failure(), *m_cmdsavereturn);
    // Keeping the number sends later lines under the same credit note and disables the invoice
    // box.
    m_creditNote = *saved;
    setCreditNoteOpen(true);

    // The store refused a return whose amount does not fit.
    const QString amount = line->price.times(*quantity).value_or(data::Currency()).toBoxText();
    // The amount shown is the price times the quantity, the same the store paid back.
    m_messages.show(QStringLiteral("Return Saved Successfully!") + kBreak
                        + (refund == Refund::Credit
                               ? QStringLiteral("The Customer's Dues Are Lowered By %1.")
                               : QStringLiteral("Pay Back %1 In Cash."))
                              .arg(amount),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);

    // The list again as it now stands, with what this return and other tills took back.
    const QString invoice = m_invoice;
    // The row is kept across the reload, so the same cloth stays chosen; rows keep their serial
    // order.
    const int row = m_lstlines->currentRow();
    forgetInvoice();
    const Result<ReturnableInvoice> found = returnsstore::invoiceForReturn(invoice);
    // When the reload fails, the table stays empty and no invoice is held, while the credit note
    // stays open.
    if (!found)
        return;
    showInvoice(invoice, *found);
    m_lstlines->setCurrentCell(row, 0);
    m_lstlines->setFocus();
}

void ReturnsTab::cmdnewreturn_Click()
{
    forgetInvoice();
    // Clearing the credit note as well makes the next Save start a new one.
    m_creditNote.clear();
    m_txtreturninvoice->clear();
    setCreditNoteOpen(false);
    m_txtreturninvoice->setFocus();
}

shell::TabExtension<sale> sellingTab()
{
    // Makes a tab for each sale screen. Print shows the credit note report, Sell To Customer calls
    // sellTo, Exit closes the screen, and bringing the page forward hands the tab focus.
    return {QStringLiteral("Returns"), [](sale& screen) -> QWidget* {
                auto* tab = new ReturnsTab(screen.messages(), screen.till());
                tab->setObjectName(QStringLiteral("returnspage"));
                QObject::connect(tab,
                                 &ReturnsTab::printRequested,
                                 &screen,
                                 [&screen](const QString& creditNote) {
                                     // The number goes with the title suffix " Credit Note".
                                     screen.showInvoiceReport(creditNote,
                                                              QStringLiteral(" Credit Note"));
                                 });
                QObject::connect(tab, &ReturnsTab::exchangeRequested, &screen, &sale::sellTo);
                QObject::connect(tab, &ReturnsTab::exitRequested, &screen, &QWidget::close);
                shell::onPageBroughtForward(screen.tabs(), *tab, [tab] { tab->takeFocus(); });
                return tab;
            }};
}

} // namespace kvt::selling
