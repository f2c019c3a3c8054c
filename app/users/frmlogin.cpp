/*
 * Runs the login screen. The constructor builds the controls, the links and the timers, then runs
 * Form_Load. When a shop folder is set, Form_Load first makes sure the ODBC data source is
 * registered, steered by a counter in createDsn.ini. cmdlogin_Click checks both boxes and asks
 * userstore::logIn; on acceptance it records the user, emits loginAccepted and closes, after which
 * acceptedTill gives the environment's till carrying that user and rights. The three links open
 * the account screens as dialogs that delete themselves on close. Timer1 types out the two credit
 * lines, and the base's timer scrolls the title.
 */
#include "users/frmlogin.h"

#include "data/createdsndriver.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "profile/privateprofile.h"
#include "shell/artwork.h"
#include "shell/clickablelabel.h"
#include "shell/colours.h"
#include "shell/fadescreen.h"
#include "shell/hoverhighlight.h"
#include "shell/screen.h"
#include "shell/typedlabel.h"
#include "users/changepass.h"
#include "users/deluser.h"
#include "users/newuser.h"
#include "users/userstore.h"
#include "users/validfield.h"

#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <utility>

namespace kvt::users {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using shell::place;

namespace {

namespace colours = shell::colours;

// The colour all three links return to when the pointer leaves them.
const QColor kLinkRest(0, 0, 255);

const QString kCreditLine1 = QStringLiteral("Velmora shop keeping");
const QString kCreditLine2 = QStringLiteral("Sell with ease");

// The section and key of the counter in createDsn.ini that decides whether the data source is
// registered at load.
const QString kFlagSection = QStringLiteral("Times");
const QString kFlagKey = QStringLiteral("TimesUsed");

using shell::makeLabel;

shell::ClickableLabel* makeLink(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = makeLabel<shell::ClickableLabel>(parent, name, text);
    shell::HoverHighlight::setTextColour(*label, colours::kLinkDesigned);
    return label;
}

// Both login boxes keep at most 20 characters, the same limit as the account screens. Only the
// password box is switched to password echo, by its caller.
QLineEdit* makeCredentialBox(QWidget* parent, const QString& name, const QString& tooltip)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(20);
    box->setToolTip(tooltip);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(11.25);
    box->setFont(font);
    box->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(0, 0, 192); background: white; "
                                      "lineedit-password-character: 42; }"));
    return box;
}

} // namespace

Frmlogin::Frmlogin(LoginEnvironment environment, QWidget* parent)
    : ButtonsOnlyDialog(parent)
    , m_environment(std::move(environment))
    , m_base(*this,
             {.name = QStringLiteral("Frmlogin"),
              .width = 8820,
              .height = 4440,
              .top = 600,
              .title = kTitle,
              .titleWidth = kTitleWidth,
              .minimise = shell::MinimiseBox::With,
              .background = colours::kPaleGreen})
{
    // This order matters: createTimers wraps m_label1 and m_label2, which createControls makes,
    // and Form_Load runs only once every control exists.
    createControls();
    createLinks();
    createTimers();
    Form_Load();
}

// This is meaningful only after loginAccepted; before that it carries an empty accepted user. The
// rights are replaced as a whole, so only `administrator` comes from the login.
data::Till Frmlogin::acceptedTill() const
{
    data::Till till = m_environment.till;
    till.user = m_acceptedUser.loginId;
    till.rights = {.administrator = m_acceptedUser.isAdministrator};
    return till;
}

Frmlogin::~Frmlogin() = default;

void Frmlogin::createControls()
{
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    place(*m_frame1, 2730, 960, 4905, 2445);

    QLabel* label4 = makeLabel(m_frame1, QStringLiteral("Label4"), QStringLiteral("User ID"));
    label4->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(*label4, 240, 540, 1545, 285);

    m_txtlogin = makeCredentialBox(m_frame1,
                                   QStringLiteral("txtlogin"),
                                   QStringLiteral("Enter User ID"));
    place(*m_txtlogin, 2025, 495, 2625, 315);

    QLabel* label5 = makeLabel(m_frame1, QStringLiteral("Label5"), QStringLiteral("Password"));
    label5->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(*label5, 240, 1140, 1545, 285);

    m_txtpass = makeCredentialBox(m_frame1,
                                  QStringLiteral("txtpass"),
                                  QStringLiteral("Enter Password"));
    m_txtpass->setEchoMode(QLineEdit::Password);
    place(*m_txtpass, 2025, 1095, 2625, 315);

    m_cmdlogin = new QPushButton(QStringLiteral("&Login"), m_frame1);
    m_cmdlogin->setObjectName(QStringLiteral("cmdlogin"));
    m_cmdlogin->setDefault(true);
    place(*m_cmdlogin, 240, 1710, 2175, 375);
    connect(m_cmdlogin, &QPushButton::clicked, this, &Frmlogin::cmdlogin_Click);

    m_cmdcancel = new QPushButton(QStringLiteral("&Cancel"), m_frame1);
    m_cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    place(*m_cmdcancel, 2520, 1710, 2175, 375);
    connect(m_cmdcancel, &QPushButton::clicked, this, &Frmlogin::cmdcancel_Click);

    m_image10 = new shell::ClickableLabel(this);
    m_image10->setObjectName(QStringLiteral("Image10"));
    m_image10->setToolTip(QStringLiteral("Click To Open Help Files"));
    m_image10->setPixmap(
        shell::picture(m_environment.installationFolder, QStringLiteral("help.svg"), QSize(32, 32)));
    place(*m_image10, 2040, 1920, 480, 480);
    connect(m_image10, &shell::ClickableLabel::clicked, this, &Frmlogin::Image10_Click);

    QFont creditFont = font();
    creditFont.setPointSizeF(7.5);
    m_label1 = makeLabel(this, QStringLiteral("Label1"), QString());
    place(*m_label1, 240, 4080, 2415, 255);
    m_label2 = makeLabel(this, QStringLiteral("Label2"), QString());
    place(*m_label2, 6960, 4080, 1815, 255);
    // Both credit labels start empty; the TypedLabels made in createTimers fill them in.
    for (QLabel* credit : {m_label1, m_label2}) {
        credit->setFont(creditFont);
        shell::HoverHighlight::setTextColour(*credit, colours::kGreen);
    }

    // The tab order runs user ID, password, Login, Cancel.
    setTabOrder(m_txtlogin, m_txtpass);
    setTabOrder(m_txtpass, m_cmdlogin);
    setTabOrder(m_cmdlogin, m_cmdcancel);
    m_txtlogin->setFocus();
}

void Frmlogin::createLinks()
{
    m_label6 = makeLink(this, QStringLiteral("Label6"), QStringLiteral("Create New User"));
    place(*m_label6, 3120, 3420, 1785, 255);
    m_label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("|"));
    QFont separatorFont(QStringLiteral("Verdana"), 12);
    separatorFont.setBold(true);
    m_label8->setFont(separatorFont);
    place(*m_label8, 4920, 3405, 165, 375);
    m_label7 = makeLink(this, QStringLiteral("Label7"), QStringLiteral("Change User Password"));
    place(*m_label7, 5025, 3420, 2325, 255);
    m_label9 = makeLink(this, QStringLiteral("Label9"), QStringLiteral("Delete User"));
    place(*m_label9, 4185, 3705, 1785, 255);

    // One pointer cursor, loaded from the installation folder, is shared by the three links.
    const QCursor pointer = shell::linkPointer(m_environment.installationFolder);
    for (QLabel* link : {m_label6, m_label7, m_label9})
        link->setCursor(pointer);
    connect(m_label6, &shell::ClickableLabel::clicked, this, &Frmlogin::Label6_Click);
    connect(m_label7, &shell::ClickableLabel::clicked, this, &Frmlogin::Label7_Click);
    connect(m_label9, &shell::ClickableLabel::clicked, this, &Frmlogin::Label9_Click);

    // The three links each get their own hover colour, and the separator between them is
    // highlighted too.
    m_hover = new shell::HoverHighlight(*this);
    m_hover->add(*m_label6, kLinkRest, QColor(0, 255, 0));
    m_hover->add(*m_label7, kLinkRest, QColor(255, 255, 0));
    m_hover->add(*m_label9, kLinkRest, QColor(255, 0, 0));
    m_hover->add(*m_label8, QColor(0, 0, 0), QColor(255, 255, 255));
}

void Frmlogin::createTimers()
{
    m_typedLabel1 = std::make_unique<shell::TypedLabel>(*m_label1,
                                                        kCreditLine1,
                                                        shell::TypedLabel::Reset{40, 0});
    m_typedLabel2 = std::make_unique<shell::TypedLabel>(*m_label2,
                                                        kCreditLine2,
                                                        shell::TypedLabel::Reset{34, 0});
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Every 100 ms both credit lines advance one step together.
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &Frmlogin::Timer1_Timer);
    m_timer1->start();

    connect(m_base.scrolling(), &QTimer::timeout, this, &Frmlogin::Scrolling_Timer);
}

void Frmlogin::Form_Load()
{
    // Without a shop folder there is no path for createDsn.ini, so the data source check is
    // skipped entirely.
    if (!m_environment.shopFolder.isEmpty())
        checkDataSource();
    m_base.load();
}

void Frmlogin::checkDataSource()
{
    ReadTimesUsed();
    // Registers on 0 (the driver was missing), on 1 (registered before: the user may have
    // removed the data source since) and on anything that is no number (no flag yet); any
    // other number leaves the data source alone.
    bool isNumber = false;
    // Some examples of the parse: "2" keeps the data source as it is; "1" or "0" registers it; the
    // file path, text such as "inf" (parsed but not finite), or an empty string registers it too.
    const double timesUsed = QLocale::c().toDouble(m_strTimesUsed, &isNumber);
    if (!isNumber || !std::isfinite(timesUsed) || timesUsed == 0 || timesUsed == 1)
        RegisterDataSource();
    else
        qCInfo(lcOdbc) << "the data source is kept by hand (TimesUsed" << m_strTimesUsed << ")";
}

// The counter file lives in the shop folder, not the installation folder.
QString Frmlogin::flagFilePath() const
{
    return QDir(m_environment.shopFolder).filePath(QStringLiteral("createDsn.ini"));
}

void Frmlogin::showApiError()
{
    m_environment.messages.show(QStringLiteral(
                                    "An error has occurred while calling the API function"),
                                Icon::Exclamation,
                                Buttons::Ok);
}

void Frmlogin::ReadTimesUsed()
{
    // A missing file or key gives the file's own path, which is no number.
    const QString path = flagFilePath();
    QString buffer;
    // A zero count means nothing was read. The error is shown and m_strTimesUsed keeps whatever it
    // held before.
    if (profile::GetPrivateProfileString(kFlagSection, kFlagKey, path, buffer, 50, path) == 0) {
        showApiError();
        return;
    }
    // Surrounding blanks are trimmed, so " 1 " still counts as 1.
    m_strTimesUsed = buffer.trimmed();
}

void Frmlogin::WriteTimesUsed()
{
    // The counter is written as it stands, so callers set m_strTimesUsed first.
    if (!profile::WritePrivateProfileString(kFlagSection, kFlagKey, m_strTimesUsed, flagFilePath()))
        showApiError();
}

// When no driver is found, the counter becomes 0 and the driver path is cleared. If the data
// source is also absent, a second message follows below and 0 is written again. The counter
// becomes 1 only when CreateDataSource succeeds; a failed creation leaves the file as it was.
void Frmlogin::RegisterDataSource()
{
    dialogs::MessageBoxes& messages = m_environment.messages;
    const data::DatabaseConfig& config = m_environment.database;
    data::OdbcDriver driver;
    if (!data::FindAccessDriver(config, driver)) {
        messages.show(QStringLiteral("You must Install %1 ODBC Drivers before use this program.")
                          .arg(driver.title),
                      Icon::Critical,
                      Buttons::OkCancel);
        m_strTimesUsed = QStringLiteral("0");
        WriteTimesUsed();
        driver.path.clear();
    }
    // A data source registered already ends the work here, whatever the driver check found.
    if (data::DataSourceExists(data::kDataSourceName)) {
        qCInfo(lcOdbc) << "the data source" << data::kDataSourceName << "is registered already";
        return;
    }
    if (driver.path.isEmpty()) {
        messages.show(QStringLiteral("Can't find %1 ODBC driver.").arg(driver.title),
                      Icon::Critical,
                      Buttons::OkCancel);
        m_strTimesUsed = QStringLiteral("0");
        WriteTimesUsed();
        return;
    }
    if (data::CreateDataSource(driver, data::kDataSourceName, config)) {
        m_strTimesUsed = QStringLiteral("1");
        WriteTimesUsed();
        return;
    }
    messages.show(QStringLiteral("Can't create database ODBC."), Icon::Critical, Buttons::OkCancel);
}

void Frmlogin::Tengah()
{
    m_base.Tengah();
}

// The screen shrinks away before the close, not after it.
void Frmlogin::FadeScreen(QWidget& screen)
{
    shell::shrinkScreen(screen);
    close();
}

void Frmlogin::cmdlogin_Click()
{
    dialogs::MessageBoxes& messages = m_environment.messages;
    // The checks short-circuit: the password box is not checked when the user ID fails.
    if (!checkCredentialEntry(messages,
                              *m_txtlogin,
                              QStringLiteral("Enter A User ID:"),
                              QStringLiteral("User ID"))
        || !checkCredentialEntry(messages,
                                 *m_txtpass,
                                 QStringLiteral("Enter A Password:"),
                                 QStringLiteral("Password")))
        return;

    const Result<userstore::LoginAnswer> answer = userstore::logIn(m_txtlogin->text(),
                                                                   m_txtpass->text());
    // When the store call fails, the method returns with both boxes left as typed.
    if (!answer)
        return;
    switch (answer->check) {
    case LoginCheck::Refused:
        messages.critical(QStringLiteral("Wrong User ID Or Password! Try Again"));
        m_txtlogin->clear();
        m_txtpass->clear();
        m_txtlogin->setFocus();
        return;
    case LoginCheck::Accepted:
        // The user is recorded before the signal, so a slot that calls acceptedTill sees the new
        // login.
        m_acceptedUser = {m_txtlogin->text(), answer->isAdministrator};
        emit loginAccepted();
        close();
        return;
    }
}

void Frmlogin::cmdcancel_Click()
{
    const Answer answer = m_environment.messages
                              .show(QStringLiteral("Are You Sure You Want Cancel Login...??"),
                                    Icon::Exclamation,
                                    Buttons::YesNo,
                                    QStringLiteral("KVT"));
    // Any answer but Yes puts the focus back in the user ID box and leaves the login running.
    if (answer != Answer::Yes) {
        m_txtlogin->setFocus();
        return;
    }
    // The signal goes out before the fade and the end of the program, which exits with code 0.
    emit cancelConfirmed();
    FadeScreen(*this);
    m_environment.programEnd.endNow(0);
}

void Frmlogin::Image10_Click()
{
    shell::OpenHelpDocument(m_environment.installationFolder,
                            m_environment.messages,
                            m_environment.openUrl);
}

void Frmlogin::Label6_Click()
{
    showModally(new newuser(m_environment.messages, m_environment.till, this));
}

void Frmlogin::Label7_Click()
{
    showModally(new changepass(m_environment.messages, m_environment.till, this));
}

void Frmlogin::Label9_Click()
{
    showModally(new deluser(m_environment.messages, m_environment.till, this));
}

void Frmlogin::showModally(QDialog* screen)
{
    // open() shows the screen window-modal and returns at once. WA_DeleteOnClose frees it when it
    // closes, so each click makes a fresh screen.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
}

void Frmlogin::Timer1_Timer()
{
    // Both credit lines move on the same tick, so they type in step.
    m_typedLabel1->tick();
    m_typedLabel2->tick();
}

void Frmlogin::Scrolling_Timer()
{
    m_base.scrollTitle();
}

void Frmlogin::paintEvent(QPaintEvent* event)
{
    // The default painting runs first, and the oval backdrop is drawn over it with the screen's
    // greens.
    QDialog::paintEvent(event);
    QPainter painter(this);
    shell::paintOvalBackdrop(painter,
                             rect(),
                             colours::kGreen,
                             colours::kPaleGreen,
                             colours::kGreen,
                             2);
}

} // namespace kvt::users
