#pragma once

#include "data/databaseconfig.h"
#include "data/shop.h"
#include "data/till.h"
#include "secrets/secretstore.h"
#include "shell/about.h"
#include "shell/helpdocument.h"
#include "shell/mainform2.h"
#include "shell/tabextension.h"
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
class reports;
} // namespace kvt::reports
namespace kvt::selling {
class sale;
}
namespace kvt::settings {
class PasswordKeeper;
class settings;
} // namespace kvt::settings
namespace kvt::stock {
class purchase;
}

namespace kvt {

// Everything the screens are made with: the main menu's environment, which the login, about
// and credits screens draw on too, and what only they need.
struct StartupEnvironment
{
    shell::MenuEnvironment menu;
    // The shop main opened. Its database: the login's data source names it, the backup, the
    // restore and the year-end copy it, the reports read it. Its folder: where the login
    // screen's data-source check keeps its flag file and the reports find the shop's logo;
    // empty leaves both out. Its settings, which the settings screen reads and writes; none for
    // the user's own file.
    data::Shop shop = {};
    shell::AboutContacts aboutContacts = {};
    // Where the settings screen keeps the server's password; none for DatabasePassword in the
    // settings file, no keyring asked.
    std::shared_ptr<settings::PasswordKeeper> passwords = {};
};

// The tabs the features add to the screens that host them, each list in its tabs' order.
struct Extensions
{
    shell::TabExtensions<stock::purchase> clothes;
    shell::TabExtensions<selling::sale> selling;
    shell::TabExtensions<reports::reports> reports;
    shell::TabExtensions<settings::settings> settings;
};

// Every feature's tabs on their hosts, made with `environment` and the settings file `settings`.
Extensions registerExtensions(const StartupEnvironment& environment,
                              const environment::Settings& settings);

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
    // The shop's settings (m_environment.shop.settings).
    environment::Settings* m_settings = nullptr;
    Extensions m_extensions;
    secrets::NoSecretStore m_noKeyring;
    shell::CurrentUser m_user;
    data::Till m_till;
    QPointer<users::Frmlogin> m_login;
    std::unique_ptr<shell::MainForm2> m_menu;
};

} // namespace kvt
