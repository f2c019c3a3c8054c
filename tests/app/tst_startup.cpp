#include "startup.h"
#include "testshop.h"
#include "users/userstore.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace kvt;
using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;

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
    void backupAndRestoreRunOverTheMenu();

private:
    void logIn(const QString& userId, const QString& password);
    QString safetyCopy() const { return m_backup.filePath(QStringLiteral("BackupKVT/KVT.db")); }
    QAction* about() const
    {
        return m_startup->menu()->popUpMenu()->findChild<QAction*>(QStringLiteral("mnuPop(0)"));
    }

    std::unique_ptr<TestShop> m_shop;
    QTemporaryDir m_backup;
    std::unique_ptr<Startup> m_startup;
};

void TestStartup::init()
{
    m_shop = TestShop::make();
    QVERIFY(m_shop);
    QFile::remove(safetyCopy());
    m_startup = std::make_unique<Startup>(StartupEnvironment{
        .menu = {
            .messages = m_shop->messages(),
            .programEnd = m_shop->programEnd(),
            .installationFolder = QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
            .databaseFile = m_shop->config().filePath,
            .safetyCopyFolder = m_backup.filePath(QStringLiteral("BackupKVT")),
            .openUrl = [](const QUrl&) { return true; },
        },
        .database = m_shop->config(),
    });
    m_startup->showLogin();
}

void TestStartup::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_startup.reset();
    m_shop.reset();
}

void TestStartup::logIn(const QString& userId, const QString& password)
{
    users::Frmlogin* login = m_startup->login();
    QVERIFY(login && login->isVisible());
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("txtlogin")), userId);
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("txtpass")), password);
    QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("txtpass")), Qt::Key_Return);
}

void TestStartup::newShopGetsItsFirstAccountAndReachesTheMenu()
{
    QTest::mouseClick(m_startup->login()->findChild<QLabel*>(QStringLiteral("Label6")),
                      Qt::LeftButton);
    auto* screen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("newuser"));
    QVERIFY(!screen->findChild<QLineEdit*>(QStringLiteral("txtadmin"))->isEnabled());
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtlogin")), "owner");
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtpass")), "Start1");
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("txtpass2")), "Start1");
    m_shop->messages().expect({QStringLiteral("New User Created Successfully!"),
                               Icon::Information,
                               Buttons::Ok,
                               QStringLiteral("KVT")});
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdlogin")), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    logIn(QStringLiteral("owner"), QStringLiteral("Start1"));
    QVERIFY(m_startup->menu());
    QVERIFY(m_startup->menu()->isVisible());
    QTRY_VERIFY(!m_startup->login()); // the login screen is gone
    QVERIFY(QFile::exists(safetyCopy()));
}

void TestStartup::lockAndLoginShowTheSameMenuWithoutASecondCopy()
{
    QVERIFY(users::userstore::addAccount(QStringLiteral("keeper"), QStringLiteral("Secret1"), true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(about()->isEnabled());
    QVERIFY(QFile::remove(safetyCopy()));

    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Image11")), Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    QVERIFY(!about()->isEnabled());
    QVERIFY(m_startup->login()->isVisible());

    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    QCOMPARE(m_startup->menu(), menu);
    QVERIFY(menu->isVisible());
    QVERIFY(about()->isEnabled());
    QVERIFY(!QFile::exists(safetyCopy()));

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
    QVERIFY(users::userstore::addAccount(QStringLiteral("keeper"), QStringLiteral("Secret1"), true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    QTest::mouseClick(m_startup->menu()->findChild<QLabel*>(QStringLiteral("Image11")),
                      Qt::LeftButton);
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
    QVERIFY(users::userstore::addAccount(QStringLiteral("keeper"), QStringLiteral("Secret1"), true));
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
        QVERIFY(!menu->isVisible());
        QWidget* aboutScreen = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"About" && widget->isVisible())
                aboutScreen = widget;
        QVERIFY(aboutScreen);
        QTest::mouseClick(aboutScreen->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(menu->isVisible());
    }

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
    QTest::newRow("clothes, closed") << "Label1"
                                     << "purchase"
                                     << "";
    QTest::newRow("selling, Exit of the selling tab") << "Label2"
                                                      << "sale"
                                                      << "Command1";
    QTest::newRow("selling, Exit of the income tab") << "Label2"
                                                     << "sale"
                                                     << "Command2";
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
    QTest::newRow("year-end, Cancel") << "Label6"
                                      << "Yearend"
                                      << "CmdExit";
}

void TestStartup::workingScreensComeFromTheMenuAndGoBackToIt()
{
    QFETCH(QString, entry);
    QFETCH(QString, screenName);
    QFETCH(QString, exit);
    QVERIFY(users::userstore::addAccount(QStringLiteral("keeper"), QStringLiteral("Secret1"), true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();

    // Twice: a screen opened again starts afresh.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(menu->findChild<QLabel*>(entry), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        QPointer<QWidget> screen;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == screenName && widget->isVisible())
                screen = widget;
        QVERIFY(screen);
        if (exit.isEmpty())
            screen->close();
        else
            QTest::mouseClick(screen->findChild<QPushButton*>(exit), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        QTRY_VERIFY(!screen);
    }
}

void TestStartup::backupAndRestoreRunOverTheMenu()
{
    QVERIFY(users::userstore::addAccount(QStringLiteral("keeper"), QStringLiteral("Secret1"), true));
    logIn(QStringLiteral("keeper"), QStringLiteral("Secret1"));
    shell::MainForm2* menu = m_startup->menu();
    MessageRecorder& messages = m_shop->messages();

    messages.expect({QStringLiteral("There is no Backup Data to Restore from"),
                     dialogs::Icon::None,
                     dialogs::Buttons::Ok,
                     QStringLiteral("Empty Source")});
    QTest::mouseClick(menu->findChild<QLabel*>(QStringLiteral("Label8")), Qt::LeftButton);
    QVERIFY(menu->isVisible());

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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
