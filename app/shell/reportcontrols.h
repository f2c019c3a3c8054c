#pragma once

#include "data/clock.h"

#include <QString>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The controls of the reports screen's tabs, placed in twips: its pale green groups, its
// buttons, captions and day pickers. The tabs added since the first are made of the same.
namespace kvt::shell::reportcontrols {

QFrame* addGroup(QWidget& parent, const char* name, int left, int top, int width, int height);
QPushButton* addButton(
    QWidget& parent, const char* name, const QString& caption, int left, int top, int width);
QLabel* addLabel(
    QWidget& parent, const QString& caption, int left, int top, int width, int height = 300);
// A day picker showing the clock's today, its caption `captionWidth` wide on its left; wider than placed
// when its longest day needs it.
QDateEdit* addPicker(QWidget& parent,
                     const data::Clock& clock,
                     const char* name,
                     const QString& caption,
                     int left,
                     int top,
                     int captionWidth = 1000);

} // namespace kvt::shell::reportcontrols
