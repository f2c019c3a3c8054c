/*
 * Shows the first screen: a fixed-size framed window with a background picture, two labels typed
 * out letter by letter, and a progress bar control made at run time through the registry. The
 * constructor builds the labels, then the bar, then the timers, since the typed labels hold the
 * labels made first. start() shows the screen and starts two timers: the faster one fills the bar
 * and changes the status text, and the slower one types the labels. When the bar reaches the full
 * value, both timers stop, handOver is emitted and the screen closes.
 */
#include "shell/splash.h"

#include "dialogs/messageboxes.h"
#include "progressbar/identifiers.h"
#include "registry/comhost.h"
#include "registry/registry.h"
#include "shell/artwork.h"
#include "shell/colours.h"
#include "shell/hoverhighlight.h"
#include "shell/screenbase.h"
#include "shell/typedlabel.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace kvt::shell {

namespace {

const QColor& kBackground = colours::kPaleGreen;
const QColor& kNameGreen = colours::kBrightGreen;
const QColor& kTextGreen = colours::kGreen;

const QString kProductName = QStringLiteral("Velmora");
const QString kCreditLine = QStringLiteral("For the shop counter");

// The bar moves 2 a tick of the 100 ms timer: it reaches 20 after 10 ticks (1 s), 60 after 30
// ticks (3 s) and 100 after 50 ticks (5 s).
constexpr int kStep = 2;
constexpr int kConnecting = 20;
constexpr int kPleaseWait = 60;
constexpr int kFull = 100;

QLabel* makeTextLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& colour)
{
    QLabel* label = makeLabel(parent, name);
    label->setFont(font);
    HoverHighlight::setTextColour(*label, colour);
    return label;
}

QFont fontOf(const QString& family, qreal points, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

} // namespace

Splash::Splash(SplashEnvironment environment, QWidget* parent)
    : QFrame(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("Splash"));
    // A dialog frame without title bar, kept out of the taskbar; the user cannot move it.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setUpFixedScreen(*this, 6720, 2610);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    // Loaded after the fixed size is set, so the picture is asked for at the screen's final size.
    m_background = picture(m_environment.installationFolder, QStringLiteral("splash.svg"), size());

    createControls();
    createBar();
    createTimers();
    Form_Load();
}

Splash::~Splash()
{
    // Pops the wait cursor if the screen goes before the bar is full; the flag makes this do
    // nothing once Timer1_Timer has already restored it.
    restorePointer();
}

void Splash::createControls()
{
    m_label1 = makeTextLabel(this,
                             QStringLiteral("Label1"),
                             fontOf(QStringLiteral("Monotype Corsiva"), 26.25, true),
                             kNameGreen);
    m_label1->setAlignment(Qt::AlignCenter);
    place(*m_label1, 240, 600, 6225, 675);

    m_lblbar = makeTextLabel(this,
                             QStringLiteral("lblbar"),
                             fontOf(QStringLiteral("Tahoma"), 8.25, false),
                             kTextGreen);
    m_lblbar->setText(QStringLiteral("Loading . . ."));
    place(*m_lblbar, 240, 2160, 2925, 225);

    m_label3 = makeTextLabel(this,
                             QStringLiteral("Label3(0)"),
                             fontOf(QStringLiteral("Monotype Corsiva"), 12, true),
                             kTextGreen);
    place(*m_label3, 4200, 2160, 2475, 255);
}

// The bar is made from the registered control library by its class identifier; the
// program does not link the library.
void Splash::createBar()
{
    // A set registryFile is the only place looked in; when it is empty, the default search path is
    // used.
    const QStringList registries = m_environment.registryFile.isEmpty()
                                       ? registry::Registry::searchPath()
                                       : QStringList{m_environment.registryFile};
    const registry::Instance created
        = registry::createInstance(KorvelXPProgresbar::kClassId,
                                   KorvelXPProgresbar::kDefaultInterfaceId,
                                   registries);
    auto* bar = qobject_cast<QWidget*>(created.object);
    // Anything that is not a widget with a Value property is deleted and m_bar stays null, so
    // counting falls back to m_valueWithoutBar; m_barProblem keeps the creation error, or a fixed
    // text when creation succeeded but gave another class.
    if (!bar || bar->metaObject()->indexOfProperty("Value") < 0) {
        delete created.object;
        m_barProblem = created.outcome.ok()
                           ? QStringLiteral("The registered class is not the progress bar.")
                           : created.outcome.error;
        return;
    }
    bar->setParent(this);
    bar->setObjectName(QStringLiteral("Bar"));
    place(*bar, 195, 1680, 6345, 375);
    // Called by name, as the bar's class is known only at run time; it receives barDesign() as its
    // saved properties.
    QMetaObject::invokeMethod(bar, "ReadProperties", Q_ARG(QVariantMap, barDesign()));
    bar->show();
    m_bar = bar;
}

void Splash::createTimers()
{
    // No reset rule, so each text stays whole once typed; one letter appears every 150 ms tick of
    // Timer2.
    m_typedName = std::make_unique<TypedLabel>(*m_label1, kProductName);
    m_typedCredit = std::make_unique<TypedLabel>(*m_label3, kCreditLine);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &Splash::Timer1_Timer);

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(150);
    connect(m_timer2, &QTimer::timeout, this, &Splash::Timer2_Timer);
}

QVariantMap Splash::barDesign()
{
    return {{QStringLiteral("Color"), 8454016}, {QStringLiteral("ShowText"), true}};
}

void Splash::start()
{
    show();
    if (!m_barProblem.isEmpty())
        m_environment.messages
            .show(QStringLiteral(
                      "The progress bar control KorvelXPProgresbar.KorvelXPBars could "
                      "not be created, so KVT starts without it.\n\n%1\n\nRegistering the "
                      "control library again with kvtregister repairs this.")
                      .arg(m_barProblem),
                  dialogs::Icon::Exclamation,
                  dialogs::Buttons::Ok,
                  dialogs::kApplicationTitle);
    m_timer1->start();
    m_timer2->start();
}

void Splash::Form_Load()
{
    Tengah();
}

void Splash::Tengah()
{
    shell::Tengah(*this, 600);
}

void Splash::Timer1_Timer()
{
    setBarValue(barValue() + kStep);
    // Override cursors stack in QApplication; the flag keeps this to one push for the screen,
    // however many ticks run.
    showHourglass();
    const qint32 value = barValue();
    // Exact comparisons: each text is set once, on the tick the value lands on it.
    if (value == kConnecting) {
        m_lblbar->setText(QStringLiteral("Connecting To Database . . ."));
    } else if (value == kPleaseWait) {
        m_lblbar->setText(QStringLiteral("Please wait . . ."));
    } else if (value == kFull) {
        // Both timers stop first, so no tick runs after the hand-over.
        m_timer1->stop();
        m_timer2->stop();
        // The login screen is up before this one closes, so the program never has no window
        // and cannot end as the last one closes.
        emit handOver();
        close();
        restorePointer();
    }
}

void Splash::Timer2_Timer()
{
    m_typedName->tick();
    m_typedCredit->tick();
}

qint32 Splash::barValue() const
{
    // With no bar control, the value is kept in m_valueWithoutBar, so the five-second count and
    // the hand-over still happen.
    return m_bar ? m_bar->property("Value").toInt() : m_valueWithoutBar;
}

// Late-bound, as the control is known only by its class identifier; it redraws at once.
void Splash::setBarValue(qint32 value)
{
    if (m_bar)
        m_bar->setProperty("Value", value);
    else
        m_valueWithoutBar = value;
}

void Splash::showHourglass()
{
    if (m_hourglass)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hourglass = true;
}

void Splash::restorePointer()
{
    if (!m_hourglass)
        return;
    QApplication::restoreOverrideCursor();
    m_hourglass = false;
}

void Splash::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so that it ends before QFrame::paintEvent paints the raised frame
        // on top of the picture.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background);
    }
    QFrame::paintEvent(event);
}

} // namespace kvt::shell
