/*
 * Holds the set-up the screens share. `ScreenBase` applies a `ScreenLook` to a widget when it is
 * built and runs the shared load steps; `WorkingScreen` owns one and adds Enter and Tab handling
 * at its first show. Free helpers make named labels and text boxes and lay out caption-and-control
 * rows from a `FieldGrid`. Every box they make gets a validator that drops unpaired UTF-16
 * surrogates.
 */
#include "shell/screenbase.h"

#include "desktop/closebutton.h"
#include "shell/colours.h"
#include "shell/enterkeys.h"
#include "shell/hoverhighlight.h"
#include "shell/scrollingtitle.h"
#include "shell/tabkeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace kvt::shell {

namespace {

// The heading spans the screen's full width, 120 twips from the top and 675 twips high.
constexpr int kHeadingTop = 120;
constexpr int kHeadingHeight = 675;

} // namespace

ScreenBase::ScreenBase(QWidget& screen, ScreenLook look)
    : m_screen(screen)
    , m_look(std::move(look))
{
    // `m_look` is read from here on, because `look` has been moved from.
    m_screen.setObjectName(m_look.name);
    setUpFixedScreen(m_screen, m_look.width, m_look.height);
    setTitleBarButtons(m_screen, m_look.minimise);
    if (m_look.background.isValid()) {
        QPalette palette = m_screen.palette();
        palette.setColor(QPalette::Window, m_look.background);
        m_screen.setPalette(palette);
        m_screen.setAutoFillBackground(true);
    }

    // The timer is only made here: `load` starts it and `WorkingScreen` connects its timeout.
    if (!m_look.title.isEmpty()) {
        m_scrolling = new QTimer(&m_screen);
        m_scrolling->setObjectName(QStringLiteral("Scrolling"));
        m_scrolling->setInterval(100);
    }

    if (m_look.heading) {
        m_heading = makeLabel(&m_screen, QStringLiteral("Label1"), QStringLiteral("Velmora"));
        QFont font(QStringLiteral("Monotype Corsiva"));
        font.setPointSizeF(27.75);
        font.setItalic(true);
        m_heading->setFont(font);
        m_heading->setAlignment(Qt::AlignCenter);
        HoverHighlight::setTextColour(*m_heading, colours::kLinkDesigned);
        place(*m_heading, 0, kHeadingTop, m_look.width, kHeadingHeight);
        hover().add(*m_heading, colours::kHeadingRest, colours::kHeadingHighlight);
    }
}

HoverHighlight& ScreenBase::hover()
{
    // Made on first use, so a screen that never asks for a highlight has none.
    if (!m_hover)
        m_hover = new HoverHighlight(m_screen);
    return *m_hover;
}

void ScreenBase::load()
{
    // Only a screen with a title has the timer.
    if (m_scrolling) {
        StartTitleScroll(m_look.title, m_look.titleWidth, m_screen);
        m_scrolling->start();
    }
    desktop::DisableCloseButton(m_screen);
    Tengah();
}

void ScreenBase::Tengah()
{
    shell::Tengah(m_screen, m_look.top);
}

void ScreenBase::scrollTitle()
{
    if (!m_look.title.isEmpty())
        ScrollTitle(m_look.title, m_look.titleWidth, m_screen);
}

WorkingScreen::WorkingScreen(const ScreenLook& look, QWidget* parent)
    : QWidget(parent)
    , m_base(*this, look)
{
    // `scrolling()` is null for a screen without a title, and then nothing is connected.
    if (QTimer* scrolling = m_base.scrolling())
        connect(scrolling, &QTimer::timeout, this, &WorkingScreen::Scrolling_Timer);
}

WorkingScreen::~WorkingScreen() = default;

void WorkingScreen::showEvent(QShowEvent* event)
{
    // Every button, list and table is made by the first show.
    if (!m_keysSetUp) {
        // Done only once, so later shows do not install the key handling again.
        pressButtonsWithEnter(*this);
        tabLeavesItemViews(*this);
        m_keysSetUp = true;
    }
    QWidget::showEvent(event);
}

void WorkingScreen::Tengah()
{
    m_base.Tengah();
}

void WorkingScreen::Scrolling_Timer()
{
    m_base.scrollTitle();
}

QList<QLabel*> layOutFields(QWidget& parent,
                            const QList<FieldRow>& rows,
                            const FieldGrid& grid,
                            const QColor& captionColour,
                            int firstLabel)
{
    QList<QLabel*> labels;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const FieldRow& field = rows.at(row);
        // With the default grid, row 2 starts at 330 + 2 × 540 = 1410 twips.
        const int top = grid.rowTop(int(row));
        auto* label = makeLabel(&parent,
                                QStringLiteral("Label%1").arg(firstLabel + row),
                                field.caption);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        if (grid.captionsRight)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        HoverHighlight::setTextColour(*label, captionColour);
        // The caption sits 15 twips lower and 30 twips shorter than its control, centred on the
        // row: 345 - 30 = 315 twips high by default.
        place(*label, grid.labelLeft, top + 15, grid.labelWidth, grid.controlHeight - 30);
        if (field.control) {
            // The caption names the control to the refusals that speak of it and to a screen
            // reader.
            if (field.control->accessibleName().isEmpty())
                field.control->setAccessibleName(field.caption);
            // Reparented into `parent` and then placed in the control column at the row's top.
            field.control->setParent(&parent);
            place(*field.control, grid.controlLeft, top, grid.controlWidth, grid.controlHeight);
        }
        labels << label;
    }
    return labels;
}

namespace {

// The box counts its length in UTF-16 units and cuts a paste at that length, which can
// split a character written as two units (an emoji) and leave half of it: a half no database
// keeps as it is. The half goes, so that what the box shows is what is stored.
class WholeCharacters final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override
    {
        // Walks from the end, so removing a unit does not shift the indices still to be visited.
        for (qsizetype at = input.size() - 1; at >= 0; --at) {
            const QChar unit = input.at(at);
            // A high surrogate is paired when a low one follows, and a low one when a high one
            // precedes it; the result only matters for surrogates. A lone high surrogate at the
            // end of a 3-unit text is removed, and a cursor at 3 moves to 2.
            const bool paired = unit.isHighSurrogate()
                                    ? at + 1 < input.size() && input.at(at + 1).isLowSurrogate()
                                    : at > 0 && input.at(at - 1).isHighSurrogate();
            if (unit.isSurrogate() && !paired) {
                input.remove(at, 1);
                // The cursor moves back only when it lay after the removed unit.
                if (position > at)
                    --position;
            }
        }
        // Always Acceptable: the input is repaired, never refused.
        return Acceptable;
    }
};

} // namespace

QLineEdit* makeBox(const QString& name, int longest)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setMaxLength(longest);
    // The validator is parented to the box, so it is deleted with the box.
    box->setValidator(new WholeCharacters(box));
    return box;
}

QLineEdit* makeShownBox(const QString& name, int longest)
{
    QLineEdit* box = makeBox(name, longest);
    // Disabled as well as read-only, so it takes no focus; the disabled Text and Base colours
    // below keep its text readable.
    box->setEnabled(false);
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, colours::kShownText);
    palette.setColor(QPalette::Disabled, QPalette::Base, colours::kShownBackground);
    box->setPalette(palette);
    return box;
}

} // namespace kvt::shell
