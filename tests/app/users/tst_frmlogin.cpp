/*
 * Exercises the login screen Frmlogin once for each backend row from TestShop::addBackendRows. It
 * covers the start-up look, the order of the input checks, wrong and right logins, cancelling, the
 * account links, hover colours and a missing database. init() adds the account keeper/Secret1,
 * builds the screen, stops the Timer1 and Scrolling timers so that tests tick them by hand, and
 * shows the screen through a ScreenDriver. cleanup() requires every expected box to have been
 * answered, then tears down in reverse order.
 */
#include "data/session.h"
#include "desktop/windowfunctions.h"
#include "resultvalue.h"
#include "screendriver.h"
#include "shell/hoverhighlight.h"
#include "testshop.h"
#include "testtill.h"
#include "users/credential.h"
#include "users/frmlogin.h"
#include "users/userstore.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kvt::users;
using kvt::data::Backend;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

class TestFrmlogin final : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once per backend row; tests that need the row read it with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void loadHandlingStartsTheScreen();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void wrongPairEmptiesBothAndTheRightPairThenLogsIn();
    void passwordIsStoredOnlyAsAHash();
    void cancelAsksFirst();
    void linksOpenTheAccountScreensModally();
    void linksLightUpUnderTheMouse();
    void missingDatabaseEndsTheProgram();

private:
    void typeInto(const char* box, const QString& text);
    QWidget* focused() const { return QApplication::focusWidget(); }
    template<typename T>
    T* control(const char* name) const
    {
        // Looks the child up by object name; a wrong name gives null.
        return m_login->findChild<T*>(QString::fromLatin1(name));
    }

    // ScreenDriver takes the screen and the shop's messages, and the screen takes the shop's
    // environment, so cleanup() releases these in the reverse of the order made.
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<Frmlogin> m_login;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestFrmlogin::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // The account exists before the screen is built; passwordIsStoredOnlyAsAHash checks how it was
    // stored.
    QCOMPARE(valueOf(userstore::addAccount(testTill(),
                                           QStringLiteral("keeper"),
                                           QStringLiteral("Secret1"),
                                           true)),
             std::optional(true));
    m_login = std::make_unique<Frmlogin>(LoginEnvironment{m_shop->messages(),
                                                          m_shop->programEnd(),
                                                          m_shop->folder(),
                                                          [](const QUrl&) { return true; }});
    // The timers are ticked by hand.
    control<QTimer>("Timer1")->stop();
    control<QTimer>("Scrolling")->stop();
    m_driver = std::make_unique<ScreenDriver>(*m_login, m_shop->messages());
    m_driver->show();
}

void TestFrmlogin::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_driver.reset();
    m_login.reset();
    m_shop.reset();
}

// Types into the box and leaves the focus where it is, so that a test sees where the screen
// itself puts it.
void TestFrmlogin::typeInto(const char* box, const QString& text)
{
    QLineEdit* edit = m_driver->box(QString::fromLatin1(box));
    // Clearing first makes each call replace the box's text instead of adding to it.
    edit->clear();
    // The test's key tables know ASCII only; other letters arrive as an input method's text.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 128;
    });
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

void TestFrmlogin::loadHandlingStartsTheScreen()
{
    // The title is padded with 70 spaces; one Scrolling_Timer tick leaves 69.
    QCOMPARE(m_login->windowTitle(), QString(70, u' ') + QStringLiteral("Welcome To Velmora"));
    QVERIFY(!m_login->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Minimised from its title bar, but never moved, resized, maximised or closed there.
    QVERIFY(m_login->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Only the Minimise function is requested from the window manager.
    QCOMPARE(kvt::desktop::requestedWindowFunctions(*m_login),
             std::optional(kvt::desktop::WindowFunctions(kvt::desktop::WindowFunction::Minimise)));
    QCOMPARE(m_login->size(), QSize(588, 296));
    QCOMPARE(m_login->palette().color(QPalette::Window), QColor(192, 255, 192));
    QCOMPARE(focused(), m_driver->box(QStringLiteral("txtlogin")));
    QCOMPARE(m_driver->box(QStringLiteral("txtpass"))->echoMode(), QLineEdit::Password);
    QCOMPARE(m_driver->box(QStringLiteral("txtpass"))->maxLength(), 20);

    m_login->Scrolling_Timer();
    QCOMPARE(m_login->windowTitle(), QString(69, u' ') + QStringLiteral("Welcome To Velmora"));
    // The labels are checked by length only: after two Timer1 ticks each holds two characters.
    m_login->Timer1_Timer();
    m_login->Timer1_Timer();
    QCOMPARE(control<QLabel>("Label1")->text().size(), 2);
    QCOMPARE(control<QLabel>("Label2")->text().size(), 2);
}

// Each row fails exactly one check, and later checks are not reached. The user ID is tested for
// being empty and then for bad characters before the password is considered; focus goes to the
// failing box.
void TestFrmlogin::checksRunInOrder_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");

    const QString cannot = QStringLiteral("Cannot Proceed!");
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "Enter A User ID:"
                                   << "KVT"
                                   << "txtlogin";
    // Blanks are not trimmed: they count as typed, then fail the character check.
    QTest::newRow("user ID of blanks")
        << "  "
        << ""
        << "Invalid Character ( ) Found in User ID Field" << cannot << "txtlogin";
    QTest::newRow("injection in the user ID")
        << "'; drop table x;--"
        << "x"
        << "Invalid Character (') Found in User ID Field" << cannot << "txtlogin";
    QTest::newRow("no password") << "keeper"
                                 << ""
                                 << "Enter A Password:"
                                 << "KVT"
                                 << "txtpass";
    // The accented letter is inserted directly, as typeInto does for non-ASCII text, and the
    // password field rejects it.
    QTest::newRow("accented password")
        << "keeper"
        << "pass\u00e9"
        << "Invalid Character (\u00e9) Found in Password Field" << cannot << "txtpass";
}

void TestFrmlogin::checksRunInOrder()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);

    typeInto("txtlogin", userId);
    typeInto("txtpass", password);
    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok, title});
    QSignalSpy accepted(m_login.get(), &Frmlogin::loginAccepted);
    // Enter in a box presses Login.
    QTest::keyClick(m_driver->box(QStringLiteral("txtpass")), Qt::Key_Return);

    // One box only: the first failing check stops the rest.
    QCOMPARE(m_shop->messages().shown().size(), 1);
    QCOMPARE(focused()->objectName(), focus);
    // After a failed check both texts stay as typed, unlike after a wrong pair, which empties both
    // boxes.
    QCOMPARE(m_driver->box(QStringLiteral("txtlogin"))->text(), userId);
    QCOMPARE(m_driver->box(QStringLiteral("txtpass"))->text(), password);
    QVERIFY(accepted.isEmpty());
    QVERIFY(m_login->isVisible());
}

void TestFrmlogin::wrongPairEmptiesBothAndTheRightPairThenLogsIn()
{
    QSignalSpy accepted(m_login.get(), &Frmlogin::loginAccepted);
    const RecordedBox wrong{QStringLiteral("Wrong User ID Or Password! Try Again")};

    // The user ID is case-sensitive.
    typeInto("txtlogin", QStringLiteral("Keeper"));
    typeInto("txtpass", QStringLiteral("Secret1"));
    m_shop->messages().expect(wrong);
    // Enter in the user ID box presses Login as well.
    QTest::keyClick(m_driver->box(QStringLiteral("txtlogin")), Qt::Key_Return);
    QCOMPARE(m_driver->box(QStringLiteral("txtlogin"))->text(), QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtpass"))->text(), QString());
    QCOMPARE(focused(), m_driver->box(QStringLiteral("txtlogin")));

    typeInto("txtlogin", QStringLiteral("keeper"));
    // Right ID with the password in the wrong case gives the same message, so the box does not say
    // which part was wrong.
    typeInto("txtpass", QStringLiteral("secret1"));
    m_shop->messages().expect(wrong);
    m_driver->click(QStringLiteral("cmdlogin"));
    QCOMPARE(m_shop->messages().shown().size(), 2);
    QVERIFY(accepted.isEmpty());

    // Nothing is remembered of the failures.
    typeInto("txtlogin", QStringLiteral("keeper"));
    typeInto("txtpass", QStringLiteral("Secret1"));
    // Key_Enter, the keypad key, acts like Key_Return.
    QTest::keyClick(m_driver->box(QStringLiteral("txtpass")), Qt::Key_Enter);
    QCOMPARE(accepted.size(), 1);
    QVERIFY(!m_login->isVisible());
    QVERIFY(!m_shop->programEnd().ended());
    // A successful login emits loginAccepted once and hides the screen, but the program keeps
    // running and data::gConnection stays empty.
    QVERIFY(!kvt::data::gConnection);
}

void TestFrmlogin::passwordIsStoredOnlyAsAHash()
{
    const QVariantList ids = m_shop->column(QStringLiteral("select loginid from users"),
                                            QStringLiteral("loginid"));
    const QVariantList passes = m_shop->column(QStringLiteral("select pass from users"),
                                               QStringLiteral("pass"));
    // Exactly one account exists, and its login ID is stored in encoded form.
    QCOMPARE(ids, QVariantList{EncodeCredential(QStringLiteral("keeper"))});
    QCOMPARE(passes.size(), 1);
    const QString stored = passes.first().toString();
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!stored.contains(QStringLiteral("Secret1")));
    // Neither the plain nor the encoded password appears anywhere in the stored hash.
    QVERIFY(!stored.contains(EncodeCredential(QStringLiteral("Secret1"))));
}

void TestFrmlogin::cancelAsksFirst()
{
    QSignalSpy cancelled(m_login.get(), &Frmlogin::cancelConfirmed);
    const RecordedBox question{QStringLiteral("Are You Sure You Want Cancel Login...??"),
                               Icon::Exclamation,
                               Buttons::YesNo,
                               QStringLiteral("KVT")};
    // Text typed beforehand shows that answering No keeps the screen's contents.
    typeInto("txtpass", QStringLiteral("abc"));
    m_shop->messages().expect(question, Answer::No);
    m_driver->click(QStringLiteral("cmdcancel"));
    QVERIFY(m_login->isVisible());
    // After No, focus is on the user ID box, not on the password box that was typed in last.
    QCOMPARE(focused(), m_driver->box(QStringLiteral("txtlogin")));
    QCOMPARE(m_driver->box(QStringLiteral("txtpass"))->text(), QStringLiteral("abc"));
    QVERIFY(cancelled.isEmpty());
    QVERIFY(!m_shop->programEnd().ended());

    m_shop->messages().expect(question, Answer::Yes);
    m_driver->click(QStringLiteral("cmdcancel"));
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!m_login->isVisible());
    // Yes emits cancelConfirmed, hides the screen and ends the program with exit code 0.
    QCOMPARE(m_shop->programEnd().exitCode(), 0);
}

void TestFrmlogin::linksOpenTheAccountScreensModally()
{
    typeInto("txtlogin", QStringLiteral("keeper"));
    // Each link label opens a modal dialog parented to the login screen, and that dialog's
    // Command1 button closes it.
    for (const char* link : {"Label6", "Label7", "Label9"}) {
        QTest::mouseClick(control<QLabel>(link), Qt::LeftButton);
        auto* screen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY2(screen, link);
        QCOMPARE(screen->parentWidget(), m_login.get());
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        // QTRY_VERIFY keeps processing events until the dialog is gone or the timeout expires.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    // The login screen is as it was.
    QVERIFY(m_login->isVisible());
    QCOMPARE(m_driver->box(QStringLiteral("txtlogin"))->text(), QStringLiteral("keeper"));
}

void TestFrmlogin::linksLightUpUnderTheMouse()
{
    using kvt::shell::HoverHighlight;
    // Before any hover the text has this colour, which is not the blue it returns to after the
    // mouse leaves.
    QCOMPARE(HoverHighlight::textColour(*control<QLabel>("Label6")), QColor(16, 78, 118));
    const QList<std::pair<const char*, QColor>> highlights{{"Label6", QColor(0, 255, 0)},
                                                           {"Label7", QColor(255, 255, 0)},
                                                           {"Label9", QColor(255, 0, 0)},
                                                           {"Label8", QColor(255, 255, 255)}};
    for (const auto& [name, colour] : highlights) {
        QTest::mouseMove(control<QLabel>(name), QPoint(2, 2));
        QCOMPARE(HoverHighlight::textColour(*control<QLabel>(name)), colour);
    }
    // Moving to a point on the screen itself takes every highlight away.
    QTest::mouseMove(m_login.get(), QPoint(20, 150));
    for (const char* name : {"Label6", "Label7", "Label9"})
        QCOMPARE(HoverHighlight::textColour(*control<QLabel>(name)), QColor(0, 0, 255));
    // Label8 returns to black while the three links return to blue.
    QCOMPARE(HoverHighlight::textColour(*control<QLabel>("Label8")), QColor(0, 0, 0));
}

void TestFrmlogin::missingDatabaseEndsTheProgram()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("the server's failures are covered by the session tests");
    // Removing the SQLite file makes opening the session fail at login.
    QVERIFY(QFile::remove(m_shop->config().filePath));
    typeInto("txtlogin", QStringLiteral("keeper"));
    typeInto("txtpass", QStringLiteral("Secret1"));
    // The box carries the driver's error number and message; the \r\n pairs are part of the
    // expected text.
    m_shop->messages().expect({QStringLiteral("Error Occured: 14: unable to open database file in: "
                                              "QSQLITE\r\n\r\nPlease call me and tell me about "
                                              "this error & how it came")});
    QSignalSpy accepted(m_login.get(), &Frmlogin::loginAccepted);
    QTest::keyClick(m_driver->box(QStringLiteral("txtpass")), Qt::Key_Return);
    // The failure ends the program with exit code 1, and no login is accepted.
    QCOMPARE(m_shop->programEnd().exitCode(), 1);
    QVERIFY(accepted.isEmpty());
}

QTEST_MAIN(TestFrmlogin)
#include "tst_frmlogin.moc"
