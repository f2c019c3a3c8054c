/*
 * Qt widget tests of the day close screen and the tab that opens it, run once per backend. init
 * gives each case a fresh test shop holding one cloth, a two-shirt sale and some other income on
 * kDay. open builds the screen on an environment whose report engine only records its calls into
 * m_log and whose receipt hook records the days it is asked to print. A ScreenDriver types, clicks
 * and sets dates on named widgets, and the shop's message recorder must see exactly the message
 * boxes each case expects. cleanup checks that before it tears down the driver, the screen and the
 * shop, in that order.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "dayclose/dayclosescreen.h"
#include "dayclose/dayclosestore.h"
#include "dayclose/dayclosetab.h"
#include "environment/dayformat.h"
#include "readability.h"
#include "recordingengine.h"
#include "screendriver.h"
#include "selling/sellingstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace kvt::dayclose;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

const QDate kDay(2026, 3, 1);
const QString kReportFolder = QStringLiteral("/opt/kvt/Reports/");
// The selection formula the recording engine logs when a report covers kDay alone.
const QString kOneDay = QStringLiteral(
    "replace {Selling.Dated} in Date(2026,3,1) to Date(2026,3,1)");

// The text a money box shows for a whole amount. It dereferences fromWhole's result, so it only
// suits amounts that convert.
QString box(qint64 whole)
{
    return Currency::fromWhole(whole)->toBoxText();
}

} // namespace

class TestDayCloseScreen final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void countedCloseAndPrint();
    void aDayClosedJustAfterMidnight();
    void tabReachesEveryButton();
    void theCountedCashIsChecked_data();
    void theCountedCashIsChecked();
    void theReceiptPrinterTakesThePrintWhenThereIsOne();
    void theTabOpensTheScreenAndListsTheCloses();
    void captionsFiguresAndDaysReadWhole();

private:
    kvt::reports::ReportsEnvironment environment();
    void open();
    QStringList row(int index) const;

    std::unique_ptr<TestShop> m_shop;
    // Lines the recording engine writes, one per call it receives; cleared in init and before
    // checks that need a fresh log.
    QStringList m_log;
    // Days passed to printCloseOnReceipt, in call order.
    QList<QDate> m_receipts;
    // What printCloseOnReceipt returns. True means a receipt printer took the print, and the test
    // then expects no report file to be opened.
    bool m_receiptPrinter = false;
    std::unique_ptr<DayCloseScreen> m_screen;
    // The driver works on the screen, so it is declared after it and reset before it.
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestDayCloseScreen::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    m_log.clear();
    m_receipts.clear();
    m_receiptPrinter = false;
    // The cloth the sale line sells, at a cost of zero.
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                  "costprice, isstiched) values ('0000000001', 'Shirt', 'Blue', "
                                  "10, 0, true)"),
                   {});
    // kasir1 sells two shirts at 55; 10 of other income: 120 should be in the drawer.
    QVERIFY(kvt::selling::sellingstore::saveLine(testTill(QStringLiteral("kasir1")),
                                                 {QStringLiteral("00000001"),
                                                  QStringLiteral("0000000001"),
                                                  QStringLiteral("000001"),
                                                  2,
                                                  *Currency::fromWhole(55),
                                                  kDay,
                                                  {}},
                                                 true));
    // Income is saved on the default test till, on the same day as the sale.
    QVERIFY(kvt::selling::sellingstore::addIncome(testTill(),
                                                  QStringLiteral("000001"),
                                                  *Currency::fromWhole(10),
                                                  kDay));
}

void TestDayCloseScreen::cleanup()
{
    // An expected message box that was never shown fails the case before the objects go.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // Driver first, then screen, then shop: each one uses the next.
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

kvt::reports::ReportsEnvironment TestDayCloseScreen::environment()
{
    // Report folder, database path, a password, two empty fields and a factory that gives each
    // report a new RecordingEngine writing into m_log.
    kvt::reports::ReportsEnvironment environment{kReportFolder,
                                                 QStringLiteral("/srv/shop/KVT.db"),
                                                 QStringLiteral("s3cret"),
                                                 {},
                                                 {},
                                                 [this] {
                                                     return std::make_unique<RecordingEngine>(m_log);
                                                 }};
    // This user is recorded as the one who closed the day, and it is checked later as loginid.
    environment.till.user = QStringLiteral("boss");
    // Records the day and returns m_receiptPrinter as the answer to whether a receipt printer took
    // the print.
    environment.printCloseOnReceipt = [this](const QDate& day) {
        m_receipts.append(day);
        return m_receiptPrinter;
    };
    return environment;
}

void TestDayCloseScreen::open()
{
    // Each call replaces the earlier screen, so a second open() reads the store afresh.
    m_screen = std::make_unique<DayCloseScreen>(m_shop->messages(), environment());
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
    // Moves the picker to kDay, so the fixture's figures are shown.
    m_driver->picker(QStringLiteral("dtday"))->setDate(kDay);
}

QStringList TestDayCloseScreen::row(int index) const
{
    // Texts of every column of one row of the sellers' list; each cell of that row must have an
    // item.
    const auto* table = m_screen->findChild<QTableWidget*>(QStringLiteral("lstsellers"));
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->item(index, column)->text();
    return texts;
}

void TestDayCloseScreen::countedCloseAndPrint()
{
    open();
    // One seller row plus the total row.
    QCOMPARE(m_screen->findChild<QTableWidget*>(QStringLiteral("lstsellers"))->rowCount(), 2);
    // Two shirts at 55 make 110 sold, on one invoice; the last two columns are zero here.
    QCOMPARE(row(0), (QStringList{"kasir1", "1", box(110), box(0), box(0)}));
    QCOMPARE(row(1), (QStringList{"Total", "1", box(110), box(0), box(0)}));
    QCOMPARE(m_driver->box(QStringLiteral("txtincome"))->text(), box(10));
    // Expected cash is sales plus income: 110 + 10 = 120.
    QCOMPARE(m_driver->box(QStringLiteral("txtexpected"))->text(), box(120));

    // The difference follows the typing, below zero while cash is missing.
    m_driver->typeInto(QStringLiteral("txtcounted"), QStringLiteral("100"));
    // 100 counted against 120 expected gives -20; 125 counted gives +5.
    QCOMPARE(m_driver->box(QStringLiteral("txtdifference"))->text(), box(-20));
    m_driver->typeInto(QStringLiteral("txtcounted"), QStringLiteral("125"));
    QCOMPARE(m_driver->box(QStringLiteral("txtdifference"))->text(), box(5));

    // X: the figures as they stand, nothing saved.
    m_driver->click(QStringLiteral("cmdprint"));
    QVERIFY(
        m_log.contains(QStringLiteral("file ") + kReportFolder + QStringLiteral("Day Close.rpt")));
    QVERIFY(m_log.contains(kOneDay));
    QVERIFY(m_log.contains(QStringLiteral("action 1")));
    QVERIFY(!dayclosestore::closedDay(kDay)->has_value());

    // No to the question leaves the day open.
    const QString day = kDay.toString(kvt::environment::dayFormat());
    const RecordedBox question{QStringLiteral("Are You Sure You Want To Close The Day %1?\r\n"
                                              "Nothing More Can Be Saved On It Afterwards.")
                                   .arg(day),
                               Icon::Question,
                               Buttons::YesNo,
                               QStringLiteral("Close Day")};
    // Answering No saves nothing and starts no report.
    m_shop->messages().expect(question, Answer::No);
    m_log.clear();
    m_driver->click(QStringLiteral("cmdcloseday"));
    QVERIFY(!dayclosestore::closedDay(kDay)->has_value());
    QVERIFY(m_log.isEmpty());

    // Yes saves the close, numbered 1 as the first close, and an information box reports it.
    m_shop->messages().expect(question, Answer::Yes);
    m_shop->messages().expect(
        {QStringLiteral("The Day %1 Is Closed: Day Close No. 1.").arg(day), Icon::Information});
    m_driver->click(QStringLiteral("cmdcloseday"));
    const auto saved = dayclosestore::closedDay(kDay);
    // closedDay yields a result holding an optional close; both must be set.
    QVERIFY(saved && *saved);
    // Counted and difference are the typed 125 and 125 - 120 = 5.
    QCOMPARE((*saved)->counted, *Currency::fromWhole(125));
    QCOMPARE((*saved)->difference, *Currency::fromWhole(5));
    // The closing user comes from the environment's till, not from the sellers.
    QCOMPARE((*saved)->loginid, QStringLiteral("boss"));
    // The Z printed at once, and the screen shows the day closed.
    QVERIFY(m_log.contains(kOneDay));
    // A closed day can be neither closed again nor recounted, and Print becomes the Z.
    QVERIFY(!m_driver->button(QStringLiteral("cmdcloseday"))->isEnabled());
    QVERIFY(!m_driver->box(QStringLiteral("txtcounted"))->isEnabled());
    QCOMPARE(m_driver->button(QStringLiteral("cmdprint"))->text(), QStringLiteral("Print &Z"));

    // Opened again later, after the day's figures changed, it shows what was saved.
    m_shop->column(QStringLiteral("update selling set price = price * 2"), {});
    open();
    // The total still reads 110, because the screen shows the saved close.
    QCOMPARE(row(1), (QStringList{"Total", "1", box(110), box(0), box(0)}));
    QCOMPARE(m_driver->box(QStringLiteral("txtcounted"))->text(), box(125));
    QCOMPARE(m_driver->box(QStringLiteral("txtdifference"))->text(), box(5));
    QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("lblstate"))
                ->text()
                .startsWith(QStringLiteral("Closed: Day Close No. 1 By boss")));
    // Another day is open.
    m_driver->picker(QStringLiteral("dtday"))->setDate(kDay.addDays(1));
    // The next day has no close, so it can be closed, and its list holds only a zero total.
    QVERIFY(m_driver->button(QStringLiteral("cmdcloseday"))->isEnabled());
    QCOMPARE(row(0), (QStringList{"Total", "0", box(0), box(0), box(0)}));
}

void TestDayCloseScreen::theCountedCashIsChecked_data()
{
    // Each row gives a bad count and the exact refusal that clicking close must bring up.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << ""
                           << "Please Enter The Cash Counted In The Drawer!";
    QTest::newRow("no number") << "12a"
                               << "Cash Counted Has to be Number Format!";
    QTest::newRow("negative") << "-5"
                              << "Cannot Enter Negative Values In Cash Counted!";
}

void TestDayCloseScreen::theCountedCashIsChecked()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    open();
    // Puts the text into the count field before clicking close.
    m_driver->pasteInto(QStringLiteral("txtcounted"), typed);
    // The click must raise exactly this refusal. The field name and the lists tell checkRefusal
    // what the screen should show once the refusal is answered.
    m_driver->checkRefusal([this] { m_driver->click(QStringLiteral("cmdcloseday")); },
                           {refusal},
                           QStringLiteral("txtcounted"),
                           {{QStringLiteral("txtcounted"), typed},
                            {QStringLiteral("txtincome"), box(10)},
                            {QStringLiteral("txtexpected"), box(120)}},
                           {QStringLiteral("txtdifference"), QStringLiteral("qt_spinbox_lineedit")});
    // No close is saved for a refused count.
    QVERIFY(!dayclosestore::closedDay(kDay)->has_value());
}

void TestDayCloseScreen::theReceiptPrinterTakesThePrintWhenThereIsOne()
{
    // With a receipt printer, Print sends the shown day to printCloseOnReceipt, and no Day Close
    // report file is opened.
    m_receiptPrinter = true;
    open();
    m_driver->click(QStringLiteral("cmdprint"));
    QCOMPARE(m_receipts, QList<QDate>{kDay});
    QVERIFY(m_log.filter(QStringLiteral("Day Close.rpt")).isEmpty());
}

void TestDayCloseScreen::theTabOpensTheScreenAndListsTheCloses()
{
    // The tab gets the same environment, so its reports also log into m_log.
    DayCloseTab tab(m_shop->messages(), environment());
    ScreenDriver driver(tab, m_shop->messages());
    tab.show();
    // A date range for the closes report, which Command16 prints.
    driver.picker(QStringLiteral("dtfrom4"))->setDate(QDate(2026, 1, 1));
    driver.picker(QStringLiteral("dtto4"))->setDate(QDate(2026, 3, 31));
    driver.click(QStringLiteral("Command16"));
    // The engine's calls in order: data source, report file, date formula, state, title,
    // connection, prepare, show and zoom.
    QCOMPARE(m_log,
             (QStringList{QStringLiteral("data 0 /srv/shop/KVT.db"),
                          QStringLiteral("file /opt/kvt/Reports/Day Closes.rpt"),
                          QStringLiteral("replace {Selling.Dated} in Date(2026,1,1) to "
                                         "Date(2026,3,31)"),
                          QStringLiteral("state 2"),
                          QStringLiteral("title Day Closes Report"),
                          QStringLiteral("connect ;Pwd=s3cret"),
                          QStringLiteral("prepare"),
                          QStringLiteral("action 1"),
                          QStringLiteral("zoom 100")}));

    // Command15 opens the close screen on today's date.
    driver.click(QStringLiteral("Command15"));
    QVERIFY(tab.dayCloseScreen() && tab.dayCloseScreen()->isVisible());
    QCOMPARE(tab.dayCloseScreen()->findChild<QDateEdit*>(QStringLiteral("dtday"))->date(),
             QDate::currentDate());
}

// The sellers' list is read, never walked: Tab goes round the day, the count and the buttons.
void TestDayCloseScreen::aDayClosedJustAfterMidnight()
{
    // A last sale a second before midnight, and the keeper counts the drawer just after it.
    QVERIFY(kvt::selling::sellingstore::saveLine(testTill(QStringLiteral("kasir1")),
                                                 {QStringLiteral("00000002"),
                                                  QStringLiteral("0000000001"),
                                                  QStringLiteral("000001"),
                                                  1,
                                                  *Currency::fromWhole(55),
                                                  kDay,
                                                  {}},
                                                 true));
    // Half a minute past midnight after kDay, on a fixed clock, so the screen's starting day is
    // predictable.
    const QDateTime closing(kDay.addDays(1), QTime(0, 0, 30));
    const kvt::data::FixedClock clock(closing);
    kvt::reports::ReportsEnvironment shop = environment();
    // The screen takes the current moment from this clock, which makes it open on the clock's
    // date.
    shop.till.clock = &clock;
    m_screen = std::make_unique<DayCloseScreen>(m_shop->messages(), shop);
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
    // The screen opens on the till's new day, empty; the day before is chosen to close it.
    QCOMPARE(m_driver->picker(QStringLiteral("dtday"))->date(), closing.date());
    QCOMPARE(m_driver->box(QStringLiteral("txtexpected"))->text(), box(0));
    m_driver->picker(QStringLiteral("dtday"))->setDate(kDay);
    // The two shirts from init plus this one: 3 x 55 = 165, on two invoices.
    QCOMPARE(row(0), (QStringList{"kasir1", "2", box(165), box(0), box(0)}));
    // 165 sold + 10 income = 175 expected, and the count matches it.
    m_driver->typeInto(QStringLiteral("txtcounted"), QStringLiteral("175"));

    const QString day = kDay.toString(kvt::environment::dayFormat());
    m_shop->messages().expect({QStringLiteral("Are You Sure You Want To Close The Day %1?\r\n"
                                              "Nothing More Can Be Saved On It Afterwards.")
                                   .arg(day),
                               Icon::Question,
                               Buttons::YesNo,
                               QStringLiteral("Close Day")},
                              Answer::Yes);
    m_shop->messages().expect(
        {QStringLiteral("The Day %1 Is Closed: Day Close No. 1.").arg(day), Icon::Information});
    m_driver->click(QStringLiteral("cmdcloseday"));
    const auto saved = dayclosestore::closedDay(kDay);
    QVERIFY(saved && *saved);
    // The close carries the clock's moment, just after midnight, yet it belongs to kDay.
    QCOMPARE((*saved)->closedAt, closing);
    // Expected cash includes the sale made a second before midnight.
    QCOMPARE((*saved)->figures.expected, *Currency::fromWhole(175));
}

void TestDayCloseScreen::tabReachesEveryButton()
{
    open();
    m_driver->picker(QStringLiteral("dtday"))->setFocus();
    // Starting from the day picker, Tab must reach every button.
    m_driver->checkTabWalk();
}

// An open day with the cash counted, so that every figure is shown; the heading keeps the
// colours every working screen gives it.
void TestDayCloseScreen::captionsFiguresAndDaysReadWhole()
{
    open();
    m_driver->typeInto(QStringLiteral("txtcounted"), QStringLiteral("100"));
    // Every text must meet the given contrast, except Label1, which is left out.
    QStringList poor = poorlyReadable(*m_screen, 4.5, {QStringLiteral("Label1")});
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
    // Then no day shown may be cut off in its widget.
    poor = cutDays(*m_screen);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

QTEST_MAIN(TestDayCloseScreen)
#include "tst_dayclosescreen.moc"
