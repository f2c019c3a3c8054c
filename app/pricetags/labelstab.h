#pragma once

#include "data/till.h"
#include "labels/labelpreview.h"
#include "pricetags/labelprint.h"
#include "shell/tabextension.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::environment {
class Settings;
}

namespace kvt::stock {
class ClothPicker;
class purchase;
} // namespace kvt::stock

namespace kvt::pricetags {

// Asks for the name of the PDF file to write, starting at `suggested`; empty when cancelled.
using PdfPathQuestion = std::function<QString(QWidget& parent, const QString& suggested)>;
// Shows the print dialog for `printer`; false when cancelled.
using PrintDialog = std::function<bool(QWidget& parent, QPrinter& printer)>;
PdfPathQuestion pdfFileDialog();
PrintDialog printerDialog();

// What the Labels tab works with besides the clothes' store.
struct LabelsEnvironment
{
    // The installation folder, whose Labels/ holds the layouts; empty for none.
    QString installationFolder = {};
    // Where the shop's name, the default layout and the label printer are read, each time they
    // are used; none for their defaults.
    const environment::Settings* settings = nullptr;
    PdfPathQuestion askPdfPath = pdfFileDialog();
    PrintDialog printDialog = printerDialog();
    // The till the clothes screen works at: its account changes the clothes, its clock gives
    // the day the pickers start on.
    data::Till till = {};
};

// The clothes screen's Labels tab: the price tags of a cloth chosen from its own pick lists,
// as many as asked, or one per piece of every cloth added on a day, previewed, printed or saved
// as PDF on the layout chosen, from the first free place of a partly used sheet; and the
// cloth's tag price set or cleared.
class LabelsTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabelsTab)

public:
    LabelsTab(dialogs::MessageBoxes& messages,
              LabelsEnvironment environment,
              QWidget* parent = nullptr);
    ~LabelsTab() override;

    // Reads the layouts anew, the settings' layout chosen. The clothes are read when the tab is
    // shown (refillClothes), not before.
    void load();
    // Reads the clothes anew; nothing chosen afterwards.
    void refillClothes();
    // Puts the focus in the serial list.
    void takeFocus();
    // Chooses the labels of several clothes, as many of each as given (a range just saved),
    // and puts the focus on Print.
    void chooseClothes(const QList<labelprint::ClothCount>& clothes);
    // The preview window last opened, while it is open.
    labels::LabelPreview* preview() const { return m_preview; }

    void cmdsavetagprice_Click();
    void cmdpreview_Click();
    void cmdprint_Click();
    void cmdsavepdf_Click();

signals:
    void exitRequested();

private:
    void clothChosen();
    void clearCloth();
    void layoutChosen();
    // The labels the tab asks for, after its checks; nothing after a refusal.
    std::optional<labels::LabelRun> checkedRun();
    void print(const labels::LabelRun& run);
    QString setting(const QString& key) const;

    dialogs::MessageBoxes& m_messages;
    const LabelsEnvironment m_environment;
    QPointer<labels::LabelPreview> m_preview;

    QComboBox* m_cmbserial = nullptr;
    QComboBox* m_cmbname = nullptr;
    QComboBox* m_cmbdescription = nullptr;
    stock::ClothPicker* m_clothes = nullptr;
    QLineEdit* m_txtlabelname = nullptr;
    QLineEdit* m_txtlabeldescription = nullptr;
    QLineEdit* m_txtlabelstock = nullptr;
    QLineEdit* m_txttagprice = nullptr;
    QLineEdit* m_txtlabelcount = nullptr;
    QComboBox* m_cmblayout = nullptr;
    QLineEdit* m_txtfirstposition = nullptr;
    QDateEdit* m_dtadded = nullptr;
    QRadioButton* m_optcloth = nullptr;
    QRadioButton* m_optday = nullptr;
    // Shown once clothes were chosen together; their labels while it is chosen.
    QRadioButton* m_optrange = nullptr;
    QList<labelprint::ClothCount> m_chosenClothes;
    QPushButton* m_cmdsavetagprice = nullptr;
    QPushButton* m_cmdpreview = nullptr;
    QPushButton* m_cmdprint = nullptr;
    QPushButton* m_cmdsavepdf = nullptr;
    QPushButton* m_cmdexitlabels = nullptr;
};

// The tab as the clothes screen takes it, captioned "Labels": its lists read each time it comes
// forward, and the labels of clothes the screen asks for (a range just saved) chosen on it.
shell::TabExtension<stock::purchase> clothesTab(LabelsEnvironment environment);

} // namespace kvt::pricetags
