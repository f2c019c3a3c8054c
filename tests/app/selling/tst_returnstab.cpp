/*
 * Drives the returns tab of the sale screen, with the selling tab added as an extension, through a
 * ScreenDriver over a TestShop for each backend. init sells 3 shirts and 1 coat to the second
 * customer on invoice 00000001, so the shirt stock starts at 4 and the coat's at 3. Each test
 * opens the screen itself under another account, then types an invoice, chooses lines and saves
 * returns. Results are read back from the screen's widgets, the messages it shows, the report
 * engine's log in m_printed and the shop's tables.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "readability.h"
#include "recordingengine.h"
#include "screendriver.h"
#include "selling/returnsstore.h"
#include "selling/returnstab.h"
#include "selling/sale.h"
#include "selling/sellingstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace kvt::selling;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// The returns tab's index in the screen's tab widget; the selling tab is index 0.
constexpr int kReturnsTab = 2;
const QString kShirt = QStringLiteral("0000000001");
const QString kCoat = QStringLiteral("0000000002");
const QString kSold = QStringLiteral("00000001");

Currency whole(qint64 amount)
{
    return *Currency::fromWhole(amount);
}

// The success message the returns tab shows, with its money-back sentence after a blank line.
QString saved(const QString& moneyBack)
{
    return QStringLiteral("Return Saved Successfully!\r\n\r\n") + moneyBack;
}

// The steps a case takes before Save: the invoice typed and found, and a line chosen.
enum class Step { Nothing, Find, FindAndChoose };

} // namespace

// Lets Step serve as a data column for QFETCH.
Q_DECLARE_METATYPE(Step)

class TestReturnsTab final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void findAndSaveChecks_data();
    void findAndSaveChecks();
    void aPartThenTheRestUnderOneCreditNoteThenNewReturn();
    void whatAnotherTillReturnedMeanwhileIsRefusedAtSave();
    void printShowsTheCreditNote();
    void sellToCustomerStartsTheExchangeOnTheSellingTab();
    void tabLeavesTheLinesForEveryButton();
    void captionsAndFiguresReadWell();

private:
    void open();
    // Types the invoice number and presses Find.
    void find(const QString& invoice);
    void chooseLine(int row);
    void returnLine(int row, const QString& qty, const QString& refund, const QString& moneyBack);
    QTableWidget* lines() const;
    // A column of the listed lines, top to bottom.
    QStringList listed(int column) const;
    qint64 stock(const QString& serial) const;
    qint64 dues() const;

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<sale> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
    QStringList m_printed;
};

void TestReturnsTab::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    const QString cloth = QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, ?, ?, ?)");
    // Shirt stock 7 and coat stock 4 before the sale below.
    m_shop->column(cloth, {}, {kShirt, "Shirt", "Blue", 7, kvt::data::storedValue(whole(40)), true});
    m_shop->column(cloth, {}, {kCoat, "Coat", "Grey", 4, kvt::data::storedValue(whole(90)), true});
    // The coat is a piece of a style: the list names it by its colour and size too.
    m_shop->column(QStringLiteral("update clothes set style = 'Coat', colour = 'Grey', size = 'L' "
                                  "where serialno = ?"),
                   {},
                   {kCoat});
    const QString customer = QStringLiteral(
        "insert into customer (customerid, name, Address, Phones, dues) values (?, ?, ?, ?, ?)");
    // The first customer owes 20 and the second nothing; dues() reads only the second.
    m_shop->column(customer,
                   {},
                   {"000001", "Ana", "Street 1", "123", kvt::data::storedValue(whole(20))});
    m_shop->column(customer, {}, {"000002", "Budi", "Street 2", "456", 0});
    // Invoice 00000001 of Budi: 3 shirts at 55 and a coat at 120.
    QVERIFY(
        sellingstore::saveLine(testTill(QStringLiteral("kasir1")),
                               {kSold, kShirt, "000002", 3, whole(55), QDate(2026, 3, 1), whole(40)},
                               true));
    QVERIFY(
        sellingstore::saveLine(testTill(QStringLiteral("kasir1")),
                               {kSold, kCoat, "000002", 1, whole(120), QDate(2026, 3, 1), whole(90)},
                               false));
}

void TestReturnsTab::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // Also fails if the code reached a fatal report during the test.
    QVERIFY(!m_shop->programEnd().ended());
    // The driver and the screen are torn down before the shop whose messages they were given.
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

void TestReturnsTab::open()
{
    // Tests that change the shop first, such as findAndSaveChecks with its credit note, call open
    // afterwards, so the screen starts from that state.
    m_screen = std::make_unique<sale>(SaleEnvironment{m_shop->messages(),
                                                      {QStringLiteral("kasir2"), false}},
                                      kvt::shell::TabExtensions<sale>{kvt::selling::sellingTab()});
    m_printed.clear();
    // Printing goes to a RecordingEngine that writes into m_printed, which is cleared just above
    // so each open starts with an empty log.
    m_screen->setInvoiceEngine(std::make_unique<RecordingEngine>(m_printed),
                               QStringLiteral("/opt/kvt/Reports/"),
                               QStringLiteral("s3cret"));
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
    m_driver->showTab(kReturnsTab);
}

void TestReturnsTab::find(const QString& invoice)
{
    m_driver->typeInto(QStringLiteral("txtreturninvoice"), invoice);
    QTest::keyClick(m_driver->box(QStringLiteral("txtreturninvoice")), Qt::Key_Return);
}

void TestReturnsTab::chooseLine(int row)
{
    lines()->setFocus();
    // The focus is set before the current cell, so the table holds both, as it would after a
    // click.
    lines()->setCurrentCell(row, 0);
}

void TestReturnsTab::returnLine(int row,
                                const QString& qty,
                                const QString& refund,
                                const QString& moneyBack)
{
    chooseLine(row);
    m_driver->typeInto(QStringLiteral("txtreturnqty"), qty);
    QComboBox* kinds = m_driver->list(QStringLiteral("cmbrefund"));
    // Picks the refund by its shown text; findText gives -1 for an unknown text, which leaves the
    // combo box with no choice.
    kinds->setCurrentIndex(kinds->findText(refund));
    m_driver->typeInto(QStringLiteral("txtreason"), QStringLiteral("Too small"));
    // The save must show exactly this information message with the given money-back sentence; the
    // check below fails if it does not.
    m_shop->messages().expect({saved(moneyBack), Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsavereturn"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
}

QTableWidget* TestReturnsTab::lines() const
{
    auto* table = m_screen->findChild<QTableWidget*>(QStringLiteral("lstlines"));
    // The table is found by its object name, so renaming it stops the tests here.
    Q_ASSERT(table);
    return table;
}

QStringList TestReturnsTab::listed(int column) const
{
    QStringList texts;
    // Expects every cell of the column to hold an item.
    for (int row = 0; row < lines()->rowCount(); ++row)
        texts << lines()->item(row, column)->text();
    return texts;
}

qint64 TestReturnsTab::stock(const QString& serial) const
{
    return m_shop
        ->column(QStringLiteral("select qty from clothes where serialno = ?"), "qty", {serial})
        .value(0)
        .toLongLong();
}

qint64 TestReturnsTab::dues() const
{
    // Only the second customer's dues, since that customer bought invoice 00000001.
    return m_shop
        ->column(QStringLiteral("select dues from customer where customerid = '000002'"), "dues")
        .value(0)
        .toLongLong();
}

void TestReturnsTab::findAndSaveChecks_data()
{
    // Each row gives the invoice typed, how far the case goes before the click, the quantity
    // pasted, the button clicked, the critical message expected and the widget that must hold the
    // focus after it.
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString find = QStringLiteral("cmdfind");
    const QString save = QStringLiteral("cmdsavereturn");
    QTest::newRow("no invoice number")
        << QString() << Step::Nothing << QString() << find << "Please Enter The Invoice Number!"
        << "txtreturninvoice";
    QTest::newRow("too short") << "123" << Step::Nothing << QString() << find
                               << "An Invoice Number Has 8 Digits!"
                               << "txtreturninvoice";
    QTest::newRow("no such invoice") << "00000077" << Step::Nothing << QString() << find
                                     << "There Is No Invoice Number 00000077!"
                                     << "txtreturninvoice";
    // 00000002 exists only as the credit note the test makes before opening the screen.
    QTest::newRow("a credit note") << "00000002" << Step::Nothing << QString() << find
                                   << "00000002 Is A Credit Note: Nothing Can Be Returned On It!"
                                   << "txtreturninvoice";
    // The number is typed but never found, so Save has no invoice to work on.
    QTest::newRow("save before find")
        << kSold << Step::Nothing << "1" << save << "Please Find The Invoice First!"
        << "txtreturninvoice";
    QTest::newRow("no line chosen")
        << kSold << Step::Find << "1" << save << "Please Select The Cloth To Return!"
        << "lstlines";
    QTest::newRow("no quantity") << kSold << Step::FindAndChoose << QString() << save
                                 << "Please Enter Quantity To Return!"
                                 << "txtreturnqty";
    QTest::newRow("not a number") << kSold << Step::FindAndChoose << "1e" << save
                                  << "Quantity to Return Has to be Number Format!"
                                  << "txtreturnqty";
    QTest::newRow("negative") << kSold << Step::FindAndChoose << "-2" << save
                              << "Cannot Enter Negative Values In Quantity!"
                              << "txtreturnqty";
    QTest::newRow("zero") << kSold << Step::FindAndChoose << "0" << save
                          << "Quantity To Return Has To Be At Least 1!"
                          << "txtreturnqty";
    // 3 shirts were sold and none returned, so 4 is one too many.
    QTest::newRow("more than was sold") << kSold << Step::FindAndChoose << "4" << save
                                        << "Only 3 Of This Cloth Can Still Be Returned!"
                                        << "txtreturnqty";
}

void TestReturnsTab::findAndSaveChecks()
{
    QFETCH(QString, invoice);
    QFETCH(Step, step);
    QFETCH(QString, qty);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // 00000002 is a credit note: one coat back from the other tab's invoice.
    QVERIFY(returnsstore::saveReturn(testTill(QStringLiteral("kasir1")),
                                     {{}, kSold, kCoat, 1, Refund::Cash, {}, QDate::currentDate()}));
    open();
    const qint64 shirts = stock(kShirt);
    // Step::Nothing only types the number; the other steps also search for it.
    if (step != Step::Nothing)
        find(invoice);
    else
        m_driver->typeInto(QStringLiteral("txtreturninvoice"), invoice);
    // Without a chosen line the selection is cleared, so no row stays picked.
    if (step == Step::FindAndChoose)
        chooseLine(0);
    else
        lines()->clearSelection();
    m_driver->pasteInto(QStringLiteral("txtreturnqty"), qty);

    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok});
    m_driver->click(button);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), focus);
    // A refusal must leave the shirt stock and the returns table as they were.
    QCOMPARE(stock(kShirt), shirts);
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from returns"), "n").value(0),
             QVariant(1));
}

void TestReturnsTab::aPartThenTheRestUnderOneCreditNoteThenNewReturn()
{
    open();
    // The invoice box takes the focus when the tab opens.
    QCOMPARE(m_driver->focus(), QStringLiteral("txtreturninvoice"));
    find(kSold);
    // The columns are the serial, name, quantity sold, quantity returned, price and what can still
    // be returned; the coat is named by its style, colour and size.
    QCOMPARE(listed(0), QStringList({kShirt, kCoat}));
    QCOMPARE(listed(1), QStringList({"Shirt", "Coat Grey L"}));
    QCOMPARE(listed(2), QStringList({"3", "1"}));
    QCOMPARE(listed(3), QStringList({"0", "0"}));
    QCOMPARE(listed(4), QStringList({whole(55).toBoxText(), whole(120).toBoxText()}));
    QCOMPARE(listed(5), QStringList({"3", "1"}));
    // Print and New Return stay shut until a return is saved.
    QVERIFY(!m_driver->button(QStringLiteral("cmdprintreturn"))->isEnabled());
    QVERIFY(!m_driver->button(QStringLiteral("cmdnewreturn"))->isEnabled());

    // One shirt for cash: the credit note takes the next invoice number.
    returnLine(0, "1", "Cash", QStringLiteral("Pay Back %1 In Cash.").arg(whole(55).toBoxText()));
    QCOMPARE(m_driver->box(QStringLiteral("txtcreditnote"))->text(), QStringLiteral("00000002"));
    QCOMPARE(listed(3), QStringList({"1", "0"}));
    QCOMPARE(listed(5), QStringList({"2", "1"}));
    // Once a return is saved, the invoice is fixed for this credit note, so its box is shut.
    QVERIFY(!m_driver->box(QStringLiteral("txtreturninvoice"))->isEnabled());
    QVERIFY(m_driver->button(QStringLiteral("cmdprintreturn"))->isEnabled());
    // 4 after the sale, plus the one returned.
    QCOMPARE(stock(kShirt), 5);
    // A cash refund leaves the dues at 0.
    QCOMPARE(dues(), 0);

    // The coat for credit, then the rest of the shirts: the same credit note, the dues below 0.
    returnLine(1,
               "1",
               "Credit",
               QStringLiteral("The Customer's Dues Are Lowered By %1.").arg(whole(120).toBoxText()));
    // The remaining 2 shirts at 55 pay back 110 in cash.
    returnLine(0, "2", "Cash", QStringLiteral("Pay Back %1 In Cash.").arg(whole(110).toBoxText()));
    QCOMPARE(listed(5), QStringList({"0", "0"}));
    QCOMPARE(stock(kShirt), 7);
    QCOMPARE(stock(kCoat), 4);
    // Only the coat went on credit, so the dues drop from 0 by its 120.
    QCOMPARE(dues(), -whole(120).units());

    // Nothing is left to return.
    chooseLine(0);
    m_driver->typeInto(QStringLiteral("txtreturnqty"), QStringLiteral("1"));
    // The tab's own check refuses, using the 0 it lists for the line.
    m_shop->messages().expect({QStringLiteral("Only 0 Of This Cloth Can Still Be Returned!"),
                               Icon::Critical,
                               Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsavereturn"));

    const QString returns = QStringLiteral(
        "select creditnote, lineno, invoice, serialno, qty, refund, reason, loginid from returns "
        "order by lineno");
    QStringList rows;
    // Three returns rows, all under credit note 00000002 and numbered 1 to 3 in the order they
    // were saved.
    for (int row = 0; row < 3; ++row) {
        QStringList fields;
        for (const char* field :
             {"creditnote", "lineno", "invoice", "serialno", "qty", "refund", "reason", "loginid"})
            fields << m_shop->column(returns, QString::fromLatin1(field)).value(row).toString();
        rows << fields.join(u'|');
    }
    QCOMPARE(rows,
             QStringList({"00000002|1|00000001|0000000001|1|Cash|Too small|kasir2",
                          "00000002|2|00000001|0000000002|1|Credit|Too small|kasir2",
                          "00000002|3|00000001|0000000001|2|Cash|Too small|kasir2"}));
    // The credit note's selling lines are negative and dated today: -(1 + 1 + 2) = -4.
    QCOMPARE(m_shop
                 ->column(QStringLiteral("select sum(qty) as n from selling where invoice = "
                                         "'00000002' and Dated = ?"),
                          "n",
                          {kvt::data::storedValue(QDate::currentDate())})
                 .value(0)
                 .toInt(),
             -4);

    // New Return: another invoice may be found, and its return gets a number of its own.
    m_driver->click(QStringLiteral("cmdnewreturn"));
    // New Return empties the credit note box and the lines, and puts the focus back in the invoice
    // box.
    QCOMPARE(m_driver->box(QStringLiteral("txtcreditnote"))->text(), QString());
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtreturninvoice"));
    // This sale goes straight through the store and takes 00000003, so the new return's credit
    // note becomes 00000004.
    QVERIFY(sellingstore::saveLine(
        testTill(QStringLiteral("kasir1")),
        {"00000003", kShirt, "000001", 2, whole(60), QDate::currentDate(), whole(40)},
        true));
    find(QStringLiteral("00000003"));
    returnLine(0, "1", "Cash", QStringLiteral("Pay Back %1 In Cash.").arg(whole(60).toBoxText()));
    QCOMPARE(m_driver->box(QStringLiteral("txtcreditnote"))->text(), QStringLiteral("00000004"));
}

void TestReturnsTab::whatAnotherTillReturnedMeanwhileIsRefusedAtSave()
{
    open();
    find(kSold);
    // Another till takes the coat back between the Find and the Save here.
    QVERIFY(returnsstore::saveReturn(testTill(QStringLiteral("kasir1")),
                                     {{}, kSold, kCoat, 1, Refund::Cash, {}, QDate::currentDate()}));
    chooseLine(1);
    m_driver->typeInto(QStringLiteral("txtreturnqty"), QStringLiteral("1"));
    // The tab's own check passes on the figures from its Find; the refusal shown is the store's
    // reason text.
    m_shop->messages().expect(
        {QStringLiteral(
             "Only 0 of the cloth 0000000002 on invoice 00000001 can still be returned."),
         Icon::Critical,
         Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsavereturn"));
    // 3 after the sale plus the other till's one coat, so this save added nothing, and no credit
    // note number was shown.
    QCOMPARE(stock(kCoat), 4);
    QCOMPARE(m_driver->box(QStringLiteral("txtcreditnote"))->text(), QString());
}

void TestReturnsTab::printShowsTheCreditNote()
{
    open();
    find(kSold);
    returnLine(1, "1", "Cash", QStringLiteral("Pay Back %1 In Cash.").arg(whole(120).toBoxText()));
    m_driver->click(QStringLiteral("cmdprintreturn"));
    // The credit note prints through the invoice report, selected by its own number 00000002.
    QCOMPARE(m_printed,
             QStringList({"file /opt/kvt/Reports/Invoice.rpt",
                          "selection {selling.invoice}='00000002'",
                          "state 2",
                          "connect ;Pwd=s3cret",
                          "title  Credit Note",
                          "prepare",
                          "action 1"}));
}

void TestReturnsTab::sellToCustomerStartsTheExchangeOnTheSellingTab()
{
    open();
    // A line of another customer's sale is saved on the selling tab first.
    m_driver->showTab(0);
    // A sale on the selling tab to the first listed account takes invoice 00000002, so the credit
    // note here becomes 00000003 and the exchange's invoice 00000004.
    m_driver->chooseRow(QStringLiteral("cmbserial"),
                        m_driver->list(QStringLiteral("cmbserial"))->findText(kShirt));
    m_driver->chooseRow(QStringLiteral("cmbaccount2"), 0);
    m_driver->typeInto(QStringLiteral("txtqty2"), QStringLiteral("1"));
    m_driver->typeInto(QStringLiteral("txtprice"), QStringLiteral("50"));
    m_shop->messages().expect({QStringLiteral("Amount Given By Customer Saved Successfully!"),
                               Icon::Information,
                               Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000002"));

    m_driver->showTab(kReturnsTab);
    // Exchange stays shut until a return is saved.
    QVERIFY(!m_driver->button(QStringLiteral("cmdexchange"))->isEnabled());
    find(kSold);
    returnLine(0,
               "1",
               "Credit",
               QStringLiteral("The Customer's Dues Are Lowered By %1.").arg(whole(55).toBoxText()));
    m_driver->click(QStringLiteral("cmdexchange"));

    // Budi on a new invoice, the cloth list next.
    QCOMPARE(m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"))->currentIndex(), 0);
    // The exchange starts a sale to the returned invoice's customer on the next invoice number,
    // with the account list still open to change and the focus on the cloth list.
    QCOMPARE(m_driver->list(QStringLiteral("cmbaccount2"))->currentText(), QStringLiteral("000002"));
    QCOMPARE(m_driver->list(QStringLiteral("cmbname2"))->currentText(), QStringLiteral("Budi"));
    QVERIFY(m_driver->list(QStringLiteral("cmbaccount2"))->isEnabled());
    QCOMPARE(m_driver->box(QStringLiteral("TxtInvoice"))->text(), QStringLiteral("00000004"));
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
}

void TestReturnsTab::tabLeavesTheLinesForEveryButton()
{
    open();
    find(kSold);
    // A found invoice puts the focus in the lines, where the walk then starts.
    QCOMPARE(m_driver->focus(), QStringLiteral("lstlines"));
    m_driver->checkTabWalk();

    // After a save the focus is in the lines again, and New Return and Print are open.
    returnLine(0,
               QStringLiteral("1"),
               QStringLiteral("Cash"),
               QStringLiteral("Pay Back 55 In Cash."));
    // After a save the focus goes back to the lines, and the walk must now take in the newly
    // opened buttons too.
    QCOMPARE(m_driver->focus(), QStringLiteral("lstlines"));
    QVERIFY(m_driver->button(QStringLiteral("cmdnewreturn"))->isEnabled());
    m_driver->checkTabWalk();
    // The arrows still move inside the list.
    QCOMPARE(lines()->currentRow(), 0);
    // Tab leaves the table, yet Down still moves the current row from 0 to 1.
    QTest::keyClick(lines(), Qt::Key_Down);
    QCOMPARE(lines()->currentRow(), 1);
}

// With an invoice's lines found and one chosen, so that its figures are shown.
void TestReturnsTab::captionsAndFiguresReadWell()
{
    open();
    find(kSold);
    chooseLine(1);
    // Checks the table's parent widget, so the figures shown for the chosen line are checked along
    // with the captions; each problem found is one line of the failure text.
    const QStringList poor = poorlyReadable(*lines()->parentWidget());
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

QTEST_MAIN(TestReturnsTab)
#include "tst_returnstab.moc"
