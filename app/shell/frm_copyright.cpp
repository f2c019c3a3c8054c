/*
 * Builds the credits notice and drives its blink and its only exit. The constructor lays out the
 * label, makes three running timers and calls Form_Load. Each timer's tick goes through passOn,
 * which recolours the label, starts the next timer in the ring and stops its own. Key presses
 * become a character code for Form_KeyPress, which closes the notice only on Esc.
 */
#include "shell/frm_copyright.h"

#include "shell/artwork.h"
#include "desktop/closebutton.h"
#include "shell/hoverhighlight.h"
#include "shell/screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace kvt::shell {

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
// This is the character code Form_KeyPress closes on; keyPressEvent maps the Esc key to it.
constexpr int kEscape = 27;

const QString kNotice = QStringLiteral("Velmora\n"
                                       "KVT 2.0\n"
                                       "\n"
                                       "Made for the counter\n"
                                       "of a small clothing shop.\n"
                                       "Thank you!");

} // namespace

Frm_Copyright::Frm_Copyright(const QString& installationFolder, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Copyright"));
    setWindowTitle(kCaption);
    setUpFixedScreen(*this, 4500, 3390);
    setTitleBarButtons(*this, MinimiseBox::Without);
    // This is read after setUpFixedScreen, so the picture is scaled to the size that call leaves.
    // A missing file gives an empty pixmap, which paints nothing.
    m_background = picture(installationFolder, QStringLiteral("credits.svg"), size());

    m_label1 = new QLabel(kNotice, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(15.75);
    m_label1->setFont(font);
    HoverHighlight::setTextColour(*m_label1, kRed);
    place(*m_label1, 240, 480, 3945, 2655);

    m_timer1 = makeTimer(QStringLiteral("Timer1"), &Frm_Copyright::Timer1_Timer);
    m_timer2 = makeTimer(QStringLiteral("Timer2"), &Frm_Copyright::Timer2_Timer);
    m_timer3 = makeTimer(QStringLiteral("Timer3"), &Frm_Copyright::Timer3_Timer);
    Form_Load();
}

Frm_Copyright::~Frm_Copyright() = default;

QTimer* Frm_Copyright::makeTimer(const QString& name, void (Frm_Copyright::*tick)())
{
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    // Each timer ticks every 100 ms while it runs.
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, tick);
    timer->start(); // all three run when the notice opens
    return timer;
}

void Frm_Copyright::Form_Load()
{
    desktop::DisableCloseButton(*this);
}

void Frm_Copyright::Form_KeyPress(int keyAscii)
{
    if (keyAscii == kEscape)
        close();
}

void Frm_Copyright::Timer1_Timer()
{
    passOn(m_timer1, m_timer2, kRed);
}

void Frm_Copyright::Timer2_Timer()
{
    passOn(m_timer2, m_timer3, kWhite);
}

void Frm_Copyright::Timer3_Timer()
{
    passOn(m_timer3, m_timer1, kRed);
}

// Checking isActive keeps a running timer from being restarted, which would push its next tick
// back. `from` stops only once the next timer is running.
void Frm_Copyright::passOn(QTimer* from, QTimer* to, const QColor& colour)
{
    HoverHighlight::setTextColour(*m_label1, colour);
    if (!to->isActive())
        to->start();
    from->stop();
}

void Frm_Copyright::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void Frm_Copyright::keyPressEvent(QKeyEvent* event)
{
    // Only Esc does anything here; Enter and the rest are not passed on to the dialog.
    const QString typed = event->text();
    // Esc becomes 27. Other keys give their first typed character's code, or 0 when they type
    // nothing, so only Esc reaches close().
    Form_KeyPress(event->key() == Qt::Key_Escape ? kEscape
                  : typed.isEmpty()              ? 0
                                                 : typed.at(0).unicode());
    event->accept();
}

} // namespace kvt::shell
