/*
 * Builds the Stiched/UnStiched option pairs the stock screens use, and clears them.
 */
#include "stock/clothtype.h"

#include "shell/screen.h"

#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace kvt::stock {

QWidget* makeTypePair(const QString& name, QRadioButton* (&pair)[2])
{
    // The strip is made without a parent; the caller places it.
    auto* strip = new QWidget;
    strip->setObjectName(name);
    const QStringList captions{QStringLiteral("Stiched"), QStringLiteral("UnStiched")};
    for (int element = 0; element < 2; ++element) {
        pair[element] = new QRadioButton(captions[element], strip);
        pair[element]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(element));
        // Element 0 sits at left 0 and element 1 at 1770, each 1700 wide, leaving a gap of 70
        // between them.
        shell::place(*pair[element], element * 1770, 0, 1700, 345);
    }
    return strip;
}

void unchoose(QRadioButton* (&pair)[2])
{
    // Exclusive buttons refuse to be unchecked one by one.
    for (QRadioButton* button : pair) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

} // namespace kvt::stock
