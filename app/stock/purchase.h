#pragma once

#include "data/currency.h"
#include "stock/clothesstore.h"
#include "stock/labelstab.h"
#include "stock/rangetab.h"

#include "shell/screenbase.h"

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::stock {

class ClothPicker;

// The clothes screen: new clothes under the next serial number on its first tab, stored
// clothes picked from three parallel lists and changed on its second, their price tags and tag
// prices on its third, and a style's colours and sizes entered as one grid on its fourth.
class purchase final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(purchase)

public:
    explicit purchase(dialogs::MessageBoxes& messages, QWidget* parent = nullptr);
    purchase(dialogs::MessageBoxes& messages, LabelsEnvironment labels, QWidget* parent = nullptr);
    ~purchase() override;

    static inline const QString kTitle = QStringLiteral("Add And Modify Clothes");

    // The event handlers, named as the form names them; tests run some of them directly.
    void Form_Load();
    void XTab1_GotFocus();
    void cmdsave1_Click();
    void cmdsave2_Click();
    void Command4_Click();
    void Command1_Click();
    void Command3_Click();

private:
    struct CheckedAmounts
    {
        qint32 quantity;
        data::Currency cost;
    };
    // The checks both tabs run on their name, description, quantity and cost boxes, in order.
    std::optional<CheckedAmounts> checkClothFields(QLineEdit& name,
                                                   QLineEdit& description,
                                                   QLineEdit& quantity,
                                                   QLineEdit& cost);
    void buildAddTab(QWidget& page);
    void buildEditTab(QWidget& page);
    void showNextSerial();
    void clothChosen();
    void clearEditBoxes();
    void showStock(qint32 qty);
    void showRangeLabels(const QList<labelprint::ClothCount>& clothes);

    dialogs::MessageBoxes& m_messages;
    const data::Till m_till;
    QString m_serialRefusal;

    QTabWidget* m_XTab1 = nullptr;

    QLineEdit* m_txtserial = nullptr;
    QLineEdit* m_txtname = nullptr;
    QLineEdit* m_txtdescription = nullptr;
    QLineEdit* m_txtqty = nullptr;
    QLineEdit* m_txtcost = nullptr;
    QRadioButton* m_Option1[2] = {};
    QPushButton* m_cmdsave1 = nullptr;
    QPushButton* m_Command1 = nullptr;

    QComboBox* m_cmbserial = nullptr;
    QComboBox* m_cmbname = nullptr;
    QComboBox* m_cmbdescription = nullptr;
    // Get Details reads the chosen cloth through it; the update compares the stock with it.
    ClothPicker* m_clothes = nullptr;
    QLineEdit* m_txtname2 = nullptr;
    QLineEdit* m_txtdescription2 = nullptr;
    QLineEdit* m_txtqty2 = nullptr;
    QLineEdit* m_txtcost2 = nullptr;
    QRadioButton* m_Option2[2] = {};
    QPushButton* m_cmdsave2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command4 = nullptr;

    LabelsTab* m_labels = nullptr;
    RangeTab* m_range = nullptr;
};

} // namespace kvt::stock
