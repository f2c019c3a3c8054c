/*
 * Drives the sale screen through a ScreenDriver against a TestShop database and checks what
 * reaches the selling, invoicenumber, income and clothes tables. Every test runs once per backend
 * row from initTestCase_data, and init seeds two clothes and two customers before anything opens.
 * A test may change rows first, then calls open, which builds the screen with the shop's scripted
 * message boxes and a till named kasir1, and records every print call into m_printed. Each message
 * box is announced with expect before the click or key that shows it, and cleanup requires nothing
 * left unanswered. Helpers read tables back as pipe-joined text rows so whole results compare at
 * once.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "dialogs/qtmessageboxes.h"
#include "readability.h"
#include "recordingengine.h"
#include "screendriver.h"
#include "selling/sale.h"
#include "testshop.h"
#include "testtill.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kvt::selling;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// The success text; other notices are appended to it, so tests build their expected message from
// it.
const QString kSaved = QStringLiteral("Amount Given By Customer Saved Successfully!");
// Appended to kSaved only after a confirmed oversell; the CRLF pairs are part of the text the box
// must show.
const QString kOverStockNote = QStringLiteral(
    "\r\n\r\nPLEASE NOTE THAT YOU HAVE JUST SOLD MORE QUANTITY THAN AVAILABLE IN STOCK!");
// Asked with Yes and No when the quantity to sell is above the stock the screen shows.
const QString kOverStockQuestion = QStringLiteral(
    "You Are Selling more in Quantity than Available!\r\n\r\n"
    "YOU ARE JUST SELLING CLOTHES MORE QUANTITY THAN AVAILABLE IN STOCK!\r\n\r\n"
    "Do You Really Want To Continue?");
// Expected in saveChecksInOrder wherever its message column is empty.
const QString kBelowCost = QStringLiteral(
    "You Are Selling The Cloth at Cheaper Price Than Its Price!\r\n\r\nCannot Proceed?");

// Turns a whole amount into the form the tables store, through Currency; fromWhole's result is
// dereferenced, so only amounts it accepts may be passed.
QVariant money(qint64 whole)
{
    return kvt::data::storedValue(*Currency::fromWhole(whole));
}

// An amount as a shown box reads it.
QString shownMoney(qint64 whole)
{
    // Used to compare against box text, so a test does not depend on how amounts are formatted.
    return kvt::data::Currency::fromWhole(whole)->toBoxText();
}

// The stored integer for a whole amount, as text, for building expected selling rows: units(40) is
// 40 times Currency::kScale.
QString units(qint64 whole)
{
    return QString::number(whole * Currency::kScale);
}

// The box a case pastes its text into, past the keys the box lets through.
enum class Pasted { Nothing, Quantity, Price, Amount };

} // namespace

// Lets QTest data columns and QFETCH carry Pasted values.
Q_DECLARE_METATYPE(Pasted)

namespace {} // namespace

class TestSale final : public QObject
{
    Q_OBJECT

private slots:
    // Adds one global row per backend; init fetches it with QFETCH_GLOBAL, so every test below
    // runs once for each backend.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void openingShowsTheNextInvoiceNumberAndFillsTheLists();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void quantityAgainstTheShownStock_data();
    void quantityAgainstTheShownStock();
    void threeLinesMakeOneInvoiceOfOneCustomerAndNewInvoiceStartsTheNext();
    void linesSavedAroundMidnightTakeTheDayShownThenTheNewDay();
    void aNumberTakenByAnotherTillMovesTheInvoiceOn();
    void bringingATabForwardEmptiesTheOtherTabsBoxes();
    void aSaleFromTheKeyboardAlone();
    void aTagPriceIsOfferedAsTheSellingPrice();
    void scanningASerialNumber_data();
    void scanningASerialNumber();
    void digitsTypedByHandStillSearchTheList();
    void aScanWhileAMessageIsOpenGoesNowhereElse();
    void theTabStripTakingTheFocusRunsItsHandler();
    void shownFiguresReadWell();
    void incomeChecksInOrder_data();
    void incomeChecksInOrder();
    void incomeIsStoredForTheChosenDayAndRefillsItsLists();

private:
    // The system clock by default; the midnight test passes a FixedClock it moves by hand.
    void open(const kvt::data::Clock& clock = kvt::data::Clock::system());
    // Each selling row as "invoice|serialno|customerid|qty|price|Dated|costprice", sorted so
    // results compare as whole lists.
    QStringList sellingRows() const;
    QStringList invoiceRows() const;
    // Reads 0 when no cloth has the serial, since value(0) of an empty list is an invalid
    // QVariant.
    int stock(const QString& serial) const;
    QString invoiceTotal() const { return m_driver->box(QStringLiteral("txttotal"))->text(); }
    // Chooses the cloth, the customer (when the lists can be changed), and types quantity and
    // price.
    // Where the cloth stands in the lists now: a server gives changed rows back elsewhere.
    int clothRow(const QString& serial) const;
    // A negative index or a null string skips that step; an empty but non-null string would still
    // be typed.
    void fillLine(int cloth, int customer, const QString& qty, const QString& price);
    // Pastes the text over the box, or types it in.
    void enter(const QString& box, const QString& text, bool paste);

    // Owns the database; created per test in init and destroyed last in cleanup.
    std::unique_ptr<TestShop> m_shop;
    // The screen under test; rebuilt by each call to open.
    std::unique_ptr<sale> m_screen;
    // Built on the screen and the shop's messages, so it must not outlive either.
    std::unique_ptr<ScreenDriver> m_driver;
    // Filled by the RecordingEngine that open hands to the screen.
    QStringList m_printed;
};

// Seeds cloth 0000000001 with stock 3, cost 40 and stitched, and 0000000002 with stock 10, cost
// 100 and a null isstiched; customer 000001 owes 15 and 000002 owes nothing.
void TestSale::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    // On a failed make, QVERIFY returns from init and the test is skipped as failed.
    QVERIFY(m_shop);
    const QString cloth = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched) "
        "values (?, ?, ?, ?, ?, ?)");
    // column with an empty column name is used here to run a statement whose result is not read.
    m_shop->column(cloth, {}, {"0000000001", "Shirt", "Blue", 3, money(40), true});
    m_shop->column(cloth, {}, {"0000000002", "Men's Coat", "Grey", 10, money(100), QVariant()});
    const QString customer = QStringLiteral(
        "insert into customer (customerid, name, Address, Phones, dues) values (?, ?, ?, ?, ?)");
    m_shop->column(customer, {}, {"000001", "Ana", "Street 1", "123", money(15)});
    m_shop->column(customer, {}, {"000002", "Budi", "Street 2", "456", money(0)});
}

void TestSale::cleanup()
{
    // Any expected message the screen never showed fails the test here, before teardown.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    // The driver goes first because it refers to the screen and the shop's messages, then the
    // screen, then the shop.
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

void TestSale::open(const kvt::data::Clock& clock)
{
    // The till's name kasir1 is what every saved selling line must carry as loginid.
    m_screen = std::make_unique<sale>(
        SaleEnvironment{m_shop->messages(), testTill(QStringLiteral("kasir1"), clock)});
    // Cleared because the engine appends to it; a test that reopens the screen starts with an
    // empty record.
    m_printed.clear();
    // The screen takes ownership of the engine; the report folder and connection text passed here
    // come back in the recorded print calls.
    m_screen->setInvoiceEngine(std::make_unique<RecordingEngine>(m_printed),
                               QStringLiteral("/opt/kvt/Reports/"),
                               QStringLiteral("s3cret"));
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
}

QStringList TestSale::sellingRows() const
{
    // Ordered by invoice, serialno and qty so rows saved in any order compare the same way.
    const QString select = QStringLiteral(
        "select invoice, serialno, customerid, qty, price, Dated, costprice from selling "
        "order by invoice, serialno, qty");
    QList<QVariantList> columns;
    // Runs the select once per column, so all columns have the same length and order.
    for (const char* name :
         {"invoice", "serialno", "customerid", "qty", "price", "Dated", "costprice"})
        columns.append(m_shop->column(select, QString::fromLatin1(name)));
    QStringList rows;
    // The row count comes from the first column; dates are written in ISO form so they compare as
    // text.
    for (qsizetype row = 0; row < columns.first().size(); ++row) {
        QStringList fields;
        for (const QVariantList& column : columns)
            fields << (column[row].typeId() == QMetaType::QDate
                           ? column[row].toDate().toString(Qt::ISODate)
                           : column[row].toString());
        rows << fields.join(u'|');
    }
    return rows;
}

QStringList TestSale::invoiceRows() const
{
    QStringList rows;
    // One entry per invoicenumber row, so an invoice with three saved lines shows up three times.
    for (const QVariant& faktur : m_shop->column(QStringLiteral("select faktur from invoicenumber "
                                                                "order by faktur"),
                                                 QStringLiteral("faktur")))
        rows << faktur.toString();
    return rows;
}

int TestSale::stock(const QString& serial) const
{
    return m_shop
        ->column(QStringLiteral("select qty from clothes where serialno = ?"),
                 QStringLiteral("qty"),
                 {serial})
        .value(0)
        .toInt();
}

int TestSale::clothRow(const QString& serial) const
{
    // findText gives -1 for an unknown serial, which makes fillLine skip choosing the cloth.
    return m_driver->list(QStringLiteral("cmbserial"))->findText(serial);
}

void TestSale::fillLine(int cloth, int customer, const QString& qty, const QString& price)
{
    if (cloth >= 0)
        m_driver->chooseRow(QStringLiteral("cmbserial"), cloth);
    if (customer >= 0)
        m_driver->chooseRow(QStringLiteral("cmbaccount2"), customer);
    if (!qty.isNull())
        m_driver->typeInto(QStringLiteral("txtqty2"), qty);
    if (!price.isNull())
        m_driver->typeInto(QStringLiteral("txtprice"), price);
}

// Typing goes key by key, so characters the box refuses are dropped; pasting puts the whole text
// in, which is how the checks behind the key filter are reached.
void TestSale::enter(const QString& box, const QString& text, bool paste)
{
    if (paste)
        m_driver->pasteInto(box, text);
    else
        m_driver->typeInto(box, text);
}

void TestSale::openingShowsTheNextInvoiceNumberAndFillsTheLists()
{
    // Seven numbers already used; arg(number, 8, 10, '0') pads each to eight digits, such as
    // "00000007", so the screen must offer 00000008.
    for (int number = 1; number <= 7; ++number)
        m_shop->column(QStringLiteral("insert into invoicenumber (faktur, Dated) values (?, ?)"),
                       {},
                       {QStringLiteral("%1").arg(number, 8, 10, QChar(u'0')),
                        kvt::data::storedValue(QDate(2025, 1, number))});
    open();
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000008"));
    QVERIFY(!m_driver->box(QStringLiteral("TxtInvoice"))->isEnabled());
    // Command5 starts the next invoice and Command6 prints; both stay disabled until a line of the
    // invoice is saved.
    QVERIFY(!m_driver->button(QStringLiteral("Command5"))->isEnabled());
    QVERIFY(!m_driver->button(QStringLiteral("Command6"))->isEnabled());
    QVERIFY(!m_driver->button(QStringLiteral("Command4"))->isVisible());
    QCOMPARE(m_driver->picker(QStringLiteral("dt1"))->date(), QDate::currentDate());
    QCOMPARE(m_driver->picker(QStringLiteral("dt2"))->date(), QDate::currentDate());
    // Both seeded clothes in each cloth list, and both customers in the sale and income lists,
    // with no customer chosen.
    for (const char* name : {"cmbserial", "cmbcloth", "cmbdescription"})
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->count(), 2);
    for (const char* name : {"cmbaccount2", "cmbname2", "cmbaccount", "cmbname"}) {
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->count(), 2);
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->currentIndex(), -1);
    }

    // Choosing a cloth fetches it and asks for the customer next; the customer asks for the
    // quantity.
    m_driver->chooseRow(QStringLiteral("cmbdescription"), clothRow("0000000002"));
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentText(),
             QStringLiteral("0000000002"));
    QCOMPARE(m_driver->box(QStringLiteral("txtname"))->text(), QStringLiteral("Men's Coat"));
    QCOMPARE(m_driver->box(QStringLiteral("txtdescription"))->text(), QStringLiteral("Grey"));
    QCOMPARE(m_driver->box(QStringLiteral("txtqty"))->text(), QStringLiteral("10"));
    QCOMPARE(m_driver->box(QStringLiteral("txtcost"))->text(), QStringLiteral("100"));
    // The null isstiched of the second cloth is shown as Un-Stiched.
    QCOMPARE(m_driver->box(QStringLiteral("isstiched"))->text(), QStringLiteral("Un-Stiched"));
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount2"));
    // Choosing a name selects the same row in the account list and moves on to the quantity.
    m_driver->chooseRow(QStringLiteral("cmbname2"), 1);
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentIndex(), 1);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtqty2"));

    // Closed without a sale and opened again: the same number.
    m_screen.reset();
    open();
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000008"));
}

void TestSale::saveChecksInOrder_data()
{
    // Each row sets up a line that fails exactly one check on save and names the message, where
    // focus lands and what the price box then holds.
    QTest::addColumn<int>("cloth"); // -1: none chosen
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<Pasted>("pasted"); // the box pasted into; the other is typed into
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("priceAfter");

    // Row 0 is the first cloth the table gives back; both cost at least 40.
    QTest::newRow("no cloth, no customer")
        << -1 << false << -1 << "1"
        << "50" << Pasted::Nothing << "Please Select A Cloth To Sell!"
        << "cmbserial"
        << "50";
    // fetched false switches tabs after choosing, which empties the details while keeping the
    // choices; the click then leaves focus on the save button.
    QTest::newRow("details emptied by the other tab")
        << 0 << false << 0 << "1"
        << "500" << Pasted::Nothing << "Please Click The Get Details Button!"
        << "cmdsave2" // where the click left it
        << "500";
    QTest::newRow("no customer") << 0 << true << -1 << "1"
                                 << "500" << Pasted::Nothing << "Please Select A Customer!"
                                 << "cmbaccount2"
                                 << "500";
    QTest::newRow("no quantity") << 0 << true << 0 << ""
                                 << "500" << Pasted::Nothing
                                 << "Please Enter Quantity To Sell or Enter 0 in it!"
                                 << "txtqty2"
                                 << "500";
    QTest::newRow("pasted words as quantity")
        << 0 << true << 0 << "two"
        << "500" << Pasted::Quantity << "Quantity to Sell Has to be Number Format!"
        << "txtqty2"
        << "500";
    QTest::newRow("pasted negative quantity")
        << 0 << true << 0 << "-1"
        << "500" << Pasted::Quantity << "Cannot Enter Negative Values In Quantity!"
        << "txtqty2"
        << "500";
    // A fraction is refused as a quantity with its own text rather than the number-format message.
    QTest::newRow("pasted fraction as quantity")
        << 0 << true << 0 << "1.5"
        << "500" << Pasted::Quantity << "1.5 is not a whole number."
        << "txtqty2"
        << "500";
    QTest::newRow("no price") << 0 << true << 0 << "1"
                              << "" << Pasted::Nothing << "Please Enter Selling Price!"
                              << "txtprice"
                              << "";
    QTest::newRow("pasted words as price")
        << 0 << true << 0 << "1"
        << "cheap" << Pasted::Price << "Selling Price Has to be Number Format!"
        << "txtprice"
        << "cheap";
    QTest::newRow("pasted negative price")
        << 0 << true << 0 << "1"
        << "-5" << Pasted::Price << "Cannot Enter Negative Values In Price!"
        << "txtprice"
        << "-5";
    // "1e3" parses as a number but is refused as an amount of money.
    QTest::newRow("pasted number that is no amount")
        << 0 << true << 0 << "1"
        << "1e3" << Pasted::Price << "1e3 is not an amount of money."
        << "txtprice"
        << "1e3";
    // The empty message stands for kBelowCost: price 39 against a cost of 40; the price box is
    // emptied afterwards.
    QTest::newRow("one below the cost") << 0 << true << 0 << "1"
                                        << "39" << Pasted::Nothing << ""
                                        << "txtprice"
                                        << "";
}

void TestSale::saveChecksInOrder()
{
    QFETCH(int, cloth);
    QFETCH(bool, fetched);
    QFETCH(int, customer);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(Pasted, pasted);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, priceAfter);

    // Both clothes cost 40, so row 0 is below cost at 39 whichever cloth the table returns first.
    m_shop->column(QStringLiteral("update clothes set costprice = ?"), {}, {money(40)});
    open();
    fillLine(cloth, customer, {}, {});
    // Switching to tab 1 and back empties the fetched details, as
    // bringingATabForwardEmptiesTheOtherTabsBoxes shows.
    if (!fetched && cloth >= 0) {
        m_driver->showTab(1);
        m_driver->showTab(0);
    }
    // Quantity before price; only the box named by pasted gets pasted text.
    enter(QStringLiteral("txtqty2"), qty, pasted == Pasted::Quantity);
    enter(QStringLiteral("txtprice"), price, pasted == Pasted::Price);
    // Read after entry, so the check below proves the failed save left the quantity untouched,
    // whatever the key filter kept.
    const QString qtyAfter = m_driver->box(QStringLiteral("txtqty2"))->text();
    const QStringList stockBefore{QString::number(stock("0000000001")),
                                  QString::number(stock("0000000002"))};

    // The expectation must precede the click, since the box is shown during it.
    m_shop->messages().expect(
        {message.isEmpty() ? kBelowCost : message, Icon::Critical, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), focus);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), qtyAfter);
    QCOMPARE(m_driver->box(QStringLiteral("txtprice"))->text(), priceAfter);
    // A refused line writes no selling or invoice row and touches no stock.
    QCOMPARE(sellingRows(), QStringList());
    QCOMPARE(invoiceRows(), QStringList());
    QCOMPARE((QStringList{QString::number(stock("0000000001")),
                          QString::number(stock("0000000002"))}),
             stockBefore);
    // No line was saved, so the customer is not yet locked to the invoice.
    QVERIFY(m_driver->list(QStringLiteral("cmbaccount2"))->isEnabled());
}

void TestSale::quantityAgainstTheShownStock_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("stockAfter");

    // Cloth 1 has stock 3: 0 and 3 save without asking; 5 asks, Yes saves and leaves 3 - 5 = -2,
    // No saves nothing and leaves 3.
    QTest::newRow("nothing") << "0" << false << Answer::Ok << true << 3;
    QTest::newRow("exactly the stock") << "3" << false << Answer::Ok << true << 0;
    QTest::newRow("more, confirmed") << "5" << true << Answer::Yes << true << -2;
    QTest::newRow("more, declined") << "5" << true << Answer::No << false << 3;
}

void TestSale::quantityAgainstTheShownStock()
{
    QFETCH(QString, qty);
    QFETCH(bool, asked);
    QFETCH(Answer, answer);
    QFETCH(bool, saved);
    QFETCH(int, stockAfter);

    open();
    // The price equal to the cost passes.
    fillLine(clothRow("0000000001"), 0, qty, QStringLiteral("40"));
    if (asked)
        m_shop->messages().expect({kOverStockQuestion, Icon::Critical, Buttons::YesNo}, answer);
    if (saved)
        m_shop->messages().expect({asked ? kSaved + kOverStockNote : kSaved,
                                   asked ? Icon::Exclamation : Icon::Information,
                                   Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(stock("0000000001"), stockAfter);
    // A declined line returns focus to the quantity with the typed text kept.
    if (!saved) {
        QCOMPARE(m_driver->focus(), QStringLiteral("txtqty2"));
        QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), qty);
        QCOMPARE(sellingRows(), QStringList());
        QCOMPARE(invoiceRows(), QStringList());
        return;
    }
    const QString customer = m_driver->list(QStringLiteral("cmbaccount2"))->currentText();
    // Price equals cost here, so %3 fills both the price and costprice fields with units(40).
    QCOMPARE(sellingRows(),
             QStringList(
                 {QStringLiteral("00000001|0000000001|%1|%2|%3|%4|%3")
                      .arg(customer, qty, units(40), QDate::currentDate().toString(Qt::ISODate))}));
    QCOMPARE(invoiceRows(), QStringList({"00000001"}));
}

void TestSale::threeLinesMakeOneInvoiceOfOneCustomerAndNewInvoiceStartsTheNext()
{
    open();

    // The first line, by keys: Enter moves from the quantity to the price, and saves there.
    fillLine(clothRow("0000000002"), 1, {}, {});
    const QString customer = m_driver->list(QStringLiteral("cmbaccount2"))->currentText();
    QCOMPARE(m_driver->focus(), QStringLiteral("txtqty2"));
    // Return in the quantity box moves focus to the price; Return in the price box saves.
    QTest::keyClicks(m_driver->box(QStringLiteral("txtqty2")), QStringLiteral("2"));
    QTest::keyClick(m_driver->box(QStringLiteral("txtqty2")), Qt::Key_Return);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtprice"));
    QTest::keyClicks(m_driver->box(QStringLiteral("txtprice")), QStringLiteral("150"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    QTest::keyClick(m_driver->box(QStringLiteral("txtprice")), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Lines saved: everything emptied but the invoice and its locked customer.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    for (const char* name :
         {"txtname", "txtdescription", "txtqty", "txtcost", "isstiched", "txtqty2", "txtprice"})
        QCOMPARE(m_driver->box(QString::fromLatin1(name))->text(), QString());
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentIndex(), -1);
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->count(), 2);
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000001"));
    // The first saved line locks both customer lists to the invoice's customer.
    QVERIFY(!m_driver->list(QStringLiteral("cmbaccount2"))->isEnabled());
    QVERIFY(!m_driver->list(QStringLiteral("cmbname2"))->isEnabled());
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentText(), customer);
    // The invoice's running total, as its header keeps it, beside the lines.
    QCOMPARE(invoiceTotal(), shownMoney(300));
    QVERIFY(!m_driver->box(QStringLiteral("txttotal"))->isEnabled());
    QVERIFY(m_driver->button(QStringLiteral("Command5"))->isEnabled());
    QVERIFY(m_driver->button(QStringLiteral("Command6"))->isEnabled());
    // The income tab's lists are empty while an invoice is open and are refilled when Command5
    // starts the next one.
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount"))->count(), 0);
    QCOMPARE(m_driver->list(QStringLiteral("cmbname"))->count(), 0);

    // The second line: the cloth leads straight to the quantity, and the lowered stock shows.
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000002"));
    // The shown stock is read again: 10 - 2 = 8.
    QCOMPARE(m_driver->box(QStringLiteral("txtqty"))->text(), QStringLiteral("8"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtqty2"));
    // Customer -1 because the lists are locked.
    fillLine(-1, -1, QStringLiteral("1"), QStringLiteral("100"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    // 300 + 1 at 100 gives 400.
    QCOMPARE(invoiceTotal(), shownMoney(400));

    // The third, on a day that is not today; the cost changed since it was fetched.
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000001"));
    // The cost changes after the cloth was fetched; the saved line still carries the fetched cost
    // of 40.
    m_shop->column(QStringLiteral("update clothes set costprice = ? where serialno = '0000000001'"),
                   {},
                   {money(45)});
    // The line takes the day shown in dt2, which resets to today after the save.
    m_driver->picker(QStringLiteral("dt2"))->setDate(QDate(2024, 2, 29));
    fillLine(-1, -1, QStringLiteral("1"), QStringLiteral("60"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_driver->picker(QStringLiteral("dt2"))->date(), QDate::currentDate());
    // 400 + 1 at 60 gives 460.
    QCOMPARE(invoiceTotal(), shownMoney(460));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Sorted by serialno, so cloth 1's line comes first even though it was saved last.
    QCOMPARE(sellingRows(),
             QStringList({QStringLiteral("00000001|0000000001|%1|1|%2|2024-02-29|%3")
                              .arg(customer, units(60), units(40)),
                          QStringLiteral("00000001|0000000002|%1|1|%2|%3|%2")
                              .arg(customer, units(100), today),
                          QStringLiteral("00000001|0000000002|%1|2|%2|%3|%4")
                              .arg(customer, units(150), today, units(100))}));
    QCOMPARE(invoiceRows(), QStringList({"00000001", "00000001", "00000001"}));
    // 10 - 2 - 1 leaves 7.
    QCOMPARE(stock("0000000002"), 7);

    // No income while the lists are empty.
    m_driver->showTab(1);
    m_driver->typeInto(QStringLiteral("txtamount"), QStringLiteral("10"));
    m_shop->messages().expect(
        {QStringLiteral("Please Select A Customer!"), Icon::Critical, Buttons::Ok});
    m_driver->click(QStringLiteral("Command3"));
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount"));
    m_driver->showTab(0);

    // Print shows the invoice elsewhere and changes nothing here.
    m_driver->click(QStringLiteral("Command6"));
    QCOMPARE(m_printed,
             QStringList({"file /opt/kvt/Reports/Invoice.rpt",
                          "selection {selling.invoice}='00000001'",
                          "state 2",
                          "connect ;Pwd=s3cret",
                          "title  Selling Invoice",
                          "prepare",
                          "action 1"}));
    QVERIFY(m_driver->button(QStringLiteral("Command5"))->isEnabled());

    // Command5 takes the next number, unlocks the customer, disables both buttons, refills the
    // income lists and empties the total.
    m_driver->click(QStringLiteral("Command5"));
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000002"));
    QVERIFY(m_driver->list(QStringLiteral("cmbaccount2"))->isEnabled());
    QVERIFY(m_driver->list(QStringLiteral("cmbname2"))->isEnabled());
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentIndex(), -1);
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->count(), 2);
    QVERIFY(!m_driver->button(QStringLiteral("Command5"))->isEnabled());
    QVERIFY(!m_driver->button(QStringLiteral("Command6"))->isEnabled());
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount"))->count(), 2);
    QCOMPARE(invoiceTotal(), QString());

    // The next invoice is another customer's.
    fillLine(clothRow("0000000001"), 0, QStringLiteral("1"), QStringLiteral("45"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(invoiceRows().last(), QStringLiteral("00000002"));
    // The new invoice's total counts only its own line of 45.
    QCOMPARE(invoiceTotal(), shownMoney(45));
    // Every line is recorded as sold by the account logged in.
    QCOMPARE(m_shop->column(QStringLiteral("select distinct loginid from selling"),
                            QStringLiteral("loginid")),
             QVariantList({QStringLiteral("kasir1")}));
}

// The clock starts two seconds before midnight, so the screen opens showing that day.
void TestSale::linesSavedAroundMidnightTakeTheDayShownThenTheNewDay()
{
    const QDate day(2026, 3, 1);
    kvt::data::FixedClock clock(QDateTime(day, QTime(23, 59, 58)));
    open(clock);
    QCOMPARE(m_driver->picker(QStringLiteral("dt1"))->date(), day);
    QCOMPARE(m_driver->picker(QStringLiteral("dt2"))->date(), day);
    fillLine(clothRow("0000000002"), 0, QStringLiteral("1"), QStringLiteral("100"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));

    // Past midnight the next line still goes on the day the screen shows, as the keeper left
    // it; after it the screen shows the new day, and the line after that is of that day.
    clock.set(QDateTime(day.addDays(1), QTime(0, 0, 1)));
    fillLine(clothRow("0000000002"), -1, QStringLiteral("1"), QStringLiteral("100"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    // The save after midnight moves dt2 to the new day, so the third line is dated the new day.
    QCOMPARE(m_driver->picker(QStringLiteral("dt2"))->date(), day.addDays(1));
    fillLine(clothRow("0000000001"), -1, QStringLiteral("1"), QStringLiteral("45"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));

    // Sorted by serialno, so the cloth 1 line saved on the new day comes first.
    const QString row = QStringLiteral("00000001|%1|000001|1|%2|%3|%4");
    QCOMPARE(sellingRows(),
             QStringList({row.arg("0000000001", units(45), "2026-03-02", units(40)),
                          row.arg("0000000002", units(100), "2026-03-01", units(100)),
                          row.arg("0000000002", units(100), "2026-03-01", units(100))}));
}

// Another till's line and number are inserted after the screen opened, so the number it shows is
// already taken when it saves.
void TestSale::aNumberTakenByAnotherTillMovesTheInvoiceOn()
{
    open();
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000001"));
    // Another till saved its first line under the same number meanwhile.
    m_shop->column(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                                  "Dated) values ('00000001', '0000000002', '000002', 1, ?, ?)"),
                   {},
                   {money(100), kvt::data::storedValue(QDate::currentDate())});
    m_shop->column(QStringLiteral(
                       "insert into invoicenumber (faktur, Dated) values ('00000001', ?)"),
                   {},
                   {kvt::data::storedValue(QDate::currentDate())});

    const int ana = m_driver->list(QStringLiteral("cmbaccount2"))->findText(QStringLiteral("000001"));
    fillLine(clothRow("0000000001"), ana, QStringLiteral("1"), QStringLiteral("40"));
    // The line is saved under the next free number and the notice is appended to the success text.
    m_shop->messages().expect(
        {kSaved
             + QStringLiteral("\r\n\r\nInvoice Number 00000001 was used by another "
                              "till meanwhile: the invoice number changed to "
                              "00000002."),
         Icon::Information,
         Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000002"));

    // The invoice's further lines stay on its number.
    fillLine(clothRow("0000000001"), -1, QStringLiteral("1"), QStringLiteral("40"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    const QString invoiceOf = QStringLiteral(
        "select distinct customerid from selling where invoice = ?");
    // Each number ends up with a single customer: the other till's on 00000001 and this one's on
    // 00000002.
    QCOMPARE(m_shop->column(invoiceOf, QStringLiteral("customerid"), {"00000001"}),
             QVariantList({"000002"}));
    QCOMPARE(m_shop->column(invoiceOf, QStringLiteral("customerid"), {"00000002"}),
             QVariantList({"000001"}));
}

void TestSale::bringingATabForwardEmptiesTheOtherTabsBoxes()
{
    open();
    // Row 0 of each list, with quantity and price typed.
    fillLine(0, 0, QStringLiteral("1"), QStringLiteral("500"));
    m_driver->showTab(1);
    // Bringing the income tab forward empties every sale box and moves focus to the income account
    // list.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount"));
    for (const char* name :
         {"txtname", "txtdescription", "txtqty", "txtcost", "isstiched", "txtqty2", "txtprice"})
        QCOMPARE(m_driver->box(QString::fromLatin1(name))->text(), QString());
    m_driver->typeInto(QStringLiteral("txtamount"), QStringLiteral("25"));
    m_driver->showTab(0);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    // Coming back empties the income amount and returns focus to the serial list.
    QCOMPARE(m_driver->box(QStringLiteral("txtamount"))->text(), QString());
    // The choices stay; the details must be fetched again.
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentIndex(), 0);
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentIndex(), 0);
    // Quantity and price are typed again, but saving still wants the details fetched.
    fillLine(-1, -1, QStringLiteral("1"), QStringLiteral("500"));
    m_shop->messages().expect(
        {QStringLiteral("Please Click The Get Details Button!"), Icon::Critical, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(sellingRows(), QStringList());
}

namespace {

// A key pressed where the focus is, as the keeper presses it.
void press(Qt::Key key)
{
    // QVERIFY2 returns only from this helper, so the calling test carries on and fails on its next
    // check.
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key);
}

// Tabs on until the named control has the focus; false when it never does.
bool tabTo(const QString& name)
{
    // Bounded at 40 presses so a focus cycle that never reaches the named control ends with false.
    for (int step = 0; step < 40; ++step) {
        if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name)
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

} // namespace

void TestSale::aSaleFromTheKeyboardAlone()
{
    open();
    // The screen opens ready for the first cloth.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    // Down on the serial list chooses the first row and fetches its details.
    press(Qt::Key_Down);
    QCOMPARE(m_driver->box(QStringLiteral("txtname"))->text(), QStringLiteral("Shirt"));
    QVERIFY(tabTo(QStringLiteral("cmbaccount2")));
    // Down on the account list chooses a customer and moves focus to the quantity.
    press(Qt::Key_Down);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtqty2"));
    // Quantity 1, Return to the price, price 50, Return to save.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    press(Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(sellingRows().size(), 1);

    // Return on the focused Command5 starts the next invoice.
    QVERIFY(tabTo(QStringLiteral("Command5")));
    press(Qt::Key_Return);
    QVERIFY(!m_driver->button(QStringLiteral("Command5"))->isEnabled());
    QVERIFY(m_driver->list(QStringLiteral("cmbaccount2"))->isEnabled());
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000002"));

    // Command1 closes the screen.
    QVERIFY(tabTo(QStringLiteral("Command1")));
    press(Qt::Key_Return);
    QVERIFY(!m_screen->isVisible());
}

namespace {

// Keys as a barcode scanner sends them: each digit 5 ms after the last, then Enter, to where
// the focus is.
void scan(const QString& digits)
{
    // The delay argument waits 5 ms before each key, so the scanner's pace reaches the screen's
    // timing.
    for (const QChar digit : digits)
        QTest::keyClick(QApplication::focusWidget(), digit.toLatin1(), Qt::NoModifier, 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, 5);
}

} // namespace

void TestSale::aTagPriceIsOfferedAsTheSellingPrice()
{
    // Only the second cloth gets a tag price of 150.
    m_shop->column(QStringLiteral("update clothes set listprice = ? where serialno = '0000000002'"),
                   {},
                   {money(150)});
    open();
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000002"));
    QCOMPARE(m_driver->box(QStringLiteral("txtprice"))->text(), QStringLiteral("150"));
    // A cloth without a tag does not keep the other cloth's tag price...
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000001"));
    // A cloth with no tag empties the price that had come from the other cloth's tag.
    QCOMPARE(m_driver->box(QStringLiteral("txtprice"))->text(), QString());
    // ...but keeps a price the keeper typed, as the box always has.
    m_driver->typeInto(QStringLiteral("txtprice"), QStringLiteral("45"));
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000001"));
    QCOMPARE(m_driver->box(QStringLiteral("txtprice"))->text(), QStringLiteral("45"));

    // The tag price is only offered: the keeper's own price is what is saved.
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000002"));
    // The offered 150 is typed over with 140, and 140 is what is stored.
    fillLine(-1, 0, QStringLiteral("1"), QStringLiteral("140"));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_shop->column(QStringLiteral("select price from selling"), QStringLiteral("price")),
             QVariantList({money(140)}));
}

void TestSale::scanningASerialNumber_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("customerFirst");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");

    // Without a customer the scan moves to the customer list; with one already chosen it goes
    // straight to the quantity.
    QTest::newRow("a new invoice goes on to its customer")
        << "0000000002" << false << QString() << "Men's Coat"
        << "cmbaccount2";
    QTest::newRow("with the customer chosen, on to the quantity")
        << "0000000002" << true << QString() << "Men's Coat"
        << "txtqty2";
    QTest::newRow("an unknown number changes nothing")
        << "0000000099" << true << "There Is No Cloth With Serial Number 0000000099!" << QString()
        << "cmbserial";
    // Eight digits that end another serial are refused: a scan must match a whole serial number.
    QTest::newRow("a part of a number is no cloth")
        << "00000002" << false << "There Is No Cloth With Serial Number 00000002!" << QString()
        << "cmbserial";
}

void TestSale::scanningASerialNumber()
{
    QFETCH(QString, serial);
    QFETCH(bool, customerFirst);
    QFETCH(QString, refusal);
    QFETCH(QString, name);
    QFETCH(QString, focus);

    open();
    // Choosing the customer moves focus on to the quantity, so focus is put back on the serial
    // list before scanning.
    if (customerFirst) {
        m_driver->chooseRow(QStringLiteral("cmbaccount2"), 1);
        m_driver->list(QStringLiteral("cmbserial"))->setFocus();
    }
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    // Only refused scans expect a box; a successful scan must show none.
    if (!refusal.isEmpty())
        m_shop->messages().expect({refusal, Icon::Critical, Buttons::Ok});
    scan(serial);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentText(),
             refusal.isEmpty() ? serial : QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtname"))->text(), name);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty"))->text(),
             refusal.isEmpty() ? QStringLiteral("10") : QString());
    QCOMPARE(m_driver->focus(), focus);
    // No digit of the scan reached another box.
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QString());
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentIndex(), customerFirst ? 1 : -1);
}

// No Enter follows, so nothing is fetched at once; QTRY_COMPARE waits until the list searches
// after typing stops and picks 0000000001.
void TestSale::digitsTypedByHandStillSearchTheList()
{
    open();
    // One digit and no Enter after it: the list searches by it when the keeper stops typing.
    QTest::keyClick(QApplication::focusWidget(), '0');
    QCOMPARE(m_driver->box(QStringLiteral("txtname"))->text(), QString());
    QTRY_COMPARE(m_driver->box(QStringLiteral("txtname"))->text(), QStringLiteral("Shirt"));
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentText(),
             QStringLiteral("0000000001"));
    // The search then behaves like a choice, moving focus on to the customer.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount2"));
}

void TestSale::aScanWhileAMessageIsOpenGoesNowhereElse()
{
    // The boxes the keeper sees: modal, taking every key while they are open.
    kvt::dialogs::QtMessageBoxes boxes;
    // Real modal boxes and a default till, so the scanner's keys meet a box with its own event
    // loop.
    sale screen(SaleEnvironment{boxes, {}});
    ScreenDriver driver(screen);
    driver.show();
    QCOMPARE(driver.focus(), QStringLiteral("cmbserial"));

    // The next piece is scanned while the box about the unknown number is still open.
    QString openBox;
    // Polls every 10 ms from inside the box's loop; once a modal box is up it stops, reads the
    // box's label and scans the next piece into it.
    QTimer waitForBox;
    connect(&waitForBox, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        waitForBox.stop();
        openBox = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        scan(QStringLiteral("0000000002"));
    });
    waitForBox.start(10);
    // The unknown number opens the box, whose loop runs the timer above.
    scan(QStringLiteral("0000000099"));

    QCOMPARE(openBox, QStringLiteral("There Is No Cloth With Serial Number 0000000099!"));
    // The second scan's Enter closed the box and no other modal box followed.
    QVERIFY(!QApplication::activeModalWidget());
    // The scan's Enter closed the box; its digits reached no box and chose nothing.
    QCOMPARE(driver.list(QStringLiteral("cmbserial"))->currentIndex(), -1);
    for (const char* name : {"txtname", "txtqty2", "txtprice"})
        QCOMPARE(driver.box(QString::fromLatin1(name))->text(), QString());
}

void TestSale::theTabStripTakingTheFocusRunsItsHandler()
{
    open();
    // The tab widget holding both tabs, found by object name.
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    m_driver->typeInto(QStringLiteral("txtqty2"), QStringLiteral("4"));

    // A click on the tab already in front runs the handler as a change of tab does.
    m_driver->showTab(0);
    QCOMPARE(strip->currentIndex(), 0);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));

    // So does the keyboard arriving on the strip.
    m_driver->showTab(1);
    // Typing into the amount on tab 1, then giving the tab bar focus from the keyboard, runs the
    // handler again and sends focus to the income account list.
    QTest::keyClicks(m_driver->box(QStringLiteral("txtamount")), QStringLiteral("7"));
    strip->tabBar()->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount"));
}

// With a cloth chosen, so that its figures are shown; the heading keeps the colours every
// working screen gives it. The day pickers show their whole days too.
void TestSale::shownFiguresReadWell()
{
    open();
    m_driver->chooseRow(QStringLiteral("cmbserial"), clothRow("0000000002"));
    // These boxes are disabled but must hold text once a cloth is chosen.
    for (const char* name : {"txtqty", "txtcost", "TxtInvoice"}) {
        QLineEdit* shown = m_driver->box(QString::fromLatin1(name));
        QVERIFY(!shown->isEnabled());
        QVERIFY(!shown->text().isEmpty());
        // Still unlike a box the keeper types in.
        const QImage look = shown->grab().toImage();
        // A pixel 8 from the right edge at mid-height must not be white, so shown figures stay
        // unlike an editable box.
        QVERIFY(look.pixelColor(look.width() - 8, look.height() / 2) != QColor(Qt::white));
    }
    // 4.5 is the contrast ratio every text must reach; Label1, the heading, is left out of the
    // check.
    QStringList poor = poorlyReadable(*m_screen, 4.5, {QStringLiteral("Label1")});
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
    // cutDays lists day pickers whose text does not fit.
    poor = cutDays(*m_screen);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

void TestSale::incomeChecksInOrder_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<Pasted>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Each row fails one income check and names the message and where focus lands.
    QTest::newRow("no customer") << -1 << "5" << Pasted::Nothing << "Please Select A Customer!"
                                 << "cmbaccount";
    QTest::newRow("no amount") << 0 << "" << Pasted::Nothing
                               << "Please Enter Amount or Enter 0 in it!"
                               << "txtamount";
    QTest::newRow("pasted words") << 0 << "ten" << Pasted::Amount
                                  << "Customer Amount Has to be Number Format!"
                                  << "txtamount";
    QTest::newRow("pasted negative")
        << 0 << "-10" << Pasted::Amount << "Cannot Enter Negative Values In Amount!"
        << "txtamount";
    // "1e30" parses as a number but is refused as an amount of money.
    QTest::newRow("pasted number that is no amount")
        << 0 << "1e30" << Pasted::Amount << "1e30 is not an amount of money."
        << "txtamount";
}

void TestSale::incomeChecksInOrder()
{
    QFETCH(int, customer);
    QFETCH(QString, amount);
    QFETCH(Pasted, pasted);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    // The income tab must be in front for its lists and amount box to be used.
    m_driver->showTab(1);
    if (customer >= 0)
        m_driver->chooseRow(QStringLiteral("cmbaccount"), customer);
    enter(QStringLiteral("txtamount"), amount, pasted == Pasted::Amount);
    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok});
    m_driver->click(QStringLiteral("Command3"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), focus);
    // No refused income reaches the table.
    QCOMPARE(m_shop->column(QStringLiteral("select amount from income"), QStringLiteral("amount")),
             QVariantList());
}

void TestSale::incomeIsStoredForTheChosenDayAndRefillsItsLists()
{
    open();
    m_driver->showTab(1);
    // Only digits are typed; choosing another customer empties the amount.
    m_driver->chooseRow(QStringLiteral("cmbname"), 0);
    // The key filter keeps only digits, so "-1.5x" becomes "15".
    m_driver->typeInto(QStringLiteral("txtamount"), QStringLiteral("-1.5x"));
    QCOMPARE(m_driver->box(QStringLiteral("txtamount"))->text(), QStringLiteral("15"));
    // Choosing another customer empties the amount and selects the matching account row.
    m_driver->chooseRow(QStringLiteral("cmbname"), 1);
    QCOMPARE(m_driver->box(QStringLiteral("txtamount"))->text(), QString());
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount"))->currentIndex(), 1);
    const QString customer = m_driver->list(QStringLiteral("cmbaccount"))->currentText();

    // Zero is a valid amount and is stored.
    m_driver->typeInto(QStringLiteral("txtamount"), QStringLiteral("0"));
    // The income takes the day chosen in dt1.
    m_driver->picker(QStringLiteral("dt1"))->setDate(QDate(2023, 12, 31));
    m_shop->messages().expect({kSaved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("Command3"));

    const QString select = QStringLiteral("select customerid, amount, Dated from income");
    QCOMPARE(m_shop->column(select, QStringLiteral("customerid")), QVariantList({customer}));
    QCOMPARE(m_shop->column(select, QStringLiteral("amount")).value(0).toLongLong(), 0);
    QCOMPARE(m_shop->column(select, QStringLiteral("Dated")).value(0).toDate(), QDate(2023, 12, 31));
    // The chosen day stays in the picker after saving, while the amount and lists are reset.
    QCOMPARE(m_driver->picker(QStringLiteral("dt1"))->date(), QDate(2023, 12, 31));
    QCOMPARE(m_driver->box(QStringLiteral("txtamount"))->text(), QString());
    // Lists are refilled with nothing chosen.
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount"))->count(), 2);
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount"))->currentIndex(), -1);
    // Dues are the customer screen's alone.
    QCOMPARE(m_shop->column(QStringLiteral("select dues from customer order by customerid"),
                            QStringLiteral("dues")),
             QVariantList({units(15).toLongLong(), 0LL}));
}

// Creates the QApplication the widgets need and runs every slot once per global data row.
QTEST_MAIN(TestSale)
#include "tst_sale.moc"
