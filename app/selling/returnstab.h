#pragma once

#include "data/till.h"
#include "selling/returnsstore.h"
#include "shell/tabextension.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::selling {

class sale;

// The selling screen's Returns tab: an invoice found by its number, its lines with what can
// still be returned, and the lines brought back written under one credit note until New
// Return starts the next.
class ReturnsTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReturnsTab)

public:
    ReturnsTab(dialogs::MessageBoxes& messages, const data::Till& till, QWidget* parent = nullptr);
    ~ReturnsTab() override;

    // The credit note the lines saved since New Return went under; empty before the first.
    QString creditNote() const { return m_creditNote; }
    // Puts the focus where a return starts: the invoice number, or the quantity once a
    // credit note is open.
    void takeFocus();

    void cmdfind_Click();
    void cmdsavereturn_Click();
    void cmdnewreturn_Click();

signals:
    // The keeper asked to sell to the customer of the invoice found (an exchange).
    void exchangeRequested(const QString& customerid);
    void printRequested(const QString& creditNote);
    void exitRequested();

private:
    void showInvoice(const QString& invoice, const ReturnableInvoice& found);
    void forgetInvoice();
    void setCreditNoteOpen(bool open);
    std::optional<InvoiceLine> chosenLine() const;

    dialogs::MessageBoxes& m_messages;
    const data::Till m_till;
    // The invoice whose lines are listed, as found; empty before a Find.
    QString m_invoice;
    ReturnableInvoice m_found;
    QString m_creditNote;

    QLineEdit* m_txtreturninvoice = nullptr;
    QPushButton* m_cmdfind = nullptr;
    QTableWidget* m_lstlines = nullptr;
    QLineEdit* m_txtreturnqty = nullptr;
    QComboBox* m_cmbrefund = nullptr;
    QLineEdit* m_txtreason = nullptr;
    QLineEdit* m_txtcreditnote = nullptr;
    QPushButton* m_cmdprintreturn = nullptr;
    QPushButton* m_cmdnewreturn = nullptr;
    QPushButton* m_cmdsavereturn = nullptr;
    QPushButton* m_cmdexchange = nullptr;
    QPushButton* m_cmdexitreturn = nullptr;
};

// The tab as the selling screen takes it, captioned "Returns": a credit note printed through the
// screen's invoice report, and an exchange sold on its selling tab.
shell::TabExtension<sale> sellingTab();

} // namespace kvt::selling
