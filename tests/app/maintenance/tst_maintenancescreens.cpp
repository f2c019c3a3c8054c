/*
 * Tests the maintenance screens: the backup and restore confirmation flows, the Backup_Restore
 * progress window they open, and the Yearend screen, each test run once per backend row. init
 * gives every test a fresh TestShop holding one clothes row and a shown menu widget to act as
 * parent. cleanup checks that every box the test queued was shown and that the program was not
 * ended. Each test queues the boxes it expects on the shop's MessageRecorder before the flow runs,
 * in the order the flow shows them, with the answer to give. Progress windows opened modally are
 * driven by driveWindow, which calls the timer handler itself instead of waiting for the window's
 * clock.
 */
#include "data/session.h"
#include "maintenance/backup_restore.h"
#include "maintenance/backupdata.h"
#include "maintenance/yearend.h"
#include "screendriver.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

using namespace kvt::maintenance;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// The flow asks this question before it copies anything; tests answer it Yes or No through the
// recorder.
const RecordedBox kBackupQuestion{QStringLiteral("Are You Sure You Want To Backup The Data...??"),
                                  Icon::Critical,
                                  Buttons::YesNo,
                                  QStringLiteral("Confirmation")};
// The \r\n inside the text is part of the expected message, so it has to match exactly.
const RecordedBox
    kRestoreQuestion{QStringLiteral(
                         "Restoring the Database from backup files will replace the existing "
                         "database.\r\nAre you sure you want to Continue?"),
                     Icon::Exclamation,
                     Buttons::YesNo,
                     QStringLiteral("Restore From Backup Data")};
// The leading and trailing spaces are part of the text the year-end screen shows.
const RecordedBox kYearEndQuestion{QStringLiteral(
                                       " Are You Sure You Want To Continue With This Process...? "),
                                   Icon::Critical,
                                   Buttons::YesNo,
                                   QStringLiteral("Warning")};

// What the progress window showed, tick by tick, while the flow ran it.
struct WindowSeen
{
    // Set only once the watcher has found the window with Timer1 running, which happens only after
    // the window's job has returned; it stays false when the flow never opens the window.
    bool opened = false;
    // The label text before any tick, which is the job's working message.
    QString working;
    // The label text after each of the three ticks, in order.
    QStringList afterTicks;
    // True when the third tick hid the window and so ended its modal loop.
    bool hiddenAfterThird = false;
};

// Runs a flow that shows the progress window modally, and drives the window as its clock
// would once its job has run: three ticks, the handler called directly.
WindowSeen driveWindow(const std::function<void()>& flow)
{
    WindowSeen seen;
    // flow() blocks inside the modal window's event loop, so a polling timer is the only way for
    // the test to act while the flow runs; it fires inside that loop.
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Only a Backup_Restore window counts. While a message box is the modal widget, the cast
        // gives null and polling goes on.
        auto* window = qobject_cast<Backup_Restore*>(QApplication::activeModalWidget());
        // The window is skipped until Timer1 runs, so the ticks are never sent while the job is
        // still copying.
        if (!window || !window->Timer1()->isActive())
            return;
        // Stopped before the ticks, so that a later timeout cannot handle the same window a second
        // time.
        watcher.stop();
        seen.opened = true;
        seen.working = window->lblProgress()->text();
        // Calling the handler three times plays the window's clock without waiting three
        // intervals.
        for (int tick = 1; tick <= 3; ++tick) {
            window->Timer1_Timer();
            seen.afterTicks << window->lblProgress()->text();
        }
        seen.hiddenAfterThird = !window->isVisible();
    });
    watcher.start();
    // When the flow ends without opening the window, the watcher's body never runs past its early
    // return, and seen keeps its defaults.
    flow();
    return seen;
}

// The row count of the table, taken from the "n" column. An empty result gives an invalid
// QVariant, which compares unequal to any number.
QVariant count(TestShop& shop, const QString& table)
{
    return shop
        .column(QStringLiteral("select count(*) as n from %1").arg(table), QStringLiteral("n"))
        .value(0);
}

// Where the keeper put the focus before pressing a key.
enum class Focus { AsOpened, TabStrip, Button };

} // namespace

// Registers Focus so that addColumn<Focus> and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(Focus)

class TestMaintenanceScreens final : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once for each backend row added here; init reads the row with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void answeringNoCancelsWithTheMatchingMessage();
    void restoreWithoutABackupSaysSoAndOpensNoWindow();
    void backupThenRestoreFromTheMenuFlows();
    void aFailedBackupIsReportedAsFailure();
    void theWindowRunsItsJobOnceAndClosesOnTheThirdTick();
    void aLongCopyShowsItsProgressAndTheTicksWaitForIt();
    void theWindowCannotBeClosedWhileItsJobRuns();

    void yearEndHeadingBlinksAndNoKeepsEverything();
    void yearEndProcessClearsTheYearAndCloses();
    void yearEndEnterPressesTheFocusedButtonElseCancel_data();
    void yearEndEnterPressesTheFocusedButtonElseCancel();
    void yearEndWithoutAnArchiveDeletesNothing();
    void yearEndThatCannotConnectIsTheFatalReport();

private:
    void addYear();
    // Made again in init and reset in cleanup, so no test sees another test's database.
    std::unique_ptr<TestShop> m_shop;
    // Plays the main menu: flows and windows take it as parent, and the backup test checks it
    // stays visible.
    QWidget m_menu;
};

void TestMaintenanceScreens::init()
{
    QFETCH_GLOBAL(kvt::data::Backend, backend);
    m_shop = TestShop::make(backend);
    // make returns null when the backend cannot be set up, which fails the test before it runs.
    QVERIFY(m_shop);
    // One clothes row, so a restore can be observed by counting clothes: 0 after a delete, 1 once
    // the backup is back.
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, qty) "
                                  "values ('0000000001', 'Shirt', 3)"),
                   {});
    // Shown so that it can serve as a visible parent for the modal windows.
    m_menu.show();
}

void TestMaintenanceScreens::cleanup()
{
    // Any expectation left unanswered means a flow did not show a box the test said it would.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // Only the fatal-report test lets the program end, and it resets programEnd itself before
    // cleanup runs.
    QVERIFY(!m_shop->programEnd().ended());
    m_shop.reset();
}

// Puts one row in each of the four tables a year end clears; the returns row refers to the sale's
// invoice and cloth.
void TestMaintenanceScreens::addYear()
{
    m_shop->column(QStringLiteral("insert into selling (invoice, serialno, qty) "
                                  "values ('00000001', '0000000001', 1)"),
                   {});
    m_shop->column(QStringLiteral("insert into income (customerid) values ('000001')"), {});
    m_shop->column(QStringLiteral("insert into invoicenumber (faktur) values ('00000001')"), {});
    m_shop->column(QStringLiteral("insert into returns (creditnote, lineno, invoice, serialno, "
                                  "qty, refund) values ('00000002', 1, '00000001', '0000000001', "
                                  "1, 'Cash')"),
                   {});
}

void TestMaintenanceScreens::answeringNoCancelsWithTheMatchingMessage()
{
    MessageRecorder& messages = m_shop->messages();
    messages.expect(kBackupQuestion, Answer::No);
    messages.expect({QStringLiteral("Database Backup Canceled"),
                     Icon::None,
                     Buttons::Ok,
                     QStringLiteral("Backup Cancel")});
    // Answering No shows only the cancel box. No progress window opens and no backup folder is
    // made.
    QVERIFY(
        !driveWindow([&] { backupFlow(testTill(), m_menu, messages, m_shop->config()); }).opened);
    QVERIFY(!QFileInfo::exists(backupFolder(m_shop->config())));

    // The backup is made directly, so that the restore flow has a source and reaches its question.
    QCOMPARE(BackupDatabase(m_shop->config()).reason(), QString());
    // Clothes are emptied so that a restore that did run would bring the row back; a count of 0
    // afterwards shows it did not.
    m_shop->column(QStringLiteral("delete from clothes"), {});
    messages.expect(kRestoreQuestion, Answer::No);
    messages.expect({QStringLiteral("Database Restore Canceled"), Icon::None, Buttons::Ok, {}});
    QVERIFY(
        !driveWindow([&] { restoreFlow(testTill(), m_menu, messages, m_shop->config()); }).opened);
    QCOMPARE(count(*m_shop, QStringLiteral("clothes")), QVariant(0));
    // A cancelled restore also keeps no copy of the current database.
    QVERIFY(!QFileInfo::exists(beforeRestoreFile(m_shop->config())));
}

void TestMaintenanceScreens::restoreWithoutABackupSaysSoAndOpensNoWindow()
{
    // With no backup on disk, the flow shows this box instead of its question, so no question is
    // queued.
    m_shop->messages().expect({QStringLiteral("There is no Backup Data to Restore from"),
                               Icon::None,
                               Buttons::Ok,
                               QStringLiteral("Empty Source")});
    QVERIFY(!driveWindow([&] {
                 restoreFlow(testTill(), m_menu, m_shop->messages(), m_shop->config());
             }).opened);
}

void TestMaintenanceScreens::backupThenRestoreFromTheMenuFlows()
{
    MessageRecorder& messages = m_shop->messages();
    messages.expect(kBackupQuestion, Answer::Yes);
    // QTest fails the test when this exact info line is not logged by the flow.
    QTest::ignoreMessage(QtInfoMsg, "boss at till test-till: backed up the shop's database");
    const WindowSeen backup = driveWindow(
        [&] { backupFlow(testTill(QStringLiteral("boss")), m_menu, messages, m_shop->config()); });
    QVERIFY(backup.opened);
    QCOMPARE(backup.working, QStringLiteral("Backing Up Current Data ..."));
    // The first two ticks keep the working text; the third shows the completion text.
    QCOMPARE(backup.afterTicks,
             (QStringList{backup.working,
                          backup.working,
                          QStringLiteral("Data Backup Complete ...")}));
    QVERIFY(backup.hiddenAfterThird);
    QVERIFY(m_menu.isVisible());

    // Deleting the row and then restoring must bring it back from the backup, and must leave the
    // copy of the database as it was before the restore.
    m_shop->column(QStringLiteral("delete from clothes"), {});
    messages.expect(kRestoreQuestion, Answer::Yes);
    QTest::ignoreMessage(QtInfoMsg,
                         "boss at till test-till: restored the shop's database from its backup");
    const WindowSeen restore = driveWindow(
        [&] { restoreFlow(testTill(QStringLiteral("boss")), m_menu, messages, m_shop->config()); });
    QCOMPARE(restore.working, QStringLiteral("Restoring Master Data ..."));
    QCOMPARE(restore.afterTicks.value(2), QStringLiteral("Data Restore Complete ..."));
    QCOMPARE(count(*m_shop, QStringLiteral("clothes")), QVariant(1));
    QVERIFY(QFileInfo::exists(beforeRestoreFile(m_shop->config())));
}

void TestMaintenanceScreens::aFailedBackupIsReportedAsFailure()
{
    // Only an embedded database has a file that the test can delete.
    if (m_shop->config().backend != kvt::data::Backend::Sqlite)
        QSKIP("A server cannot lose its database file.");
    // Without the file, the backup job fails and its reason is shown in the Critical box queued
    // below.
    QVERIFY(QFile::remove(m_shop->config().filePath));
    MessageRecorder& messages = m_shop->messages();
    messages.expect(kBackupQuestion, Answer::Yes);
    messages.expect({QStringLiteral("Cannot read %1: no such file").arg(m_shop->config().filePath),
                     Icon::Critical,
                     Buttons::Ok,
                     QStringLiteral("Backup Failed")});
    const WindowSeen seen = driveWindow(
        [&] { backupFlow(testTill(), m_menu, messages, m_shop->config()); });
    // The window still opens and ticks through; a failed job changes only the final text.
    QVERIFY(seen.opened);
    QCOMPARE(seen.afterTicks.value(2), QStringLiteral("Data Backup Failed ..."));
    QVERIFY(seen.hiddenAfterThird);
}

void TestMaintenanceScreens::theWindowRunsItsJobOnceAndClosesOnTheThirdTick()
{
    int runs = 0;
    // The job gets a progress callback and returns a reason, where an empty reason means success;
    // runs counts how many times the window started it.
    Backup_Restore window(m_shop->messages(), [&](const kvt::filecopy::Progress&) {
        ++runs;
        return QString();
    });
    // Selects the texts for backup or restore; the flows set this themselves.
    window.m_strType = QStringLiteral("Backup");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Activating twice must start the job only once: runs stays 1.
    window.Form_Activate();
    window.Form_Activate();
    // QTRY waits for the job to return and Timer1 to start.
    QTRY_VERIFY(window.Timer1()->isActive());
    QCOMPARE(runs, 1);
    QCOMPARE(window.Timer1()->interval(), 800);
    window.Timer1_Timer();
    window.Timer1_Timer();
    QVERIFY(window.isVisible());
    // The third tick hides the window and stops Timer1, and the job is not run again.
    window.Timer1_Timer();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.Timer1()->isActive());
    QCOMPARE(runs, 1);
}

void TestMaintenanceScreens::aLongCopyShowsItsProgressAndTheTicksWaitForIt()
{
    // The promise holds the job open until the test releases it, so the label can be checked while
    // it copies.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Backup_Restore window(m_shop->messages(), [released](const kvt::filecopy::Progress& progress) {
        // A reported 42 is shown after the working text as " 42 %".
        progress(42);
        released.wait();
        return QString();
    });
    window.m_strType = QStringLiteral("Restore");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is served by its event loop while the job still runs.
    QTRY_COMPARE(window.lblProgress()->text(), QStringLiteral("Restoring Master Data ... 42 %"));
    // The clock waits for the job: Timer1 does not start while the job is still blocked.
    QVERIFY(!window.Timer1()->isActive());
    release.set_value();
    QTRY_VERIFY(window.Timer1()->isActive());
    // Once the job returns, the percentage is dropped from the label.
    QCOMPARE(window.lblProgress()->text(), QStringLiteral("Restoring Master Data ..."));
    for (int tick = 1; tick <= 3; ++tick)
        window.Timer1_Timer();
    QCOMPARE(window.lblProgress()->text(), QStringLiteral("Data Restore Complete ..."));
    QVERIFY(!window.isVisible());
}

void TestMaintenanceScreens::theWindowCannotBeClosedWhileItsJobRuns()
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Backup_Restore window(
        m_shop->messages(),
        [released](const kvt::filecopy::Progress&) {
            released.wait();
            // A non-empty reason marks the job as failed.
            return QStringLiteral("The backup is damaged");
        },
        &m_menu);
    window.m_strType = QStringLiteral("Restore");
    // The failure is reported, though the keeper tried to close the window while it copied.
    m_shop->messages().expect({QStringLiteral("The backup is damaged"),
                               Icon::Critical,
                               Buttons::Ok,
                               QStringLiteral("Restore Failed")});
    // triedToClose splits the watcher into two phases: first trying to close during the job, then
    // ticking after it.
    bool triedToClose = false;
    bool stayedOpen = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!triedToClose) {
            // The job has started once the window says what it does.
            if (!window.isVisible() || window.lblProgress()->text().isEmpty())
                return;
            triedToClose = true;
            QTest::keyClick(&window, Qt::Key_Escape);
            // close() returns false when the close is refused, so stayedOpen needs both the window
            // still visible and the refusal.
            const bool closed = window.close();
            stayedOpen = window.isVisible() && !closed;
            // The job is released only after the close attempts, so they are made while it still
            // runs.
            release.set_value();
            return;
        }
        // The second phase waits until the failed job has ended and Timer1 runs.
        if (!window.Timer1()->isActive())
            return;
        watcher.stop();
        for (int tick = 1; tick <= 3; ++tick)
            window.Timer1_Timer();
    });
    watcher.start();
    // exec returns once the third tick hides the window.
    window.exec();
    QVERIFY(stayedOpen);
    QVERIFY(!window.succeeded());
    QCOMPARE(window.lblProgress()->text(), QStringLiteral("Data Restore Failed ..."));
    // No override cursor is left behind after the window closes, even though the job failed.
    QVERIFY(!QApplication::overrideCursor());
}

void TestMaintenanceScreens::yearEndHeadingBlinksAndNoKeepsEverything()
{
    addYear();
    Yearend screen(testTill(), m_shop->messages(), m_shop->config());
    ScreenDriver driver(screen, m_shop->messages());
    // The screen opens a connection of its own when it is built.
    QVERIFY(screen.adoCon().isOpen());
    const auto colour = [&] { return screen.heading()->palette().color(QPalette::WindowText); };
    // The blink starts red with Timer2 running. Timer2 turns the heading white and hands over to
    // Timer3; Timer3 turns it red again and starts Timer1.
    QCOMPARE(colour(), QColor(255, 0, 0));
    QVERIFY(screen.Timer2()->isActive());
    QVERIFY(!screen.Timer1()->isActive());
    screen.Timer2_Timer();
    QCOMPARE(colour(), QColor(255, 255, 255));
    // The white half of the blink is seen: its text stands out from what lies behind it.
    screen.show();
    // Grabs just the heading's rectangle, mapped into the screen's coordinates.
    const QImage heading = screen
                               .grab(QRect(screen.heading()->mapTo(&screen, QPoint()),
                                           screen.heading()->size()))
                               .toImage();
    const QColor behind = heading.pixelColor(0, 0);
    // The top-left pixel is taken as the background; it must be dark enough for the white text to
    // stand out, and its colour is printed on failure.
    QVERIFY2(behind.lightness() < 160, qPrintable(behind.name()));
    bool whiteText = false;
    // Any near-white pixel is taken as the white text.
    for (int y = 0; y < heading.height() && !whiteText; ++y)
        for (int x = 0; x < heading.width() && !whiteText; ++x)
            whiteText = heading.pixelColor(x, y).lightness() > 240;
    QVERIFY(whiteText);
    QVERIFY(screen.Timer3()->isActive() && !screen.Timer2()->isActive());
    screen.Timer3_Timer();
    QCOMPARE(colour(), QColor(255, 0, 0));
    QVERIFY(screen.Timer1()->isActive() && !screen.Timer3()->isActive());

    m_shop->messages().expect(kYearEndQuestion, Answer::No);
    // Answering No leaves the screen open, its Timer1 running, and the year's rows in place.
    driver.click(QStringLiteral("CmdProcess"));
    QVERIFY(screen.isVisible());
    QVERIFY(screen.Timer1()->isActive());
    QCOMPARE(count(*m_shop, QStringLiteral("invoicenumber")), QVariant(1));
}

void TestMaintenanceScreens::yearEndProcessClearsTheYearAndCloses()
{
    addYear();
    // The archive is named after the till's day; the clear-out is said in the log.
    const QDate lastDay(2026, 12, 31);
    // A fixed day, so the archive name and the log line below are known in advance.
    const kvt::data::FixedClock clock(lastDay);
    Yearend screen(testTill(QStringLiteral("boss"), clock), m_shop->messages(), m_shop->config());
    ScreenDriver driver(screen, m_shop->messages());
    screen.show();
    const QString archive = yearEndArchive(m_shop->config(), lastDay);
    // The archive is named after the clock's day.
    QVERIFY(archive.endsWith(QStringLiteral("/Year end 2026-12-31.db")));
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QStringLiteral("boss at till test-till: ended the year, "
                                                   "archived in ")
                                    + archive));
    m_shop->messages().expect(kYearEndQuestion, Answer::Yes);
    m_shop->messages().expect(
        {QStringLiteral(" Year End Processing Completed Successfuly\r\nThe year's data is "
                        "archived in %1")
             .arg(archive),
         Icon::Information,
         Buttons::Ok,
         QStringLiteral("Information")});
    driver.click(QStringLiteral("CmdProcess"));
    // Answering Yes clears the four yearly tables and closes the screen, but keeps the clothes.
    QVERIFY(!screen.isVisible());
    for (const char* table : {"selling", "returns", "income", "invoicenumber"})
        QCOMPARE(count(*m_shop, QString::fromLatin1(table)), QVariant(0));
    QCOMPARE(count(*m_shop, QStringLiteral("clothes")), QVariant(1));
    QVERIFY(QFileInfo::exists(archive));
    // The archive holds the year's rows that were cleared, the returns with the sale lines.
    kvt::data::DatabaseConfig archived;
    archived.filePath = archive;
    QStringList inArchive;
    // The archive is opened as an embedded database, with only its path set. "none" is recorded if
    // a count query returns no row.
    QVERIFY(testserver::withConnection(archived, [&](QSqlDatabase& database) {
        for (const char* table : {"selling", "returns", "income", "invoicenumber"}) {
            QSqlQuery rows(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)),
                           database);
            inArchive << (rows.next() ? rows.value(0).toString() : QStringLiteral("none"));
        }
    }));
    // One row in each table, as addYear put them.
    QCOMPARE(inArchive, QStringList({"1", "1", "1", "1"}));
}

void TestMaintenanceScreens::yearEndEnterPressesTheFocusedButtonElseCancel_data()
{
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("as the screen opens")
        << Focus::AsOpened << QString() << int(Qt::Key_Return) << true;
    QTest::newRow("on the tab strip")
        << Focus::TabStrip << QStringLiteral("XTab1") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on the tab strip")
        << Focus::TabStrip << QStringLiteral("XTab1") << int(Qt::Key_Enter) << true;
    QTest::newRow("on Cancel") << Focus::Button << QStringLiteral("CmdExit") << int(Qt::Key_Return)
                               << true;
    // Enter on Process asks the year-end question; it is answered No, so the screen stays open.
    QTest::newRow("on Process: its question")
        << Focus::Button << QStringLiteral("CmdProcess") << int(Qt::Key_Return) << false;
}

void TestMaintenanceScreens::yearEndEnterPressesTheFocusedButtonElseCancel()
{
    QFETCH(Focus, focus);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, closes);
    addYear();
    Yearend screen(testTill(), m_shop->messages(), m_shop->config());
    // The temporary driver shows the screen; focus is checked right after.
    ScreenDriver(screen, m_shop->messages()).show();
    // The keeper sees where the focus is from the start: on Cancel, the default.
    QCOMPARE(QApplication::focusWidget(), screen.findChild<QPushButton*>(QStringLiteral("CmdExit")));
    switch (focus) {
    case Focus::AsOpened:
        break;
    case Focus::TabStrip:
        screen.findChild<QTabWidget*>(control)->tabBar()->setFocus();
        break;
    case Focus::Button:
        screen.findChild<QPushButton*>(control)->setFocus();
        break;
    }
    if (!closes)
        m_shop->messages().expect(kYearEndQuestion, Answer::No);
    // Keypad Enter carries KeypadModifier, as a real keypad key does.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier
                                                                 : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(screen.isVisible(), !closes);
    // In every row the sale survives, because closing and answering No both delete nothing.
    QCOMPARE(count(*m_shop, QStringLiteral("selling")), QVariant(1));
}

void TestMaintenanceScreens::yearEndWithoutAnArchiveDeletesNothing()
{
    addYear();
    // A plain file at the backup folder's path stops the folder from being made, so the archive
    // cannot be written.
    QFile blocker(backupFolder(m_shop->config()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Yearend screen(testTill(), m_shop->messages(), m_shop->config());
    ScreenDriver driver(screen, m_shop->messages());
    screen.show();
    m_shop->messages().expect(kYearEndQuestion, Answer::Yes);
    // The test uses the current date here because this till has no fixed clock.
    m_shop->messages().expect(
        {QStringLiteral("The year could not be archived, so nothing has been deleted.\r\n"
                        "Cannot make the folder of %1")
             .arg(yearEndArchive(m_shop->config(), QDate::currentDate())),
         Icon::Critical,
         Buttons::Ok,
         QStringLiteral("Warning")});
    driver.click(QStringLiteral("CmdProcess"));
    // Failing to archive leaves the screen open and every row in place.
    QVERIFY(screen.isVisible());
    QCOMPARE(count(*m_shop, QStringLiteral("invoicenumber")), QVariant(1));
}

void TestMaintenanceScreens::yearEndThatCannotConnectIsTheFatalReport()
{
    // Both a wrong file path and a wrong password, so the connection fails on either backend.
    kvt::data::DatabaseConfig unreachable = m_shop->config();
    unreachable.filePath += QStringLiteral(".gone");
    unreachable.password = QStringLiteral("not the password");
    // .+ stands for any error text; DotMatchesEverythingOption lets it span the \r\n breaks.
    m_shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^Error Occured: .+ in: Yearend\r\n\r\nPlease call me "
                                          "and tell me about this error & how it came$"),
                           QRegularExpression::DotMatchesEverythingOption));
    // The program's session, open meanwhile, is left to the program's end to close.
    QVERIFY(kvt::data::OpenConnection());
    {
        // Built inside a scope, so the screen is destroyed before the program's end is checked.
        Yearend screen(testTill(), m_shop->messages(), unreachable);
        QVERIFY(!screen.adoCon().isOpen());
    }
    // The fatal report ends the program with exit code 1, which programEnd records instead of
    // exiting.
    QCOMPARE(m_shop->programEnd().exitCode(), std::optional(1));
    // The fatal report left the global session open; the test closes it and resets programEnd so
    // cleanup passes.
    QVERIFY(kvt::data::gConnection && kvt::data::gConnection->isOpen());
    kvt::data::CloseConnection();
    m_shop->programEnd().reset();
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestMaintenanceScreens)
#include "tst_maintenancescreens.moc"
