/*
 * Builds the settings screen's Sizes tab: a two-column table of size sets, with buttons to add and
 * remove sets, show the shipped sets, save and exit. The constructor reads the stored sets into
 * m_shown and fills the table. typedSets reads the table back, skipping blank rows, and both Save
 * and Exit compare that result with m_shown. Save checks the sets with sizeSetsRefusal and writes
 * them under one settings key, and only after a successful write does it replace m_shown.
 * sizeSetsTab wraps the tab for the screen and ties its Exit to the screen's own.
 */
#include "settings/sizesetstab.h"

#include "dialogs/messageboxes.h"
#include "settings/settings.h"
#include "shell/colours.h"
#include "shell/hoverhighlight.h"
#include "shell/screen.h"
#include "shell/screenbase.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace kvt::settings {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

namespace {

// The settings screen's places, in twips inside the tab's page.
constexpr int kLeft = 240;
constexpr int kWidth = 7920;
constexpr int kButtonTop = 5160;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 450;
constexpr int kNameColumn = 0;
constexpr int kSizesColumn = 1;

QPushButton* makeButton(QWidget& page, const char* name, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // A button whose left edge is kLeft would be 300 twips wider. None of this tab's buttons start
    // there, so each one is kButtonWidth wide.
    shell::place(*button, left, top, kButtonWidth + (left == kLeft ? 300 : 0), kButtonHeight);
    return button;
}

QString cellText(const QTableWidget& table, int row, int column)
{
    // A cell without an item reads as empty text instead of being dereferenced.
    const QTableWidgetItem* cell = table.item(row, column);
    return cell ? cell->text() : QString();
}

} // namespace

SizeSetsTab::SizeSetsTab(dialogs::MessageBoxes& messages,
                         environment::Settings& settings,
                         QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_settings(settings)
{
    QLabel* note = shell::makeLabel(this, QStringLiteral("lblSizesNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shell::HoverHighlight::setTextColour(*note, shell::colours::kDarkGreen);
    note->setText(
        QStringLiteral("The sets of sizes the clothes screen's Add Range tab offers: a "
                       "name, and its sizes smallest first, apart by spaces (each at most "
                       "%1 characters). The reports show the sizes in this order.")
            .arg(environment::kLongestSize));
    shell::place(*note, kLeft, 240, kWidth, 660);

    m_grdSizeSets = new QTableWidget(0, 2, this);
    m_grdSizeSets->setObjectName(QStringLiteral("grdSizeSets"));
    m_grdSizeSets->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Sizes")});
    m_grdSizeSets->horizontalHeader()->setStretchLastSection(true);
    // The name column is 190 pixels wide, and the sizes column stretches over the rest.
    m_grdSizeSets->setColumnWidth(kNameColumn, 190);
    shell::place(*m_grdSizeSets, kLeft, 960, kWidth, 3480);

    QPushButton* add = makeButton(*this, "cmdAddSizeSet", QStringLiteral("&Add Set"), 1860, 4560);
    QPushButton* remove = makeButton(*this,
                                     "cmdRemoveSizeSet",
                                     QStringLiteral("&Remove Set"),
                                     3480,
                                     4560);
    QPushButton* shipped = makeButton(*this,
                                      "cmdShippedSizeSets",
                                      QStringLiteral("S&hipped Sets"),
                                      5100,
                                      4560);
    shipped->setToolTip(QStringLiteral("Shows The Sets KVT Comes With, To Save In Place Of These"));
    QPushButton* save = makeButton(*this, "cmdSaveSizes", QStringLiteral("&Save"), 3000, kButtonTop);
    QPushButton* exit = makeButton(*this, "cmdExitSizes", QStringLiteral("&Exit"), 4620, kButtonTop);
    connect(add, &QPushButton::clicked, this, &SizeSetsTab::cmdAddSizeSet_Click);
    connect(remove, &QPushButton::clicked, this, &SizeSetsTab::cmdRemoveSizeSet_Click);
    connect(shipped, &QPushButton::clicked, this, &SizeSetsTab::cmdShippedSizeSets_Click);
    connect(save, &QPushButton::clicked, this, &SizeSetsTab::cmdSaveSizes_Click);
    connect(exit, &QPushButton::clicked, this, &SizeSetsTab::cmdExitSizes_Click);

    // m_shown holds what was last stored. It is the reference that decides whether Save has
    // anything to write and whether Exit should ask.
    m_shown = environment::sizeSets(m_settings);
    show(m_shown);
}

SizeSetsTab::~SizeSetsTab() = default;

void SizeSetsTab::show(const QList<environment::SizeSet>& sets)
{
    // Setting the row count to zero drops every row and its items before the table is refilled.
    m_grdSizeSets->setRowCount(0);
    for (const environment::SizeSet& set : sets) {
        const int row = m_grdSizeSets->rowCount();
        m_grdSizeSets->insertRow(row);
        m_grdSizeSets->setItem(row, kNameColumn, new QTableWidgetItem(set.name));
        // The sizes are joined by single spaces, which is the form splitSizes reads back.
        m_grdSizeSets->setItem(row, kSizesColumn, new QTableWidgetItem(set.sizes.join(u' ')));
    }
}

QList<environment::SizeSet> SizeSetsTab::typedSets() const
{
    QList<environment::SizeSet> sets;
    for (int row = 0; row < m_grdSizeSets->rowCount(); ++row) {
        const QString name = cellText(*m_grdSizeSets, row, kNameColumn).trimmed();
        const QStringList sizes = environment::splitSizes(
            cellText(*m_grdSizeSets, row, kSizesColumn));
        // A row with only a name, or only sizes, is kept so that sizeSetsRefusal can refuse it.
        // Only a row that is blank in both cells is dropped.
        if (!name.isEmpty() || !sizes.isEmpty())
            sets.append({name, sizes});
    }
    return sets;
}

void SizeSetsTab::cmdAddSizeSet_Click()
{
    const int row = m_grdSizeSets->rowCount();
    m_grdSizeSets->insertRow(row);
    // Empty items are put in both cells so that editItem has an item to open on the new row.
    m_grdSizeSets->setItem(row, kNameColumn, new QTableWidgetItem);
    m_grdSizeSets->setItem(row, kSizesColumn, new QTableWidgetItem);
    m_grdSizeSets->setCurrentCell(row, kNameColumn);
    m_grdSizeSets->setFocus();
    m_grdSizeSets->editItem(m_grdSizeSets->item(row, kNameColumn));
}

void SizeSetsTab::cmdRemoveSizeSet_Click()
{
    // currentRow is -1 when no row is selected.
    const int row = m_grdSizeSets->currentRow();
    if (row < 0) {
        m_messages.critical(QStringLiteral("Please Select The Size Set To Remove!"));
        m_grdSizeSets->setFocus();
        return;
    }
    m_grdSizeSets->removeRow(row);
    m_grdSizeSets->setFocus();
}

void SizeSetsTab::cmdShippedSizeSets_Click()
{
    // The shipped sets are only shown here and m_shown stays as it was. Nothing is stored until
    // Save, and Exit asks before leaving them.
    show(environment::shippedSizeSets());
}

void SizeSetsTab::cmdSaveSizes_Click()
{
    const QList<environment::SizeSet> sets = typedSets();
    // refusal->set counts places in typedSets, which skips blank rows, so it may not match a row
    // of the table.
    if (const std::optional<environment::SizeSetRefusal> refusal = environment::sizeSetsRefusal(
            sets)) {
        m_messages.critical(refusal->message);
        // The row of the set refused, counting the rows passed over before it.
        int row = 0;
        // Uses the same blank-row test as typedSets so the two counts line up. For example, with
        // rows 0 and 2 blank and a refused set at index 1, seen reaches 0 at row 1 and 1 at row 3,
        // so the loop stops on row 3.
        for (int seen = -1; row < m_grdSizeSets->rowCount(); ++row) {
            if (!cellText(*m_grdSizeSets, row, kNameColumn).trimmed().isEmpty()
                || !environment::splitSizes(cellText(*m_grdSizeSets, row, kSizesColumn)).isEmpty())
                ++seen;
            if (seen == refusal->set)
                break;
        }
        m_grdSizeSets->setCurrentCell(row, kNameColumn);
        m_grdSizeSets->setFocus();
        return;
    }
    // Unchanged sets are not written again.
    if (sets == m_shown) {
        m_messages.show(QStringLiteral("No size set was changed: there is nothing to save."),
                        Icon::Information,
                        Buttons::Ok);
        return;
    }
    // All sets go under one key as a single text. If the write fails, m_shown keeps the old sets,
    // so Exit still warns about unsaved changes.
    const Done stored = m_settings.setValues(
        {{environment::keys::kSizeSets, environment::sizeSetsText(sets)}});
    if (!stored) {
        m_messages.critical(QStringLiteral("The size sets were not saved: %1").arg(stored.reason()));
        return;
    }
    m_shown = sets;
    // Redraws the table from the saved sets, so trimmed names and rejoined sizes show as they were
    // stored.
    show(m_shown);
    m_messages.show(QStringLiteral("The size sets were saved. The Add Range tab offers them when "
                                   "the clothes screen opens next."),
                    Icon::Information,
                    Buttons::Ok);
}

void SizeSetsTab::cmdExitSizes_Click()
{
    // The question is asked only when the table differs from m_shown. Any answer other than Yes
    // keeps the keeper on the tab.
    if (typedSets() != m_shown
        && m_messages.show(QStringLiteral("The size sets were changed but not saved. Leave "
                                          "without saving them?"),
                           Icon::Question,
                           Buttons::YesNo)
               != Answer::Yes)
        return;
    emit exitRequested();
}

shell::TabExtension<settings> sizeSetsTab()
{
    // Each call of the maker builds a new tab from the screen's own messages and settings. The
    // tab's Exit is connected to the screen's Exit.
    return {QStringLiteral("Sizes"), [](settings& screen) -> QWidget* {
                auto* tab = new SizeSetsTab(screen.environment().messages,
                                            screen.environment().settings);
                tab->setObjectName(QStringLiteral("sizespage"));
                QObject::connect(tab,
                                 &SizeSetsTab::exitRequested,
                                 &screen,
                                 &settings::cmdExit_Click);
                return tab;
            }};
}

} // namespace kvt::settings
