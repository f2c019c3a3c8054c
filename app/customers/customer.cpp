/*
 * Builds the three-tab customer screen and runs its buttons against customerstore. The
 * new-customer tab shows the code the store offers next and saves through addCustomer. The edit
 * and dues tabs each name a customer through a PickLists pair of code and name lists, which
 * loadPickLists refills from the table after each save. Writes match on the code and the name that
 * was read, so a row count of zero from the store means another till changed the customer first.
 * m_fetchedDues links Get Dues to Save, so dues changed elsewhere are not overwritten unseen.
 */
#include "customers/customer.h"

#include "customers/customerstore.h"
#include "data/currency.h"
#include "dialogs/messageboxes.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/numerickeys.h"
#include "shell/picklists.h"
#include "shell/screen.h"
#include "shell/tabactivation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace kvt::customers {

using shell::makeBox;

namespace {

// Shared refusal text for the Update, Get Dues and dues Save buttons when their pair has no
// customer chosen.
const QString kSelectCustomer = QStringLiteral("Please Select A Customer!");

// Where the rows of every tab go, in twips inside the tab's page.
constexpr shell::FieldGrid kGrid{600, 2250, 3000, 3540, 330, 540, 345, true};
// Every button made by addButton shares this top and size, in the same twips as the grid.
constexpr int kButtonTop = 2880;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 450;
// The code list of a pair is narrow; the name list fills the rest of the row.
constexpr int kCodeListWidth = 1200;
// placePair takes this gap and the code list's width off the grid's control width, so the pair
// spans the width of one control.
constexpr int kListGap = 120;
// The digits the dues box takes when typed.
constexpr int kDuesLength = 8;

// The list is made without a parent. The second list of each pair is not in its tab's rows, so the
// tab builder gives it the page itself.
QComboBox* makeList(const char* name)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    return list;
}

void layOutTab(QWidget& page, const QList<shell::FieldRow>& rows, int firstLabel)
{
    shell::layOutFields(page, rows, kGrid, shell::colours::kDarkGreen, firstLabel);
}

// A pair of lists on the first row: the code list narrow, the name list beside it.
void placePair(QComboBox& codes, QComboBox& names)
{
    // Must run after layOutTab, because it overrides the placement layOutTab gave the code list on
    // row 0.
    const int top = kGrid.rowTop(0);
    shell::place(codes, kGrid.controlLeft, top, kCodeListWidth, kGrid.controlHeight);
    shell::place(names,
                 kGrid.controlLeft + kCodeListWidth + kListGap,
                 top,
                 kGrid.controlWidth - kCodeListWidth - kListGap,
                 kGrid.controlHeight);
}

shell::ScreenLook customerLook()
{
    return {QStringLiteral("customer"),
            8775,
            5640,
            600,
            customer::kTitle,
            80,
            shell::MinimiseBox::Without,
            shell::colours::kTeal,
            true};
}

} // namespace

customer::customer(dialogs::MessageBoxes& messages, QWidget* parent)
    : customer(data::Till{}, messages, parent)
{}

customer::customer(const data::Till& till, dialogs::MessageBoxes& messages, QWidget* parent)
    : WorkingScreen(customerLook(), parent)
    , m_till(till)
    , m_messages(messages)
{
    // The font is part of the style sheet: under a style sheet a font set on the screen does
    // not reach its children, whose captions would be measured in the desktop's wider face.
    setStyleSheet(shell::colours::kTabbedScreenRules);

    // Tabs are added in the order XTab1_GotFocus switches on: 0 is the new customer, 1 the edit
    // tab, 2 the dues tab.
    m_XTab1 = new QTabWidget(this);
    m_XTab1->setObjectName(QStringLiteral("XTab1"));
    shell::place(*m_XTab1, 120, 900, 8535, 4620);
    m_XTab1->addTab(buildNewCustomerTab(), QStringLiteral("New Customer"));
    m_XTab1->addTab(buildEditTab(), QStringLiteral("Edit Customer"));
    m_XTab1->addTab(buildDuesTab(), QStringLiteral("Customer Due"));
    // Each time a tab comes forward, XTab1_GotFocus moves focus into it and clears that tab's
    // boxes.
    shell::onTabBroughtForward(*m_XTab1, [this] { XTab1_GotFocus(); });

    // Form_Load runs last because it fills the code box and both pick-list pairs, so every tab
    // must already exist.
    Form_Load();
}

customer::~customer() = default;

QPushButton* customer::addButton(QWidget& page, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so no button becomes the default button and takes an Enter pressed in a
    // box. Enter is wired box by box instead.
    button->setAutoDefault(false);
    shell::place(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

QWidget* customer::buildNewCustomerTab()
{
    auto* page = new QWidget;
    // Disabled and read-only, so the keeper can neither type into it nor focus it. It holds the
    // code showNextCode fetched, and cmdlogin_Click reads that code back.
    m_txtaccount = makeBox("txtaccount", 6);
    m_txtaccount->setEnabled(false);
    m_txtaccount->setReadOnly(true);
    m_txtname = makeBox("txtname", 40);
    m_TxtAddress = makeBox("TxtAddress", 40);
    m_txtphones = makeBox("txtphones", 20);
    layOutTab(*page,
              {{QStringLiteral("Customer Code"), m_txtaccount},
               {QStringLiteral("Customer Name"), m_txtname},
               {QStringLiteral("Address"), m_TxtAddress},
               {QStringLiteral("Phone Number"), m_txtphones}},
              2);

    // Enter steps from name to address to phone. In the phone box, Enter runs Save.
    connect(m_txtname, &QLineEdit::returnPressed, m_TxtAddress, [this] {
        m_TxtAddress->setFocus();
    });
    connect(m_TxtAddress, &QLineEdit::returnPressed, m_txtphones, [this] {
        m_txtphones->setFocus();
    });
    // The phone box takes digits only when typed, and its Enter saves the new customer.
    shell::installNumericKeys(*m_txtphones, [this] { cmdlogin_Click(); });

    connect(addButton(*page, "cmdlogin", QStringLiteral("&Save"), 3000),
            &QPushButton::clicked,
            this,
            &customer::cmdlogin_Click);
    connect(addButton(*page, "Command1", QStringLiteral("&Exit"), 4620),
            &QPushButton::clicked,
            this,
            &QWidget::close);
    return page;
}

QWidget* customer::buildEditTab()
{
    auto* page = new QWidget;
    m_Combo1 = makeList("Combo1");
    m_Combo2 = makeList("Combo2");
    m_Combo2->setParent(page);
    m_Text1 = makeBox("Text1", 40);
    m_Text2 = makeBox("Text2", 40);
    m_Text3 = makeBox("Text3", 20);
    layOutTab(*page,
              {{QStringLiteral("Select Customer"), m_Combo1},
               {QStringLiteral("Customer Name"), m_Text1},
               {QStringLiteral("Address"), m_Text2},
               {QStringLiteral("Phone Number"), m_Text3}},
              6);
    placePair(*m_Combo1, *m_Combo2);
    // The Tab key follows the screen: code, name, then the boxes.
    QWidget::setTabOrder(m_Combo1, m_Combo2);
    QWidget::setTabOrder(m_Combo2, m_Text1);
    // The pair moves as one row: value(0) is the chosen code, value(1) the chosen name, and
    // currentRow is negative while nothing is chosen.
    m_editCustomers = new shell::PickLists({m_Combo1, m_Combo2}, this);
    // A choice clears the edit boxes and loads that customer's details at once.
    connect(m_editCustomers, &shell::PickLists::chosen, this, &customer::editCustomerChosen);

    m_Command6 = addButton(*page, "Command6", QStringLiteral("&Update"), 3000);
    connect(m_Command6, &QPushButton::clicked, this, &customer::Command6_Click);
    connect(addButton(*page, "Command5", QStringLiteral("E&xit"), 4620),
            &QPushButton::clicked,
            this,
            &QWidget::close);
    // Digits only; Enter here moves focus to Update rather than saving.
    shell::installNumericKeys(*m_Text3, [this] { m_Command6->setFocus(); });

    // Only the two lists run it: a choice loads the customer at once.
    m_Command7 = addButton(*page, "Command7", QString(), 6240);
    m_Command7->setEnabled(false);
    m_Command7->hide();
    connect(m_Command7, &QPushButton::clicked, this, &customer::Command7_Click);
    return page;
}

QWidget* customer::buildDuesTab()
{
    auto* page = new QWidget;
    m_cmbaccount = makeList("cmbaccount");
    m_cmbname = makeList("cmbname");
    m_cmbname->setParent(page);
    // Starts at the typed limit; Command4_Click widens it for a longer fetched amount.
    m_txtdues = makeBox("txtdues", kDuesLength);
    layOutTab(*page,
              {{QStringLiteral("Select Customer"), m_cmbaccount},
               {QStringLiteral("Customer Dues"), m_txtdues}},
              10);
    placePair(*m_cmbaccount, *m_cmbname);
    QWidget::setTabOrder(m_cmbaccount, m_cmbname);
    QWidget::setTabOrder(m_cmbname, m_txtdues);
    // Narrower than a full control, so Get Dues fits on the same row: it starts 1920 twips in,
    // leaving a gap of 120 twips after the 1800-twip box.
    shell::place(*m_txtdues, kGrid.controlLeft, kGrid.rowTop(1), 1800, kGrid.controlHeight);
    m_dueCustomers = new shell::PickLists({m_cmbaccount, m_cmbname}, this);
    // A new choice forgets the fetched dues, so Save never compares against another customer's
    // amount.
    connect(m_dueCustomers, &shell::PickLists::chosen, this, &customer::clearDues);
    // Enter in the dues box does nothing.
    shell::installNumericKeys(*m_txtdues);
    // A fetched amount may be longer than the box takes typed (decimals written elsewhere): it
    // is shown whole, so it saves back unchanged, and the limit returns once the box is empty.
    connect(m_txtdues, &QLineEdit::textChanged, m_txtdues, [this](const QString& text) {
        if (text.isEmpty())
            m_txtdues->setMaxLength(kDuesLength);
    });

    auto* getDues = new QPushButton(QStringLiteral("<< &Get Dues"), page);
    getDues->setObjectName(QStringLiteral("Command4"));
    getDues->setAutoDefault(false);
    shell::place(*getDues, kGrid.controlLeft + 1920, kGrid.rowTop(1) - 45, 1620, kButtonHeight);
    connect(getDues, &QPushButton::clicked, this, &customer::Command4_Click);

    connect(addButton(*page, "Command3", QStringLiteral("Sa&ve"), 3000),
            &QPushButton::clicked,
            this,
            &customer::Command3_Click);
    connect(addButton(*page, "Command2", QStringLiteral("Exi&t"), 4620),
            &QPushButton::clicked,
            this,
            &QWidget::close);
    return page;
}

void customer::Form_Load()
{
    base().load();
    // The code box and both pairs are filled before the first tab is shown and focused.
    showNextCode();
    loadPickLists();
    m_XTab1->setCurrentIndex(0);
    // The screen opens ready for typing a new customer, as its first box in the tab order.
    m_txtname->setFocus();
}

void customer::showNextCode()
{
    const Result<QString> next = customerstore::nextCode();
    // A told failure means the session showed its fatal report and the program is ending, so
    // nothing on the screen is changed.
    if (next.told())
        return;
    // With no free code the box is emptied and the reason is kept, so Save refuses with that
    // reason instead of adding.
    m_txtaccount->setText(next ? *next : QString());
    m_codeRefusal = next.reason();
}

void customer::loadPickLists(const shell::PickLists* saved)
{
    const Result<QList<CustomerEntry>> entries = customerstore::listCustomers();
    // If the read fails, every list keeps its old contents.
    if (!entries)
        return;
    // Both pairs take the same two columns, codes in 0 and names in 1, row for row with entries.
    QList<QStringList> columns(2);
    for (QStringList& column : columns)
        column.reserve(entries->size());
    for (const CustomerEntry& entry : *entries) {
        columns[0].append(entry.code);
        columns[1].append(entry.name);
    }
    for (shell::PickLists* lists : {m_editCustomers, m_dueCustomers}) {
        // The choice is read before fillColumns refills the lists, so it can be found again
        // afterwards by its code and name together.
        const CustomerEntry chosen{lists->value(0), lists->value(1)};
        const bool wasChosen = lists->currentRow() >= 0;
        lists->fillColumns(columns);
        // The pair of the tab that just saved stays unchosen, and a pair with nothing chosen has
        // nothing to restore.
        if (lists == saved || !wasChosen)
            continue;
        // The other tab keeps its customer while the customer is still listed as chosen.
        const qsizetype row = entries->indexOf(chosen);
        if (row >= 0) {
            lists->setCurrentRow(int(row));
        } else if (lists == m_editCustomers) {
            m_Text1->clear();
            m_Text2->clear();
            m_Text3->clear();
        } else {
            clearDues();
        }
    }
}

void customer::cmdlogin_Click()
{
    if (!shell::checkEntry(m_messages, *m_txtname, QStringLiteral("Enter A Name Please")))
        return;
    if (!shell::checkEntry(m_messages, *m_TxtAddress, QStringLiteral("Enter Address Please")))
        return;
    if (!shell::checkEntry(m_messages, *m_txtphones, QStringLiteral("Enter Phone Number Please")))
        return;
    // Set by showNextCode when no code could be given. It is checked only after the three boxes
    // pass.
    if (!m_codeRefusal.isEmpty())
        return shell::refuse(m_messages, m_codeRefusal, *m_txtname);

    const QString code = m_txtaccount->text();
    // The store may use a code other than the one shown, when another till took it first; added
    // holds the code actually given.
    const Result<QString> added = customerstore::addCustomer(m_till,
                                                             code,
                                                             m_txtname->text(),
                                                             m_TxtAddress->text(),
                                                             m_txtphones->text());
    if (!added)
        return shell::refuse(m_messages, added.failure(), *m_txtname);
    QString notice = QStringLiteral("Customer Account Created Successfully!");
    // Another till registered a customer under the code shown meanwhile: say which code this
    // customer got.
    if (*added != code)
        notice += QStringLiteral("\r\n\r\nThe customer code %1 has been given to another "
                                 "customer meanwhile: this customer got the code %2.")
                      .arg(code, *added);
    m_messages.show(notice, dialogs::Icon::Information, dialogs::Buttons::Ok);
    // A fresh code is fetched for the next customer, since this one is now taken.
    showNextCode();
    m_txtname->clear();
    m_txtphones->clear();
    m_TxtAddress->clear();
    m_txtname->setFocus();
    // The other tabs list the new customer at once.
    loadPickLists();
}

void customer::editCustomerChosen()
{
    // Cleared first, so a failed or empty lookup leaves no earlier customer's details in the
    // boxes.
    m_Text1->clear();
    m_Text2->clear();
    m_Text3->clear();
    Command7_Click();
}

void customer::Command7_Click()
{
    // Public, so it checks the choice itself even though editCustomerChosen calls it only after a
    // choice.
    if (m_editCustomers->currentRow() < 0)
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select A Customer from the Drop Down Box!"),
                             *m_Combo1);
    const Result<std::optional<CustomerDetails>> found
        = customerstore::findCustomer(m_editCustomers->value(0), m_editCustomers->value(1));
    if (!found)
        return;
    // No row has both this code and this name: the customer was renamed or removed after the lists
    // were read.
    if (!*found) {
        m_messages.critical(QStringLiteral("NO Customer Selected"));
        return;
    }
    const CustomerDetails& details = **found;
    m_Text1->setText(details.name);
    m_Text2->setText(details.address);
    m_Text3->setText(details.phones);
}

void customer::Command6_Click()
{
    if (m_editCustomers->currentRow() < 0)
        return shell::refuse(m_messages, kSelectCustomer, *m_Combo1);
    if (!shell::checkEntry(m_messages, *m_Text1, QStringLiteral("Enter A Name Please")))
        return;
    if (!shell::checkEntry(m_messages, *m_Text2, QStringLiteral("Enter Address Please")))
        return;
    if (!shell::checkEntry(m_messages, *m_Text3, QStringLiteral("Enter Phone Number Please")))
        return;
    // Matches on the code and the name chosen in the lists, not on the new name typed into Text1.
    const Result<int> changed = customerstore::updateCustomer(m_till,
                                                              m_editCustomers->value(0),
                                                              m_editCustomers->value(1),
                                                              m_Text1->text(),
                                                              m_Text2->text(),
                                                              m_Text3->text());
    if (!changed)
        return;
    if (*changed == 0) {
        // Another till renamed or removed the customer since the lists were read: the other
        // till's change stands, and the lists show the customers as they are now.
        m_messages.critical(QStringLiteral("This customer was renamed or removed at another till "
                                           "meanwhile: nothing was saved. Please choose the "
                                           "customer again."));
        m_Text1->clear();
        m_Text2->clear();
        m_Text3->clear();
        // Clearing the choice means loadPickLists has nothing to restore on this pair, so it comes
        // back unchosen.
        m_editCustomers->clear();
        loadPickLists();
        m_Combo1->setFocus();
        return;
    }
    m_messages.show(QStringLiteral("Customer Update Saved Successfully!"),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);
    m_Text1->clear();
    m_Text2->clear();
    m_Text3->clear();
    m_editCustomers->clear();
    m_Combo1->setFocus();
    // The dues tab too, so it does not keep the old name of a renamed customer.
    loadPickLists(m_editCustomers);
}

void customer::Command4_Click()
{
    if (m_dueCustomers->currentRow() < 0)
        return shell::refuse(m_messages, kSelectCustomer, *m_cmbaccount);
    const Result<std::optional<data::Currency>> stored
        = customerstore::findDues(m_dueCustomers->value(0), m_dueCustomers->value(1));
    if (!stored)
        return;
    if (!*stored) {
        m_messages.critical(QStringLiteral("No Customer Selected"));
        return;
    }
    // Example: if the box text of a stored amount is 10 characters long, the limit rises from 8 to
    // 10, so the amount is shown whole.
    const QString text = (*stored)->toBoxText();
    m_txtdues->setMaxLength(std::max(kDuesLength, int(text.size())));
    m_txtdues->setText(text);
    // Kept for the compare-and-set in setDues when Save is pressed.
    m_fetchedDues = *stored;
}

void customer::Command3_Click()
{
    if (m_dueCustomers->currentRow() < 0)
        return shell::refuse(m_messages, kSelectCustomer, *m_cmbaccount);
    if (!shell::checkEntry(m_messages,
                           *m_txtdues,
                           QStringLiteral("Please Enter Dues or Enter 0 in Dues")))
        return;
    // Typing gives digits only, but pasted text may be anything.
    const Result<data::Currency> dues = data::Currency::parse(m_txtdues->text());
    if (!dues)
        return shell::refuse(m_messages,
                             QStringLiteral("The dues were not saved: %1").arg(dues.reason()),
                             *m_txtdues);
    // Zero is accepted; only amounts below a default Currency, which is the zero that new
    // customers are stored with, are refused.
    if (*dues < data::Currency())
        return shell::refuse(m_messages,
                             QStringLiteral("Cannot Enter Negative Values In Dues!"),
                             *m_txtdues);
    // With m_fetchedDues empty, the write does not depend on the stored amount. Otherwise it goes
    // through only while the stored dues still equal the fetched ones.
    const Result<int> changed = customerstore::setDues(m_till,
                                                       m_dueCustomers->value(0),
                                                       m_dueCustomers->value(1),
                                                       *dues,
                                                       m_fetchedDues);
    if (!changed)
        return;
    // No row changed: either the customer's name or the dues changed elsewhere, and
    // duesChangedMeanwhile tells which.
    if (*changed == 0)
        return duesChangedMeanwhile();
    m_messages.show(QStringLiteral("Customer Dues Saved Successfully!"),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);
    // The choice and the fetched dues are cleared before the reload, so the dues pair comes back
    // unchosen.
    m_dueCustomers->clear();
    clearDues();
    m_cmbname->setFocus();
    loadPickLists(m_dueCustomers);
}

void customer::clearDues()
{
    m_txtdues->clear();
    m_fetchedDues.reset();
}

void customer::duesChangedMeanwhile()
{
    // The dues are read again to tell a renamed customer apart from a changed amount.
    const Result<std::optional<data::Currency>> stored
        = customerstore::findDues(m_dueCustomers->value(0), m_dueCustomers->value(1));
    if (!stored)
        return;
    // With no fetched dues the write did not depend on the amount, so missing a row can only come
    // from the code and name no longer matching.
    if (!*stored || !m_fetchedDues) {
        // Another till renamed the customer since the lists were read.
        m_messages.critical(QStringLiteral("No Customer Selected"));
        m_fetchedDues.reset();
        loadPickLists(m_dueCustomers);
        return;
    }
    // Another till changed the dues since Get Dues showed them: nothing was written, and the
    // typed amount stays for the keeper to check against the dues as they are now.
    m_fetchedDues = *stored;
    shell::refuse(m_messages,
                  QStringLiteral("The dues of this customer changed to %1 at another till "
                                 "meanwhile: nothing was saved. Check the amount, then press "
                                 "Save again.")
                      .arg((*stored)->toBoxText()),
                  *m_txtdues);
}

void customer::XTab1_GotFocus()
{
    // List choices stay as they are.
    switch (m_XTab1->currentIndex()) {
    // Leaving the dues tab forgets its shown amount while its pair keeps its choice.
    case 0:
        m_txtname->setFocus();
        clearDues();
        break;
    // The edit boxes are emptied while the choice stays; choosing a customer again reloads them.
    case 1:
        m_Combo1->setFocus();
        m_Text1->clear();
        m_Text2->clear();
        m_Text3->clear();
        break;
    case 2:
        m_cmbaccount->setFocus();
        clearDues();
        break;
    default:
        break;
    }
}

} // namespace kvt::customers
