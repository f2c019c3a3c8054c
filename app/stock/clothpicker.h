#pragma once

#include "stock/clothesstore.h"

#include <QList>
#include <QObject>

#include <optional>

class QComboBox;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::shell {
class PickLists;
}

namespace kvt::stock {

// The three pick lists by which a screen chooses a stored cloth (serial number, name and
// description, in serial order, choosing in one chooses in all), and the chosen cloth's
// details as Get Details fetched them. The screen makes, names and places the three lists and
// fills its own boxes from the details.
class ClothPicker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClothPicker)

public:
    ClothPicker(QComboBox& serials,
                QComboBox& names,
                QComboBox& descriptions,
                dialogs::MessageBoxes& messages,
                QObject* parent = nullptr);

    // Reads every cloth anew; nothing chosen afterwards, no details.
    void fill();
    // Nothing chosen, no details; the lists keep their rows.
    void clear();

    bool hasChoice() const;
    ClothEntry choice() const;

    // Get Details: reads what the lists do not show of the chosen cloth. Refuses, with the
    // focus in the serial list, when none is chosen, and says "NO Cloth Selected" when the
    // cloth is no longer stored; nothing then (and after a failed session).
    const std::optional<ClothDetails>& fetchDetails();
    // What the last fetch read of the chosen cloth; none since a new choice or a clear.
    const std::optional<ClothDetails>& details() const { return m_details; }
    // The stock as another till left it, when it is no longer what was fetched.
    void setFetchedStock(qint32 qty);
    // Forgets the details; the choice stays.
    void forgetDetails() { m_details.reset(); }

    QComboBox& serialList() const { return m_serials; }

    // From now on a serial number scanned (or typed, then Enter) in the serial list chooses its
    // cloth, as choosing it in a list does but said by `scanned`; an unknown number is refused,
    // naming it, and the choice stays as it was.
    void acceptScans();

signals:
    // The keeper chose a cloth in one of the lists; the details are not fetched yet.
    void chosen();
    // The keeper scanned a cloth's serial number and it is chosen; no details fetched yet.
    void scanned();

private:
    void chooseScanned(const QString& serialno);

    QComboBox& m_serials;
    dialogs::MessageBoxes& m_messages;
    shell::PickLists* m_lists = nullptr;
    std::optional<ClothDetails> m_details;
};

} // namespace kvt::stock
