#pragma once

#include "dialogs/messageboxes.h"

namespace kvt::dialogs {

// Message boxes as the user sees them, modal over the active screen.
class QtMessageBoxes final : public MessageBoxes
{
public:
    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override;
};

} // namespace kvt::dialogs
