/*
 * Builds the settings screen's Receipt Printer tab and moves its values to and from the map of
 * text values the screen keeps. The lists show captions but carry the stored values as item data,
 * so showValues chooses entries by data and addTypedValues reads the data back, with booleans as
 * "true" or "false". A change of the printer kind enables only the queue list or the device box
 * that kind uses. controlOf maps a setting's key to its control, and receiptPrinterTab hands the
 * tab to the settings screen.
 */
#include "settings/receiptprintertab.h"

#include "settings/receiptsettings.h"
#include "settings/settings.h"
#include "shell/colours.h"
#include "shell/hoverhighlight.h"
#include "shell/screen.h"
#include "shell/screenbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kvt::settings {

namespace ekeys = environment::keys;

namespace {

// The grid of the screen's other tabs.
constexpr shell::FieldGrid kGrid{240, 2400, 2760, 5400, 330, 480, 345, true};

QComboBox* makeList(const char* name)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    return list;
}

// The row counts in grid rows, so the constructor's 5 and 6 put the checks under the laid-out
// fields and 7 the note under them.
QCheckBox* makeCheck(QWidget& page, const char* name, const QString& caption, int row)
{
    auto* check = new QCheckBox(caption, &page);
    check->setObjectName(QLatin1String(name));
    shell::place(*check,
                 kGrid.controlLeft,
                 kGrid.rowTop(row),
                 kGrid.controlWidth,
                 kGrid.controlHeight);
    return check;
}

// A value outside the list is shown as it is; Save refuses it.
void choose(QComboBox& list, const QString& value)
{
    // Matches item data, not captions: "80" finds "80 mm". An unknown value such as "100" is added
    // with itself as caption and chosen (index 2 in the paper list), so it shows and Save can
    // refuse it.
    int index = list.findData(value);
    if (index < 0) {
        list.addItem(value, value);
        index = list.count() - 1;
    }
    list.setCurrentIndex(index);
}

QString yesOrNo(const QCheckBox& check)
{
    // The same texts readReceiptValues writes and showValues compares with.
    return check.isChecked() ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ReceiptPrinterTab::ReceiptPrinterTab(const std::function<QStringList()>& queueNames, QWidget* parent)
    : SettingsPage(parent)
{
    m_cmbReceiptPrinter = makeList("cmbReceiptPrinter");
    m_cmbReceiptPrinter->addItem(QStringLiteral("None"), kNoReceiptPrinter);
    m_cmbReceiptPrinter->addItem(QStringLiteral("A CUPS queue"), kReceiptQueue);
    m_cmbReceiptPrinter->addItem(QStringLiteral("A device file"), kReceiptDevice);
    m_cmbReceiptQueue = makeList("cmbReceiptQueue");
    // The queue list is filled once here and never refreshed; without a queue function it starts
    // empty and only a saved queue appears, through choose.
    if (queueNames)
        for (const QString& queue : queueNames())
            m_cmbReceiptQueue->addItem(queue, queue);
    m_txtReceiptDevice = shell::makeBox(QStringLiteral("txtReceiptDevice"), 4096);
    // Only a hint: an empty box stays empty and is refused while the printer kind is a device.
    m_txtReceiptDevice->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    m_cmbReceiptPaper = makeList("cmbReceiptPaper");
    m_cmbReceiptPaper->addItem(QStringLiteral("80 mm"), QStringLiteral("80"));
    m_cmbReceiptPaper->addItem(QStringLiteral("58 mm"), QStringLiteral("58"));
    m_txtReceiptFooter = shell::makeBox(QStringLiteral("txtReceiptFooter"), kReceiptFooterLongest);
    shell::layOutFields(*this,
                        {{QStringLiteral("Receipt Printer"), m_cmbReceiptPrinter},
                         {QStringLiteral("CUPS Queue"), m_cmbReceiptQueue},
                         {QStringLiteral("Device File"), m_txtReceiptDevice},
                         {QStringLiteral("Paper Width"), m_cmbReceiptPaper},
                         {QStringLiteral("Footer Line"), m_txtReceiptFooter}},
                        kGrid,
                        shell::colours::kDarkGreen,
                        21);
    m_chkOpenDrawer = makeCheck(*this, "chkOpenDrawer", QStringLiteral("Open the cash drawer"), 5);
    m_chkPrintOnSale = makeCheck(*this,
                                 "chkPrintOnSale",
                                 QStringLiteral("Print on the selling screen prints the receipt"),
                                 6);
    auto* note = shell::makeLabel(this, QStringLiteral("lblReceiptsNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shell::HoverHighlight::setTextColour(*note, shell::colours::kDarkGreen);
    shell::place(*note, kGrid.controlLeft, kGrid.rowTop(7), kGrid.controlWidth, 720);
    note->setText(QStringLiteral("A receipt prints as a picture, so every letter and the "
                                 "currency sign come out as on screen. The drawer opens with "
                                 "the receipt of a sale, never with a reprint."));
    connect(m_cmbReceiptPrinter,
            &QComboBox::currentIndexChanged,
            this,
            &ReceiptPrinterTab::cmbReceiptPrinter_Change);
    // Sets the enabled state for the first entry, None, which disables both the queue list and the
    // device box.
    cmbReceiptPrinter_Change();
}

ReceiptPrinterTab::~ReceiptPrinterTab() = default;

void ReceiptPrinterTab::cmbReceiptPrinter_Change()
{
    // Compares item data, so the captions can change without touching this.
    const QString printer = m_cmbReceiptPrinter->currentData().toString();
    m_cmbReceiptQueue->setEnabled(printer == kReceiptQueue);
    m_txtReceiptDevice->setEnabled(printer == kReceiptDevice);
}

void ReceiptPrinterTab::showValues(const Values& shown)
{
    choose(*m_cmbReceiptPrinter, shown.value(ekeys::kReceiptsPrinter));
    // No queue chosen yet shows none, rather than the first the service offers.
    const QString queue = shown.value(ekeys::kReceiptsQueue);
    // An empty saved queue leaves no entry current; currentData() then gives an invalid variant,
    // so addTypedValues writes the empty text back.
    if (queue.isEmpty())
        m_cmbReceiptQueue->setCurrentIndex(-1);
    else
        choose(*m_cmbReceiptQueue, queue);
    m_txtReceiptDevice->setText(shown.value(ekeys::kReceiptsDevice));
    choose(*m_cmbReceiptPaper, shown.value(ekeys::kReceiptsPaperWidth));
    // Widened when the saved footer is longer than the limit, so setText does not cut it and Save
    // can still refuse it. Example: limit 40 and a stored 45-character footer give a limit of 45,
    // and the limit never narrows back.
    m_txtReceiptFooter->setMaxLength(
        std::max(m_txtReceiptFooter->maxLength(), int(shown.value(ekeys::kReceiptsFooter).size())));
    m_txtReceiptFooter->setText(shown.value(ekeys::kReceiptsFooter));
    m_chkOpenDrawer->setChecked(shown.value(ekeys::kReceiptsOpenDrawer) == QLatin1String("true"));
    m_chkPrintOnSale->setChecked(shown.value(ekeys::kReceiptsPrintOnSale) == QLatin1String("true"));
    // Called directly because choose may leave the index unchanged, and then currentIndexChanged
    // does not fire.
    cmbReceiptPrinter_Change();
}

void ReceiptPrinterTab::addTypedValues(Values& typed) const
{
    // Writes the seven keys receiptKeys lists, whatever the enabled state of the controls.
    typed.insert(ekeys::kReceiptsPrinter, m_cmbReceiptPrinter->currentData().toString());
    typed.insert(ekeys::kReceiptsQueue, m_cmbReceiptQueue->currentData().toString());
    typed.insert(ekeys::kReceiptsDevice, m_txtReceiptDevice->text());
    typed.insert(ekeys::kReceiptsPaperWidth, m_cmbReceiptPaper->currentData().toString());
    typed.insert(ekeys::kReceiptsOpenDrawer, yesOrNo(*m_chkOpenDrawer));
    typed.insert(ekeys::kReceiptsPrintOnSale, yesOrNo(*m_chkPrintOnSale));
    typed.insert(ekeys::kReceiptsFooter, m_txtReceiptFooter->text());
}

QWidget* ReceiptPrinterTab::controlOf(const QString& key) const
{
    // Rebuilt on each call; a key not in the map gives a null pointer.
    const QMap<QString, QWidget*> controls{
        {ekeys::kReceiptsPrinter, m_cmbReceiptPrinter},
        {ekeys::kReceiptsQueue, m_cmbReceiptQueue},
        {ekeys::kReceiptsDevice, m_txtReceiptDevice},
        {ekeys::kReceiptsPaperWidth, m_cmbReceiptPaper},
        {ekeys::kReceiptsOpenDrawer, m_chkOpenDrawer},
        {ekeys::kReceiptsPrintOnSale, m_chkPrintOnSale},
        {ekeys::kReceiptsFooter, m_txtReceiptFooter},
    };
    return controls.value(key);
}

shell::TabExtension<settings> receiptPrinterTab()
{
    return {QStringLiteral("Receipts"),
            [](settings& screen) -> QWidget* {
                // The screen's queue function is read only while the tab is built.
                return new ReceiptPrinterTab(screen.environment().receiptQueues);
            },
            QStringLiteral("Receipt Printer")};
}

} // namespace kvt::settings
