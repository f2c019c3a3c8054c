#pragma once

#include "settings/settingspage.h"
#include "shell/tabextension.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

namespace kvt::settings {
class settings;
}

namespace kvt::pricetags {

// The settings screen's Labels tab: the label layout the Labels tab and the labels command
// take when none is named, and the printer Print sends the labels to.
class LabelSettingsPage final : public settings::SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabelSettingsPage)

public:
    // The layouts offered are those of the installation folder's Labels/; the printers those
    // `printerNames` gives, after "Ask every time".
    LabelSettingsPage(const QString& installationFolder,
                      const std::function<QStringList()>& printerNames,
                      QWidget* parent = nullptr);
    ~LabelSettingsPage() override;

    void showValues(const settings::Values& shown) override;
    void addTypedValues(settings::Values& typed) const override;
    QWidget* controlOf(const QString& key) const override;

private:
    QComboBox* m_cmbLabelLayout = nullptr;
    QComboBox* m_cmbLabelPrinter = nullptr;
};

// The page as the settings screen takes it, captioned "Labels".
shell::TabExtension<settings::settings> settingsTab();

} // namespace kvt::pricetags
