#pragma once

#include "shell/tabextension.h"
#include "stock/clothesstore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::environment {
class Settings;
}

namespace kvt::stock {

class purchase;

// The clothes screen's Add Range tab: a style in several colours and sizes entered at once as
// a grid of quantities, a row per colour and a column per size, each filled cell saved as one
// cloth under the next serial numbers; then the labels of the clothes saved.
class RangeTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RangeTab)

public:
    // `settings`: where the size sets are read each time the tab is loaded; none for the
    // shipped sets.
    RangeTab(dialogs::MessageBoxes& messages,
             const data::Till& till,
             const environment::Settings* settings,
             QWidget* parent = nullptr);
    ~RangeTab() override;

    static inline const QString kTypeSizes = QStringLiteral("(Type The Sizes)");

    // Reads the size sets anew.
    void load();
    // Puts the focus in the style's box.
    void takeFocus();

    void cmdsaverange_Click();
    void cmdrangelabels_Click();

signals:
    // A range was saved: the other tabs show the new clothes.
    void saved();
    // The labels of the range last saved, as many of each cloth as were added.
    void labelsRequested(const QList<ClothCount>& clothes);
    void exitRequested();

private:
    void sizeSetChosen();
    // Keeps the quantities the grid shows, by colour and size.
    void rememberQuantities();
    void rebuildGrid();
    QStringList typedSizes() const;
    QStringList typedColours() const;
    // The checks of Save in order; the range to save, or nothing after a refusal.
    std::optional<ClothRange> checkedRange();
    bool checkNames(const QStringList& names,
                    QLineEdit& box,
                    const QString& empty,
                    const QString& what,
                    int longest);
    bool checkCells(QList<RangeCell>& cells);
    // Whether the keeper adds to the style when its name is used already.
    bool mayUseStyle(const QString& style);
    void clearRange();

    dialogs::MessageBoxes& m_messages;
    const data::Till m_till;
    const environment::Settings* m_settings = nullptr;
    QList<ClothCount> m_lastSaved;
    // Every quantity typed since the last save, by colour and size, those of colours and sizes
    // no longer typed included.
    QMap<std::pair<QString, QString>, QString> m_quantities;

    QLineEdit* m_txtstyle = nullptr;
    QLineEdit* m_txtrangedescription = nullptr;
    QComboBox* m_cmbsizeset = nullptr;
    QLineEdit* m_txtsizes = nullptr;
    QLineEdit* m_txtcolours = nullptr;
    QLineEdit* m_txtrangecost = nullptr;
    QLineEdit* m_txtrangetagprice = nullptr;
    QRadioButton* m_Option3[2] = {};
    QTableWidget* m_grdrange = nullptr;
    QPushButton* m_cmdsaverange = nullptr;
    QPushButton* m_cmdrangelabels = nullptr;
    QPushButton* m_cmdexitrange = nullptr;
};

// The tab as the clothes screen takes it, captioned "Add Range": a range saved shows on the
// screen's other tabs, and its labels are asked of the screen. `settings` as for the tab.
shell::TabExtension<purchase> rangeTab(const environment::Settings* settings);

} // namespace kvt::stock
