/*
 * Builds the installer menu window: four green labels and two buttons placed in twips, three
 * timers that type out the window title and the label texts one character at a time, and a welcome
 * sound played at load. Install closes the window, asks the environment's starter for the setup
 * program and ends the program, with exit code 1 after a message if starting failed. Cancel closes
 * the window and ends the program with 0. Mouse moves over the window or over its controls
 * recolour the labels, through an event filter this window installs on each control.
 */
#include "form1.h"

#include "backdrop.h"
#include "desktop/closebutton.h"
#include "dialogs/messageboxes.h"
#include "environment/twips.h"
#include "process/programend.h"
#include "programstarter.h"
#include "welcomesound.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace portico {

using kvt::environment::px;

namespace {

const QColor kBackground(192, 192, 192);
const QColor kGreen(0, 192, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kButtonColour(0, 128, 128);

// Each wrap value is the tick count of one typing cycle. QString::left returns the whole text once
// the count passes its length, so the full text stays up for the rest of the cycle. The
// 28-character title shows whole for counts 28 to 51, which is 24 ticks of 100 ms, before it
// starts again at one character.
constexpr qint16 kTitleCycle = 51;
constexpr qint16 kProductNameWrap = 26;
constexpr qint16 kShortNameWrap = 9;
constexpr qint16 kCreditLine1Wrap = 40;
constexpr qint16 kCreditLine2Wrap = 34;

// All geometry is given in twips and turned into pixels by px.
void place(QWidget& control, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    control.setGeometry(px(leftTwips), px(topTwips), px(widthTwips), px(heightTwips));
}

// QLabel draws its text in the palette's WindowText colour, so replacing that one role recolours
// only the text.
void setTextColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Without tracking, a label would get move events only while a button is held, and the hover
    // recolouring would not happen.
    label->setMouseTracking(true);
    setTextColour(*label, colour);
    return label;
}

QFont corsiva(qreal points)
{
    QFont font(QStringLiteral("Monotype Corsiva"));
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMouseTracking(true);
    // A flat coloured face, as a graphical button has.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 2px outset %2; }"
                       "QPushButton:pressed { border-style: inset; }"
                       "QPushButton:focus { outline: none; border-color: %3; }")
            .arg(kButtonColour.name(),
                 kButtonColour.lighter(130).name(),
                 kButtonColour.lighter(170).name()));
    return button;
}

QTimer* makeTimer(QObject* parent, const QString& name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

} // namespace

Form1::Form1(MenuEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setFixedSize(px(6000), px(2310));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setMouseTracking(true);

    createLabels();
    createButtons();
    createTimers();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::createLabels()
{
    m_label5 = makeLabel(this, QStringLiteral("Label5"), kShortName, kGreen);
    m_label5->setFont(corsiva(36));
    m_label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(*m_label5, 120, 0, 5775, 855);

    m_label1 = makeLabel(this, QStringLiteral("Label1"), kProductName, kBrightGreen);
    m_label1->setFont(corsiva(24));
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(*m_label1, 120, 720, 5775, 660);

    const QFont defaultFont(QStringLiteral("MS Sans Serif"), 8);
    m_label4 = makeLabel(this, QStringLiteral("Label4"), kCreditLine2, kBrightGreen);
    m_label4->setFont(defaultFont);
    place(*m_label4, 120, 1965, 1455, 285);

    m_label3 = makeLabel(this, QStringLiteral("Label3"), kCreditLine1, kBrightGreen);
    m_label3->setFont(defaultFont);
    place(*m_label3, 4200, 1980, 1695, 240);

    // This window filters these controls' events, which routes their mouse moves into eventFilter
    // below.
    for (QLabel* label : {m_label5, m_label1, m_label4, m_label3})
        label->installEventFilter(this);
}

void Form1::createButtons()
{
    m_command1 = makeButton(this, QStringLiteral("Command1"), QStringLiteral("&Install"));
    place(*m_command1, 120, 1560, 2850, 375);
    connect(m_command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    m_command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("&Cancel"));
    place(*m_command2, 3060, 1560, 2835, 375);
    connect(m_command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    for (QPushButton* button : {m_command1, m_command2})
        button->installEventFilter(this);
    setTabOrder(m_command1, m_command2);
    m_command1->setFocus();
}

void Form1::createTimers()
{
    m_timer2 = makeTimer(this, QStringLiteral("Timer2"), 100);
    connect(m_timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    m_scroll1 = makeTimer(this, QStringLiteral("Scroll1"), 200);
    connect(m_scroll1, &QTimer::timeout, this, &Form1::Scroll1_Timer);
    m_timer1 = makeTimer(this, QStringLiteral("Timer1"), 400);
    connect(m_timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // The timers start in the constructor, so the typing runs from before the window is first
    // shown.
    for (QTimer* timer : {m_timer2, m_scroll1, m_timer1})
        timer->start();
}

void Form1::Form_Load()
{
    // A title bar with the minimise box only.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowMinimizeButtonHint)
                   & ~Qt::WindowMaximizeButtonHint);
    kvt::desktop::DisableCloseButton(*this);
    // The first Timer2 tick raises this to 2, so the first title shown is two characters long.
    m_titleCounter = 1;
    // The file name is taken relative to the current folder, not to the program's folder.
    m_environment.sound.play(kWelcomeSound);
    // A greeting opens in the middle of the desktop.
    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        move(desktop->availableGeometry().center() - rect().center());
}

void Form1::unload()
{
    // The timers are stopped before closing, so no tick changes the labels afterwards. Because
    // main turns off quitting on the last window closed, close() only hides the window here.
    for (QTimer* timer : {m_timer2, m_scroll1, m_timer1})
        timer->stop();
    close();
}

void Form1::Command1_Click()
{
    // The window is gone before the starter runs, so any failure message appears on its own.
    unload();
    const QString failure = m_environment.starter.start(kSetupProgram);
    // An empty text means the starter reported success.
    if (!failure.isEmpty()) {
        m_environment.messages.show(QStringLiteral("The setup program could not be started.\n\n")
                                        + failure,
                                    kvt::dialogs::Icon::Critical,
                                    kvt::dialogs::Buttons::Ok);
        m_environment.programEnd.endNow(1);
        return;
    }
    m_environment.programEnd.endNow(0);
}

void Form1::Command2_Click()
{
    unload();
    m_environment.programEnd.endNow(0);
}

void Form1::Timer2_Timer()
{
    // The full title is reloaded on every tick and only its first m_titleCounter characters are
    // shown.
    m_titleText = kTitle;
    if (m_titleCounter < kTitleCycle)
        ++m_titleCounter;
    else
        m_titleCounter = 1;
    setWindowTitle(m_titleText.left(m_titleCounter));
}

void Form1::Scroll1_Timer()
{
    // The counters are raised before the text is cut and reset to 0 only after the text at the
    // wrap count is shown. The next tick therefore shows one character, never an empty label. For
    // example, "KVT" runs 1, 2, 3, then stays whole for counts 3 to 9.
    ++m_a;
    ++m_b;
    m_label1->setText(kProductName.left(m_a));
    if (m_a == kProductNameWrap)
        m_a = 0;
    m_label5->setText(kShortName.left(m_b));
    if (m_b == kShortNameWrap)
        m_b = 0;
}

void Form1::Timer1_Timer()
{
    // Credit lines tick every 400 ms: "Installer menu 2.0" cycles over 40 ticks, "Sets up KVT"
    // over 34.
    ++m_c;
    ++m_d;
    m_label3->setText(kCreditLine1.left(m_c));
    if (m_c == kCreditLine1Wrap)
        m_c = 0;
    m_label4->setText(kCreditLine2.left(m_d));
    if (m_d == kCreditLine2Wrap)
        m_d = 0;
}

// A move over the bare window restores the resting colours, which each label's own move handler
// inverts: Label1 rests dim and turns bright, the others rest bright and turn dim.
void Form1::Form_MouseMove()
{
    setTextColour(*m_label1, kGreen);
    for (QLabel* label : {m_label3, m_label4, m_label5})
        setTextColour(*label, kBrightGreen);
}

void Form1::Label1_MouseMove()
{
    setTextColour(*m_label1, kBrightGreen);
}

void Form1::Label3_MouseMove()
{
    setTextColour(*m_label3, kGreen);
}

void Form1::Label4_MouseMove()
{
    setTextColour(*m_label4, kGreen);
}

void Form1::Label5_MouseMove()
{
    setTextColour(*m_label5, kGreen);
}

void Form1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The backdrop below paints over the whole rect with opaque colours.
    painter.fillRect(rect(), kBackground);
    paintBackdrop(painter, rect());
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves are handled here; everything else goes on to the controls as usual.
    if (event->type() != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    // A button keeps the moves of a press it is tracking.
    if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton
        && (watched == m_command1 || watched == m_command2))
        return false;
    // Only a move over one of the four labels changes a colour; the pointer moving over a button
    // leaves the colours as they are.
    if (watched == m_label1)
        Label1_MouseMove();
    else if (watched == m_label3)
        Label3_MouseMove();
    else if (watched == m_label4)
        Label4_MouseMove();
    else if (watched == m_label5)
        Label5_MouseMove();
    // A move over a control is not a move over the window.
    return true;
}

} // namespace portico
