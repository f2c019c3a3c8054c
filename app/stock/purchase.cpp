/*
 * The stock screen, with two tabs. Add Clothes shows the next serial, checks the typed fields and
 * saves through clothesstore::addCloth, telling the keeper when another serial was used. Edit
 * Clothes picks a cloth through ClothPicker, fetches its details into the boxes on each choice,
 * and writes through updateCloth with the fetched stock as the guard, so a sale at another till in
 * between refuses the save and shows the new stock. Feature tabs are appended after the two built
 * here. Both Exit buttons close the screen.
 */
#include "stock/purchase.h"

#include "data/currency.h"
#include "dialogs/messageboxes.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/hoverhighlight.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"
#include "shell/tabactivation.h"
#include "stock/clothesstore.h"
#include "stock/clothpicker.h"
#include "stock/clothtype.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace kvt::stock {

using shell::makeBox;

namespace {

// Characters a name or description box takes; the Add and Edit tabs share it.
constexpr int kLongestName = 40;
// Characters typed into a quantity box; showStock widens the Edit box past this for a longer
// stored figure.
constexpr int kLongestQuantity = 6;
constexpr int kLongestCost = 10;

// The boxes' rows on both tabs, in twips inside a tab's page.
const shell::FieldGrid kAddGrid{.firstTop = 240, .rowHeight = 480};
// Starts lower than the Add grid, leaving the top row to the Select Cloth label and the three pick
// lists.
const shell::FieldGrid kEditGrid{.firstTop = 720, .rowHeight = 480};
// Every button of both tabs sits on this one row; they differ only in their left edge (2640, 4680,
// 6720).
constexpr int kButtonTop = 3240;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;

QPushButton* makeButton(QWidget& page, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(name);
    shell::place(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// Messages for an empty entry, a non-number and a negative number; the cost refusals below follow
// the same order.
const shell::NumberMessages kQuantityRefusals{QStringLiteral("Enter A Quantity Please"),
                                              QStringLiteral("Quantity should be Numeric!"),
                                              QStringLiteral(
                                                  "Cannot Enter Negative Values In Quantity!")};
const shell::NumberMessages kCostRefusals{QStringLiteral("Enter A Cost Price Please"),
                                          QStringLiteral("Cost Price should be Numeric!"),
                                          QStringLiteral("Cannot Enter Negative Values In Cost!")};

void tellSuccess(dialogs::MessageBoxes& messages, const QString& message)
{
    messages.show(message, dialogs::Icon::Information, dialogs::Buttons::Ok);
}

} // namespace

purchase::purchase(dialogs::MessageBoxes& messages,
                   const shell::TabExtensions<purchase>& tabs,
                   const data::Till& till,
                   QWidget* parent)
    : WorkingScreen({.name = QStringLiteral("purchase"),
                     .width = 8745,
                     .height = 5640,
                     .top = 600,
                     .title = kTitle,
                     .titleWidth = 80,
                     .minimise = shell::MinimiseBox::With,
                     .background = shell::colours::kTeal,
                     .heading = true},
                    parent)
    , m_messages(messages)
    , m_till(till)
{
    // Both tabs are built before Form_Load, which fills the pick lists and focuses the name box
    // made here.
    m_XTab1 = new QTabWidget(this);
    m_XTab1->setObjectName(QStringLiteral("XTab1"));
    shell::place(*m_XTab1, 120, 840, 8505, 4680);
    auto* addPage = new QWidget;
    auto* editPage = new QWidget;
    m_XTab1->addTab(addPage, QStringLiteral("Add Clothes"));
    m_XTab1->addTab(editPage, QStringLiteral("Edit Clothes"));
    buildAddTab(*addPage);
    buildEditTab(*editPage);
    // Feature tabs follow the two built-in ones, at index 2 and up; XTab1_GotFocus does nothing
    // for them.
    shell::addExtensionTabs(*m_XTab1, *this, tabs);
    shell::onTabBroughtForward(*m_XTab1, [this] { XTab1_GotFocus(); });

    Form_Load();
}

purchase::~purchase() = default;

std::optional<purchase::CheckedAmounts> purchase::checkClothFields(QLineEdit& name,
                                                                   QLineEdit& description,
                                                                   QLineEdit& quantity,
                                                                   QLineEdit& cost)
{
    // Checks run name, description, quantity, cost and stop at the first refusal, which the check
    // itself has shown; nothing is returned then.
    if (!shell::checkEntry(m_messages, name, QStringLiteral("Enter A Name Please"))
        || !shell::checkEntry(m_messages, description, QStringLiteral("Enter A Description Please")))
        return std::nullopt;
    const std::optional<qint32> count = shell::checkQuantityEntry(m_messages,
                                                                  quantity,
                                                                  kQuantityRefusals);
    if (!count)
        return std::nullopt;
    const std::optional<data::Currency> amount = shell::checkAmountEntry(m_messages,
                                                                         cost,
                                                                         kCostRefusals);
    if (!amount)
        return std::nullopt;
    return CheckedAmounts{*count, *amount};
}

void purchase::buildAddTab(QWidget& page)
{
    m_txtserial = shell::makeShownBox(QStringLiteral("txtserial"), 10);
    m_txtname = makeBox(QStringLiteral("txtname"), kLongestName);
    m_txtdescription = makeBox(QStringLiteral("txtdescription"), kLongestName);
    m_txtqty = makeBox(QStringLiteral("txtqty"), kLongestQuantity);
    m_txtcost = makeBox(QStringLiteral("txtcost"), kLongestCost);
    // The pair's buttons land in m_Option1: 0 for Stiched, 1 for UnStiched, which cmdsave1_Click
    // reads.
    QWidget* types = makeTypePair(QStringLiteral("Option1"), m_Option1);

    shell::layOutFields(page,
                        {{QStringLiteral("Cloth Number"), m_txtserial},
                         {QStringLiteral("Cloth Name"), m_txtname},
                         {QStringLiteral("Cloth Description"), m_txtdescription},
                         {QStringLiteral("Quantity"), m_txtqty},
                         {QStringLiteral("Cloth Single Price"), m_txtcost},
                         {QStringLiteral("Cloth Type"), types}},
                        kAddGrid,
                        shell::colours::kLinkDesigned,
                        2);

    m_cmdsave1 = makeButton(page, QStringLiteral("cmdsave1"), QStringLiteral("&Save"), 2640);
    m_Command1 = makeButton(page, QStringLiteral("Command1"), QStringLiteral("&Exit"), 4680);

    // Enter walks name, description, quantity and cost, and in the cost box saves.
    connect(m_txtname, &QLineEdit::returnPressed, m_txtdescription, [this] {
        m_txtdescription->setFocus();
    });
    connect(m_txtdescription, &QLineEdit::returnPressed, m_txtqty, [this] { m_txtqty->setFocus(); });
    // Enter in the quantity box moves on to cost; Enter in the cost box saves.
    shell::installNumericKeys(*m_txtqty, [this] { m_txtcost->setFocus(); });
    shell::installNumericKeys(*m_txtcost, [this] { cmdsave1_Click(); });

    connect(m_cmdsave1, &QPushButton::clicked, this, &purchase::cmdsave1_Click);
    connect(m_Command1, &QPushButton::clicked, this, &purchase::Command1_Click);
}

void purchase::buildEditTab(QWidget& page)
{
    auto* select = shell::makeLabel(&page,
                                    QStringLiteral("Label8"),
                                    QStringLiteral("Select Cloth:"));
    select->setFrameStyle(QFrame::Box | QFrame::Plain);
    shell::HoverHighlight::setTextColour(*select, shell::colours::kLinkDesigned);
    shell::place(*select, 240, 255, 1500, 315);

    m_cmbserial = new QComboBox(&page);
    m_cmbserial->setObjectName(QStringLiteral("cmbserial"));
    shell::place(*m_cmbserial, 1860, 240, 1560, 345);
    m_cmbname = new QComboBox(&page);
    m_cmbname->setObjectName(QStringLiteral("cmbname"));
    shell::place(*m_cmbname, 3480, 240, 2400, 345);
    m_cmbdescription = new QComboBox(&page);
    m_cmbdescription->setObjectName(QStringLiteral("cmbdescription"));
    shell::place(*m_cmbdescription, 5940, 240, 2400, 345);
    // The picker shares m_messages, so its refusals come through the same boxes as the screen's
    // own.
    m_clothes = new ClothPicker(*m_cmbserial, *m_cmbname, *m_cmbdescription, m_messages, this);
    connect(m_clothes, &ClothPicker::chosen, this, &purchase::clothChosen);

    m_txtname2 = makeBox(QStringLiteral("txtname2"), kLongestName);
    m_txtdescription2 = makeBox(QStringLiteral("txtdescription2"), kLongestName);
    m_txtqty2 = makeBox(QStringLiteral("txtqty2"), kLongestQuantity);
    m_txtcost2 = makeBox(QStringLiteral("txtcost2"), kLongestCost);
    QWidget* types = makeTypePair(QStringLiteral("Option2"), m_Option2);
    shell::installNumericKeys(*m_txtqty2);
    shell::installNumericKeys(*m_txtcost2);
    // A stock shown longer than the box takes typed keeps its length until the box is emptied.
    connect(m_txtqty2, &QLineEdit::textChanged, m_txtqty2, [this](const QString& text) {
        if (text.isEmpty())
            m_txtqty2->setMaxLength(kLongestQuantity);
    });

    shell::layOutFields(page,
                        {{QStringLiteral("Cloth Name"), m_txtname2},
                         {QStringLiteral("Cloth Description"), m_txtdescription2},
                         {QStringLiteral("Quantity To Change"), m_txtqty2},
                         {QStringLiteral("Cloth Single Price"), m_txtcost2},
                         {QStringLiteral("Cloth Type"), types}},
                        kEditGrid,
                        shell::colours::kLinkDesigned,
                        9);

    m_cmdsave2 = makeButton(page, QStringLiteral("cmdsave2"), QStringLiteral("&Update"), 2640);
    m_Command3 = makeButton(page, QStringLiteral("Command3"), QStringLiteral("E&xit"), 4680);
    // Run by the lists only: the user never sees it.
    m_Command4 = makeButton(page,
                            QStringLiteral("Command4"),
                            QStringLiteral("<< Get Details"),
                            6720);
    // Its handler is still reached: clothChosen calls Command4_Click on every choice.
    m_Command4->setEnabled(false);
    m_Command4->setVisible(false);

    connect(m_cmdsave2, &QPushButton::clicked, this, &purchase::cmdsave2_Click);
    connect(m_Command3, &QPushButton::clicked, this, &purchase::Command3_Click);
}

void purchase::Form_Load()
{
    // The serial box and the lists are filled before `loading` is emitted.
    base().load();
    showNextSerial();
    m_clothes->fill();
    emit loading();
    // The screen opens ready for typing a new cloth, as its first box in the tab order.
    m_txtname->setFocus();
}

void purchase::showNextSerial()
{
    const Result<QString> next = clothesstore::nextSerial();
    // A session failure was already reported: the box keeps what it showed and the stored refusal
    // is left as it was.
    if (next.told())
        return;
    // With no serial left the box goes empty and the reason is kept; cmdsave1_Click refuses with
    // it instead of saving.
    m_txtserial->setText(next ? *next : QString());
    m_serialRefusal = next.reason();
}

void purchase::XTab1_GotFocus()
{
    // A control that cannot take the focus is passed over, as each step may fail quietly.
    if (m_XTab1->currentIndex() == 1) {
        m_cmbserial->setFocus();
    } else if (m_XTab1->currentIndex() == 0) {
        m_txtname->setFocus();
        // Going back to Add empties the Edit boxes and forgets the details, but the pick lists
        // keep their choice.
        clearEditBoxes();
        unchoose(m_Option2);
    }
}

void purchase::cmdsave1_Click()
{
    const std::optional<CheckedAmounts> checked = checkClothFields(*m_txtname,
                                                                   *m_txtdescription,
                                                                   *m_txtqty,
                                                                   *m_txtcost);
    if (!checked)
        return;
    // Neither button chosen is refused with the focus on Stiched; unchoose clears the pair again
    // after each save.
    if (!m_Option1[0]->isChecked() && !m_Option1[1]->isChecked())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select Stiched Or UnStiched Type Of Clothes!"),
                             *m_Option1[0]);
    if (!m_serialRefusal.isEmpty())
        return shell::refuse(m_messages, m_serialRefusal, *m_txtname);

    const QString serial = m_txtserial->text();
    // listprice and dated keep their defaults: the cloth gets no tag price and the till's today.
    const Result<QString> added = clothesstore::addCloth(m_till,
                                                         {serial,
                                                          m_txtname->text(),
                                                          m_txtdescription->text(),
                                                          checked->quantity,
                                                          checked->cost,
                                                          m_Option1[0]->isChecked()});
    if (!added)
        return shell::refuse(m_messages, added.failure(), *m_cmdsave1);

    QString notice = QStringLiteral("Cloth Entry Saved Successfully!");
    // Another till saved a cloth under the number shown meanwhile: say which number this one got.
    if (*added != serial)
        notice += QStringLiteral("\r\n\r\nCloth Number %1 was given to another cloth meanwhile: "
                                 "this cloth was saved as Cloth Number %2.")
                      .arg(serial, *added);
    tellSuccess(m_messages, notice);
    // The next number is read again after each save, since the one shown is now taken.
    showNextSerial();
    m_txtname->clear();
    m_txtdescription->clear();
    m_txtqty->clear();
    m_txtcost->clear();
    unchoose(m_Option1);
    m_txtname->setFocus();
}

void purchase::clothesAdded()
{
    // Refreshes the next serial and the pick lists.
    showNextSerial();
    m_clothes->fill();
}

void purchase::clothChosen()
{
    // The boxes are emptied before the fetch, so a failed fetch leaves them empty rather than
    // showing the previous cloth.
    clearEditBoxes();
    Command4_Click();
}

void purchase::clearEditBoxes()
{
    m_clothes->forgetDetails();
    m_txtname2->clear();
    m_txtdescription2->clear();
    m_txtqty2->clear();
    m_txtcost2->clear();
}

void purchase::Command4_Click()
{
    const std::optional<ClothDetails>& details = m_clothes->fetchDetails();
    if (!details)
        return;
    const ClothEntry chosen = m_clothes->choice();
    // Name and description come from the lists the fetch matched on, not from the stored row.
    m_txtname2->setText(chosen.name);
    m_txtdescription2->setText(chosen.description);
    showStock(details->qty);
    m_txtcost2->setText(details->costprice.toBoxText());
    // Stitched checks element 0, unstitched element 1; the pair's exclusivity unchecks the other.
    m_Option2[details->isstiched ? 0 : 1]->setChecked(true);
}

void purchase::showStock(qint32 qty)
{
    // A stored figure is shown whole, even where it is longer than the box takes typed (a large
    // negative stock): cut, it would be saved back as another number.
    const QString text = QString::number(qty);
    // Example: a stock of -1234567 is 8 characters, so the box takes 8 until it is emptied, when
    // the handler in buildEditTab sets 6 again.
    m_txtqty2->setMaxLength(std::max(kLongestQuantity, int(text.size())));
    m_txtqty2->setText(text);
}

void purchase::cmdsave2_Click()
{
    if (!m_clothes->hasChoice())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Select A Cloth To Edit!"),
                             *m_cmbserial);
    const std::optional<CheckedAmounts> checked = checkClothFields(*m_txtname2,
                                                                   *m_txtdescription2,
                                                                   *m_txtqty2,
                                                                   *m_txtcost2);
    if (!checked)
        return;

    // None when no fetch succeeded since the last choice, or after clearEditBoxes.
    const std::optional<ClothDetails>& fetched = m_clothes->details();
    if (!fetched)
        return m_messages.critical(QStringLiteral("NO Cloth Selected"));
    // The fetched stock is passed as readQty, so a change of stock at another till since the fetch
    // blocks the write.
    const Result<ClothUpdate> update = clothesstore::updateCloth(m_till,
                                                                 {m_clothes->choice().serialno,
                                                                  m_txtname2->text(),
                                                                  m_txtdescription2->text(),
                                                                  checked->quantity,
                                                                  checked->cost,
                                                                  m_Option2[0]->isChecked()},
                                                                 fetched->qty);
    if (!update)
        return;
    if (!update->written) {
        // No stock read back means the cloth is no longer stored.
        if (!update->storedQty) {
            m_messages.critical(QStringLiteral("NO Cloth Selected"));
            return;
        }
        // Another till sold or changed this cloth since its details were fetched: nothing was
        // written. The keeper sees the stock as it is now, with what was typed kept.
        m_clothes->setFetchedStock(*update->storedQty);
        showStock(*update->storedQty);
        return shell::refuse(m_messages,
                             QStringLiteral("The stock of this cloth changed to %1 at another "
                                            "till meanwhile: nothing was saved. Check the "
                                            "quantity, then press Update again.")
                                 .arg(*update->storedQty),
                             *m_txtqty2);
    }

    tellSuccess(m_messages, QStringLiteral("Cloth Update Saved Successfully!"));
    // The lists are read again because the saved name or description shows in them; the choice and
    // the boxes are emptied first.
    m_clothes->clear();
    clearEditBoxes();
    m_cmbserial->setFocus();
    m_clothes->fill();
}

// Both Exit buttons only close the screen.
void purchase::Command1_Click()
{
    close();
}

void purchase::Command3_Click()
{
    close();
}

} // namespace kvt::stock
