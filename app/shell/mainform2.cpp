/*
 * Builds and runs the main menu screen. The constructor lays out nine caption-and-button entries
 * from a table, the help, lock and settings icons, the user line and a hidden hotspot. It then
 * adds the notification-area menu and icon and three repeating timers, and loads. Clicks on an
 * entry go through run: it handles Exit itself with a confirmation and otherwise calls the action
 * given to setAction for that entry. The timers refresh the clock in the title every 100 ms,
 * advance the typed short name every 500 ms and cycle three icon frames every 800 ms. Loading
 * leaves the menu hidden and makes a safety copy; loginAccepted shows the menu.
 */
#include "shell/mainform2.h"

#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "shell/artwork.h"
#include "shell/clickablelabel.h"
#include "shell/colours.h"
#include "shell/fadescreen.h"
#include "shell/hoverhighlight.h"
#include "shell/safetycopy.h"
#include "shell/screen.h"
#include "shell/typedlabel.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace kvt::shell {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

namespace {

const QColor& kBackground = colours::kPaleGreen;
const QColor& kGreen = colours::kGreen;
// The captions open in this darker blue; the first mouse move over the background turns every
// listed label to kLabelRest.
const QColor kLabelDesigned(0, 0, 128);
const QColor kLabelRest(0, 0, 192);
const QColor kLabelHighlight(0, 255, 0);
const QColor kExitHighlight(255, 0, 0);

// One row of the menu: the object names of the caption and its button, the caption's text, and the
// tops of each, in the units place takes.
struct EntryLayout
{
    const char* label;
    const char* caption;
    int labelTop;
    const char* button;
    int buttonTop;
    MenuEntry entry;
};

// Top to bottom, as the entries stand on the screen.
constexpr EntryLayout kEntries[] = {
    {"Label1", "Add/Modify Clothes", 600, "Image1", 600, MenuEntry::Clothes},
    {"Label3", "Customers", 1320, "Image3", 1320, MenuEntry::Customers},
    {"Label2", "Clothes Selling", 2070, "Image2", 2040, MenuEntry::Selling},
    {"Label5", "Reports", 2820, "Image4", 2760, MenuEntry::Reports},
    {"Label4", "Backup Database", 3495, "Image7", 3480, MenuEntry::Backup},
    {"Label8", "Restore Database", 4260, "Image8", 4200, MenuEntry::Restore},
    {"Label6", "End Year Process", 4980, "Image5", 4920, MenuEntry::YearEnd},
    {"Label9", "About", 5685, "Image9", 5640, MenuEntry::About},
    {"Label7", "Exit", 6405, "Image6", 6360, MenuEntry::Exit},
};
// Shared left edges: every button stands left of its caption.
constexpr int kLabelLeft = 4920;
constexpr int kButtonLeft = 3600;

} // namespace

MainForm2::MainForm2(MenuEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_base(*this,
             {.name = QStringLiteral("MainForm2"),
              .width = 11115,
              .height = 8010,
              .top = 0,
              .minimise = MinimiseBox::With})
{
    // Read once at this size; paintEvent draws it unscaled at the corner.
    m_background = picture(m_environment.installationFolder,
                           QStringLiteral("background.svg"),
                           size());

    // The order matters. createTimers needs m_label10 from createEntries, and Form_Load uses the
    // icon frames from createIcons and m_tray from createNotificationIcon.
    createEntries();
    createIcons();
    createNotificationIcon();
    createTimers();
    Form_Load();
}

MainForm2::~MainForm2()
{
    removeNotificationIcon();
}

void MainForm2::createEntries()
{
    QFont entryFont(QStringLiteral("Monotype Corsiva"));
    entryFont.setPointSizeF(21.75);
    entryFont.setBold(true);
    entryFont.setItalic(true);
    const QCursor pointer = linkPointer(m_environment.installationFolder);
    const QPixmap buttonPicture = picture(m_environment.installationFolder,
                                          QStringLiteral("menubutton.svg"),
                                          QSize(70, 45));

    // It watches this widget as the background and is parented to it.
    m_hover = new HoverHighlight(*this);
    for (const EntryLayout& entry : kEntries) {
        auto* label = new ClickableLabel(this);
        label->setObjectName(QString::fromLatin1(entry.label));
        label->setText(QString::fromLatin1(entry.caption));
        label->setFont(entryFont);
        label->setCursor(pointer);
        // HoverHighlight knows only the rest and highlight colours, so the designed colour holds
        // until the first background move.
        HoverHighlight::setTextColour(*label, kLabelDesigned);
        place(*label, kLabelLeft, entry.labelTop, 5700, 600);
        // Exit lights red; every other entry lights green.
        const bool isExit = entry.entry == MenuEntry::Exit;
        m_hover->add(*label, kLabelRest, isExit ? kExitHighlight : kLabelHighlight);

        auto* button = new ClickableLabel(this);
        button->setObjectName(QString::fromLatin1(entry.button));
        button->setPixmap(buttonPicture);
        button->setCursor(pointer);
        place(*button, kButtonLeft, entry.buttonTop, 1050, 675);

        // The caption and the button share one lambda that holds the entry by value, so either
        // click runs the same entry.
        const auto click = [this, which = entry.entry] { run(which); };
        connect(label, &ClickableLabel::clicked, this, click);
        connect(button, &ClickableLabel::clicked, this, click);
    }

    // The short name, typed out by TypedLabel through Timer1_Timer; paintEvent draws three rings
    // around its centre.
    m_label10 = new QLabel(this);
    m_label10->setObjectName(QStringLiteral("Label10"));
    QFont shortNameFont(QStringLiteral("Verdana"), 30);
    shortNameFont.setBold(true);
    shortNameFont.setItalic(true);
    m_label10->setFont(shortNameFont);
    m_label10->setAlignment(Qt::AlignCenter);
    HoverHighlight::setTextColour(*m_label10, kLabelRest);
    place(*m_label10, 600, 3300, 2400, 900);
    m_hover->add(*m_label10, kLabelRest, kLabelHighlight);
}

void MainForm2::createIcons()
{
    const QString& folder = m_environment.installationFolder;
    auto* help = new ClickableLabel(this);
    help->setObjectName(QStringLiteral("Image10"));
    help->setToolTip(QStringLiteral("Click To Open Help Files"));
    help->setPixmap(picture(folder, QStringLiteral("help.svg"), QSize(32, 32)));
    place(*help, 60, 7485, 480, 480);
    connect(help, &ClickableLabel::clicked, this, &MainForm2::Image10_Click);

    auto* lock = new ClickableLabel(this);
    lock->setObjectName(QStringLiteral("Image11"));
    lock->setToolTip(QStringLiteral("Click To Lock Application"));
    lock->setPixmap(picture(folder, QStringLiteral("lock.svg"), QSize(32, 32)));
    place(*lock, 10620, 7470, 480, 480);
    connect(lock, &ClickableLabel::clicked, this, &MainForm2::Image11_Click);

    auto* gear = new ClickableLabel(this);
    gear->setObjectName(QStringLiteral("Image12"));
    gear->setToolTip(QStringLiteral("Click To Change Settings"));
    gear->setPixmap(picture(folder, QStringLiteral("settings.svg"), QSize(32, 32)));
    place(*gear, 10080, 7470, 480, 480);
    connect(gear, &ClickableLabel::clicked, this, &MainForm2::Image12_Click);

    // Who is logged in, small, in the free strip between the help icon and the gear.
    m_lblUser = new QLabel(this);
    m_lblUser->setObjectName(QStringLiteral("lblUser"));
    QFont userFont(QStringLiteral("Verdana"), 8);
    userFont.setItalic(true);
    m_lblUser->setFont(userFont);
    HoverHighlight::setTextColour(*m_lblUser, kLabelDesigned);
    place(*m_lblUser, 600, 7590, 3600, 255);

    // Transparent and without a caption: only those who know of it find it.
    auto* hotspot = new ClickableLabel(this);
    // No text and an arrow pointer, unlike the entries, over the top-left corner.
    hotspot->setObjectName(QStringLiteral("Label11"));
    hotspot->setCursor(Qt::ArrowCursor);
    place(*hotspot, 0, 0, 495, 375);
    connect(hotspot, &ClickableLabel::clicked, this, &MainForm2::Label11_Click);

    // Frames tray0 to tray2; Icontimer_Timer cycles through these three by taking the frame number
    // modulo 3.
    for (int frame = 0; frame < 3; ++frame)
        m_iconFrames << picture(folder, QStringLiteral("tray%1.svg").arg(frame), QSize(32, 32));
}

void MainForm2::createNotificationIcon()
{
    m_mnuPopUp = new QMenu(this);
    m_mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    m_mnuAbout = m_mnuPopUp->addAction(QStringLiteral("About"));
    m_mnuAbout->setObjectName(QStringLiteral("mnuPop(0)"));
    // About stays disabled until loginAccepted, and the lock disables it again, so the tray menu
    // offers only Exit while nobody is logged in.
    m_mnuAbout->setEnabled(false);
    m_mnuPopUp->addSeparator()->setObjectName(QStringLiteral("mnuPop(1)"));
    m_mnuExit = m_mnuPopUp->addAction(QStringLiteral("Exit"));
    m_mnuExit->setObjectName(QStringLiteral("mnuPop(2)"));
    // The indexes follow the menu's positions: 0 About, 1 the separator, 2 Exit.
    connect(m_mnuAbout, &QAction::triggered, this, [this] { mnuPop_Click(0); });
    connect(m_mnuExit, &QAction::triggered, this, [this] { mnuPop_Click(2); });

    // Desktops without a notification area go without the icon; the menu offers the same.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // m_tray stays null where the desktop has no notification area; every later use checks it.
    m_tray = new QSystemTrayIcon(this);
    m_tray->setToolTip(QStringLiteral("Velmora"));
    m_tray->setContextMenu(m_mnuPopUp);
}

void MainForm2::createTimers()
{
    m_shortName = std::make_unique<TypedLabel>(*m_label10,
                                               QStringLiteral("KVT"),
                                               TypedLabel::Reset{12, -1});
    // Each timer starts at once, during construction, while the menu is still hidden.
    const auto makeTimer = [this](const char* name, int interval, void (MainForm2::*tick)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, tick);
        timer->start();
        return timer;
    };
    m_timer2 = makeTimer("Timer2", 100, &MainForm2::Timer2_Timer);
    m_timer1 = makeTimer("Timer1", 500, &MainForm2::Timer1_Timer);
    m_iconTimer = makeTimer("Icontimer", 800, &MainForm2::Icontimer_Timer);
}

void MainForm2::Form_Load()
{
    // The hide comes after m_base.load, so the menu stays invisible until loginAccepted.
    m_base.load();
    setWindowIcon(m_iconFrames.value(0));
    if (m_tray) {
        m_tray->setIcon(m_iconFrames.value(0));
        m_tray->show();
    }
    hide();
    // Uses the folder and keep count held now; setSafetyCopy affects only a later load.
    makeSafetyCopy(m_environment.databaseFile,
                   m_environment.safetyCopyFolder,
                   m_environment.safetyCopyKeep);
    // Fills the title at once instead of waiting 100 ms for the first tick.
    Timer2_Timer();
}

void MainForm2::setAction(MenuEntry entry, std::function<void()> action)
{
    // Setting an entry again replaces its earlier action.
    m_actions.insert(entry, std::move(action));
}

void MainForm2::loginAccepted()
{
    m_mnuAbout->setEnabled(true);
    show();
    raise();
    activateWindow();
}

void MainForm2::setCurrentUser(const CurrentUser& user)
{
    m_user = user;
    // A logged-out user leaves the line empty.
    m_lblUser->setText(user.isLoggedIn() ? QStringLiteral("User: %1").arg(user.loginId) : QString());
}

void MainForm2::setSafetyCopy(const QString& folder, int keep)
{
    m_environment.safetyCopyFolder = folder;
    m_environment.safetyCopyKeep = keep;
}

void MainForm2::Tengah()
{
    m_base.Tengah();
}

void MainForm2::FadeScreen(QWidget& screen)
{
    // Closing also runs closeEvent, which hides the tray icon.
    shrinkScreen(screen);
    close();
}

QString MainForm2::clockCaption(const QTime& time)
{
    // At 09:05:07 the title reads "Velmora", 75 spaces, then "Time:  09:05:07"; HH gives 24-hour
    // hours with a leading zero.
    return QStringLiteral("Velmora ") + QString(75, u' ') + QStringLiteral("Time:  ")
           + time.toString(QStringLiteral("HH:mm:ss"));
}

void MainForm2::Timer2_Timer()
{
    setWindowTitle(clockCaption(m_environment.clock()));
}

void MainForm2::Timer1_Timer()
{
    m_shortName->tick();
}

void MainForm2::Icontimer_Timer()
{
    // value returns an empty pixmap for a missing frame instead of reading past the list.
    const QPixmap& frame = m_iconFrames.value(m_iconFrame);
    setWindowIcon(frame);
    if (m_tray)
        m_tray->setIcon(frame);
    // After this, the counter names the frame the next tick shows: the ticks show 0, 1, 2, 0, and
    // so on.
    m_iconFrame = (m_iconFrame + 1) % 3;
}

void MainForm2::Image11_Click()
{
    // Hides the menu and disables About before the owner shows the login again.
    hide();
    m_mnuAbout->setEnabled(false);
    emit lockRequested();
}

void MainForm2::Image10_Click()
{
    OpenHelpDocument(m_environment.installationFolder,
                     m_environment.messages,
                     m_environment.openUrl);
}

void MainForm2::Image12_Click()
{
    // Non-administrators get a message; only administrators reach the Settings action.
    if (!m_user.isAdministrator) {
        m_environment.messages.show(QStringLiteral(
                                        "Only an administrator can change the settings."),
                                    Icon::Exclamation,
                                    Buttons::Ok,
                                    QStringLiteral("KVT"));
        return;
    }
    run(MenuEntry::Settings);
}

void MainForm2::Label7_Click()
{
    const Answer answer = m_environment.messages.show(QStringLiteral(
                                                          "Are You Sure You Want To Exit...??"),
                                                      Icon::Exclamation,
                                                      Buttons::YesNo,
                                                      QStringLiteral("KVT"));
    // Any answer but Yes keeps the menu open.
    if (answer != Answer::Yes)
        return;
    // The tray icon goes first, then the screen shrinks and closes, then the program ends with
    // code 0.
    removeNotificationIcon();
    FadeScreen(*this);
    m_environment.programEnd.endNow(0);
}

void MainForm2::Label11_Click()
{
    emit creditsRequested();
}

void MainForm2::mnuPop_Click(int index)
{
    // Index 1 is the separator, so any other index does nothing.
    if (index == 0)
        run(MenuEntry::About);
    else if (index == 2)
        run(MenuEntry::Exit);
}

void MainForm2::run(MenuEntry entry)
{
    // Exit never reaches m_actions, so an action set for Exit is never run.
    if (entry == MenuEntry::Exit)
        return Label7_Click();
    // value gives an empty function for an entry with no action, so clicking it does nothing.
    const auto action = m_actions.value(entry);
    if (action)
        action();
}

void MainForm2::removeNotificationIcon()
{
    if (m_tray)
        m_tray->hide();
}

void MainForm2::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The layers go fill, background picture, oval backdrop, then the rings on top.
    painter.fillRect(rect(), kBackground);
    painter.drawPixmap(0, 0, m_background);
    paintOvalBackdrop(painter, rect(), kGreen, kBackground, kGreen, 2);

    // Three thick green rings around the short name.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGreen, 5));
    // The rings follow the label's current geometry, so they stay centred on it.
    const QPointF centre = QRectF(m_label10->geometry()).center();
    for (const qreal radius : {62.0, 78.0, 94.0})
        painter.drawEllipse(centre, radius, radius);
}

void MainForm2::closeEvent(QCloseEvent* event)
{
    // Hides the tray icon however the menu closes.
    removeNotificationIcon();
    QWidget::closeEvent(event);
}

} // namespace kvt::shell
