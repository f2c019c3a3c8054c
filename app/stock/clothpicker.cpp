/*
 * Keeps three combo boxes on one shared PickLists, so choosing a row in any of them selects the
 * same cloth in all. It fills them from clothesstore::listClothes and caches the chosen cloth's
 * details between a fetch and an update. Every change of choice, by list or by scan, and every
 * fill or clear drops the cached details first, so details() never holds a cloth other than the
 * one chosen.
 */
#include "stock/clothpicker.h"

#include "dialogs/messageboxes.h"
#include "shell/entrycheck.h"
#include "shell/picklists.h"
#include "shell/scaninput.h"

#include <QComboBox>

namespace kvt::stock {

ClothPicker::ClothPicker(QComboBox& serials,
                         QComboBox& names,
                         QComboBox& descriptions,
                         dialogs::MessageBoxes& messages,
                         QObject* parent)
    : QObject(parent)
    , m_serials(serials)
    , m_messages(messages)
    , m_lists(new shell::PickLists({&serials, &names, &descriptions}, this))
{
    connect(m_lists, &shell::PickLists::chosen, this, [this] {
        m_details.reset();
        emit chosen();
    });
}

void ClothPicker::acceptScans()
{
    connect(new shell::ScanInput(m_serials),
            &shell::ScanInput::scanned,
            this,
            &ClothPicker::chooseScanned);
}

void ClothPicker::chooseScanned(const QString& serialno)
{
    // Column 0 is the serial list, as the order given to PickLists makes it.
    const int row = m_lists->rowOf(0, serialno);
    if (row < 0)
        return shell::refuse(m_messages,
                             QStringLiteral("There Is No Cloth With Serial Number %1!").arg(serialno),
                             m_serials);
    m_lists->setCurrentRow(row);
    m_details.reset();
    emit scanned();
}

void ClothPicker::fill()
{
    m_details.reset();
    const Result<QList<ClothEntry>> clothes = clothesstore::listClothes();
    // A failed read leaves the lists as they were, but the details are already gone.
    if (!clothes)
        return;
    // Three columns, in the order the boxes were given: serials, names, descriptions.
    QList<QStringList> columns(3);
    for (QStringList& column : columns)
        column.reserve(clothes->size());
    for (const ClothEntry& cloth : *clothes) {
        columns[0].append(cloth.serialno);
        columns[1].append(cloth.name);
        columns[2].append(cloth.description);
    }
    m_lists->fillColumns(std::move(columns));
}

void ClothPicker::clear()
{
    m_details.reset();
    m_lists->clear();
}

bool ClothPicker::hasChoice() const
{
    return m_lists->currentRow() >= 0;
}

ClothEntry ClothPicker::choice() const
{
    return {m_lists->value(0), m_lists->value(1), m_lists->value(2)};
}

const std::optional<ClothDetails>& ClothPicker::fetchDetails()
{
    m_details.reset();
    if (!hasChoice()) {
        shell::refuse(m_messages,
                      QStringLiteral("Please Select A Cloth from the Drop Down Box!"),
                      m_serials);
        return m_details;
    }
    // The lookup matches serial, name and description together, so a cloth renamed at another till
    // since the fill answers none.
    const Result<std::optional<ClothDetails>> found = clothesstore::findCloth(choice());
    if (!found)
        return m_details;
    if (!*found) {
        m_messages.critical(QStringLiteral("NO Cloth Selected"));
        return m_details;
    }
    // The reference returned is the member itself, the same object that details() gives.
    m_details = *found;
    return m_details;
}

void ClothPicker::setFetchedStock(qint32 qty)
{
    // Without fetched details there is nothing to correct, and the call does nothing.
    if (m_details)
        m_details->qty = qty;
}

} // namespace kvt::stock
