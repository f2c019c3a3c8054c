#pragma once

class QPainter;
class QRect;

namespace portico {

// The menu window's background picture: a deep teal cloth with a fine diagonal weave, on
// which the green names stand out.
void paintBackdrop(QPainter& painter, const QRect& area);

} // namespace portico
