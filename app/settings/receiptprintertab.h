#pragma once

#include "settings/settingspage.h"
#include "shell/tabextension.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kvt::settings {

class settings;

// The settings screen's Receipt Printer tab: none, a CUPS queue chosen from those the print
// service offers, or a device file; the paper's width; whether the cash drawer opens with a
// receipt; whether Print on the selling screen prints the receipt; the receipt's footer line.
class ReceiptPrinterTab final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptPrinterTab)

public:
    explicit ReceiptPrinterTab(const std::function<QStringList()>& queueNames,
                               QWidget* parent = nullptr);
    ~ReceiptPrinterTab() override;

    void showValues(const Values& shown) override;
    void addTypedValues(Values& typed) const override;
    QWidget* controlOf(const QString& key) const override;

private:
    void cmbReceiptPrinter_Change();

    QComboBox* m_cmbReceiptPrinter = nullptr;
    QComboBox* m_cmbReceiptQueue = nullptr;
    QLineEdit* m_txtReceiptDevice = nullptr;
    QComboBox* m_cmbReceiptPaper = nullptr;
    QLineEdit* m_txtReceiptFooter = nullptr;
    QCheckBox* m_chkOpenDrawer = nullptr;
    QCheckBox* m_chkPrintOnSale = nullptr;
};

// The tab as the settings screen takes it, captioned "Receipts" ("Receipt Printer" its tip), its
// queues those the screen's surroundings give.
shell::TabExtension<settings> receiptPrinterTab();

} // namespace kvt::settings
