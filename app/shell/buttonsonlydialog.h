#pragma once

#include <QDialog>

namespace kvt::shell {

// A dialog screen that only its own buttons leave: Esc, which would reject a dialog behind
// the screen's back (skipping what its buttons do, such as bringing the menu back), does
// nothing. Enter still presses the default button.
class ButtonsOnlyDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ButtonsOnlyDialog)

public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kvt::shell
