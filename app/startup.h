#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "secrets/secretstore.h"
#include "shell/about.h"
#include "shell/helpdocument.h"
#include "shell/mainform2.h"
#include "users/frmlogin.h"

#include <QObject>
#include <QPointer>
#include <QTime>

#include <functional>
#include <memory>

namespace kvt::environment {
class Settings;
}
namespace kvt::reports {
struct ReportsEnvironment;
}
namespace kvt::settings {
class PasswordKeeper;
}

namespace kvt {

// Everything the screens are made with: the main menu's environment, which the login, about
// and credits screens draw on too, and what only they need.
struct StartupEnvironment
{
    shell::MenuEnvironment menu;
    // The shop's database: the login's data source names it, the backup, the restore and the
    // year-end copy it, the reports read it.
    data::DatabaseConfig database = {};
    // Where the login screen's data-source check keeps its flag file and the reports find the
    // shop's logo; empty leaves both out.
    QString shopFolder = {};
    shell::AboutContacts aboutContacts = {};
    // The settings file the settings screen reads and writes; empty for the user's own.
    QString settingsFile = {};
    // Where the settings screen keeps the server's password; none for DatabasePassword in the
    // settings file, no keyring asked.
    std::shared_ptr<settings::PasswordKeeper> passwords = {};
    // The clock every screen and store reads the day and the time from; made once by main,
    // kept for the program's life.
    const data::Clock* clock = &data::Clock::system();
};

// The order of the screens from the login on: a login loads the main menu the first time and
// shows it; the menu's lock brings a fresh login screen, whose login shows the same menu again.
class Startup final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Startup)

public:
    explicit Startup(StartupEnvironment environment, QObject* parent = nullptr);
    ~Startup() override;

    void showLogin();

    users::Frmlogin* login() const { return m_login; }
    shell::MainForm2* menu() const { return m_menu.get(); }
    // The account of the last login; nobody before the first.
    const shell::CurrentUser& user() const { return m_user; }
    // The till the screens write with: the last login's account and rights, this machine's
    // name and the program's clock.
    const data::Till& till() const { return m_till; }

private:
    void loginAccepted();
    void loadMenu();
    void unloadMenu();
    void showAbout();
    void showClothes();
    void showSelling();
    void showCustomers();
    void showYearEnd();
    void showReports();
    void showCredits();
    void showSettings();
    void settingsSaved();
    reports::ReportsEnvironment reportsEnvironment() const;
    std::function<bool(const QDate&)> closeOnReceiptPrinter();

    StartupEnvironment m_environment;
    std::unique_ptr<environment::Settings> m_settings;
    secrets::NoSecretStore m_noKeyring;
    shell::CurrentUser m_user;
    data::Till m_till;
    QPointer<users::Frmlogin> m_login;
    std::unique_ptr<shell::MainForm2> m_menu;
};

} // namespace kvt
