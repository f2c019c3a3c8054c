#pragma once

#include <QString>

class QWidget;

namespace kvt::shell {

// The title that scrolls through a screen's title bar: it enters from the right as `width`
// blanks followed by the title, loses one character a tick, stays empty for one tick and
// starts again. One cycle lasts width + length of title + 1 ticks.
void StartTitleScroll(const QString& title, qint16 width, QWidget& screen);
void ScrollTitle(const QString& title, qint16 width, QWidget& screen);

} // namespace kvt::shell
