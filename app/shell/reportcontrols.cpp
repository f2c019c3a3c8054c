/*
 * Builds the reports screen's controls as children of the given parent, each named by its object
 * name where a name is given and placed in twips through `place`; `addPicker` joins a caption from
 * `addLabel` to a day picker from `makeDayPicker`.
 */
#include "shell/reportcontrols.h"

#include "shell/daypicker.h"
#include "shell/screen.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kvt::shell::reportcontrols {

QFrame* addGroup(QWidget& parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = new QFrame(&parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAutoFillBackground(true);
    // The selector matches this frame's object name only, so the pale green does not spread to the
    // widgets inside it.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: rgb(192, 255, 192); }").arg(QLatin1String(name)));
    place(*frame, left, top, width, height);
    return frame;
}

QPushButton* addButton(
    QWidget& parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so taking focus does not make it the button that Enter presses; every
    // button is 420 twips high.
    button->setAutoDefault(false);
    place(*button, left, top, width, 420);
    return button;
}

QLabel* addLabel(QWidget& parent, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, &parent);
    place(*label, left, top, width, height);
    return label;
}

QDateEdit* addPicker(QWidget& parent,
                     const data::Clock& clock,
                     const char* name,
                     const QString& caption,
                     int left,
                     int top,
                     int captionWidth)
{
    addLabel(parent, caption, left, top, captionWidth);
    QDateEdit* picker = makeDayPicker(QLatin1String(name), clock, &parent);
    // The picker starts 20 twips past its caption's end: left 500 with the default 1000-wide
    // caption puts it at 1520, 1500 by 315 twips.
    place(*picker, left + captionWidth + 20, top, 1500, 315);
    return picker;
}

} // namespace kvt::shell::reportcontrols
