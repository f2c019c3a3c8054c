/*
 * Scrolls a title through a widget's caption: blank padding plus the title first, then one leading
 * character dropped a call, starting again once the caption is empty.
 */
#include "shell/scrollingtitle.h"

#include <QWidget>

namespace kvt::shell {

void StartTitleScroll(const QString& title, qint16 width, QWidget& screen)
{
    // A negative width gives no padding.
    screen.setWindowTitle(QString(qMax<qint16>(width, 0), u' ') + title);
}

void ScrollTitle(const QString& title, qint16 width, QWidget& screen)
{
    const QString caption = screen.windowTitle();
    if (caption.isEmpty())
        StartTitleScroll(title, width, screen);
    else
        screen.setWindowTitle(caption.mid(1));
}

} // namespace kvt::shell
