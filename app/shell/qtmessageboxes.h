#pragma once

#include "dialogs/messageboxes.h"

namespace kvt::shell {

// Message boxes as the user sees them, modal over the active screen.
class QtMessageBoxes final : public dialogs::MessageBoxes
{
public:
    dialogs::Answer show(const QString& text,
                         dialogs::Icon icon,
                         dialogs::Buttons buttons,
                         const QString& title) override;
};

} // namespace kvt::shell
