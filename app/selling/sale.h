#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "receipts/receiptprint.h"
#include "reportengine/reportengine.h"
#include "shell/screenbase.h"
#include "shell/tabextension.h"

#include <memory>
#include <optional>

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::shell {
class PickLists;
}

namespace kvt::stock {
class ClothPicker;
}

namespace kvt::selling {

// What the selling screen works with besides its store.
struct SaleEnvironment
{
    dialogs::MessageBoxes& messages;
    // The till: every line saved is recorded as sold by its account, and its clock gives the
    // day the pickers start on.
    data::Till till;
};

// The selling screen: sale lines under the current invoice number on its first tab, and amounts
// handed over by customers on its second. The tabs after them come from `tabs` (clothes
// brought back).
class sale final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sale)

public:
    explicit sale(const SaleEnvironment& environment,
                  const shell::TabExtensions<sale>& tabs = {},
                  QWidget* parent = nullptr);
    // Without a known account: the lines are saved without a seller.
    explicit sale(dialogs::MessageBoxes& messages, QWidget* parent = nullptr);
    ~sale() override;

    // What the tabs added to the screen work with.
    dialogs::MessageBoxes& messages() const { return m_messages; }
    const data::Till& till() const { return m_till; }
    QTabWidget& tabs() const { return *m_XTab1; }
    // Shows the invoice report of `invoice` (a credit note's too) in the preview, with `title`.
    void showInvoiceReport(const QString& invoice, const QString& title);
    // An exchange: the selling tab in front with `customerid` chosen, on a new invoice.
    void sellTo(const QString& customerid);

    static inline const QString kTitle = QStringLiteral("Clothes Selling");

    // The engine Print shows the invoice with (`Cr1`), the folder of the report files (ending
    // with a separator) and the database password it connects with. Without one Print does
    // nothing.
    void setInvoiceEngine(std::unique_ptr<reportengine::ReportEngine> engine,
                          const QString& reportFolder,
                          const QString& password);

    // Where Print finds the receipt printer: while the settings name one and say Print prints
    // the receipt, Print sends the current invoice's receipt to it instead of the preview.
    void setReceipts(receipts::ReceiptSurroundings surroundings);

    // The event handlers, named as the form names them; tests run some of them directly.
    void Form_Load();
    void XTab1_GotFocus();
    void Command4_Click();
    void cmdsave2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();

signals:
    // A receipt Print sent went to the printer, or its failure was said.
    void receiptHandled();

private:
    void buildSellingTab(QWidget& page);
    void printReceipt(const QString& invoice, bool openDrawer);
    void buildIncomeTab(QWidget& page);
    void showCurrentInvoice();
    // The stored total of `invoice` in the Invoice Total box; empty while it has no line.
    void showInvoiceTotal(const QString& invoice);
    void fillCustomers(bool sellingLists);
    void clothChosen();
    void clothScanned();
    void clearDetails();
    void setLinesSaved(bool saved);

    dialogs::MessageBoxes& m_messages;
    const data::Till m_till;
    bool m_linesSaved = false;
    // The tag price Get Details last put in the price box; empty when it put none.
    QString m_shownTagPrice;
    QString m_invoiceRefusal;

    QTabWidget* m_XTab1 = nullptr;

    QComboBox* m_cmbserial = nullptr;
    QComboBox* m_cmbcloth = nullptr;
    QComboBox* m_cmbdescription = nullptr;
    // What Get Details read of the chosen cloth: the checks of a line decide on it, and its
    // cost is written with the line.
    stock::ClothPicker* m_clothes = nullptr;
    QLineEdit* m_txtname = nullptr;
    QLineEdit* m_txtdescription = nullptr;
    QLineEdit* m_txtqty = nullptr;
    QLineEdit* m_txtcost = nullptr;
    QLineEdit* m_isstiched = nullptr;
    QComboBox* m_cmbaccount2 = nullptr;
    QComboBox* m_cmbname2 = nullptr;
    shell::PickLists* m_customers2 = nullptr;
    QDateEdit* m_dt2 = nullptr;
    QLineEdit* m_txtqty2 = nullptr;
    QLineEdit* m_txtprice = nullptr;
    QLineEdit* m_TxtInvoice = nullptr;
    QLineEdit* m_txttotal = nullptr;
    std::unique_ptr<reportengine::ReportEngine> m_Cr1;
    QString m_reportFolder;
    QString m_password;
    std::optional<receipts::ReceiptSurroundings> m_receipts;
    QPushButton* m_Command6 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_cmdsave2 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command4 = nullptr;

    QComboBox* m_cmbaccount = nullptr;
    QComboBox* m_cmbname = nullptr;
    shell::PickLists* m_customers = nullptr;
    QLineEdit* m_txtamount = nullptr;
    QDateEdit* m_dt1 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command2 = nullptr;
};

} // namespace kvt::selling
