/*
 * Builds the reports screen's receipt reprint tab and runs a reprint from it. The constructor
 * places a coloured frame holding an eight-character invoice box and a print button; both the
 * box's key handler and the button call cmdPrintReceipt_Click. That method checks the number and
 * the printer, disables the button and hands the invoice to printReceiptInBackground with the
 * drawer kept shut. The completion callback re-enables the button, shows any failure not already
 * reported, and emits printed.
 */
#include "receipts/receiptstab.h"

#include "dialogs/messageboxes.h"
#include "reports/reports.h"
#include "shell/longpastes.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace kvt::receipts {

using dialogs::Buttons;
using dialogs::Icon;

ReceiptsTab::ReceiptsTab(dialogs::MessageBoxes& messages,
                         ReceiptSurroundings surroundings,
                         QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_surroundings(std::move(surroundings))
{
    // The invoice box of the first tab, in a group of the same look.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmReceipt"));
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(QStringLiteral("QFrame#frmReceipt { background: rgb(192, 255, 192); }"));
    shell::place(*frame, 120, 120, 2760, 1860);
    auto* example = new QLabel(QStringLiteral("Type Or Scan Invoice Number Example [00000001]"),
                               frame);
    example->setWordWrap(true);
    // Longer than the first tab's example: three lines at the desktop's usual font.
    shell::place(*example, 120, 60, 2520, 780);
    m_txtReceiptInvoice = new QLineEdit(frame);
    m_txtReceiptInvoice->setObjectName(QStringLiteral("txtReceiptInvoice"));
    // Eight characters, matching the eight-digit check in cmdPrintReceipt_Click.
    m_txtReceiptInvoice->setMaxLength(8);
    m_txtReceiptInvoice->setAccessibleName(QStringLiteral("Invoice Number"));
    shell::refuseLongPastes(*m_txtReceiptInvoice, m_messages);
    m_txtReceiptInvoice->setAlignment(Qt::AlignCenter);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(12);
    verdana.setBold(true);
    m_txtReceiptInvoice->setFont(verdana);
    m_txtReceiptInvoice->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); background: white;"));
    shell::place(*m_txtReceiptInvoice, 360, 870, 2040, 390);
    // A scanner's Enter prints, as a typed number's does.
    shell::installNumericKeys(*m_txtReceiptInvoice, [this] { cmdPrintReceipt_Click(); });
    m_cmdPrintReceipt = new QPushButton(QStringLiteral("Print Receipt A&gain"), frame);
    m_cmdPrintReceipt->setObjectName(QStringLiteral("cmdPrintReceipt"));
    m_cmdPrintReceipt->setAutoDefault(false);
    shell::place(*m_cmdPrintReceipt, 480, 1350, 1800, 420);
    connect(m_cmdPrintReceipt, &QPushButton::clicked, this, &ReceiptsTab::cmdPrintReceipt_Click);

    auto* note = new QLabel(QStringLiteral("The receipt goes to the receipt printer of the "
                                           "settings, as it printed at the sale; the cash "
                                           "drawer stays shut."),
                            this);
    note->setWordWrap(true);
    shell::place(*note, 3120, 240, 5400, 900);
}

ReceiptsTab::~ReceiptsTab() = default;

void ReceiptsTab::cmdPrintReceipt_Click()
{
    const QString invoice = m_txtReceiptInvoice->text();
    // Shows the message and puts focus back in the invoice box so the number can be typed again.
    const auto refuse = [this](const QString& text) {
        m_messages.show(text, Icon::Exclamation, Buttons::Ok);
        m_txtReceiptInvoice->setFocus();
    };
    if (invoice.isEmpty())
        return refuse(QStringLiteral("Please Enter Invoice Number..!"));
    // Anchored at both ends and static, so it is compiled once: 00000012 passes, while 12 and
    // 0000001a fail.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(invoice).hasMatch())
        return refuse(QStringLiteral("An invoice number has all eight digits, such as 00000012."));
    // Checked before sending, so an unset printer gets this message at once instead of a failure
    // from the background send.
    if (!m_surroundings.printer().isSet())
        return refuse(QStringLiteral("No receipt printer is set: choose one on the settings "
                                     "screen's Receipt Printer tab."));
    // The button stays disabled until the callback runs, so a second press cannot start a second
    // job for the same reprint.
    m_cmdPrintReceipt->setEnabled(false);
    printReceiptInBackground(invoice, m_surroundings, false, this, [this](const Done& done) {
        m_cmdPrintReceipt->setEnabled(true);
        // A failure the session has already reported is not shown twice; printed is emitted on
        // success and failure alike.
        if (!done && !done.told())
            m_messages.show(done.reason(), Icon::Exclamation, Buttons::Ok);
        emit printed();
    });
}

shell::TabExtension<reports::reports> reportsTab()
{
    return {QStringLiteral("Receipts"), [](reports::reports& screen) -> QWidget* {
                // Only the shop folder is given; the other ReceiptSurroundings fields keep their
                // defaults.
                return new ReceiptsTab(screen.messages(),
                                       {.shopFolder = screen.environment().shopFolder});
            }};
}

} // namespace kvt::receipts
