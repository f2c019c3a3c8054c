#include "maintenance/yearend.h"

#include "dialogs/messageboxes.h"
#include "shell/colours.h"
#include "shell/menureturn.h"
#include "shell/screen.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace kvt::maintenance {

namespace {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kNoteBlue(0, 0, 192);
const QColor kGreenDot(0, 255, 0);

struct Note
{
    const char* name;
    const char* text;
    QColor dot;
};

// The six notes from top to bottom: what is lost, then what stays.
const Note kNotes[] = {
    {"Label6", "Make Sure That You Have Create a Back up of These Data Base.", kRed},
    {"Label7", "All The Data Selling Will Be Lost With This Process.", kRed},
    {"Label8", "All The Data Income  Will Be Lost with This Process.", kRed},
    {"Label2", "All The Data Clothes Will Not Be Lost With This Process.", kGreenDot},
    {"Label4", "All The Data Customer Will Not Be Lost With This Process.", kGreenDot},
    {"Label5", "All The Data Users Will Not Be Lost With This Process.", kGreenDot},
};

// A small round dot in a colour of its own.
class Dot final : public QWidget
{
public:
    Dot(const QColor& colour, QWidget* parent)
        : QWidget(parent)
        , m_colour(colour)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_colour;
};

QTimer* makeBlinkTimer(QWidget* parent, const QString& name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(100);
    timer->start();
    return timer;
}

} // namespace

Yearend::Yearend(const data::Till& till,
                 dialogs::MessageBoxes& messages,
                 const data::DatabaseConfig& database,
                 QWidget* parent)
    : WorkingScreen({.name = QStringLiteral("Yearend"),
                     .width = 5775,
                     .height = 4470,
                     .top = 600,
                     .title = kTitle,
                     .titleWidth = 80,
                     .minimise = shell::MinimiseBox::Without,
                     .background = shell::colours::kTeal},
                    parent)
    , m_till(till)
    , m_messages(messages)
    , m_adoCon(std::make_unique<YearEndConnection>(database))
{
    setWindowTitle(QStringLiteral("Year End Process"));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("XTab1"));
    shell::place(*tabs, 0, 0, 5775, 4470);
    auto* page = new QWidget;
    // The page shows the window's colour: on the white a tab page has of itself, the heading's
    // white half of its blink would not be seen.
    QPalette pageColours = page->palette();
    pageColours.setColor(QPalette::Window, shell::colours::kTeal);
    page->setPalette(pageColours);
    page->setAutoFillBackground(true);
    tabs->addTab(page, QString());

    m_Label1 = shell::makeLabel(page, QStringLiteral("Label1"), QStringLiteral("Important Note !!"));
    QFont headingFont(QStringLiteral("Tahoma"));
    headingFont.setPointSizeF(15.75);
    m_Label1->setFont(headingFont);
    m_Label1->setAlignment(Qt::AlignCenter);
    shell::place(*m_Label1, 120, 120, 5400, 495);

    int top = 780;
    for (const Note& note : kNotes) {
        auto* dot = new Dot(note.dot, page);
        shell::place(*dot, 240, top + 45, 135, 135);
        QLabel* label = shell::makeLabel(page,
                                         QString::fromLatin1(note.name),
                                         QString::fromLatin1(note.text));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kNoteBlue);
        label->setPalette(palette);
        shell::place(*label, 480, top, 5040, 255);
        // The size as designed, made smaller where the system's font is wider than the page.
        QFont noteFont = label->font();
        noteFont.setPointSizeF(8.25);
        while (noteFont.pointSizeF() > 6
               && QFontMetrics(noteFont).horizontalAdvance(label->text()) > label->width())
            noteFont.setPointSizeF(noteFont.pointSizeF() - 0.25);
        label->setFont(noteFont);
        top += 390;
    }

    m_CmdProcess = new QPushButton(QStringLiteral("&Process"), page);
    m_CmdProcess->setObjectName(QStringLiteral("CmdProcess"));
    shell::place(*m_CmdProcess, 240, 3240, 2535, 495);
    m_CmdExit = new QPushButton(QStringLiteral("&Cancel"), page);
    m_CmdExit->setObjectName(QStringLiteral("CmdExit"));
    shell::place(*m_CmdExit, 2880, 3240, 2535, 495);
    // Cancel is the default. On a screen that is no dialog, a push button presses itself on
    // Enter only where it is auto-default; Enter from any other control comes to
    // keyPressEvent(), which presses Cancel.
    m_CmdExit->setDefault(true);
    m_CmdExit->setAutoDefault(true);
    m_CmdProcess->setAutoDefault(true);
    connect(m_CmdProcess, &QPushButton::clicked, this, &Yearend::CmdProcess_Click);
    connect(m_CmdExit, &QPushButton::clicked, this, &Yearend::CmdExit_Click);

    m_Timer1 = makeBlinkTimer(this, QStringLiteral("Timer1"));
    m_Timer2 = makeBlinkTimer(this, QStringLiteral("Timer2"));
    m_Timer3 = makeBlinkTimer(this, QStringLiteral("Timer3"));
    connect(m_Timer1, &QTimer::timeout, this, &Yearend::Timer1_Timer);
    connect(m_Timer2, &QTimer::timeout, this, &Yearend::Timer2_Timer);
    connect(m_Timer3, &QTimer::timeout, this, &Yearend::Timer3_Timer);

    Form_Load();
}

Yearend::~Yearend() = default;

void Yearend::Form_Load()
{
    // A connection that cannot be opened has been reported as fatal.
    if (!m_adoCon->open())
        return;
    base().load();
    // The default button has the focus when the screen opens, not the strip's one small tab,
    // whose focus shows nothing and which lets Enter pass.
    m_CmdExit->setFocus();
    setHeadingColour(kYellow);
    Timer1_Timer();
}

void Yearend::setHeadingColour(const QColor& colour)
{
    QPalette palette = m_Label1->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_Label1->setPalette(palette);
}

void Yearend::Timer1_Timer()
{
    setHeadingColour(kRed);
    m_Timer2->start();
    m_Timer1->stop();
}

void Yearend::Timer2_Timer()
{
    setHeadingColour(kWhite);
    m_Timer3->start();
    m_Timer2->stop();
}

void Yearend::Timer3_Timer()
{
    setHeadingColour(kRed);
    m_Timer1->start();
    m_Timer3->stop();
}

void Yearend::CmdProcess_Click()
{
    if (m_messages.show(QStringLiteral(" Are You Sure You Want To Continue With This Process...? "),
                        Icon::Critical,
                        Buttons::YesNo,
                        QStringLiteral("Warning"))
        != Answer::Yes)
        return;
    const QString archive = m_adoCon->archive(m_till.today());
    if (const Done cleared = m_adoCon->clearYear(m_till, archive); !cleared) {
        // A failing statement has already been reported as fatal.
        if (!cleared.told())
            m_messages.show(QStringLiteral("The year could not be archived, so nothing has been "
                                           "deleted.\r\n")
                                + cleared.reason(),
                            Icon::Critical,
                            Buttons::Ok,
                            QStringLiteral("Warning"));
        return;
    }
    m_messages.show(QStringLiteral(" Year End Processing Completed Successfuly\r\n"
                                   "The year's data is archived in %1")
                        .arg(archive),
                    Icon::Information,
                    Buttons::Ok,
                    QStringLiteral("Information"));
    unload();
}

void Yearend::keyPressEvent(QKeyEvent* event)
{
    // Only Enter that no control took reaches the screen: a focused button takes its own.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && m_CmdExit->isEnabled()) {
        event->accept();
        m_CmdExit->click();
        return;
    }
    WorkingScreen::keyPressEvent(event);
}

void Yearend::CmdExit_Click()
{
    unload();
}

void Yearend::unload()
{
    m_Timer1->stop();
    m_Timer2->stop();
    m_Timer3->stop();
    m_adoCon.reset();
    close();
    shell::returnToMenu(*this);
}

} // namespace kvt::maintenance
