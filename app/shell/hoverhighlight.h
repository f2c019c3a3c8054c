#pragma once

#include <QColor>
#include <QList>
#include <QObject>

class QLabel;
class QWidget;

namespace kvt::shell {

// Clickable labels that light up under the mouse: a move over a label gives it its
// highlight colour, which it keeps until the mouse moves over the screen's background;
// that move gives every listed label its rest colour again. Hiding the screen does too for
// the label lit then.
class HoverHighlight final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverHighlight)

public:
    explicit HoverHighlight(QWidget& background);

    void add(QLabel& label, const QColor& rest, const QColor& highlight);

    // The handlers the mouse moves run; tests call them directly too.
    void labelMouseMove(QLabel& label);
    void backgroundMouseMove();
    // A lit label takes its rest colour again when the screen hides; the labels not lit since
    // the screen opened keep their designed colours.
    void screenHidden();

    static void setTextColour(QLabel& label, const QColor& colour);
    static QColor textColour(const QLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QLabel* label;
        QColor rest;
        QColor highlight;
    };

    QWidget& m_background;
    QList<Entry> m_entries;
};

} // namespace kvt::shell
