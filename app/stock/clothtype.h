#pragma once

#include <QString>

class QRadioButton;
class QWidget;

namespace kvt::stock {

// A pair of option buttons, element 0 "Stiched" and element 1 "UnStiched", on a strip of
// their own so each pair excludes only itself.
QWidget* makeTypePair(const QString& name, QRadioButton* (&pair)[2]);

// Leaves neither button of the pair chosen.
void unchoose(QRadioButton* (&pair)[2]);

} // namespace kvt::stock
