#pragma once

#include "shell/screen.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace kvt::shell {

class HoverHighlight;

// What sets one screen apart from the others in the set-up they all share.
struct ScreenLook
{
    QString name = {}; // the form's name, also the object name
    int width = 0;     // client size, twips
    int height = 0;
    int top = 600;      // the top `Tengah` gives the screen, twips
    QString title = {}; // the scrolling title; none when empty
    qint16 titleWidth = 0;
    MinimiseBox minimise = MinimiseBox::Without;
    QColor background = {}; // none: the screen paints its own
    // The large product-name heading `Label1` of the working screens, with its hover colours.
    bool heading = false;
};

// The set-up every screen repeats, done once on the screen it is given: its name, fixed size
// and background, a title bar with exactly the boxes of its look, the `Scrolling` timer (100 ms)
// and, for working screens, the heading. `load` is the shared part of the load handling.
class ScreenBase final
{
    Q_DISABLE_COPY_MOVE(ScreenBase)

public:
    ScreenBase(QWidget& screen, ScreenLook look);

    // Starts the scrolling title and its timer, removes the close command and places the screen.
    void load();
    void Tengah();
    // One step of the scrolling title; what the screen's `Scrolling_Timer` does.
    void scrollTitle();

    const ScreenLook& look() const { return m_look; }
    QTimer* scrolling() const { return m_scrolling; }
    QLabel* heading() const { return m_heading; }
    // The hover highlight of the screen's background; the heading's is in it.
    HoverHighlight& hover();

private:
    QWidget& m_screen;
    ScreenLook m_look;
    QTimer* m_scrolling = nullptr;
    QLabel* m_heading = nullptr;
    HoverHighlight* m_hover = nullptr;
};

// A working screen opened from the main menu and shown beside it: clothes, customers, selling,
// reports and the year-end. A screen derives from it, gives its look, builds its controls and
// calls `load()` with the rest of its own load handling.
class WorkingScreen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkingScreen)

public:
    ~WorkingScreen() override;

    void Tengah();
    void Scrolling_Timer();

protected:
    WorkingScreen(const ScreenLook& look, QWidget* parent = nullptr);

    ScreenBase& base() { return m_base; }
    QLabel* Label1() const { return m_base.heading(); }

    void showEvent(QShowEvent* event) override;

private:
    ScreenBase m_base;
    bool m_keysSetUp = false;
};

// A label named as the form names it.
template<typename Label = QLabel>
Label* makeLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setText(text);
    return label;
}

// A text box named as the form names it, taking at most `longest` characters; its place is
// given by the table that lays out its form.
QLineEdit* makeBox(const QString& name, int longest = 32767);
// A box the screen fills and the keeper only reads: it looks not editable, with text that
// still reads well (dark grey on light grey, a contrast above 4.5 to 1).
QLineEdit* makeShownBox(const QString& name, int longest = 32767);

// One row of a table-driven form: a caption and the control beside it.
struct FieldRow
{
    QString caption;
    QWidget* control = nullptr;
};

// Where the rows of a form go, in twips inside their parent (a frame or a tab's page).
struct FieldGrid
{
    int labelLeft = 240;
    int labelWidth = 2250;
    int controlLeft = 2640;
    int controlWidth = 3540;
    int firstTop = 330;
    int rowHeight = 540;
    int controlHeight = 345;
    // Captions set against their controls, as the working screens with tabs have them.
    bool captionsRight = false;

    int rowTop(int row) const { return firstTop + row * rowHeight; }
};

// Lays out one field a row: a bordered caption label (named Label1, Label2, ... from
// `firstLabel`) in the caption colour, and the control beside it, which takes the caption as
// its accessible name unless it has one. Gives the labels.
QList<QLabel*> layOutFields(QWidget& parent,
                            const QList<FieldRow>& rows,
                            const FieldGrid& grid,
                            const QColor& captionColour,
                            int firstLabel = 1);

} // namespace kvt::shell
