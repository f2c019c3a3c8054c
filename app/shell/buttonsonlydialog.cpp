/*
 * Swallows Esc so a QDialog never rejects on it, and passes every other key to QDialog.
 */
#include "shell/buttonsonlydialog.h"

#include <QKeyEvent>

namespace kvt::shell {

void ButtonsOnlyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kvt::shell
