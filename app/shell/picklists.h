#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QComboBox;

namespace kvt::shell {

// Parallel pick lists: several choose-only QComboBox views of ONE shared table model, view i
// showing model column i. Choosing a row in any view chooses it in all of them; they cannot
// drift apart. Filled in one pass (one model reset), uniform item sizes in the pop-ups, so a
// shop with a hundred thousand rows still opens quickly. Keyboard search by first letters
// works as QComboBox allows.
class PickLists final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickLists)

public:
    explicit PickLists(const QList<QComboBox*>& views, QObject* parent = nullptr);

    // Replaces every row (each row one text per view, in view order), in the given order;
    // no row chosen afterwards (currentRow() == -1, the views show nothing).
    void fill(const QList<QStringList>& rows);
    // The same given column by column, one list per view, all as long: a long list is read
    // into a few lists rather than one small list a row, and lists filled alike share them.
    void fillColumns(QList<QStringList> columns);
    void clear();
    int rowCount() const;
    int currentRow() const;      // -1: none chosen
    void setCurrentRow(int row); // chooses in every view; emits nothing
    // The first row whose text in `column` is `value`; -1 when none is.
    int rowOf(int column, const QString& value) const;
    QString value(int column) const; // of the chosen row; empty when none

signals:
    // The user chose a row in one of the views (QComboBox::activated), already mirrored in all.
    void chosen(int row);

private:
    void mirror(int row);

    QList<QComboBox*> m_views;
    class Rows;
    Rows* m_model;
};

} // namespace kvt::shell
