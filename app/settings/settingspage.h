#pragma once

#include "settings/settingsvalues.h"

#include <QWidget>

namespace kvt::settings {

// A tab of the settings screen kept in a class of its own: it shows the values of its keys
// and gives back what is typed; the screen checks and saves them with the others, and adds
// the tab's Save and Exit.
class SettingsPage : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void showValues(const Values& shown) = 0;
    virtual void addTypedValues(Values& typed) const = 0;
    // The control of `key`, for the focus after a refusal; null when the key is not the tab's.
    virtual QWidget* controlOf(const QString& key) const = 0;
};

} // namespace kvt::settings
