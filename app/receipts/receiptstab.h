#pragma once

#include "receipts/receiptprint.h"
#include "shell/tabextension.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::reports {
class reports;
}

namespace kvt::receipts {

// The reports screen's Receipts tab: a past invoice's (or credit note's) receipt printed again
// on the receipt printer, by its number typed or scanned. The drawer stays shut: no money
// changes hands at a reprint.
class ReceiptsTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptsTab)

public:
    ReceiptsTab(dialogs::MessageBoxes& messages,
                ReceiptSurroundings surroundings,
                QWidget* parent = nullptr);
    ~ReceiptsTab() override;

    void cmdPrintReceipt_Click();

signals:
    // A receipt was handed to the printer, or the printer said why not.
    void printed();

private:
    dialogs::MessageBoxes& m_messages;
    ReceiptSurroundings m_surroundings;
    QLineEdit* m_txtReceiptInvoice = nullptr;
    QPushButton* m_cmdPrintReceipt = nullptr;
};

// The tab as the reports screen takes it, captioned "Receipts", its receipts headed from the
// shop folder the screen reads.
shell::TabExtension<reports::reports> reportsTab();

} // namespace kvt::receipts
