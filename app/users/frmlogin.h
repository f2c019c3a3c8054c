#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "shell/buttonsonlydialog.h"
#include "shell/currentuser.h"
#include "shell/helpdocument.h"
#include "shell/screenbase.h"

#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::process {
class ProgramEnd;
}
namespace kvt::shell {
class ClickableLabel;
class HoverHighlight;
class TypedLabel;
} // namespace kvt::shell

namespace kvt::users {

// What the login screen needs from the program around it.
struct LoginEnvironment
{
    dialogs::MessageBoxes& messages;
    process::ProgramEnd& programEnd;
    QString installationFolder;
    shell::UrlOpener openUrl = shell::desktopUrlOpener();
    // Where the data-source check keeps its flag file; without it the load leaves the check
    // out (screens made for other purposes than logging in, such as tests of the links).
    QString shopFolder = {};
    // The shop's database, which the data source names.
    data::DatabaseConfig database = {};
    // The till before anyone logs in: its name and clock. The account screens opened from the
    // login log their changes with it.
    data::Till till = {};
};

// The login screen: shown after the splash screen and whenever the main menu is locked.
class Frmlogin final : public shell::ButtonsOnlyDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frmlogin)

public:
    explicit Frmlogin(LoginEnvironment environment, QWidget* parent = nullptr);
    ~Frmlogin() override;

    void Tengah();
    // Shrinks the given screen (always this one), then closes this screen.
    void FadeScreen(QWidget& screen);

    // Event handlers, named after their control and event; tests call the timer ticks.
    void Form_Load();
    void cmdlogin_Click();
    void cmdcancel_Click();
    void Image10_Click();
    void Label6_Click();
    void Label7_Click();
    void Label9_Click();
    void Timer1_Timer();
    void Scrolling_Timer();

    // The account of the last accepted login; nobody before one.
    const shell::CurrentUser& acceptedUser() const { return m_acceptedUser; }
    // The till as the accepted login makes it: its account and rights on the till given.
    data::Till acceptedTill() const;

    static inline const QString kTitle = QStringLiteral("Welcome To Velmora");
    static constexpr qint16 kTitleWidth = 70;

signals:
    // A user ID and password were accepted (acceptedUser() names the account): the owner
    // shows the main menu.
    void loginAccepted();
    // The user confirmed the cancel: the owner unloads the main menu before the program ends.
    void cancelConfirmed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void createLinks();
    void createTimers();
    void showModally(QDialog* screen);

    // The data-source check of the load handling, and its steps.
    void checkDataSource();
    void ReadTimesUsed();
    void WriteTimesUsed();
    void RegisterDataSource();
    QString flagFilePath() const;
    void showApiError();

    LoginEnvironment m_environment;
    shell::ScreenBase m_base;
    // The flag of the data-source check as read from and written to the flag file.
    QString m_strTimesUsed;
    shell::CurrentUser m_acceptedUser;

    QGroupBox* m_frame1 = nullptr;
    QLineEdit* m_txtlogin = nullptr;
    QLineEdit* m_txtpass = nullptr;
    QPushButton* m_cmdlogin = nullptr;
    QPushButton* m_cmdcancel = nullptr;
    shell::ClickableLabel* m_label6 = nullptr;
    QLabel* m_label8 = nullptr;
    shell::ClickableLabel* m_label7 = nullptr;
    shell::ClickableLabel* m_label9 = nullptr;
    shell::ClickableLabel* m_image10 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QTimer* m_timer1 = nullptr;

    shell::HoverHighlight* m_hover = nullptr;
    std::unique_ptr<shell::TypedLabel> m_typedLabel1;
    std::unique_ptr<shell::TypedLabel> m_typedLabel2;
};

} // namespace kvt::users
