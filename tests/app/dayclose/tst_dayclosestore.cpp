/*
 * Qt tests of the day close store: a day's figures per seller and in total, saving a close,
 * refusing writes to a closed day, the overflow guard, two tills racing to close one day, and the
 * X and Z reports and receipt slip made from a close. init gives each case, once per backend, a
 * fresh shop with two cloths, a customer, sale lines, two returns and other income spread over two
 * days. expectedFigures is what that fixture adds up to for kDay. A close stores its own copy of
 * the figures, so later edits to the rows change dayFigures but never the saved close; several
 * cases check this by editing rows directly.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "dayclose/daycloseslip.h"
#include "dayclose/dayclosestore.h"
#include "environment/dayformat.h"
#include "environment/settings.h"
#include "escpos/escpos.h"
#include "reportengine/reportdocument.h"
#include "reports/reportsstore.h"
#include "selling/closedday.h"
#include "selling/returnsstore.h"
#include "selling/sellingstore.h"
#include "testserver.h"
#include "testshop.h"
#include "testtill.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

using namespace kvt::dayclose;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::selling::Refund;
namespace sellingstore = kvt::selling::sellingstore;
namespace returnsstore = kvt::selling::returnsstore;

namespace {

const QDate kDay(2026, 3, 1);
const QDate kNextDay(2026, 3, 2);
const QString kShirt = QStringLiteral("0000000001");
const QString kCoat = QStringLiteral("0000000002");

Currency money(double amount)
{
    return Currency::fromUnits(qRound64(amount * Currency::kScale));
}

// The figures of the day the fixture makes: four invoices, one of them saved before sellers
// were kept; kasir2 takes back a shirt in cash and the coat as credit, both of kasir1's first
// invoice; two amounts of other income. The next day's sale and income do not count.
DayFigures expectedFigures()
{
    DayFigures figures;
    figures.day = kDay;
    // No seller: invoice 4, a coat at 100. kasir1: invoices 1 and 2, 2 x 55 + 120 + 50 = 280.
    // kasir2: invoice 3, 3 x 55 = 165, with the refunds of 55 cash and 120 credit.
    figures.sellers = {{QString(), 1, money(100), {}, {}},
                       {QStringLiteral("kasir1"), 2, money(280), {}, {}},
                       {QStringLiteral("kasir2"), 1, money(165), money(55), money(120)}};
    figures.invoices = 4;
    // 100 + 280 + 165 = 545.
    figures.sold = money(545);
    figures.cashRefunds = money(55);
    figures.creditRefunds = money(120);
    // The two incomes of the day, 30 + 15.5.
    figures.income = money(45.5);
    // Only cash refunds leave the drawer: 545 - 55 + 45.5 = 535.5; credit refunds do not count.
    figures.expected = money(545 - 55 + 45.5);
    return figures;
}

// A sale line on kDay unless another day is given; the remaining fields are the same for every
// line.
kvt::selling::SaleLine sale(const QString& invoice,
                            const QString& serial,
                            qint32 qty,
                            double price,
                            const QDate& day = kDay)
{
    return {invoice, serial, QStringLiteral("000001"), qty, money(price), day, money(40)};
}

// Gives back one piece bought on invoice 00000001, so the refund is that invoice's price for the
// item: 55 for a shirt, 120 for the coat.
kvt::selling::ReturnLine giveBack(const QString& serial, Refund refund, const QDate& day = kDay)
{
    return {{}, QStringLiteral("00000001"), serial, 1, refund, QStringLiteral("Too small"), day};
}

} // namespace

class TestDayCloseStore final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void theFiguresOfADayPerSellerAndInTotal();
    void aClosedDayTakesNothingMoreAndKeepsItsFigures();
    void figuresThatDoNotAddUpToAnAmountAreRefused();
    void twoTillsClosingTheSameDayGetOneClose();
    void theReportPrintsTheFiguresThenTheSavedClose();
    void onTheReceiptPrinterOnlyTheZOpensTheDrawer();

private:
    qint64 count(const QString& table);
    QStringList reportLines(const QString& report, const QDate& from, const QDate& to);

    // Folder named by XDG_CONFIG_HOME for the whole run, so reports read this test's own settings.
    QTemporaryDir m_settings;

    std::unique_ptr<TestShop> m_shop;
};

void TestDayCloseStore::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // The reports' shop texts come from a settings file of the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
}

void TestDayCloseStore::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    const QString cloth = QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, 50, ?, ?)");
    // Both cloths: 50 in stock, with their cost stored through storedValue.
    for (const QString& serial : {kShirt, kCoat})
        m_shop->column(cloth,
                       {},
                       {serial, "Cloth", "Blue", kvt::data::storedValue(money(40)), true});
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                                  "values ('000001', 'Ana', 'Street', '123', 0)"),
                   {});

    // Invoice 1 has two lines; invoice 4 is saved on a till with no seller; invoice 5 falls on the
    // next day and must stay out of kDay.
    QVERIFY(sellingstore::saveLine(testTill("kasir1"), sale("00000001", kShirt, 2, 55), true));
    QVERIFY(sellingstore::saveLine(testTill("kasir1"), sale("00000001", kCoat, 1, 120), false));
    QVERIFY(sellingstore::saveLine(testTill("kasir1"), sale("00000002", kShirt, 1, 50), true));
    QVERIFY(sellingstore::saveLine(testTill("kasir2"), sale("00000003", kShirt, 3, 55), true));
    QVERIFY(sellingstore::saveLine(testTill({}), sale("00000004", kCoat, 1, 100), true));
    QVERIFY(
        sellingstore::saveLine(testTill("kasir1"), sale("00000005", kShirt, 1, 55, kNextDay), true));
    QVERIFY(returnsstore::saveReturn(testTill("kasir2"), giveBack(kShirt, Refund::Cash)));
    QVERIFY(returnsstore::saveReturn(testTill("kasir2"), giveBack(kCoat, Refund::Credit)));
    QVERIFY(sellingstore::addIncome(testTill(), QStringLiteral("000001"), money(30), kDay));
    QVERIFY(sellingstore::addIncome(testTill(), QStringLiteral("000001"), money(15.5), kDay));
    // Income of 99 on the next day must also stay out of kDay's figures.
    QVERIFY(sellingstore::addIncome(testTill(), QStringLiteral("000001"), money(99), kNextDay));
}

void TestDayCloseStore::cleanup()
{
    // Drops any observer a race test left, so it never fires in a later case.
    kvt::data::Transaction::setLockedObserver({});
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
}

qint64 TestDayCloseStore::count(const QString& table)
{
    // Counts a table's rows; column() reads the value through the alias n.
    return m_shop->column(QStringLiteral("select count(*) as n from %1").arg(table), "n")
        .value(0)
        .toLongLong();
}

void TestDayCloseStore::theFiguresOfADayPerSellerAndInTotal()
{
    // Before any close, the figures equal the fixture's and no close exists.
    const kvt::Result<DayFigures> now = dayclosestore::dayFigures(kDay);
    QVERIFY(now);
    QCOMPARE(*now, expectedFigures());
    QVERIFY(!dayclosestore::closedDay(kDay)->has_value());

    // The close keeps the same figures with the cash counted, 5.50 short.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const kvt::Result<ClosedDay> closed = dayclosestore::closeDay(testTill("kasir1"),
                                                                  kDay,
                                                                  money(530));
    QVERIFY2(closed, qPrintable(closed.reason()));
    QCOMPARE(closed->closeno, 1);
    QCOMPARE(closed->difference, money(-5.5));

    const kvt::Result<std::optional<ClosedDay>> saved = dayclosestore::closedDay(kDay);
    QVERIFY(saved && *saved);
    const ClosedDay& close = **saved;
    QCOMPARE(close.figures, expectedFigures());
    QCOMPARE(close.closeno, 1);
    QCOMPARE(close.loginid, QStringLiteral("kasir1"));
    QCOMPARE(close.counted, money(530));
    QCOMPARE(close.difference, money(-5.5));
    QVERIFY(close.closedAt >= before && close.closedAt <= QDateTime::currentDateTime());
    // One daycloseseller row per seller, the unnamed one included.
    QCOMPARE(count("daycloseseller"), 3);

    // The next close takes the next number; a day without any sale closes with nothing.
    QCOMPARE(dayclosestore::closeDay(testTill("kasir2"), kNextDay, money(154))->closeno, 2);
    // A day with no sale still closes, with no seller rows and zero expected cash; an empty
    // Currency is given as the count.
    const kvt::Result<ClosedDay> empty = dayclosestore::closeDay(testTill("kasir2"),
                                                                 QDate(2026, 3, 9),
                                                                 {});
    QVERIFY(empty);
    QCOMPARE(empty->closeno, 3);
    QCOMPARE(empty->figures.sellers.size(), 0);
    QCOMPARE(empty->figures.expected, Currency());
}

void TestDayCloseStore::aClosedDayTakesNothingMoreAndKeepsItsFigures()
{
    // 535.50 counted matches the expected cash exactly.
    QVERIFY(dayclosestore::closeDay(testTill("kasir1"), kDay, money(535.5)));
    // The refusal every write to the closed day must give; it names the day, year included.
    const QString refusal = kvt::selling::closedDayMessage(kDay);
    QVERIFY(refusal.contains(kDay.toString(QStringLiteral("yyyy"))));

    // A second close of the same day is refused and names the first close's number.
    const kvt::Result<ClosedDay> again = dayclosestore::closeDay(testTill("kasir2"), kDay, money(1));
    QVERIFY(!again);
    QVERIFY2(again.reason().contains(QStringLiteral("Already Closed (Day Close No. 1)")),
             qPrintable(again.reason()));

    // On the closed day nothing is written; on the day after, the same is.
    const qint64 lines = count("selling");
    const qint64 returns = count("returns");
    const qint64 income = count("income");
    QCOMPARE(sellingstore::saveLine(testTill("kasir1"), sale("00000009", kShirt, 1, 55), true)
                 .reason(),
             refusal);
    QCOMPARE(returnsstore::saveReturn(testTill("kasir2"), giveBack(kShirt, Refund::Cash)).reason(),
             refusal);
    QCOMPARE(sellingstore::addIncome(testTill(), QStringLiteral("000001"), money(5), kDay).reason(),
             refusal);
    QCOMPARE(count("selling"), lines);
    QCOMPARE(count("returns"), returns);
    QCOMPARE(count("income"), income);
    // invoicenumber's count still equals selling's, so the refused sale took no number either.
    QCOMPARE(count("invoicenumber"), lines);

    // The same writes dated the next day go through.
    QVERIFY(
        sellingstore::saveLine(testTill("kasir1"), sale("00000009", kShirt, 1, 55, kNextDay), true));
    QVERIFY(returnsstore::saveReturn(testTill("kasir2"), giveBack(kShirt, Refund::Cash, kNextDay)));
    QVERIFY(sellingstore::addIncome(testTill(), QStringLiteral("000001"), money(5), kNextDay));

    // Rows of the closed day changed behind the program's back (a price, a seller, a line
    // gone) change what the day adds up to now, never its close.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("update selling set price = price * 2, loginid = "
                                            "'kasir9' where invoice = '00000002'"),
                             QStringLiteral("delete from income where amount = %1")
                                 .arg(money(30).units())}));
    // The live figures now differ, while the saved close still holds the fixture's figures.
    QVERIFY(*dayclosestore::dayFigures(kDay) != expectedFigures());
    QCOMPARE((*dayclosestore::closedDay(kDay))->figures, expectedFigures());
}

// Each seller's sales fit an amount; together they do not, and the day is not closed on a
// total that wrapped round.
void TestDayCloseStore::figuresThatDoNotAddUpToAnAmountAreRefused()
{
    const QDate day(2026, 3, 9);
    const Currency half = *Currency::fromWhole(500'000'000'000'000);
    for (const auto& [invoice, seller] :
         {std::pair("00000011", "kasir1"), std::pair("00000012", "kasir2")})
        QVERIFY(sellingstore::saveLine(
            testTill(QString::fromLatin1(seller)),
            {invoice, kShirt, QStringLiteral("000001"), 1, half, day, money(40)},
            true));

    const QString refusal = QStringLiteral(
        "The day's figures add up to more than an amount can hold.");
    // dayFigures and closeDay both fail with the same reason, and no close row is written.
    QCOMPARE(dayclosestore::dayFigures(day).reason(), refusal);
    QCOMPARE(dayclosestore::closeDay(testTill(QStringLiteral("kasir1")), day, money(10)).reason(),
             refusal);
    QCOMPARE(count("dayclose"), 0);
}

void TestDayCloseStore::twoTillsClosingTheSameDayGetOneClose()
{
    // The other till closes the day while this one, closing it too, holds its locks.
    std::unique_ptr<OtherTill> till;
    // The other till's result, set when its close returns on the other till's side.
    std::optional<kvt::Result<ClosedDay>> theirs;
    // exchange returns the earlier value, so only the first lock taken starts the other till.
    std::atomic<bool> met = false;
    // Runs once this till holds its transaction's locks. It starts the other till's close of the
    // same day, which must wait on those locks, and returns once that close is blocked or done.
    kvt::data::Transaction::setLockedObserver([&] {
        if (met.exchange(true))
            return;
        // The other till closes through its own connection, so the two closes contend for the
        // locks.
        till = std::make_unique<OtherTill>(m_shop->config(), [&](kvt::data::Connection& connection) {
            theirs = dayclosestore::closeDay(testTill("kasir2"), kDay, money(500), &connection);
        });
        till->waitUntilBlockedOrDone();
    });
    const kvt::Result<ClosedDay> mine = dayclosestore::closeDay(testTill("kasir1"),
                                                                kDay,
                                                                money(535.5));
    // Cleared as soon as this close has returned.
    kvt::data::Transaction::setLockedObserver({});
    QVERIFY(till);
    // finish waits for the other till; only after it returns is theirs set.
    till->finish();
    // The other close did wait on this till's locks, so the two closes did not run side by side.
    QVERIFY(till->wasBlocked());

    QVERIFY(mine);
    // Once unblocked, the other close finds this close saved and is refused.
    QVERIFY(theirs && !*theirs);
    QVERIFY2(theirs->reason().contains(QStringLiteral("Already Closed")),
             qPrintable(theirs->reason()));
    QCOMPARE(count("dayclose"), 1);
    QCOMPARE(count("daycloseseller"), 3);
    // The saved close is this till's, with its 535.50 count.
    QCOMPARE((*dayclosestore::closedDay(kDay))->counted, money(535.5));
}

// The rows of a report as its CSV file has them, without the captions.
QStringList TestDayCloseStore::reportLines(const QString& report, const QDate& from, const QDate& to)
{
    // The report writes a PDF and a CSV into the shop folder, and the CSV is read back.
    const QString csv = m_shop->folder() + QStringLiteral("/rows.csv");
    QString message;
    const kvt::Done written
        = kvt::reports::writeReportFiles(m_shop->config(),
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         report,
                                         from,
                                         to,
                                         {},
                                         m_shop->folder() + QStringLiteral("/r.pdf"),
                                         csv,
                                         kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                 m_shop->folder()));
    // Written is the success code. A failure is only warned about here; the caller's comparison of
    // lines reports it.
    const int status = written ? int(kvt::reports::Written) : written.failure().code();
    message = written.reason();
    if (status != kvt::reports::Written)
        qWarning() << message;
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll())
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Drops the caption line; rows are split on CRLF and empty lines are skipped.
    lines.removeFirst();
    return lines;
}

void TestDayCloseStore::theReportPrintsTheFiguresThenTheSavedClose()
{
    // The X report: the figures as they stand. The day after has a sale and income of its own.
    const QString x = QStringLiteral("X Report,2026-03-01,");
    // Seller rows, the total row, then the drawer lines; the unnamed seller shows as (not
    // recorded).
    const QStringList sellers{QStringLiteral(
                                  "Sales And Refunds,(not recorded),1,100.00,0.00,0.00,"),
                              QStringLiteral("Sales And Refunds,kasir1,2,280.00,0.00,0.00,"),
                              QStringLiteral("Sales And Refunds,kasir2,1,165.00,55.00,120.00,"),
                              QStringLiteral("Sales And Refunds,Total,4,545.00,55.00,120.00,"),
                              QStringLiteral("Cash In The Drawer,Other Income,,,,,45.50"),
                              QStringLiteral("Cash In The Drawer,Expected Cash,,,,,535.50")};
    // The last field, the moment of the close, is empty on the X.
    QStringList expected;
    for (const QString& line : sellers)
        expected << x + line + u',';
    QCOMPARE(reportLines(QStringLiteral("Day Close"), kDay, kDay), expected);

    // The Z report of the closed day, from the close, whatever the rows say afterwards.
    const kvt::Result<ClosedDay> closed = dayclosestore::closeDay(testTill("kasir1"),
                                                                  kDay,
                                                                  money(530));
    QVERIFY(closed);
    // Doubling the prices after the close must not change the Z.
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("update selling set price = price * 2")}));
    const QStringList z = reportLines(QStringLiteral("Day Close"), kDay, kDay);
    // The Z has the X's lines plus three more: cash counted, difference, and who closed the day
    // and when.
    QCOMPARE(z.size(), expected.size() + 3);
    for (qsizetype each = 0; each < sellers.size(); ++each)
        QCOMPARE(z[each], QStringLiteral("Day Close No. 1,2026-03-01,") + sellers[each] + u',');
    QCOMPARE(z[6],
             QStringLiteral(
                 "Day Close No. 1,2026-03-01,Cash In The Drawer,Cash Counted,,,,,530.00,"));
    QCOMPARE(z[7],
             QStringLiteral("Day Close No. 1,2026-03-01,Cash In The Drawer,Difference,,,,,-5.50,"));
    // Who closed the day and when; the page heads the line with the moment, written as every
    // day of the report is.
    QVERIFY2(z[8].contains(QRegularExpression(QStringLiteral(
                 ",Closed By kasir1,,,,,,20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))),
             qPrintable(z[8]));
    // The PDF's text must read Closed, the moment in the program's day-and-time format, and Closed
    // By kasir1, in that order. Any run of whitespace may stand between words, since pdftotext
    // breaks lines freely.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {m_shop->folder() + QStringLiteral("/r.pdf"), "-"});
    // Waits up to 30 seconds for pdftotext to exit with status 0.
    QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
    QStringList words;
    for (const QString& word : {QStringLiteral("Closed"),
                                closed->closedAt.toString(kvt::environment::dayTimeFormat()),
                                QStringLiteral("Closed By kasir1")})
        words << QRegularExpression::escape(word).replace(QStringLiteral("\\ "),
                                                          QStringLiteral("\\s+"));
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(page.contains(QRegularExpression(words.join(QStringLiteral("\\s+")))),
             qPrintable(page));

    // Over two days: the closed one's Z, then the open one's X.
    const QStringList both = reportLines(QStringLiteral("Day Close"), kDay, kNextDay);
    QCOMPARE(both.size(), z.size() + 4);
    QVERIFY(
        both.last().startsWith(QStringLiteral("X Report,2026-03-02,Cash In The Drawer,Expected")));

    // The second day is closed too, so the closes report has one line per close.
    QVERIFY(dayclosestore::closeDay(testTill("kasir2"), kNextDay, money(154)));
    const QStringList closes = reportLines(QStringLiteral("Day Closes"), kDay, kNextDay);
    QCOMPARE(closes.size(), 2);
    // Close number, day, closer, invoices, sales, cash and credit refunds, income, expected,
    // counted and difference.
    QVERIFY2(closes[0].startsWith(QStringLiteral("1,2026-03-01,kasir1,4,545.00,55.00,120.00,45.50,"
                                                 "535.50,530.00,-5.50,")),
             qPrintable(closes[0]));
    QVERIFY(closes[1].startsWith(QStringLiteral("2,2026-03-02,kasir2,1,")));

    // The Z as the till's receipt printer prints it, on 58 mm paper: every figure of the close
    // on one page within the paper's width.
    const kvt::Result<kvt::reportengine::ReportDocument> slip = layOutCloseSlip(
        kDay, {.name = QStringLiteral("Hill Fashions"), .currencySign = QStringLiteral("€")}, 384);
    QVERIFY(slip);
    QCOMPARE(slip->pages.size(), 1);
    QStringList texts;
    for (const kvt::reportengine::PageItem& item : kvt::reportengine::pageItems(*slip, 0)) {
        QVERIFY(item.rect.left() >= 0 && item.rect.right() <= slip->pageSize.width());
        texts << item.text;
    }
    // Seller, total and drawer figures appear with the given currency sign, and a negative
    // difference puts the minus before the sign.
    for (const char* figure : {"Day Close No. 1",
                               "kasir2",
                               "€165.00",
                               "€120.00",
                               "Total",
                               "€545.00",
                               "€45.50",
                               "€535.50",
                               "€530.00",
                               "-€5.50"})
        QVERIFY2(texts.join(u' ').contains(QString::fromUtf8(figure)), figure);
}

// The X is a reading in the middle of the day: it leaves the drawer shut, which only a closed
// day's Z opens, and that only when the settings say so. The slip writes its day and the moment
// of the close in the program's one day format, as every screen and report does.
void TestDayCloseStore::onTheReceiptPrinterOnlyTheZOpensTheDrawer()
{
    const kvt::receipts::ReceiptHead head{.name = QStringLiteral("Hill Fashions")};
    kvt::receipts::ReceiptPrinter printer;
    printer.dots = 384;
    printer.openDrawer = true;
    // Builds the slip job with the given drawer setting, decodes its ESC/POS bytes and says
    // whether any command is a drawer pulse. An empty optional means the job failed or its picture
    // is not 384 dots wide.
    const auto opensDrawer = [&](bool openDrawer) {
        printer.openDrawer = openDrawer;
        const kvt::Result<QByteArray> job = closeSlipJob(kDay, head, printer);
        if (!job)
            return std::optional<bool>();
        const kvt::Result<kvt::escpos::Decoded> sent = kvt::escpos::decode(*job);
        if (!sent || sent->picture.width() != 384)
            return std::optional<bool>();
        return std::optional<bool>(
            std::any_of(sent->commands.begin(), sent->commands.end(), [](const auto& command) {
                return command.kind == kvt::escpos::Command::Kind::DrawerPulse;
            }));
    };
    // Before the close the job is the X, with no pulse even though openDrawer is set.
    QCOMPARE(opensDrawer(true), std::optional<bool>(false));

    const kvt::Result<ClosedDay> closed = dayclosestore::closeDay(testTill("kasir1"),
                                                                  kDay,
                                                                  money(530));
    QVERIFY(closed);
    // After the close, the Z pulses the drawer only when the setting asks for it.
    QCOMPARE(opensDrawer(true), std::optional<bool>(true));
    QCOMPARE(opensDrawer(false), std::optional<bool>(false));

    const kvt::Result<kvt::reportengine::ReportDocument> slip = layOutCloseSlip(kDay, head, 384);
    QVERIFY(slip);
    QStringList texts;
    for (const kvt::reportengine::PageItem& item : kvt::reportengine::pageItems(*slip, 0))
        texts << item.text;
    // A line too long for the roll wraps at its spaces.
    const QString all = texts.join(u' ');
    const QString moment = closed->closedAt.toString(kvt::environment::dayTimeFormat());
    // Both the day and the closing line must appear. Texts are joined with spaces, so a line
    // wrapped at its spaces still matches.
    for (const QString& line : {kDay.toString(kvt::environment::dayFormat()),
                                QStringLiteral("Closed %1 By kasir1").arg(moment)})
        QVERIFY2(all.contains(line), qPrintable(line + QStringLiteral(" in ") + all));
}

QTEST_MAIN(TestDayCloseStore)
#include "tst_dayclosestore.moc"
