#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "shell/screenbase.h"

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::shell {
class PickLists;
}

namespace kvt::customers {

// The customer register: a new customer under a code the screen makes, the editing of a
// customer's name, address and phone number, and the amount a customer owes. Each tab names
// its customer by a code and a name chosen together from a pair of pick lists.
class customer final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(customer)

public:
    // Its changes are made by the till's account.
    customer(const data::Till& till, dialogs::MessageBoxes& messages, QWidget* parent = nullptr);
    // At a till without a known account.
    explicit customer(dialogs::MessageBoxes& messages, QWidget* parent = nullptr);
    ~customer() override;

    void cmdlogin_Click();
    void Command7_Click();
    void Command6_Click();
    void Command4_Click();
    void Command3_Click();
    void XTab1_GotFocus();

    static inline const QString kTitle = QStringLiteral("Add New Customer");

private:
    void clearDues();
    void duesChangedMeanwhile();
    void Form_Load();
    QWidget* buildNewCustomerTab();
    QWidget* buildEditTab();
    QWidget* buildDuesTab();
    QPushButton* addButton(QWidget& page, const char* name, const QString& caption, int left);

    void showNextCode();
    // Every pair of pick lists reloaded from the table: nothing chosen in the pair of the tab
    // that `saved`, the other pairs keep a customer that is still listed as chosen.
    void loadPickLists(const shell::PickLists* saved = nullptr);
    void editCustomerChosen();

    const data::Till m_till;
    dialogs::MessageBoxes& m_messages;
    // Why no code can be given to a new customer; empty while one can.
    QString m_codeRefusal;
    // The dues Get Dues showed for the chosen customer; Save writes only while they still hold.
    std::optional<data::Currency> m_fetchedDues;

    QTabWidget* m_XTab1 = nullptr;

    QLineEdit* m_txtaccount = nullptr;
    QLineEdit* m_txtname = nullptr;
    QLineEdit* m_TxtAddress = nullptr;
    QLineEdit* m_txtphones = nullptr;

    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QPushButton* m_Command6 = nullptr;
    QPushButton* m_Command7 = nullptr;

    QComboBox* m_cmbaccount = nullptr;
    QComboBox* m_cmbname = nullptr;
    QLineEdit* m_txtdues = nullptr;

    shell::PickLists* m_editCustomers = nullptr;
    shell::PickLists* m_dueCustomers = nullptr;
};

} // namespace kvt::customers
