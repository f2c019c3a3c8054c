#pragma once

#include "data/currency.h"
#include "data/till.h"
#include "stock/clothesstore.h"

#include "shell/screenbase.h"
#include "shell/tabextension.h"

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

// The clothes screen: new clothes under the next serial number on its first tab, and stored
// clothes picked from three parallel lists and changed on its second. The tabs after them come
// from `tabs` (the price tags and tag prices, a style's colours and sizes entered as one grid).
class purchase final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(purchase)

public:
    // `till`: who adds and changes the clothes, and the clock their days come from.
    explicit purchase(dialogs::MessageBoxes& messages,
                      const shell::TabExtensions<purchase>& tabs = {},
                      const data::Till& till = {},
                      QWidget* parent = nullptr);
    ~purchase() override;

    // What the tabs added to the screen work with: its messages and its strip.
    dialogs::MessageBoxes& messages() const { return m_messages; }
    QTabWidget& tabs() const { return *m_XTab1; }
    const data::Till& till() const { return m_till; }
    // Clothes were added on another tab: the next serial number and the lists show them.
    void clothesAdded();

    static inline const QString kTitle = QStringLiteral("Add And Modify Clothes");

    // The event handlers, named as the form names them; tests run some of them directly.
    void Form_Load();
    void XTab1_GotFocus();
    void cmdsave1_Click();
    void cmdsave2_Click();
    void Command4_Click();
    void Command1_Click();
    void Command3_Click();

signals:
    // The screen's load handling: the tabs added read what they show.
    void loading();
    // The labels of clothes just added are asked for (a range saved): the tab that prints
    // labels comes forward with them chosen.
    void labelsRequested(const QList<ClothCount>& clothes);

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
};

} // namespace kvt::stock
