/*
 * Drives the program from start-up through its real screens: a new shop and Startup for every
 * test, the login, the main menu and the working screens the menu opens. init builds a TestShop,
 * then hands its message recorder, program end, database config and folder, plus a temporary
 * backup folder and settings file, to a Startup and shows the login. Each test adds accounts
 * directly through userstore with testTill(), logs in by typing into the login screen, and clicks
 * widgets found by object name. Any message box a click raises must be queued with expect() before
 * that click. cleanup fails the test if a queued message was never raised, then destroys the
 * Startup before the shop.
 */
#include "settings/settings.h"
#include "startup.h"
#include "testshop.h"
#include "testtill.h"
#include "users/userstore.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace kvt;
using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

// init runs before every slot, so each test gets its own shop and Startup. m_backup lives for the
// whole run, so init must delete the safety copy an earlier test left there.
class TestStartup final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newShopGetsItsFirstAccountAndReachesTheMenu();
    void lockAndLoginShowTheSameMenuWithoutASecondCopy();
    void cancelWhileLockedUnloadsTheMenuAndEnds();
    void aboutAndCreditsComeFromTheMenu();
    void workingScreensComeFromTheMenuAndGoBackToIt_data();
    void workingScreensComeFromTheMenuAndGoBackToIt();
    void eachScreenCarriesTheTabsOfTheFeatures_data();
    void eachScreenCarriesTheTabsOfTheFeatures();
    void backupAndRestoreRunOverTheMenu();
    void theCurrentUserIsTheLastLogin();
    void onlyAnAdministratorOpensTheSettings();

private:
    // Needs the login screen to exist and be visible. Because QVERIFY only returns from this
    // helper, the calling test carries on after a failed check here.
    void logIn(const QString& userId, const QString& password);
    // Path inside the BackupKVT folder passed to the menu as safetyCopyFolder.
    // newShopGetsItsFirstAccountAndReachesTheMenu expects the file after the first login.
    // lockAndLoginShowTheSameMenuWithoutASecondCopy expects it not to be written again by a login
    // after the lock.
    QString safetyCopy() const { return m_backup.filePath(QStringLiteral("BackupKVT/KVT.db")); }
    // First item of the menu's pop-up menu, found by its object name. Its enabled state follows
    // the lock: enabled while the menu is shown, disabled while the login screen is up.
    QAction* about() const
    {
        return m_startup->menu()->popUpMenu()->findChild<QAction*>(QStringLiteral("mnuPop(0)"));
    }

    // Members are destroyed in reverse order: the Startup first, then the backup folder, then the
    // shop whose recorder and config the Startup uses. cleanup also resets the Startup and the
    // shop in that order.
    std::unique_ptr<TestShop> m_shop;
    // Holds the BackupKVT safety copies and the KVT.conf settings file for the whole run.
    QTemporaryDir m_backup;
    // Gives access to the login screen, the menu, the current user and the till. login() and
    // menu() return null once those screens are gone.
    std::unique_ptr<Startup> m_startup;
};

void TestStartup::init()
{
    // Unlike the money-box test, no backend is chosen here.
    m_shop = TestShop::make();
    QVERIFY(m_shop);
    // Without this removal, a copy left by an earlier test would let the exists and not-exists
    // checks on safetyCopy() pass or fail for the wrong reason.
    QFile::remove(safetyCopy());
    // openUrl is a stub that returns true without opening anything. The settings shared pointer
    // writes to KVT.conf in the temporary folder, not to the user's own settings.
    m_startup = std::make_unique<Startup>(StartupEnvironment{
        .menu = {
            .messages = m_shop->messages(),
            .programEnd = m_shop->programEnd(),
            .installationFolder = QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
            .databaseFile = m_shop->config().filePath,
            .safetyCopyFolder = m_backup.filePath(QStringLiteral("BackupKVT")),
            .openUrl = [](const QUrl&) { return true; },
        },
        .shop = {.folder = m_shop->folder(),
                 .database = m_shop->config(),
                 .settings = std::make_shared<kvt::environment::Settings>(
                     m_backup.filePath(QStringLiteral("KVT.conf")))},
    });
    // Every test starts from this login screen. logIn and the Label6 click depend on it being
    // visible.
    m_startup->showLogin();
}

void TestStartup::cleanup()
{
    // An empty string means every message queued with expect() was actually raised.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // The Startup goes first, because it refers to the shop's messages and program end.
    m_startup.reset();
    m_shop.reset();
}

// Pressing Return in the password box submits the form. An accepted login hides the login and
// shows the menu. A refused one raises a message box the caller must have queued.
void TestStartup::logIn(const QString& userId, const QString& password)
{
    users::Frmlogin* login = m_startup->login();
    QVERIFY(login && login->isVisible());
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("txtlogin")), userId);
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("txtpass")), password);
    // The Return key is sent to txtpass, the box that has focus after the typing, not to a button.
    QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("txtpass")), Qt::Key_Return);
}

// A new shop has no accounts, so this test creates the first one through the login screen's Label6
// link before logging in.
void TestStartup::newShopGetsItsFirstAccountAndReachesTheMenu()
{
    QTest::mouseClick(m_startup->login()->findChild<QLabel*>(QStringLiteral("Label6")),
                      Qt::LeftButton);
    // The new-user dialog is modal, so it is found as the active modal widget and not by searching
    // the top-level widgets.
    auto* screen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("newuser"));
    // txtadmin is disabled on this screen for the first account.
    QVERIFY(!screen->findChild<QLineEdit*>(QStringLiteral("txtadmin"))->isEnabled());
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtlogin")), "owner");
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtpass")), "Start1");
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtpass2")), "Start1");
    // Queued before the click, because the confirmation box is raised and answered during the
    // click itself.
    m_shop->messages().expect({QStringLiteral("New User Created Successfully!"),
                               Icon::Information,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdlogin")), Qt::LeftButton);
    // The dialog closes through the event loop, so the check polls.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    logIn(QStringLiteral("owner"), QStringLiteral("Start1"));
    QVERIFY(m_startup->menu());
    QVERIFY(m_startup->menu()->isVisible());
    // The login screen is deleted later, not at once, so this too is polled until login() returns
    // null.
    QTRY_VERIFY(!m_startup->login()); // the login screen is gone
    // The first accepted login writes a safety copy of the database file into BackupKVT.
    QVERIFY(QFile::exists(safetyCopy()));
}

void TestStartup::lockAndLoginShowTheSameMenuWithoutASecondCopy()
{
    // The fourth argument true gives the account administrator rights, as
    // theCurrentUserIsTheLastLogin shows through till().rights.administrator.
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(about()->isEnabled());
    // Deleting the copy now lets the last check prove that the second login, after the lock, does
    // not write another one.
    QVERIFY(QFile::remove(safetyCopy()));

    // Image11 is the lock. It hides the menu, disables the About item and shows the login screen
    // again.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image11")), Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    QVERIFY(!about()->isEnabled());
    QVERIFY(m_startup->login()->isVisible());

    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    // The same pointer as before: unlocking reuses the existing menu and does not build a new one.
    QCOMPARE(m_startup->menu(), menu);
    QVERIFY(menu->isVisible());
    QVERIFY(about()->isEnabled());
    QVERIFY(!QFile::exists(safetyCopy()));

    // Label7 asks for confirmation. Answering Yes ends the program through programEnd with exit
    // code 0.
    m_shop->messages().expect({QStringLiteral("Are You Sure You Want To Exit...??"),
                               Icon::Exclamation,
                               Buttons::YesNo,
                               QStringLiteral("KVT")},
                              Answer::Yes);
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label7")), Qt::LeftButton);
    QCOMPARE(m_shop->programEnd().exitCode(), 0);
}

void TestStartup::cancelWhileLockedUnloadsTheMenuAndEnds()
{
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    QTest::mouseClick(m_startup->menu()->findChild<QLabel*>(QStringLiteral("Image11")),
                      Qt::LeftButton);
    // Cancelling at the login screen while locked must first be confirmed. Answered Yes, the menu
    // is unloaded and the program ends with code 0.
    m_shop->messages().expect({QStringLiteral("Are You Sure You Want Cancel Login...??"),
                               Icon::Exclamation,
                               Buttons::YesNo,
                               QStringLiteral("KVT")},
                              Answer::Yes);
    QTest::mouseClick(m_startup->login()->findChild<QPushButton*>(QStringLiteral("cmdcancel")),
                      Qt::LeftButton);
    QVERIFY(!m_startup->menu());
    QCOMPARE(m_shop->programEnd().exitCode(), 0);
}

void TestStartup::aboutAndCreditsComeFromTheMenu()
{
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();

    // The label, its picture and the pop-up menu item all open the about screen.
    for (const auto& open : std::initializer_list<std::function<void()>>{
             [&] {
                 QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label9")),
                                   Qt::LeftButton);
             },
             [&] {
                 QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image9")),
                                   Qt::LeftButton);
             },
             [&] { about()->trigger(); },
         }) {
        open();
        // While the About screen is up, the menu is hidden. Command1 closes About and shows the
        // menu again.
        QVERIFY(!menu->isVisible());
        QWidget* aboutScreen = nullptr;
        // About is not modal, so it is found as a visible top-level widget with that object name.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"About" && widget->isVisible())
                aboutScreen = widget;
        QVERIFY(aboutScreen);
        QTest::mouseClick(aboutScreen->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(menu->isVisible());
    }

    // Label11 is clicked at point (3, 3) of the label, not at its centre.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label11")),
                      Qt::LeftButton,
                      {},
                      QPoint(3, 3));
    auto* notice = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), QStringLiteral("Frm_Copyright"));
    QTest::keyClick(notice, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(menu->isVisible());
}

void TestStartup::workingScreensComeFromTheMenuAndGoBackToIt_data()
{
    // entry is the menu label to click, screenName the object name of the top-level screen it
    // opens, and exit the button that leaves it.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<QString>("exit");

    // Every exit button, and a close however made (empty), brings the menu back.
    QTest::newRow("clothes, Exit of the Add tab") << "Label1"
                                                  << "purchase"
                                                  << "Command1";
    QTest::newRow("clothes, Exit of the Edit tab") << "Label1"
                                                   << "purchase"
                                                   << "Command3";
    QTest::newRow("clothes, Exit of the Labels tab") << "Label1"
                                                     << "purchase"
                                                     << "cmdexitlabels";
    QTest::newRow("clothes, Exit of the Add Range tab") << "Label1"
                                                        << "purchase"
                                                        << "cmdexitrange";
    // An empty exit makes the test call close() on the screen instead of clicking a button.
    QTest::newRow("clothes, closed") << "Label1"
                                     << "purchase"
                                     << "";
    QTest::newRow("selling, Exit of the selling tab") << "Label2"
                                                      << "sale"
                                                      << "Command1";
    QTest::newRow("selling, Exit of the income tab") << "Label2"
                                                     << "sale"
                                                     << "Command2";
    QTest::newRow("selling, Exit of the Returns tab") << "Label2"
                                                      << "sale"
                                                      << "cmdexitreturn";
    QTest::newRow("customers, Exit of the New tab") << "Label3"
                                                    << "customer"
                                                    << "Command1";
    QTest::newRow("customers, Exit of the Edit tab") << "Label3"
                                                     << "customer"
                                                     << "Command5";
    QTest::newRow("customers, Exit of the Due tab") << "Label3"
                                                    << "customer"
                                                    << "Command2";
    QTest::newRow("customers, closed") << "Label3"
                                       << "customer"
                                       << "";
    // The year-end screen has only a CmdExit row here. No row closes it with close().
    QTest::newRow("year-end, Cancel") << "Label6"
                                      << "Yearend"
                                      << "CmdExit";
}

void TestStartup::workingScreensComeFromTheMenuAndGoBackToIt()
{
    QFETCH(QString, entry);
    QFETCH(QString, screenName);
    QFETCH(QString, exit);
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();

    // Twice: a screen opened again starts afresh.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(menu->findChild<QLabel*>(entry), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        // The QPointer turns null when the screen is deleted. That is what lets the QTRY_VERIFY
        // below wait for the deferred deletion.
        QPointer<QWidget> screen;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == screenName && widget->isVisible())
                screen = widget;
        QVERIFY(screen);
        if (exit.isEmpty())
            screen->close();
        else
            QTest::mouseClick(screen->findChild<QPushButton*>(exit), Qt::LeftButton);
        // The menu must be visible again at once, even before the screen's deletion is complete.
        QVERIFY(menu->isVisible());
        QTRY_VERIFY(!screen);
    }
}

// captions lists every tab of the XTab1 strip, in order. For example, the settings screen shows
// seven tabs, and Receipts is the sixth, at index 5.
void TestStartup::eachScreenCarriesTheTabsOfTheFeatures_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("clothes") << "Label1"
                             << "purchase"
                             << QStringList{"Add Clothes", "Edit Clothes", "Labels", "Add Range"};
    QTest::newRow("selling") << "Label2"
                             << "sale"
                             << QStringList{"Clothes Selling", "Other Incomes", "Returns"};
    QTest::newRow("reports")
        << "Label5"
        << "reports" << QStringList{"Print And Print Preview", "Sizes", "Day Close", "Receipts"};
    QTest::newRow("settings")
        << "Image12"
        << "settings"
        << QStringList{"Shop", "Database", "Copies", "About", "Labels", "Receipts", "Sizes"};
}

// The tabs other features add stand after the screen's own, in their order, with their tips.
void TestStartup::eachScreenCarriesTheTabsOfTheFeatures()
{
    QFETCH(QString, entry);
    QFETCH(QString, screenName);
    QFETCH(QStringList, captions);
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    QTest::mouseClick(m_startup->menu()->findChild<QLabel*>(entry), Qt::LeftButton);
    QPointer<QWidget> screen;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == screenName && widget->isVisible())
            screen = widget;
    QVERIFY(screen);
    // All four screens name their tab strip XTab1.
    auto* strip = screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QVERIFY(strip);
    QStringList shown;
    for (int tab = 0; tab < strip->count(); ++tab)
        shown.append(strip->tabText(tab));
    QCOMPARE(shown, captions);
    // Only the settings row checks a tool tip: the tab whose caption is Receipts, found by its
    // position in the expected list.
    if (screenName == QLatin1String("settings"))
        QCOMPARE(strip->tabToolTip(captions.indexOf(QStringLiteral("Receipts"))),
                 QStringLiteral("Receipt Printer"));
    // Closing leaves no screen behind for cleanup. Messages are the only thing cleanup checks.
    screen->close();
}

void TestStartup::backupAndRestoreRunOverTheMenu()
{
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("keeper"),
                                         QStringLiteral("Secret1"),
                                         true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();
    MessageRecorder& messages = m_shop->messages();

    // Label8 (restore) finds nothing to restore and reports it with an Ok box, leaving the menu
    // visible.
    messages.expect({QStringLiteral("There is no Backup Data to Restore from"),
                     dialogs::Icon::None,
                     dialogs::Buttons::Ok,
                     QStringLiteral("Empty Source")});
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label8")), Qt::LeftButton);
    QVERIFY(menu->isVisible());

    // Both boxes are queued in order. Label4 (backup) asks Critical/YesNo, gets No, then reports
    // the cancellation.
    messages.expect({QStringLiteral("Are You Sure You Want To Backup The Data...??"),
                     dialogs::Icon::Critical,
                     dialogs::Buttons::YesNo,
                     QStringLiteral("Confirmation")},
                    dialogs::Answer::No);
    messages.expect({QStringLiteral("Database Backup Canceled"),
                     dialogs::Icon::None,
                     dialogs::Buttons::Ok,
                     QStringLiteral("Backup Cancel")});
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    QVERIFY(menu->isVisible());
}

void TestStartup::theCurrentUserIsTheLastLogin()
{
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("boss"),
                                         QStringLiteral("Secret1"),
                                         true));
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("seller"),
                                         QStringLiteral("Secret2"),
                                         false));
    // Before any login, the Startup reports no logged-in user.
    QVERIFY(!m_startup->user().isLoggedIn());
    logIn(QStringLiteral("boss"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();
    const shell::CurrentUser boss{QStringLiteral("boss"), true};
    QCOMPARE(m_startup->user(), boss);
    QCOMPARE(menu->currentUser(), boss);
    // The till the screens write with is the login's, at this machine.
    QCOMPARE(m_startup->till().user, QStringLiteral("boss"));
    QVERIFY(m_startup->till().rights.administrator);
    QCOMPARE(m_startup->till().name, kvt::data::Till::hostName());
    QCOMPARE(menu->findChild<QLabel*>(QStringLiteral("lblUser"))->text(),
             QStringLiteral("User: boss"));

    // A login after the lock may be another account's: it becomes the current user.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image11")), Qt::LeftButton);
    logIn(QStringLiteral("seller"), QStringLiteral("Secret2"));
    QCOMPARE(m_startup->menu(), menu);
    const shell::CurrentUser seller{QStringLiteral("seller"), false};
    QCOMPARE(m_startup->user(), seller);
    QCOMPARE(menu->currentUser(), seller);
    QCOMPARE(m_startup->till().user, QStringLiteral("seller"));
    QVERIFY(!m_startup->till().rights.administrator);
    QCOMPARE(menu->findChild<QLabel*>(QStringLiteral("lblUser"))->text(),
             QStringLiteral("User: seller"));
    // A refused login after the lock leaves the menu's user until a login is accepted.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image11")), Qt::LeftButton);
    m_shop->messages().expect({QStringLiteral("Wrong User ID Or Password! Try Again"),
                               Icon::Critical,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    logIn(QStringLiteral("boss"), QStringLiteral("wrong"));
    QVERIFY(!menu->isVisible());
    logIn(QStringLiteral("boss"), QStringLiteral("Secret1"));
    QCOMPARE(m_startup->user(), boss);

    // A screen made afterwards knows the account.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image12")), Qt::LeftButton);
    settings::settings* screen = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"settings" && widget->isVisible())
            screen = qobject_cast<settings::settings*>(widget);
    QVERIFY(screen);
    QCOMPARE(screen->user(), boss);
    // cmdExit0 is the exit button of the settings screen's first tab. Pressing it brings back the
    // menu.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdExit0")), Qt::LeftButton);
    QVERIFY(menu->isVisible());
}

void TestStartup::onlyAnAdministratorOpensTheSettings()
{
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("boss"),
                                         QStringLiteral("Secret1"),
                                         true));
    QVERIFY(users::userstore::addAccount(testTill(),
                                         QStringLiteral("seller"),
                                         QStringLiteral("Secret2"),
                                         false));
    logIn(QStringLiteral("seller"), QStringLiteral("Secret2"));
    shell::MainForm2* menu = m_startup->menu();
    // The gear (settings) sits beside the lock: same size, same top edge, entirely to its left,
    // and it has a picture.
    auto* gear = menu->findChild<QLabel*>(QStringLiteral("Image12"));
    auto* lock = menu->findChild<QLabel*>(QStringLiteral("Image11"));
    QVERIFY(gear && gear->isVisible());
    QCOMPARE(gear->toolTip(), QStringLiteral("Click To Change Settings"));
    QCOMPARE(gear->size(), lock->size());
    QCOMPARE(gear->y(), lock->y());
    QVERIFY(gear->geometry().right() < lock->x());
    QVERIFY(!gear->pixmap().isNull());

    // The search ignores visibility, so the refusal below must not even create a settings window,
    // hidden or not.
    const auto settingsScreen = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"settings")
                return widget;
        // The cast gives the lambda a single return type, QWidget*, for both of its return paths.
        return static_cast<QWidget*>(nullptr);
    };
    m_shop->messages().expect({QStringLiteral("Only an administrator can change the settings."),
                               Icon::Exclamation,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    // A non-administrator's click only raises the queued warning, and the menu stays up.
    QTest::mouseClick(gear, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QVERIFY(!settingsScreen());

    // Lock, then log back in as boss. The same gear label now opens the settings screen.
    QTest::mouseClick(lock, Qt::LeftButton);
    logIn(QStringLiteral("boss"), QStringLiteral("Secret1"));
    QTest::mouseClick(gear, Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    QPointer<QWidget> screen = settingsScreen();
    QVERIFY(screen && screen->isVisible());

    // Saved values the running program holds are taken up at once: the about screen shows the
    // new contact.
    auto* tabs = screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    // Index 3 is the About tab, fourth in the settings captions: Shop, Database, Copies, About.
    tabs->setCurrentIndex(3);
    auto* email = screen->findChild<QLineEdit*>(QStringLiteral("txtEMail"));
    // Selecting everything first makes the typed address replace the old text, not add to it.
    email->selectAll();
    QTest::keyClicks(email, QStringLiteral("shop@hill.example"));
    m_shop->messages().expect({QStringLiteral("The settings were saved."),
                               Icon::Information,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    // Saving raises the queued Information box. cmdExit3 then leaves from the same tab and the
    // menu returns.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdSave3")), Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdExit3")), Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QTRY_VERIFY(!screen);

    // Label9 builds the About screen after the save. A label showing the typed address proves that
    // the running program picked up the saved value without a restart.
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label9")), Qt::LeftButton);
    QWidget* about = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"About" && widget->isVisible())
            about = widget;
    QVERIFY(about);
    bool shown = false;
    for (const QLabel* label : about->findChildren<QLabel*>())
        shown = shown || label->text().contains(QStringLiteral("shop@hill.example"));
    QVERIFY(shown);
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
