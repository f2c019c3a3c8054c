#pragma once

#include "shell/currentuser.h"
#include "shell/helpdocument.h"
#include "shell/safetycopy.h"
#include "shell/screenbase.h"

#include <QHash>
#include <QList>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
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

// What the main menu needs from the program around it.
struct MenuEnvironment
{
    dialogs::MessageBoxes& messages;
    process::ProgramEnd& programEnd;
    QString installationFolder;
    // The embedded database file, copied to the safety folder at load; empty on a server.
    QString databaseFile;
    QString safetyCopyFolder;
    std::function<QTime()> clock = [] { return QTime::currentTime(); };
    UrlOpener openUrl = desktopUrlOpener();
    int safetyCopyKeep = kDefaultSafetyCopyKeep;
};

// The entries of the menu. Those whose screens live elsewhere run the action set for them (an
// entry without one stays on the menu and does nothing); Exit is the menu's own.
enum class MenuEntry {
    Clothes,
    Customers,
    Selling,
    Reports,
    Backup,
    Restore,
    YearEnd,
    About,
    // The gear beside the lock; for administrators only.
    Settings,
    Exit
};

// The main menu: the hub of the program after login. It is made once, by the first
// successful login, and lives until the program ends.
class MainForm2 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainForm2)

public:
    explicit MainForm2(MenuEnvironment environment, QWidget* parent = nullptr);
    ~MainForm2() override;

    void setAction(MenuEntry entry, std::function<void()> action);

    // A login was accepted: "About" is usable again and the menu shows.
    void loginAccepted();
    // The account the menu works for now, shown at the bottom of the menu.
    void setCurrentUser(const CurrentUser& user);
    const CurrentUser& currentUser() const { return m_user; }
    // Where the safety copy goes when the menu next loads.
    void setSafetyCopy(const QString& folder, int keep);

    void Tengah();
    // Shrinks the given screen (always this one), then closes this screen.
    void FadeScreen(QWidget& screen);

    // Event handlers, named after their control and event.
    void Form_Load();
    void Timer2_Timer();
    void Timer1_Timer();
    void Icontimer_Timer();
    void Image11_Click();
    void Image10_Click();
    void Image12_Click();
    void Label7_Click();
    void Label11_Click();
    void mnuPop_Click(int index);

    QMenu* popUpMenu() const { return m_mnuPopUp; }
    // The frame of the icon animation shown now.
    int iconFrame() const { return m_iconFrame; }

    static QString clockCaption(const QTime& time);

signals:
    // The lock: the owner shows the login screen again.
    void lockRequested();
    // The hidden hotspot: the owner shows the credits notice.
    void creditsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createEntries();
    void createIcons();
    void createNotificationIcon();
    void createTimers();
    void run(MenuEntry entry);
    void removeNotificationIcon();

    MenuEnvironment m_environment;
    ScreenBase m_base;
    CurrentUser m_user;
    QHash<MenuEntry, std::function<void()>> m_actions;

    QLabel* m_label10 = nullptr;
    QLabel* m_lblUser = nullptr;
    QList<QPixmap> m_iconFrames;
    int m_iconFrame = 0;
    QPixmap m_background;

    QMenu* m_mnuPopUp = nullptr;
    QAction* m_mnuAbout = nullptr;
    QAction* m_mnuExit = nullptr;
    QSystemTrayIcon* m_tray = nullptr;

    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_iconTimer = nullptr;
    HoverHighlight* m_hover = nullptr;
    std::unique_ptr<TypedLabel> m_shortName;
};

} // namespace kvt::shell
