#include "shell/picklists.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QListView>
#include <QProxyStyle>
#include <QSignalBlocker>

#include <vector>

namespace kvt::shell {

// The rows as they were given, kept column by column: no item objects, no list a row, and a
// refill is one model reset rather than a view update per row.
class PickLists::Rows final : public QAbstractTableModel
{
public:
    Rows(int columns, QObject* parent)
        : QAbstractTableModel(parent)
        , m_columns(columns)
    {}

    void replace(QList<QStringList> columns)
    {
        beginResetModel();
        m_rows = columns.isEmpty() ? 0 : int(columns.first().size());
        columns.resize(m_columns);
        for (QStringList& column : columns)
            column.resize(m_rows);
        m_values = std::move(columns);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_values[index.column()][index.row()];
    }

    int rowOf(int column, const QString& value) const
    {
        if (column < 0 || column >= m_columns)
            return -1;
        return int(m_values[column].indexOf(value));
    }

private:
    int m_columns;
    int m_rows = 0;
    QList<QStringList> m_values; // a list a column, each m_rows long
};

namespace {

// A drop-down list below the box instead of a pop-up over it: the pop-up form measures every
// row's text before it opens, which a hundred thousand clothes make slow.
class DropDownStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint,
                  const QStyleOption* option,
                  const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

PickLists::PickLists(const QList<QComboBox*>& views, QObject* parent)
    : QObject(parent)
    , m_views(views)
    , m_model(new Rows(static_cast<int>(views.size()), this))
{
    for (qsizetype column = 0; column < m_views.size(); ++column) {
        QComboBox* view = m_views[column];
        view->setEditable(false);
        // Sized by the screen, not by its longest entry: measuring the entries is what would
        // make a long list slow to show.
        view->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (view->minimumContentsLength() == 0)
            view->setMinimumContentsLength(10);
        auto* style = new DropDownStyle;
        style->setParent(view);
        view->setStyle(style);
        // A list view of its own, so the pop-up need not measure every row.
        auto* popup = new QListView(view);
        popup->setUniformItemSizes(true);
        view->setView(popup);
        view->setModel(m_model);
        view->setModelColumn(static_cast<int>(column));
        view->setCurrentIndex(-1);
        connect(view, &QComboBox::activated, this, [this](int row) {
            mirror(row);
            emit chosen(row);
        });
    }
}

void PickLists::fill(const QList<QStringList>& rows)
{
    QList<QStringList> columns(m_views.size());
    for (QStringList& column : columns)
        column.reserve(rows.size());
    for (const QStringList& row : rows)
        for (qsizetype column = 0; column < columns.size(); ++column)
            columns[column].append(row.value(column));
    fillColumns(std::move(columns));
}

void PickLists::fillColumns(QList<QStringList> columns)
{
    {
        std::vector<QSignalBlocker> blocks;
        blocks.reserve(m_views.size());
        for (QComboBox* view : std::as_const(m_views))
            blocks.emplace_back(view);
        m_model->replace(std::move(columns));
    }
    // A reset leaves a combo box on its first row; the lists start with nothing chosen.
    mirror(-1);
}

void PickLists::clear()
{
    fill({});
}

int PickLists::rowCount() const
{
    return m_model->rowCount();
}

int PickLists::currentRow() const
{
    return m_views.isEmpty() ? -1 : m_views.first()->currentIndex();
}

void PickLists::setCurrentRow(int row)
{
    mirror(row >= 0 && row < rowCount() ? row : -1);
}

int PickLists::rowOf(int column, const QString& value) const
{
    return m_model->rowOf(column, value);
}

QString PickLists::value(int column) const
{
    const int row = currentRow();
    if (row < 0 || column < 0 || column >= m_model->columnCount())
        return {};
    return m_model->index(row, column).data().toString();
}

void PickLists::mirror(int row)
{
    for (QComboBox* view : std::as_const(m_views)) {
        const QSignalBlocker block(view);
        view->setCurrentIndex(row);
    }
}

} // namespace kvt::shell
