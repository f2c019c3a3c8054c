/*
 * Shows each message box as a modal QMessageBox: the program's icon and button set are translated
 * to Qt's, exec() runs a local event loop until the box closes, and the button it returns is
 * translated back to an Answer.
 */
#include "dialogs/qtmessageboxes.h"

#include <QApplication>
#include <QMessageBox>

namespace kvt::dialogs {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        // The program's exclamation is Qt's warning icon.
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::Ok;
}

Answer fromQt(int button, Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // A box closed by Esc or the window system answers as its safest button.
        return buttons == Buttons::Ok      ? Answer::Ok
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
}

} // namespace

Answer QtMessageBoxes::show(const QString& text, Icon icon, Buttons buttons, const QString& title)
{
    // Parented to the active window; with none active the box has no parent.
    QMessageBox box(toQt(icon), title, text, toQt(buttons), QApplication::activeWindow());
    // Plain text, so text that looks like markup is shown as written.
    box.setTextFormat(Qt::PlainText);
    return fromQt(box.exec(), buttons);
}

} // namespace kvt::dialogs
