/*
 * Runs the program after the splash: the login screen, the main menu made on the first accepted
 * login, and each screen that a menu entry opens. The constructor fills in missing settings and
 * password services, then registers each feature's tabs once; every later opening of a host screen
 * gets those same lists. Screens are made fresh on each opening, delete themselves when closed and
 * are opened from the menu. m_till and m_user are replaced on each accepted login and read
 * whenever a screen opens, so a login after a lock applies to every screen opened afterwards.
 */
#include "startup.h"

#include "customers/customer.h"
#include "dayclose/daycloseslip.h"
#include "dayclose/dayclosetab.h"
#include "dialogs/messageboxes.h"
#include "environment/settings.h"
#include "maintenance/backup_restore.h"
#include "maintenance/yearend.h"
#include "pricetags/labelsettings.h"
#include "pricetags/labelstab.h"
#include "receipts/receipt.h"
#include "receipts/receiptprint.h"
#include "receipts/receiptstab.h"
#include "reports/reports.h"
#include "selling/returnstab.h"
#include "selling/sale.h"
#include "settings/passwordkeeper.h"
#include "settings/receiptprintertab.h"
#include "settings/settings.h"
#include "settings/shopservices.h"
#include "settings/sizesetstab.h"
#include "shell/frm_copyright.h"
#include "shell/mainform2.h"
#include "shell/menureturn.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "users/frmlogin.h"

namespace kvt {

// Where each feature's tabs stand: a feature adds a tab to a host here, and the host takes its
// list whole, in order, after its own tabs.
Extensions registerExtensions(const StartupEnvironment& environment,
                              const environment::Settings& settings)
{
    Extensions extensions;
    // The order inside each list is the tab order after the host's own tabs.
    extensions.clothes = {
        pricetags::clothesTab(
            {.installationFolder = environment.menu.installationFolder, .settings = &settings}),
        stock::rangeTab(&settings),
    };
    extensions.selling = {selling::sellingTab()};
    extensions.reports = {dayclose::reportsTab(), receipts::reportsTab()};
    extensions.settings = {pricetags::settingsTab(),
                           settings::receiptPrinterTab(),
                           settings::sizeSetsTab()};
    return extensions;
}

Startup::Startup(StartupEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // Settings come first, because both the extensions and the default password store are built on
    // *m_settings.
    if (!m_environment.shop.settings)
        m_environment.shop.settings = std::make_shared<environment::Settings>();
    m_settings = m_environment.shop.settings.get();
    m_extensions = registerExtensions(m_environment, *m_settings);
    if (!m_environment.passwords)
        m_environment.passwords = std::make_shared<settings::ServerPasswords>(*m_settings,
                                                                              m_noKeyring);
    m_till.clock = m_environment.shop.clock;
    // The clock pointer is copied into the lambda, which yields only the time of day.
    m_environment.menu.clock = [clock = m_environment.shop.clock] { return clock->now().time(); };
}

Startup::~Startup()
{
    delete m_login;
}

void Startup::showLogin()
{
    // Each showing is a fresh screen with its own load handling.
    delete m_login;
    const shell::MenuEnvironment& shared = m_environment.menu;
    // The login gets the till's name and clock, with no user or rights yet.
    m_login = new users::Frmlogin({shared.messages,
                                   shared.programEnd,
                                   shared.installationFolder,
                                   shared.openUrl,
                                   m_environment.shop.folder,
                                   m_environment.shop.database,
                                   data::Till{.user = {}, .rights = {}, .name = m_till.name, .clock = m_environment.shop.clock}});
    // Deletes itself when closed; acceptance and confirmed cancel are the only signals Startup
    // follows.
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_login, &users::Frmlogin::loginAccepted, this, &Startup::loginAccepted);
    connect(m_login, &users::Frmlogin::cancelConfirmed, this, &Startup::unloadMenu);
    m_login->show();
}

void Startup::loginAccepted()
{
    // The login may be another account's than the one before the lock.
    m_user = m_login ? m_login->acceptedUser() : shell::CurrentUser();
    // Without a login screen, the user is cleared and the till keeps only its name and clock.
    m_till = m_login
                 ? m_login->acceptedTill()
                 : data::Till{.user = {}, .rights = {}, .name = m_till.name, .clock = m_till.clock};
    // The menu is made only once; a login after a lock reuses it and just sets the new user.
    if (!m_menu)
        loadMenu();
    m_menu->setCurrentUser(m_user);
    m_menu->loginAccepted();
}

void Startup::loadMenu()
{
    // Each entry is bound to a Startup method; lockRequested shows a fresh login while the menu
    // stays.
    m_menu = std::make_unique<shell::MainForm2>(m_environment.menu);
    connect(m_menu.get(), &shell::MainForm2::lockRequested, this, &Startup::showLogin);
    connect(m_menu.get(), &shell::MainForm2::creditsRequested, this, &Startup::showCredits);
    m_menu->setAction(shell::MenuEntry::About, [this] { showAbout(); });
    m_menu->setAction(shell::MenuEntry::Clothes, [this] { showClothes(); });
    m_menu->setAction(shell::MenuEntry::Selling, [this] { showSelling(); });
    m_menu->setAction(shell::MenuEntry::Customers, [this] { showCustomers(); });
    // The lambdas read m_till through this when the entry is chosen, so they use the till of the
    // latest login.
    m_menu->setAction(shell::MenuEntry::Backup, [this] {
        maintenance::backupFlow(m_till,
                                *m_menu,
                                m_environment.menu.messages,
                                m_environment.shop.database);
    });
    m_menu->setAction(shell::MenuEntry::Restore, [this] {
        maintenance::restoreFlow(m_till,
                                 *m_menu,
                                 m_environment.menu.messages,
                                 m_environment.shop.database);
    });
    m_menu->setAction(shell::MenuEntry::YearEnd, [this] { showYearEnd(); });
    m_menu->setAction(shell::MenuEntry::Reports, [this] { showReports(); });
    m_menu->setAction(shell::MenuEntry::Settings, [this] { showSettings(); });
}

void Startup::showAbout()
{
    auto* about = new shell::About({m_environment.aboutContacts,
                                    m_environment.menu.installationFolder,
                                    m_environment.menu.openUrl});
    about->setAttribute(Qt::WA_DeleteOnClose);
    // About and Yearend use ByExitButtons; the other screens opened here use OnUnload.
    shell::openFromMenu(*m_menu, *about, shell::MenuReturn::ByExitButtons);
}

void Startup::showClothes()
{
    auto* clothes = new stock::purchase(m_environment.menu.messages, m_extensions.clothes);
    clothes->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *clothes, shell::MenuReturn::OnUnload);
}

void Startup::showSelling()
{
    // The selling screen takes m_till as it is when the screen opens.
    auto* screen = new selling::sale({m_environment.menu.messages, m_till}, m_extensions.selling);
    const reports::ReportsEnvironment printing = reportsEnvironment();
    // A fresh reports environment is built on each opening, so the invoice engine follows the
    // current till and settings.
    screen->setInvoiceEngine(printing.makeEngine(), printing.reportFolder, printing.password);
    screen->setReceipts(
        {.settings = m_environment.shop.settings, .shopFolder = m_environment.shop.folder,
         .clock = m_environment.shop.clock});
    screen->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *screen, shell::MenuReturn::OnUnload);
}

void Startup::showCustomers()
{
    auto* screen = new customers::customer(m_till, m_environment.menu.messages);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *screen, shell::MenuReturn::OnUnload);
}

void Startup::showYearEnd()
{
    auto* screen = new maintenance::Yearend(m_till,
                                            m_environment.menu.messages,
                                            m_environment.shop.database);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *screen, shell::MenuReturn::ByExitButtons);
}

void Startup::showReports()
{
    reports::ReportsEnvironment environment = reportsEnvironment();
    // Gives the day close a way to print on the receipt printer before it falls back to its
    // preview.
    environment.printCloseOnReceipt = closeOnReceiptPrinter();
    auto* screen = new reports::reports(m_environment.menu.messages,
                                        std::move(environment),
                                        m_extensions.reports);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *screen, shell::MenuReturn::OnUnload);
}

// A day's close on the till's receipt printer when the settings name one: its figures laid out
// on the printer's roll, sent from a thread of its own, and the drawer opened for a Z when the
// settings say so. False, and the day close shows the report in its preview instead.
std::function<bool(const QDate&)> Startup::closeOnReceiptPrinter()
{
    // The surroundings are captured by value, and the printer is asked of them on each call, not
    // once here.
    const receipts::ReceiptSurroundings surroundings{.settings = m_environment.shop.settings,
                                                     .shopFolder = m_environment.shop.folder,
                                                     .clock = m_environment.shop.clock};
    dialogs::MessageBoxes& messages = m_environment.menu.messages;
    return [this, surroundings, &messages](const QDate& day) {
        const receipts::ReceiptPrinter printer = surroundings.printer();
        // With no printer set, the function returns false and the day close shows its preview.
        if (!printer.isSet())
            return false;
        const Result<QByteArray> job = dayclose::closeSlipJob(day, surroundings.head(), printer);
        // A failed job also returns false, with no message; the preview takes over.
        if (!job)
            return false;
        // True is returned before sending ends; a failed send is reported later through messages
        // and points the keeper back to the day close screen.
        receipts::sendInBackground(
            printer,
            *job,
            this,
            [&messages](const Done& sent) {
                if (!sent)
                    messages.show(sent.reason()
                                      + QStringLiteral(" The day's figures can be printed "
                                                       "again from the day close screen."),
                                  dialogs::Icon::Exclamation,
                                  dialogs::Buttons::Ok);
            },
            surroundings.timeout);
        return true;
    };
}

reports::ReportsEnvironment Startup::reportsEnvironment() const
{
    const shell::MenuEnvironment& shared = m_environment.menu;
    reports::ReportsEnvironment environment
        = reports::shopReportsEnvironment(m_environment.shop.database,
                                          shared.installationFolder,
                                          *m_settings,
                                          m_environment.shop.folder);
    // The current till, so reports opened after a new login carry that login's till.
    environment.till = m_till;
    return reports::withPreviewEngines(std::move(environment), shared.messages);
}

void Startup::showSettings()
{
    auto* screen = new settings::settings(
        settings::withShopServices({.messages = m_environment.menu.messages,
                                    .settings = *m_settings,
                                    .passwords = *m_environment.passwords,
                                    .user = m_user,
                                    .shopFolder = m_environment.shop.folder,
                                    .database = m_environment.shop.database,
                                    .installationFolder = m_environment.menu.installationFolder}),
        m_extensions.settings);
    // A save runs settingsSaved, which refreshes the values Startup copies out of the settings.
    connect(screen, &settings::settings::saved, this, &Startup::settingsSaved);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    shell::openFromMenu(*m_menu, *screen, shell::MenuReturn::OnUnload);
}

// What the running program holds of the settings is taken up at once; the database is read
// at the next start, and the reports read the shop's texts each time.
void Startup::settingsSaved()
{
    // The menu environment keeps its own copies of the safety copy values, so a menu made later
    // gets the new ones too.
    m_environment.aboutContacts = shell::AboutContacts::fromSettings(*m_settings);
    m_environment.menu.safetyCopyFolder = m_settings->safetyCopyFolder();
    m_environment.menu.safetyCopyKeep = m_settings->safetyCopyKeep();
    // A menu that already exists gets the new values as well.
    if (m_menu)
        m_menu->setSafetyCopy(m_environment.menu.safetyCopyFolder,
                              m_environment.menu.safetyCopyKeep);
}

void Startup::showCredits()
{
    // Parented to the menu, so it goes with the menu; it also deletes itself when closed.
    auto* notice = new shell::Frm_Copyright(m_environment.menu.installationFolder, m_menu.get());
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->open();
}

void Startup::unloadMenu()
{
    // Destroying the menu also drops its connections to this Startup and the menu actions that
    // capture this.
    m_menu.reset();
}

} // namespace kvt
