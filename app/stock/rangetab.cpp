/*
 * The clothes screen's "Add Range" tab: a style's sizes and colours, typed as lists, become the
 * columns and rows of a grid of piece counts, and saving adds one cloth for each cell above zero,
 * all under the style's name, prices and type. Each edit of either list rebuilds the grid, and
 * quantities are kept in m_quantities by colour and size so they survive the rebuild. Saving runs
 * checkedRange's checks in a fixed order, asks through mayUseStyle before joining a style already
 * in stock, then stores the range and keeps each new cloth number with its pieces for the labels
 * button. rangeTab builds the tab for purchase and wires it: the screen's loading fills the
 * size-set list, a save calls clothesAdded, label requests pass on to the screen and Exit closes
 * it.
 */
#include "stock/rangetab.h"

#include "data/quantity.h"
#include "dialogs/messageboxes.h"
#include "environment/sizesets.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/longpastes.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"
#include "shell/screenbase.h"
#include "stock/clothtype.h"
#include "stock/purchase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace kvt::stock {

namespace {

constexpr int kLongestDescription = kLongestClothText;
constexpr int kLongestCost = 10;
constexpr int kLongestTypedSizes = 200;
constexpr int kLongestTypedColours = 400;
// The most cells a grid has: a range is a style's colours and sizes, not a whole stock.
constexpr int kMostColours = 30;
// While typing, the grid shows only the first 30 sizes and 30 colours; checkedRange refuses a save
// over either limit, so no cell the keeper could not see is ever saved.
constexpr int kMostSizes = 30;

// Twips inside the tab's page: the style on the left, the prices on the right, the grid
// under both and the buttons at the foot, on the lines of the other tabs' buttons.
const shell::FieldGrid kStyleGrid{.labelLeft = 240,
                                  .labelWidth = 1380,
                                  .controlLeft = 1740,
                                  .controlWidth = 2880,
                                  .firstTop = 120,
                                  .rowHeight = 390};
// The price column starts 120 twips right of where the style boxes end (1740 + 2880 = 4620,
// against 4740).
const shell::FieldGrid kPriceGrid{.labelLeft = 4740,
                                  .labelWidth = 1140,
                                  .controlLeft = 6000,
                                  .controlWidth = 2340,
                                  .firstTop = 120,
                                  .rowHeight = 390};
// The grid runs from 2100 down to 3660 twips (2100 + 1560), which leaves 120 twips above the
// buttons at 3780.
constexpr int kGridTop = 2100;
constexpr int kGridHeight = 1560;
constexpr int kButtonTop = 3780;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;

const QString kColourSeparator = QStringLiteral(",");

// Every button shares one top, width and height, so only its left edge differs: at 1020, 2640 and
// 4260 with a width of 1500, the buttons stand 120 twips apart.
QPushButton* makeButton(QWidget& page, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(name);
    shell::place(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// The Add tab's messages for the fields both tabs have.
const QString kQuantityNotNumeric = QStringLiteral("Quantity should be Numeric!");
const QString kQuantityNegative = QStringLiteral("Cannot Enter Negative Values In Quantity!");
const shell::NumberMessages kCostRefusals{QStringLiteral("Enter A Cost Price Please"),
                                          QStringLiteral("Cost Price should be Numeric!"),
                                          QStringLiteral("Cannot Enter Negative Values In Cost!")};
// The Labels tab's messages for the tag price.
const shell::NumberMessages kTagPriceRefusals{QString(),
                                              QStringLiteral("Tag Price should be Numeric!"),
                                              QStringLiteral(
                                                  "Cannot Enter Negative Values In Tag Price!")};

// Text the system locale rejects is tried again in the C locale, so a '.' decimal point is taken
// on any system; text neither locale reads, such as an empty string, gives nullopt. It only picks
// the refusal message, and the quantity itself comes from data::parseQuantity.
std::optional<double> generalNumber(const QString& text)
{
    bool ok = false;
    double value = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

// "Sizes S, M", "Size S", "Sizes None".
QString listed(const QString& what, const QStringList& texts)
{
    return QStringLiteral("%1%2 %3").arg(what,
                                         texts.size() == 1 ? QString() : QStringLiteral("s"),
                                         texts.isEmpty() ? QStringLiteral("None")
                                                         : texts.join(QStringLiteral(", ")));
}

// A style's sizes as the size reports print them: in the order of the set holding most of them,
// then of the other sets, then the rest alphabetically.
QStringList inSetOrder(QList<environment::SizeSet> sets, const QStringList& sizes)
{
    const auto held = [&sizes](const environment::SizeSet& set) {
        return std::count_if(sizes.begin(), sizes.end(), [&set](const QString& size) {
            return set.sizes.contains(size);
        });
    };
    // With a less-than comparator, max_element returns the first of several equal counts, so on a
    // tie the earlier set wins.
    const auto most = std::max_element(sets.begin(),
                                       sets.end(),
                                       [&held](const auto& one, const auto& other) {
                                           return held(one) < held(other);
                                       });
    // Rotating [begin, most + 1) moves only that set to the front and keeps the others in order:
    // [A, B, C] with B holding most becomes [B, A, C]. An empty list of sets has nothing to
    // rotate.
    if (most != sets.end())
        std::rotate(sets.begin(), most, most + 1);
    return environment::orderedSizes(sets, sizes);
}

// "1 Cloth", "3 Clothes".
QString counted(qint64 count, const QString& one, const QString& many)
{
    // Any count but 1 takes the plural, so 0 gives "0 Clothes".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

// A null settings pointer is kept as it is; load and mayUseStyle then fall back on the shipped
// size sets.
RangeTab::RangeTab(dialogs::MessageBoxes& messages,
                   const data::Till& till,
                   const environment::Settings* settings,
                   QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_till(till)
    , m_settings(settings)
{
    m_txtstyle = shell::makeBox(QStringLiteral("txtstyle"), kLongestStyle);
    m_txtstyle->setToolTip(QStringLiteral("Every Cloth Of The Range Takes This Name"));
    m_txtrangedescription = shell::makeBox(QStringLiteral("txtrangedescription"),
                                           kLongestDescription);
    m_txtrangedescription->setToolTip(QStringLiteral("Optional: Written After The Colour And The "
                                                     "Size In Each Cloth's Description"));
    m_cmbsizeset = new QComboBox;
    m_cmbsizeset->setObjectName(QStringLiteral("cmbsizeset"));
    m_txtsizes = shell::makeBox(QStringLiteral("txtsizes"), kLongestTypedSizes);
    m_txtsizes->setToolTip(QStringLiteral("The Sizes, Smallest First, Apart By Spaces"));
    m_txtcolours = shell::makeBox(QStringLiteral("txtcolours"), kLongestTypedColours);
    m_txtcolours->setToolTip(QStringLiteral("The Colours, Apart By Commas"));
    shell::layOutFields(*this,
                        {{QStringLiteral("Style Name"), m_txtstyle},
                         {QStringLiteral("Description"), m_txtrangedescription},
                         {QStringLiteral("Size Set"), m_cmbsizeset},
                         {QStringLiteral("Sizes"), m_txtsizes},
                         {QStringLiteral("Colours"), m_txtcolours}},
                        kStyleGrid,
                        shell::colours::kLinkDesigned,
                        30);

    // Both prices share the cost length limit and the amount keys; only the tag price may be left
    // empty.
    m_txtrangecost = shell::makeBox(QStringLiteral("txtrangecost"), kLongestCost);
    m_txtrangetagprice = shell::makeBox(QStringLiteral("txtrangetagprice"), kLongestCost);
    m_txtrangetagprice->setToolTip(QStringLiteral("Optional: The Price Printed On The Tags"));
    shell::installAmountKeys(*m_txtrangecost);
    shell::installAmountKeys(*m_txtrangetagprice);
    // The two cloth-type buttons from makeTypePair sit inside one widget, so layOutFields places
    // them as a single control in the third price row.
    auto* types = new QWidget;
    QWidget* pair = makeTypePair(QStringLiteral("Option3"), m_Option3);
    pair->setParent(types);
    // Two buttons under each other: the column is narrower than the other tabs' rows.
    shell::place(*m_Option3[1], 0, 360, 1700, 345);
    shell::layOutFields(*this,
                        {{QStringLiteral("Single Price"), m_txtrangecost},
                         {QStringLiteral("Tag Price"), m_txtrangetagprice},
                         {QStringLiteral("Cloth Type"), types}},
                        kPriceGrid,
                        shell::colours::kLinkDesigned,
                        35);
    // Re-placed after the layout to 705 twips high, which is the second button's top of 360 plus
    // its height of 345.
    shell::place(*types, kPriceGrid.controlLeft, kPriceGrid.rowTop(2), kPriceGrid.controlWidth, 705);
    shell::place(*pair, 0, 0, kPriceGrid.controlWidth, 705);

    m_grdrange = new QTableWidget(this);
    m_grdrange->setObjectName(QStringLiteral("grdrange"));
    m_grdrange->setToolTip(QStringLiteral("The Pieces Of Each Colour In Each Size: An Empty Or 0 "
                                          "Cell Makes No Cloth"));
    m_grdrange->horizontalHeader()->setDefaultSectionSize(54);
    m_grdrange->verticalHeader()->setDefaultSectionSize(22);
    shell::place(*m_grdrange, 240, kGridTop, 8100, kGridHeight);

    m_cmdsaverange = makeButton(*this,
                                QStringLiteral("cmdsaverange"),
                                QStringLiteral("&Save"),
                                1020);
    m_cmdrangelabels = makeButton(*this,
                                  QStringLiteral("cmdrangelabels"),
                                  QStringLiteral("Print &Labels"),
                                  2640);
    m_cmdrangelabels->setToolTip(QStringLiteral("The Labels Of The Range Last Saved, On The "
                                                "Labels Tab"));
    // The button stays disabled until a save fills m_lastSaved.
    m_cmdrangelabels->setEnabled(false);
    m_cmdexitrange = makeButton(*this,
                                QStringLiteral("cmdexitrange"),
                                QStringLiteral("E&xit"),
                                4260);

    // activated fires only when the keeper picks an entry, not when load clears and refills the
    // list.
    connect(m_cmbsizeset, &QComboBox::activated, this, &RangeTab::sizeSetChosen);
    connect(m_txtsizes, &QLineEdit::textChanged, this, &RangeTab::rebuildGrid);
    connect(m_txtcolours, &QLineEdit::textChanged, this, &RangeTab::rebuildGrid);
    // Enter walks the boxes down to the grid.
    connect(m_txtstyle, &QLineEdit::returnPressed, this, [this] {
        m_txtrangedescription->setFocus();
    });
    connect(m_txtrangedescription, &QLineEdit::returnPressed, this, [this] {
        m_cmbsizeset->setFocus();
    });
    connect(m_txtsizes, &QLineEdit::returnPressed, this, [this] { m_txtcolours->setFocus(); });
    connect(m_txtcolours, &QLineEdit::returnPressed, this, [this] { m_grdrange->setFocus(); });
    connect(m_cmdsaverange, &QPushButton::clicked, this, &RangeTab::cmdsaverange_Click);
    connect(m_cmdrangelabels, &QPushButton::clicked, this, &RangeTab::cmdrangelabels_Click);
    connect(m_cmdexitrange, &QPushButton::clicked, this, &RangeTab::exitRequested);

    // Tab goes down the style column and into the grid, then down the price column, then across
    // the buttons.
    setTabOrder(m_txtstyle, m_txtrangedescription);
    setTabOrder(m_txtrangedescription, m_cmbsizeset);
    setTabOrder(m_cmbsizeset, m_txtsizes);
    setTabOrder(m_txtsizes, m_txtcolours);
    setTabOrder(m_txtcolours, m_grdrange);
    setTabOrder(m_grdrange, m_txtrangecost);
    setTabOrder(m_txtrangecost, m_txtrangetagprice);
    setTabOrder(m_txtrangetagprice, m_Option3[0]);
    setTabOrder(m_Option3[0], m_Option3[1]);
    setTabOrder(m_Option3[1], m_cmdsaverange);
    setTabOrder(m_cmdsaverange, m_cmdrangelabels);
    setTabOrder(m_cmdrangelabels, m_cmdexitrange);
    shell::refuseLongPastes(*this, m_messages);
}

RangeTab::~RangeTab() = default;

// The list is refilled each time the screen loads. Its first entry has empty data, meaning the
// sizes are typed by hand; every set's data is its sizes joined by spaces, which is the form the
// sizes box takes.
void RangeTab::load()
{
    const QList<environment::SizeSet> sets = m_settings ? environment::sizeSets(*m_settings)
                                                        : environment::shippedSizeSets();
    m_cmbsizeset->clear();
    m_cmbsizeset->addItem(kTypeSizes, QString());
    for (const environment::SizeSet& set : sets)
        m_cmbsizeset->addItem(set.name, set.sizes.join(u' '));
}

void RangeTab::takeFocus()
{
    m_txtstyle->setFocus();
}

// Choosing the first entry leaves the typed sizes alone. setText raises textChanged, so filling
// the box also rebuilds the grid.
void RangeTab::sizeSetChosen()
{
    // A set fills the sizes box, where the keeper may still take sizes out or add some.
    const QString sizes = m_cmbsizeset->currentData().toString();
    if (!sizes.isEmpty())
        m_txtsizes->setText(sizes);
    m_txtsizes->setFocus();
}

QStringList RangeTab::typedSizes() const
{
    return environment::splitSizes(m_txtsizes->text());
}

// "Red, , Dark  Blue " gives Red and Dark Blue: empty pieces are dropped and inner runs of spaces
// collapse, so two spellings differing only in spacing become the same colour, and checkNames then
// refuses it as typed twice.
QStringList RangeTab::typedColours() const
{
    QStringList colours;
    for (const QString& colour : m_txtcolours->text().split(kColourSeparator))
        if (!colour.trimmed().isEmpty())
            colours << colour.trimmed().simplified();
    return colours;
}

// Every cell is recorded, empty ones too, so a cell the keeper emptied stays empty after a
// rebuild; an existing key takes the newer text. Colours and sizes no longer typed keep their
// entries until clearRange.
void RangeTab::rememberQuantities()
{
    for (int row = 0; row < m_grdrange->rowCount(); ++row)
        for (int column = 0; column < m_grdrange->columnCount(); ++column)
            if (const QTableWidgetItem* cell = m_grdrange->item(row, column))
                m_quantities.insert({m_grdrange->verticalHeaderItem(row)->text(),
                                     m_grdrange->horizontalHeaderItem(column)->text()},
                                    cell->text());
}

void RangeTab::rebuildGrid()
{
    // The grid is rebuilt at each key typed in the sizes or the colours, so a colour retyped
    // or moved is gone from it for a few keys: its quantities are kept by colour and size
    // until the range is saved, and come back with it.
    rememberQuantities();
    const QStringList sizes = typedSizes().mid(0, kMostSizes);
    const QStringList colours = typedColours().mid(0, kMostColours);
    // clear() drops the header labels along with the items, so both are set again from the current
    // lists.
    m_grdrange->clear();
    m_grdrange->setRowCount(int(colours.size()));
    m_grdrange->setColumnCount(int(sizes.size()));
    m_grdrange->setHorizontalHeaderLabels(sizes);
    m_grdrange->setVerticalHeaderLabels(colours);
    // Each cell gets back the text remembered for its colour and size, or an empty text for a new
    // pair. With Blue/M at 4, typing "Red, Bl" drops the Blue row, and finishing "Blue" brings
    // back the 4.
    for (int row = 0; row < colours.size(); ++row)
        for (int column = 0; column < sizes.size(); ++column)
            m_grdrange->setItem(row,
                                column,
                                new QTableWidgetItem(
                                    m_quantities.value({colours[row], sizes[column]})));
}

// The checks stop at the first bad name and refuse it on its box: a NUL character first, then the
// length, then a repeat. The repeat is counted over the whole list, so it is the first copy of a
// repeated name that gets reported.
bool RangeTab::checkNames(const QStringList& names,
                          QLineEdit& box,
                          const QString& empty,
                          const QString& what,
                          int longest)
{
    if (names.isEmpty()) {
        shell::refuse(m_messages, empty, box);
        return false;
    }
    for (const QString& name : names) {
        QString refusal;
        if (name.contains(QChar(u'\0')))
            refusal = shell::kNullCharacterMessage;
        else if (name.size() > longest)
            refusal = QStringLiteral("A %1 Can Be %2 Characters At Most: \"%3\" Is Longer!")
                          .arg(what)
                          .arg(longest)
                          .arg(name);
        else if (names.count(name) > 1)
            refusal = QStringLiteral("The %1 \"%2\" Is Typed Twice!").arg(what, name);
        if (!refusal.isEmpty()) {
            shell::refuse(m_messages, refusal, box);
            return false;
        }
    }
    return true;
}

// Cells are read row by row, so the list holds colour after colour, each in size order. Saving
// pairs the cloth numbers it gets back with this order.
bool RangeTab::checkCells(QList<RangeCell>& cells)
{
    for (int row = 0; row < m_grdrange->rowCount(); ++row) {
        for (int column = 0; column < m_grdrange->columnCount(); ++column) {
            const QTableWidgetItem* cell = m_grdrange->item(row, column);
            const QString text = cell ? cell->text().trimmed() : QString();
            // An empty or blank cell is passed over, and so makes no cloth, just as a 0 does.
            if (text.isEmpty())
                continue;
            QString refusal;
            const Result<qint32> quantity = data::parseQuantity(text);
            // The messages come in this order: not a number ("abc"), then negative ("-3"), then
            // whatever reason parseQuantity gives for a number it will not take as a quantity.
            if (!generalNumber(text))
                refusal = kQuantityNotNumeric;
            else if (*generalNumber(text) < 0)
                refusal = kQuantityNegative;
            else if (!quantity)
                refusal = quantity.reason();
            // The refused cell becomes the grid's current cell. The cells gathered before it are
            // left in the list, but the caller gives up on the range.
            if (!refusal.isEmpty()) {
                m_messages.critical(refusal);
                m_grdrange->setCurrentCell(row, column);
                m_grdrange->setFocus();
                return false;
            }
            // A 0 passes every check but adds no cloth.
            if (*quantity > 0)
                cells.append({m_grdrange->verticalHeaderItem(row)->text(),
                              m_grdrange->horizontalHeaderItem(column)->text(),
                              *quantity});
        }
    }
    // This is reached when every cell is empty or 0.
    if (cells.isEmpty()) {
        shell::refuse(m_messages,
                      QStringLiteral("Please Enter The Number Of Pieces Of At Least One Colour "
                                     "And Size In The Grid!"),
                      *m_grdrange);
        return false;
    }
    return true;
}

// Each check, when it fails, refuses and returns nullopt, so the keeper hears of one problem at a
// time and in the order of the form. The range's text fields are filled only once every check has
// passed. The sizes and colours are read again from their boxes, the same text the grid was built
// from.
std::optional<ClothRange> RangeTab::checkedRange()
{
    if (!shell::checkEntry(m_messages, *m_txtstyle, QStringLiteral("Please Enter The Style Name!")))
        return std::nullopt;
    // The description is optional, so a NUL character is the only thing it can be refused for.
    if (m_txtrangedescription->text().contains(QChar(u'\0'))) {
        shell::refuse(m_messages, shell::kNullCharacterMessage, *m_txtrangedescription);
        return std::nullopt;
    }
    const QStringList sizes = typedSizes();
    if (!checkNames(sizes,
                    *m_txtsizes,
                    QStringLiteral("Please Enter The Sizes Or Choose A Size Set!"),
                    QStringLiteral("Size"),
                    kLongestSize))
        return std::nullopt;
    // The count is checked after the names, so a name that is too long or typed twice is reported
    // before a list that is too long.
    if (sizes.size() > kMostSizes) {
        shell::refuse(m_messages,
                      QStringLiteral("A Range Can Have %1 Sizes At Most!").arg(kMostSizes),
                      *m_txtsizes);
        return std::nullopt;
    }
    const QStringList colours = typedColours();
    if (!checkNames(colours,
                    *m_txtcolours,
                    QStringLiteral("Please Enter The Colours!"),
                    QStringLiteral("Colour"),
                    kLongestColour))
        return std::nullopt;
    if (colours.size() > kMostColours) {
        shell::refuse(m_messages,
                      QStringLiteral("A Range Can Have %1 Colours At Most!").arg(kMostColours),
                      *m_txtcolours);
        return std::nullopt;
    }
    ClothRange range;
    if (!checkCells(range.cells))
        return std::nullopt;
    const std::optional<data::Currency> cost = shell::checkAmountEntry(m_messages,
                                                                       *m_txtrangecost,
                                                                       kCostRefusals);
    if (!cost)
        return std::nullopt;
    // An empty box: tags without a price.
    if (!m_txtrangetagprice->text().isEmpty()) {
        // No empty-box message is given here, because an empty tag price never reaches this check.
        range.listprice = shell::checkAmountEntry(m_messages,
                                                  *m_txtrangetagprice,
                                                  kTagPriceRefusals);
        if (!range.listprice)
            return std::nullopt;
    }
    // clearRange unchooses both buttons, so every range needs its type chosen again.
    if (!m_Option3[0]->isChecked() && !m_Option3[1]->isChecked()) {
        shell::refuse(m_messages,
                      QStringLiteral("Please Select Stiched Or UnStiched Type Of Clothes!"),
                      *m_Option3[0]);
        return std::nullopt;
    }
    range.style = m_txtstyle->text();
    range.description = m_txtrangedescription->text();
    range.costprice = *cost;
    range.isstiched = m_Option3[0]->isChecked();
    return range;
}

// A failed lookup is refused on the Save button, and a style not yet in stock may be used at once.
// A style already in stock is described (its clothes counted, its sizes in set order, its colours)
// and the keeper is asked; No puts the focus back on the style name with its text selected.
bool RangeTab::mayUseStyle(const QString& style)
{
    const Result<std::optional<StyleUse>> used = clothesstore::findStyle(style);
    if (!used) {
        shell::refuse(m_messages, used.failure(), *m_cmdsaverange);
        return false;
    }
    if (!*used)
        return true;
    const StyleUse& use = **used;
    const QList<environment::SizeSet> sets = m_settings ? environment::sizeSets(*m_settings)
                                                        : environment::shippedSizeSets();
    const dialogs::Answer answer = m_messages.show(
        QStringLiteral("The Style \"%1\" Has %2 Already, In The %3 And The %4.\r\n\r\nAdd These "
                       "Clothes To That Style?")
            .arg(style,
                 counted(use.clothes, QStringLiteral("Cloth"), QStringLiteral("Clothes")),
                 listed(QStringLiteral("Size"), inSetOrder(sets, use.sizes)),
                 listed(QStringLiteral("Colour"), use.colours)),
        dialogs::Icon::Question,
        dialogs::Buttons::YesNo);
    if (answer == dialogs::Answer::Yes)
        return true;
    m_txtstyle->setFocus();
    m_txtstyle->selectAll();
    return false;
}

void RangeTab::cmdsaverange_Click()
{
    const std::optional<ClothRange> range = checkedRange();
    if (!range || !mayUseStyle(range->style))
        return;
    const Result<QStringList> added = clothesstore::addRange(m_till, *range);
    if (!added)
        return shell::refuse(m_messages, added.failure(), *m_cmdsaverange);

    m_lastSaved.clear();
    qint64 pieces = 0;
    // The nth cloth number returned is taken as the nth cell's cloth and is kept with that cell's
    // pieces. The pieces are summed in a qint64.
    for (qsizetype index = 0; index < added->size(); ++index) {
        m_lastSaved.append({added->at(index), range->cells[index].qty});
        pieces += range->cells[index].qty;
    }
    m_cmdrangelabels->setEnabled(true);
    // The signal goes out before the message, so the screen's next serial number and its lists
    // already show the new clothes.
    emit saved();
    const QString numbers = added->size() == 1
                                ? QStringLiteral("Cloth Number %1").arg(added->constFirst())
                                : QStringLiteral("Cloth Numbers %1 To %2")
                                      .arg(added->constFirst(), added->constLast());
    // Cells of 2, 4 and 6 pieces give "3 Clothes Of 12 Pieces", followed by the first and last
    // cloth numbers.
    m_messages.show(QStringLiteral("Range Saved Successfully! %1 Of %2, %3.")
                        .arg(counted(added->size(),
                                     QStringLiteral("Cloth"),
                                     QStringLiteral("Clothes")),
                             counted(pieces, QStringLiteral("Piece"), QStringLiteral("Pieces")),
                             numbers),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);
    clearRange();
    // The labels button takes the focus because printing the range's labels is the next step.
    m_cmdrangelabels->setFocus();
}

void RangeTab::clearRange()
{
    // The sizes and colours stay for the next style, which often comes in the same ones.
    m_txtstyle->clear();
    m_txtrangedescription->clear();
    // The cells are emptied in place with no rebuild, since the sizes and colours stay. Clearing
    // m_quantities keeps the old counts from coming back at the next rebuild.
    for (int row = 0; row < m_grdrange->rowCount(); ++row)
        for (int column = 0; column < m_grdrange->columnCount(); ++column)
            if (QTableWidgetItem* cell = m_grdrange->item(row, column))
                cell->setText(QString());
    m_quantities.clear();
    m_txtrangecost->clear();
    m_txtrangetagprice->clear();
    unchoose(m_Option3);
}

void RangeTab::cmdrangelabels_Click()
{
    // m_lastSaved outlives clearRange, so the last range's labels can be asked for again until the
    // next save replaces them.
    if (m_lastSaved.isEmpty())
        return shell::refuse(m_messages,
                             QStringLiteral("Please Save A Range First!"),
                             *m_cmdsaverange);
    emit labelsRequested(m_lastSaved);
}

shell::TabExtension<purchase> rangeTab(const environment::Settings* settings)
{
    // Every purchase screen built with this extension gets its own tab. The settings pointer is
    // captured and later read by load and mayUseStyle, so it must stay valid as long as the tab
    // does.
    return {QStringLiteral("Add Range"), [settings](purchase& screen) -> QWidget* {
                auto* tab = new RangeTab(screen.messages(), screen.till(), settings);
                tab->setObjectName(QStringLiteral("rangepage"));
                QObject::connect(tab, &RangeTab::exitRequested, &screen, &QWidget::close);
                QObject::connect(tab, &RangeTab::saved, &screen, &purchase::clothesAdded);
                QObject::connect(tab,
                                 &RangeTab::labelsRequested,
                                 &screen,
                                 &purchase::labelsRequested);
                QObject::connect(&screen, &purchase::loading, tab, &RangeTab::load);
                // Each time the page comes forward, the focus goes to the style name.
                shell::onPageBroughtForward(screen.tabs(), *tab, [tab] { tab->takeFocus(); });
                return tab;
            }};
}

} // namespace kvt::stock
