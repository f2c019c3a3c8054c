/*
 * Builds the Labels tab of the settings screen. It holds two lists, one of the layout files found
 * in the installation's Labels folder and one of printers, laid out on the same grid as the other
 * tabs. showValues selects the stored values, addTypedValues writes each list's item data back
 * under the same keys, and controlOf maps a key to its list. settingsTab registers the page so
 * that the settings screen creates it with the screen's own environment.
 */
#include "pricetags/labelsettings.h"

#include "environment/settings.h"
#include "pricetags/labelprint.h"
#include "settings/settings.h"
#include "shell/colours.h"
#include "shell/hoverhighlight.h"
#include "shell/screen.h"
#include "shell/screenbase.h"

#include <QComboBox>
#include <QLabel>

namespace kvt::pricetags {

namespace ekeys = environment::keys;

namespace {

// The grid of the settings screen's other tabs.
constexpr shell::FieldGrid kGrid{240, 2400, 2760, 5400, 330, 480, 345, true};

QComboBox* makeList(const char* name)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    return list;
}

// A value outside the list is shown as it is; Save refuses it.
void choose(QComboBox& list, const QString& value)
{
    // Items are matched by their data, not their text, so an empty stored printer matches "Ask
    // every time". A value that is not in the list, such as a layout name with no file in Labels/,
    // is appended with itself as both text and data.
    int index = list.findData(value);
    if (index < 0) {
        list.addItem(value, value);
        index = list.count() - 1;
    }
    list.setCurrentIndex(index);
}

} // namespace

LabelSettingsPage::LabelSettingsPage(const QString& installationFolder,
                                     const std::function<QStringList()>& printerNames,
                                     QWidget* parent)
    : SettingsPage(parent)
{
    m_cmbLabelLayout = makeList("cmbLabelLayout");
    for (const QString& layout : labelprint::layoutNames(installationFolder))
        m_cmbLabelLayout->addItem(layout, layout);
    m_cmbLabelPrinter = makeList("cmbLabelPrinter");
    // This first printer item carries empty data, and that empty value is what is saved for this
    // choice.
    m_cmbLabelPrinter->addItem(QStringLiteral("Ask every time"), QString());
    // printerNames may be empty; the list then offers only the ask-every-time choice.
    if (printerNames)
        for (const QString& printer : printerNames())
            m_cmbLabelPrinter->addItem(printer, printer);
    shell::layOutFields(*this,
                        {{QStringLiteral("Label Layout"), m_cmbLabelLayout},
                         {QStringLiteral("Label Printer"), m_cmbLabelPrinter}},
                        kGrid,
                        shell::colours::kDarkGreen,
                        19);
    // A line of words under the lists.
    auto* note = shell::makeLabel(this, QStringLiteral("lblLabelsNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shell::HoverHighlight::setTextColour(*note, shell::colours::kDarkGreen);
    // The note sits at row 2, below the two lists, in the control column, with height enough for
    // several wrapped lines.
    shell::place(*note, kGrid.controlLeft, kGrid.rowTop(2), kGrid.controlWidth, 960);
    note->setText(QStringLiteral("The clothes screen's Labels tab opens on this layout, and KVT "
                                 "labels takes it unless --layout names another. Print on the "
                                 "Labels tab sends the labels to this printer; with \"Ask every "
                                 "time\", or while the printer is not there, the print dialog "
                                 "asks."));
}

LabelSettingsPage::~LabelSettingsPage() = default;

void LabelSettingsPage::showValues(const settings::Values& shown)
{
    choose(*m_cmbLabelLayout, shown.value(ekeys::kLabelsLayout));
    choose(*m_cmbLabelPrinter, shown.value(ekeys::kLabelsPrinter));
}

void LabelSettingsPage::addTypedValues(settings::Values& typed) const
{
    // Each list's current data is saved, not its shown text; for an appended unknown value the two
    // are the same.
    typed.insert(ekeys::kLabelsLayout, m_cmbLabelLayout->currentData().toString());
    typed.insert(ekeys::kLabelsPrinter, m_cmbLabelPrinter->currentData().toString());
}

QWidget* LabelSettingsPage::controlOf(const QString& key) const
{
    if (key == ekeys::kLabelsLayout)
        return m_cmbLabelLayout;
    if (key == ekeys::kLabelsPrinter)
        return m_cmbLabelPrinter;
    // Keys that belong to other pages get null.
    return nullptr;
}

shell::TabExtension<settings::settings> settingsTab()
{
    return {QStringLiteral("Labels"), [](settings::settings& screen) -> QWidget* {
                return new LabelSettingsPage(screen.environment().installationFolder,
                                             screen.environment().printerNames);
            }};
}

} // namespace kvt::pricetags
