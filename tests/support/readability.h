#pragma once

#include <QColor>
#include <QStringList>

class QWidget;

// The contrast of two colours as the web's accessibility guidelines measure it: 1 for the same
// colour, 21 for black on white.
double contrast(const QColor& one, const QColor& other);

// How the shown words of `area` read, measured on its pixels as drawn in its window: every
// visible caption (a label with text) and every shown figure (a box with text), its text's
// strongest pixel against the colour most of its place shows. One line for each that reads at
// less than `least`, naming it and the two colours; empty when all read well. The controls named
// in `skipped` are left out.
QStringList poorlyReadable(QWidget& area, double least = 4.5, const QStringList& skipped = {});

// The day pickers of `area` shown now that cut a day: each is set in turn to a day of every
// month (its signals blocked) and its text measured against the room its box has for it. One
// line for each day cut, naming the picker, the text and the widths; empty when all show whole.
QStringList cutDays(QWidget& area);

// The captions of `area` shown now that do not fit their place: a wrapped one taller than its
// place at its width, another wider than its place. One line for each, naming it, its text and
// the room; empty when all stand whole.
QStringList cutCaptions(QWidget& area);
