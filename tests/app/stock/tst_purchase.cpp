/*
 * Tests the clothes screen's Add and Edit tabs once for every backend row that
 * TestShop::addBackendRows supplies. Each test gets a fresh shop in init, seeds the clothes table
 * with addCloth where needed, builds the screen through open() and drives it with ScreenDriver as
 * a keeper would. It then compares the table as rendered by clothes() with the expected lines.
 * Refusals go through checkRefusal, which expects a single critical message, checks the focus and
 * the box texts, and checks that the table is unchanged. Every message a test raises is announced
 * with expect() before the key or click that raises it, and cleanup fails if any is left
 * unanswered.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "pricetags/labelstab.h"
#include "screendriver.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "testshop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace kvt::stock;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// A cloth straight into the table; a cost in whole units, a flag that may be null.
void addCloth(TestShop& shop,
              const QString& serial,
              const QString& name,
              const QString& description,
              int qty,
              qint64 cost,
              const QVariant& stitched)
{
    // The statement runs through column() with no column to read back. The six values bind to the
    // six placeholders in order. The cost is first made a Currency of whole units, then turned
    // into the form storedValue gives, so a cost of 80 reads back as "80" through clothes().
    shop.column(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                               "isstiched) values (?, ?, ?, ?, ?, ?)"),
                {},
                {serial,
                 name,
                 description,
                 qty,
                 kvt::data::storedValue(*Currency::fromWhole(cost)),
                 stitched});
}

// What the table holds, a line per cloth in serial order, for comparing before and after.
QStringList clothes(TestShop& shop)
{
    // The same ordered select is run once per column, so the six lists line up row by row only
    // because of the order by serialno.
    const QString select = QStringLiteral(
        "select serialno, name, description, qty, costprice, isstiched from clothes "
        "order by serialno");
    QStringList lines;
    const QVariantList serials = shop.column(select, QStringLiteral("serialno"));
    const QVariantList names = shop.column(select, QStringLiteral("name"));
    const QVariantList descriptions = shop.column(select, QStringLiteral("description"));
    const QVariantList quantities = shop.column(select, QStringLiteral("qty"));
    const QVariantList costs = shop.column(select, QStringLiteral("costprice"));
    const QVariantList flags = shop.column(select, QStringLiteral("isstiched"));
    // A row renders as, for example, "0000000001|Skirt|Red|-4|80|null". The flag shows as "null",
    // "0" or "1", so a missing flag is told apart from a false one.
    for (qsizetype row = 0; row < serials.size(); ++row) {
        // A stored cost that currencyFromStored cannot read shows as "?" instead of stopping the
        // comparison.
        const std::optional<Currency> cost = kvt::data::currencyFromStored(costs[row]);
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(serials[row].toString(),
                          names[row].toString(),
                          descriptions[row].toString(),
                          quantities[row].toString(),
                          cost ? cost->toString() : QStringLiteral("?"),
                          flags[row].isNull() ? QStringLiteral("null")
                                              : QString::number(flags[row].toBool()));
    }
    return lines;
}

// A name full of apostrophes, a semicolon and statement words. The tests expect it back from the
// table character for character, both as saved from the screen and as listed in the Edit tab.
const QString kApostrophes = QStringLiteral("Men's 'Best'; drop table clothes; --");

} // namespace

// QtTest test object for the purchase screen, run once for every global data row; the slots after
// init and cleanup are the tests, and the data slots feed rows to the test of the same name.
class TestPurchase final : public QObject
{
    Q_OBJECT

private slots:
    // Supplies the global backend rows; init reads the current one with QFETCH_GLOBAL, so every
    // test runs against each backend in turn.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void saveStoresTheClothAsTypedAndNumbersOnward();
    void keysWalkTheBoxesAndDigitsOnlyAreTyped();
    void serialTakenByAnotherTillGoesToTheNextFreeNumber();
    void noSaveOnceTheSerialNumbersRunOut();
    void listsFollowTheTableAndChoosingFetchesTheCloth();
    void getDetailsNeedsAChoiceAndAStoredCloth();
    void updateChecksInOrder_data();
    void updateChecksInOrder();
    void updateReplacesAllFiveColumnsAndRefillsTheLists();
    void updateNeverUndoesAnotherTillsSale();
    void aLargeNegativeStockIsShownWhole();
    void bringingATabForwardMovesTheFocusAndEmptiesTheEditBoxes();

private:
    // Builds and shows the screen; tests that need clothes listed on the Edit tab add them before
    // calling it, since its lists are filled when the screen opens.
    void open();
    void checkRefusal(const QString& button,
                      const QString& message,
                      const QString& focus,
                      const Texts& after);
    // The boxes of the Add and Edit tabs with their texts; the Labels and Add Range tabs' are
    // left out.
    Texts addAndEditTexts() const;
    // Object names of every line edit under the pages named labelspage and rangepage, which this
    // test leaves alone.
    QStringList labelsTabBoxes() const;

    // Declared before the screen and the driver, which both hold the shop's messages object;
    // cleanup releases them in the reverse order.
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<purchase> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestPurchase::init()
{
    QFETCH_GLOBAL(Backend, backend);
    // TestShop::make may yield no shop, in which case QVERIFY ends the test here before anything
    // uses it.
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
}

void TestPurchase::cleanup()
{
    // An empty text means every message announced with expect() was shown and answered; the
    // program-end check catches a screen that asked to quit.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    // The driver refers to the screen and both refer to the shop's messages, so they go first,
    // before what they refer to.
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

void TestPurchase::open()
{
    // With the tabs the program adds to it.
    m_screen = std::make_unique<purchase>(
        m_shop->messages(),
        kvt::shell::TabExtensions<purchase>{kvt::pricetags::clothesTab({}),
                                            kvt::stock::rangeTab(nullptr)});
    // The driver shares the shop's messages object with the screen, so the dialogs the screen
    // raises are the ones the tests expect and answer.
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
}

// Presses the button, expects the one refusal, and checks the focus, every box (those not
// listed are empty) and that the table did not change.
void TestPurchase::checkRefusal(const QString& button,
                                const QString& message,
                                const QString& focusName,
                                const Texts& after)
{
    // Snapshot of the whole table, compared after the click to show that a refused save or update
    // wrote nothing.
    const QStringList before = clothes(*m_shop);
    // The driver presses the button inside its own refusal check, with the message, its critical
    // icon and a lone Ok button, plus the focus and box texts that must follow; the Labels and Add
    // Range boxes are passed to it too.
    m_driver->checkRefusal([&] { m_driver->click(button); },
                           {message, Icon::Critical, Buttons::Ok},
                           focusName,
                           after,
                           labelsTabBoxes());
    QCOMPARE(clothes(*m_shop), before);
}

QStringList TestPurchase::labelsTabBoxes() const
{
    QStringList names;
    // Each page is looked up by object name, and every QLineEdit beneath it, nested or not, is
    // taken.
    for (const QString page : {"labelspage", "rangepage"})
        for (const QLineEdit* box : m_screen->findChild<QWidget*>(page)->findChildren<QLineEdit*>())
            names << box->objectName();
    return names;
}

Texts TestPurchase::addAndEditTexts() const
{
    // All boxes the driver sees, less those of the Labels and Add Range pages.
    Texts texts = m_driver->texts();
    for (const QString& name : labelsTabBoxes())
        texts.remove(name);
    return texts;
}

void TestPurchase::saveChecksInOrder_data()
{
    // Typed texts go in key by key, so they pass the boxes' key filters. Pasted texts skip those
    // filters: txtqty, for one, keeps only digits when typed, so "twelve" can reach it only by
    // pasting.
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<Texts>("pasted");
    // Index 0 of Option1 is the stiched choice, stored as flag 1, and index 1 the unstiched one,
    // stored as 0.
    QTest::addColumn<int>("type"); // the option chosen; -1 none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // A form that passes every check but the type; without() copies it less the named boxes, which
    // then stay empty.
    const Texts good{{"txtname", "Shirt"},
                     {"txtdescription", "Blue"},
                     {"txtqty", "12"},
                     {"txtcost", "150"}};
    auto without = [&](std::initializer_list<const char*> boxes) {
        Texts texts = good;
        for (const char* name : boxes)
            texts.remove(name);
        return texts;
    };
    const Texts none;

    // The rows pin down the order of the checks: name, description, quantity, cost, then type,
    // each refusal naming only the first failure and focusing its box.
    QTest::newRow("no name") << without({"txtname"}) << none << 0 << "Enter A Name Please"
                             << "txtname";
    QTest::newRow("no name and no type: the name speaks first")
        << without({"txtname"}) << none << -1 << "Enter A Name Please"
        << "txtname";
    // A name of three blanks is not empty, so the check moves on and fails on the missing
    // description.
    QTest::newRow("a name of blanks passes, no description")
        << Texts{{"txtname", "   "}, {"txtqty", "1"}, {"txtcost", "1"}} << none << 0
        << "Enter A Description Please"
        << "txtdescription";
    QTest::newRow("no quantity") << without({"txtqty"}) << none << 1 << "Enter A Quantity Please"
                                 << "txtqty";
    // The three pasted quantities fail separately: words are not numeric, "-1" is numeric but
    // negative, and "2.5" is non-negative but not whole.
    QTest::newRow("pasted words as quantity")
        << without({"txtqty"}) << Texts{{"txtqty", "twelve"}} << 1 << "Quantity should be Numeric!"
        << "txtqty";
    QTest::newRow("pasted negative quantity") << without({"txtqty"}) << Texts{{"txtqty", "-1"}} << 1
                                              << "Cannot Enter Negative Values In Quantity!"
                                              << "txtqty";
    QTest::newRow("pasted fraction as quantity")
        << without({"txtqty"}) << Texts{{"txtqty", "2.5"}} << 1 << "2.5 is not a whole number."
        << "txtqty";
    // With both the cost and the type missing, the cost is refused first, since the type is
    // checked last.
    QTest::newRow("no cost before no type")
        << without({"txtcost"}) << none << -1 << "Enter A Cost Price Please"
        << "txtcost";
    QTest::newRow("pasted words as cost") << without({"txtcost"}) << Texts{{"txtcost", "cheap"}}
                                          << 0 << "Cost Price should be Numeric!"
                                          << "txtcost";
    QTest::newRow("pasted negative cost") << without({"txtcost"}) << Texts{{"txtcost", "-0.5"}} << 0
                                          << "Cannot Enter Negative Values In Cost!"
                                          << "txtcost";
    // "1e3" gets past the numeric and sign checks and is then refused as no amount of money.
    QTest::newRow("pasted number that is no amount")
        << without({"txtcost"}) << Texts{{"txtcost", "1e3"}} << 0
        << "1e3 is not an amount of money."
        << "txtcost";
    // The focus goes to the first of the type buttons, named Option1_0.
    QTest::newRow("no type after everything else passed")
        << good << none << -1 << "Please Select Stiched Or UnStiched Type Of Clothes!"
        << "Option1_0";
}

void TestPurchase::saveChecksInOrder()
{
    QFETCH(Texts, typed);
    QFETCH(Texts, pasted);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    for (auto it = typed.begin(); it != typed.end(); ++it)
        m_driver->typeInto(it.key(), it.value());
    for (auto it = pasted.begin(); it != pasted.end(); ++it)
        m_driver->pasteInto(it.key(), it.value());
    // A type of -1 leaves both buttons unchecked, which the last two comparisons also expect after
    // the refusal.
    if (type >= 0)
        QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), type), Qt::LeftButton);

    // The boxes expected after the refusal are exactly those typed or pasted, plus the serial box,
    // which shows 0000000001 since the table starts empty.
    Texts after = typed;
    after.insert(pasted);
    after.insert(QStringLiteral("txtserial"), QStringLiteral("0000000001"));
    checkRefusal(QStringLiteral("cmdsave1"), message, focus, after);
    // The typed values and the chosen type stay for the user to correct.
    QCOMPARE(m_driver->option(QStringLiteral("Option1"), 0)->isChecked(), type == 0);
    QCOMPARE(m_driver->option(QStringLiteral("Option1"), 1)->isChecked(), type == 1);
}

// Saves two clothes and checks what is stored, the serial numbering and how the Add tab resets
// after each save.
void TestPurchase::saveStoresTheClothAsTypedAndNumbersOnward()
{
    open();
    // On opening, the name box has the focus and the serial box shows the next number but can be
    // neither focused nor typed into.
    QCOMPARE(m_driver->focus(), QStringLiteral("txtname"));
    QCOMPARE(m_driver->box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000001"));
    QVERIFY(!m_driver->box(QStringLiteral("txtserial"))->isEnabled());
    QVERIFY(m_driver->box(QStringLiteral("txtserial"))->isReadOnly());

    // Quantity and cost 0 pass; Enter in the cost box saves.
    m_driver->typeInto(QStringLiteral("txtname"), kApostrophes);
    m_driver->typeInto(QStringLiteral("txtdescription"), QStringLiteral(" 'x' "));
    m_driver->typeInto(QStringLiteral("txtqty"), QStringLiteral("0"));
    m_driver->typeInto(QStringLiteral("txtcost"), QStringLiteral("0"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), 1), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!"), Icon::Information, Buttons::Ok});
    // Return in the cost box saves, with no click on cmdsave1.
    QTest::keyClick(m_driver->box(QStringLiteral("txtcost")), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // The name and the description with its spaces are stored exactly as typed. Quantity and cost
    // are both 0, and the flag is 0 because the second button, unstiched, was chosen.
    QCOMPARE(clothes(*m_shop),
             QStringList{QStringLiteral("0000000001|%1| 'x' |0|0|0").arg(kApostrophes)});

    // The tab is fresh again under the next number, and needs a new type.
    QCOMPARE(addAndEditTexts(),
             (Texts{{"txtserial", "0000000002"},
                    {"txtname", ""},
                    {"txtdescription", ""},
                    {"txtqty", ""},
                    {"txtcost", ""},
                    {"txtname2", ""},
                    {"txtdescription2", ""},
                    {"txtqty2", ""},
                    {"txtcost2", ""}}));
    QVERIFY(!m_driver->option(QStringLiteral("Option1"), 0)->isChecked());
    QVERIFY(!m_driver->option(QStringLiteral("Option1"), 1)->isChecked());
    QCOMPARE(m_driver->focus(), QStringLiteral("txtname"));
    // The edit lists are refilled only by an update or the next opening.
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->count(), 0);

    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("Kurta"));
    m_driver->typeInto(QStringLiteral("txtdescription"), QStringLiteral("Silk"));
    // Six digits and ten digits, the longest the quantity and cost boxes take, since
    // keysWalkTheBoxesAndDigitsOnlyAreTyped finds txtqty's maxLength to be 6 and txtcost2's to be
    // 10.
    m_driver->typeInto(QStringLiteral("txtqty"), QStringLiteral("999999"));
    m_driver->typeInto(QStringLiteral("txtcost"), QStringLiteral("9999999999"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!"), Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave1"));
    // Choosing the first button, stiched, stores flag 1; the serial goes on from 0000000002 to
    // 0000000003.
    QCOMPARE(clothes(*m_shop).last(), QStringLiteral("0000000002|Kurta|Silk|999999|9999999999|1"));
    QCOMPARE(m_driver->box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000003"));

    // A later opening lists both.
    open();
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->count(), 2);
}

void TestPurchase::keysWalkTheBoxesAndDigitsOnlyAreTyped()
{
    open();
    m_driver->box(QStringLiteral("txtname"))->setFocus();
    // Return walks name, description, quantity, cost, one box per key press.
    for (const char* next : {"txtdescription", "txtqty", "txtcost"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_driver->focus(), QString::fromLatin1(next));
    }
    for (const char* name : {"txtqty", "txtcost", "txtqty2", "txtcost2"}) {
        QLineEdit* target = m_driver->box(QString::fromLatin1(name));
        target->setFocus();
        // Of "1.5-2 a" only the digits 1, 5 and 2 get in; the backspace then takes off the 2,
        // leaving "15". The same holds for the quantity and cost boxes of both tabs.
        QTest::keyClicks(target, QStringLiteral("1.5-2 a"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(target->text(), QStringLiteral("15"));
    }
    QCOMPARE(m_driver->box(QStringLiteral("txtqty"))->maxLength(), 6);
    QCOMPARE(m_driver->box(QStringLiteral("txtcost2"))->maxLength(), 10);
    QCOMPARE(m_driver->box(QStringLiteral("txtname2"))->maxLength(), 40);

    // Enter in the quantity box leaves nothing behind; the name boxes take any key.
    m_driver->box(QStringLiteral("txtqty"))->setFocus();
    // The keypad Enter is sent with its modifier as a keypad key would send it; the box keeps "15"
    // and the focus moves on to the cost box.
    QTest::keyClick(m_driver->box(QStringLiteral("txtqty")), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty"))->text(), QStringLiteral("15"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtcost"));
    // The name box keeps minus, point, space and letters that the number boxes drop.
    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("-1.5 a"));
    QCOMPARE(m_driver->box(QStringLiteral("txtname"))->text(), QStringLiteral("-1.5 a"));
}

// Another till takes the shown serial number between opening the screen and saving; the save must
// not overwrite that cloth.
void TestPurchase::serialTakenByAnotherTillGoesToTheNextFreeNumber()
{
    open();
    // Stored after open(), so the Add tab still shows 0000000001 when the keeper saves.
    addCloth(*m_shop, "0000000001", "Other till", "Coat", 1, 1, true);
    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("Shirt"));
    m_driver->typeInto(QStringLiteral("txtdescription"), QStringLiteral("Blue"));
    m_driver->typeInto(QStringLiteral("txtqty"), QStringLiteral("3"));
    m_driver->typeInto(QStringLiteral("txtcost"), QStringLiteral("40"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!\r\n\r\nCloth Number 0000000001 was "
                        "given to another cloth meanwhile: this cloth was saved as Cloth Number "
                        "0000000002."),
         Icon::Information,
         Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave1"));
    // The other till's cloth is untouched and the keeper's goes in under the next free number; the
    // tab then offers 0000000003.
    QCOMPARE(clothes(*m_shop),
             QStringList({QStringLiteral("0000000001|Other till|Coat|1|1|1"),
                          QStringLiteral("0000000002|Shirt|Blue|3|40|1")}));
    QCOMPARE(m_driver->box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000003"));
}

void TestPurchase::noSaveOnceTheSerialNumbersRunOut()
{
    // 2147483647 is the largest value of a signed 32-bit int, so no number follows it; the serial
    // box is empty from the start.
    addCloth(*m_shop, "2147483647", "Last", "Coat", 1, 1, true);
    open();
    QCOMPARE(m_driver->box(QStringLiteral("txtserial"))->text(), QString());
    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("Shirt"));
    m_driver->typeInto(QStringLiteral("txtdescription"), QStringLiteral("Blue"));
    m_driver->typeInto(QStringLiteral("txtqty"), QStringLiteral("3"));
    m_driver->typeInto(QStringLiteral("txtcost"), QStringLiteral("40"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), 1), Qt::LeftButton);
    // The refusal keeps everything typed and puts the focus back on the name box; checkRefusal
    // also confirms nothing was stored.
    checkRefusal(QStringLiteral("cmdsave1"),
                 QStringLiteral("No new serial number can be given: the last one, 2147483647, is "
                                "the largest this program can count to."),
                 QStringLiteral("txtname"),
                 {{"txtname", "Shirt"},
                  {"txtdescription", "Blue"},
                  {"txtqty", "3"},
                  {"txtcost", "40"}});
}

void TestPurchase::listsFollowTheTableAndChoosingFetchesTheCloth()
{
    // Two clothes alike but for their serial numbers, one with an empty flag; stored out of
    // order, and one changed after the others, which moves its row on a server.
    addCloth(*m_shop, "0000000003", kApostrophes, "Blue", 7, 120, true);
    addCloth(*m_shop, "0000000001", "Skirt", "Red", -4, 80, QVariant());
    addCloth(*m_shop, "0000000002", kApostrophes, "Blue", 2, 95, false);
    // The update changes nothing in the row's values; it is there only for a backend that may then
    // return the row in another place.
    m_shop->column(QStringLiteral("update clothes set qty = qty where serialno = '0000000001'"), {});
    open();

    // The lists follow the serial numbers, whatever order the table keeps its rows in.
    const QString select = QStringLiteral(
        "select serialno, name, description from clothes order by serialno");
    const QVariantList serials = m_shop->column(select, QStringLiteral("serialno"));
    // The expected order comes from the table itself with order by serialno, here 0000000001,
    // 0000000002 and 0000000003, not from the order of insertion.
    QCOMPARE(serials.size(), 3);
    for (int row = 0; row < serials.size(); ++row)
        QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->itemText(row),
                 serials[row].toString());
    // All three lists start with nothing chosen and cannot be typed into.
    for (const char* name : {"cmbserial", "cmbname", "cmbdescription"}) {
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->currentIndex(), -1);
        QVERIFY(!m_driver->list(QString::fromLatin1(name))->isEditable());
    }

    // Tab index 1 is the Edit tab.
    m_driver->showTab(1);
    for (int row = 0; row < serials.size(); ++row) {
        // Choosing by description has to bring the serial and name lists into line with it and
        // fill the four boxes and the type from the stored cloth. The two kApostrophes clothes
        // share a name and a description, so only the serial tells them apart.
        m_driver->chooseRow(QStringLiteral("cmbdescription"), row);
        const QString serial = serials[row].toString();
        QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentText(), serial);
        // The stored flag maps to the first button: true checks it ("1"), false and null leave it
        // unchecked ("0").
        const QString expected = serial == u"0000000001"   ? QStringLiteral("Skirt|Red|-4|80|0")
                                 : serial == u"0000000002" ? kApostrophes + "|Blue|2|95|0"
                                                           : kApostrophes + "|Blue|7|120|1";
        QCOMPARE(m_driver->list(QStringLiteral("cmbname"))->currentText(),
                 expected.section(u'|', 0, 0));
        QCOMPARE(QStringList(
                     {m_driver->box(QStringLiteral("txtname2"))->text(),
                      m_driver->box(QStringLiteral("txtdescription2"))->text(),
                      m_driver->box(QStringLiteral("txtqty2"))->text(),
                      m_driver->box(QStringLiteral("txtcost2"))->text(),
                      m_driver->option(QStringLiteral("Option2"), 0)->isChecked() ? "1" : "0"})
                     .join(u'|'),
                 expected);
        // Exactly one type button is checked after every choice, the second one when the flag is
        // false or null.
        QCOMPARE(m_driver->option(QStringLiteral("Option2"), 1)->isChecked(),
                 !m_driver->option(QStringLiteral("Option2"), 0)->isChecked());
    }
}

void TestPurchase::getDetailsNeedsAChoiceAndAStoredCloth()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", 4, 80, true);
    open();
    // The Get Details button is kept hidden and disabled; the test reaches its slot by calling it
    // directly.
    auto* getDetails = m_screen->findChild<QPushButton*>(QStringLiteral("Command4"));
    QCOMPARE(getDetails->text(), QStringLiteral("<< Get Details"));
    QVERIFY(getDetails->isHidden());
    QVERIFY(!getDetails->isEnabled());
    m_driver->showTab(1);

    m_driver->box(QStringLiteral("txtname2"))->setFocus();
    m_shop->messages().expect({QStringLiteral("Please Select A Cloth from the Drop Down Box!"),
                               Icon::Critical,
                               Buttons::Ok});
    // With nothing chosen, the slot refuses and sends the focus to the serial list.
    m_screen->Command4_Click();
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));

    // Another till renamed the cloth after the lists were filled.
    m_shop->column(QStringLiteral("update clothes set name = ?"), {}, {QStringLiteral("Frock")});
    m_shop->messages().expect({QStringLiteral("NO Cloth Selected"), Icon::Critical, Buttons::Ok});
    // The name list still shows "Skirt", which the table no longer holds. Choosing it brings the
    // "NO Cloth Selected" refusal, and the boxes stay empty.
    m_driver->chooseRow(QStringLiteral("cmbname"), 0);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtname2"))->text(), QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QString());
}

void TestPurchase::updateChecksInOrder_data()
{
    // The after column gives the Edit boxes expected once the update is refused; checkRefusal
    // requires every box not named there to be empty.
    QTest::addColumn<int>("row"); // the cloth chosen, in table order; -1 none
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<Texts>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

    // Row 0 is a cloth sold below its stock, row 1 an ordinary one.
    const Texts shown{{"txtname2", "Coat"},
                      {"txtdescription2", "Wool"},
                      {"txtqty2", "5"},
                      {"txtcost2", "300"}};
    auto with = [&](const QString& name, const QString& text) {
        Texts texts = shown;
        texts[name] = text;
        return texts;
    };
    const Texts none;

    // With no cloth chosen, the text typed into txtname2 stays and the refusal sends the focus to
    // the serial list.
    QTest::newRow("no cloth chosen")
        << -1 << Texts{{"txtname2", "Coat"}} << none << "Please Select A Cloth To Edit!"
        << "cmbserial" << Texts{{"txtname2", "Coat"}};
    QTest::newRow("no name") << 1 << Texts{{"txtname2", ""}} << none << "Enter A Name Please"
                             << "txtname2" << with("txtname2", "");
    QTest::newRow("no description")
        << 1 << Texts{{"txtdescription2", ""}} << none << "Enter A Description Please"
        << "txtdescription2" << with("txtdescription2", "");
    QTest::newRow("no quantity") << 1 << Texts{{"txtqty2", ""}} << none << "Enter A Quantity Please"
                                 << "txtqty2" << with("txtqty2", "");
    QTest::newRow("pasted words as quantity")
        << 1 << none << Texts{{"txtqty2", "five"}} << "Quantity should be Numeric!"
        << "txtqty2" << with("txtqty2", "five");
    // Choosing row 0 shows its stored stock of -4, and pressing Update with it unchanged is
    // refused like a negative quantity typed in.
    QTest::newRow("negative stock shown and sent back")
        << 0 << none << none << "Cannot Enter Negative Values In Quantity!"
        << "txtqty2"
        << Texts{{"txtname2", "Skirt"},
                 {"txtdescription2", "Red"},
                 {"txtqty2", "-4"},
                 {"txtcost2", "80"}};
    QTest::newRow("no cost") << 1 << Texts{{"txtcost2", ""}} << none << "Enter A Cost Price Please"
                             << "txtcost2" << with("txtcost2", "");
    QTest::newRow("pasted words as cost")
        << 1 << none << Texts{{"txtcost2", "a lot"}} << "Cost Price should be Numeric!"
        << "txtcost2" << with("txtcost2", "a lot");
    QTest::newRow("pasted negative cost")
        << 1 << none << Texts{{"txtcost2", "-1"}} << "Cannot Enter Negative Values In Cost!"
        << "txtcost2" << with("txtcost2", "-1");
}

// Two clothes are stored before opening, so the Edit lists hold both and the Add tab shows
// 0000000003.
void TestPurchase::updateChecksInOrder()
{
    QFETCH(int, row);
    QFETCH(Texts, typed);
    QFETCH(Texts, pasted);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(Texts, after);

    addCloth(*m_shop, "0000000001", "Skirt", "Red", -4, 80, false);
    addCloth(*m_shop, "0000000002", "Coat", "Wool", 5, 300, true);
    open();
    m_driver->showTab(1);
    // A row of -1 chooses nothing, for the "no cloth chosen" case.
    if (row >= 0)
        m_driver->chooseRow(QStringLiteral("cmbserial"), row);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        m_driver->typeInto(it.key(), it.value());
    for (auto it = pasted.begin(); it != pasted.end(); ++it)
        m_driver->pasteInto(it.key(), it.value());

    after.insert(QStringLiteral("txtserial"), QStringLiteral("0000000003"));
    checkRefusal(QStringLiteral("cmdsave2"), message, focus, after);
}

// Updates two clothes and checks that every edited value replaces the stored one and that the Edit
// tab is reset afterwards.
void TestPurchase::updateReplacesAllFiveColumnsAndRefillsTheLists()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", -4, 80, false);
    addCloth(*m_shop, "0000000002", kApostrophes, "Wool", 5, 300, true);
    open();
    m_driver->showTab(1);

    // Zero replaces the stock; the type chosen is written too.
    m_driver->chooseRow(QStringLiteral("cmbserial"), 1);
    m_driver->typeInto(QStringLiteral("txtname2"), QStringLiteral("Coat 'long'"));
    m_driver->typeInto(QStringLiteral("txtqty2"), QStringLiteral("0"));
    m_driver->typeInto(QStringLiteral("txtcost2"), QStringLiteral("0"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option2"), 1), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // The other cloth is untouched, and the stored name, quantity, cost and flag are those shown
    // on the form.
    QCOMPARE(clothes(*m_shop),
             (QStringList{QStringLiteral("0000000001|Skirt|Red|-4|80|0"),
                          QStringLiteral("0000000002|Coat 'long'|Wool|0|0|0")}));

    // Fresh lists with the new name, nothing chosen, empty boxes, the type left as it was.
    QCOMPARE(m_driver->list(QStringLiteral("cmbname"))->count(), 2);
    QVERIFY(m_driver->list(QStringLiteral("cmbname"))->findText(QStringLiteral("Coat 'long'")) >= 0);
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentIndex(), -1);
    QCOMPARE(m_driver->list(QStringLiteral("cmbdescription"))->currentIndex(), -1);
    for (const char* name : {"txtname2", "txtdescription2", "txtqty2", "txtcost2"})
        QCOMPARE(m_driver->box(QString::fromLatin1(name))->text(), QString());
    QVERIFY(m_driver->option(QStringLiteral("Option2"), 1)->isChecked());
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    // Pressing Update again at once is refused, since the update has cleared the choice.
    checkRefusal(QStringLiteral("cmdsave2"),
                 QStringLiteral("Please Select A Cloth To Edit!"),
                 QStringLiteral("cmbserial"),
                 {{"txtserial", "0000000003"}});

    // The negative stock is mended with 5, whatever it was; Stiched sets the flag.
    m_driver->chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QStringLiteral("-4"));
    m_driver->typeInto(QStringLiteral("txtqty2"), QStringLiteral("5"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option2"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(clothes(*m_shop).first(), QStringLiteral("0000000001|Skirt|Red|5|80|1"));
}

// A sale at another till between choosing a cloth and updating it must not be overwritten by the
// stock the form showed before that sale.
void TestPurchase::updateNeverUndoesAnotherTillsSale()
{
    addCloth(*m_shop, "0000000001", "Shirt", "Blue", 7, 120, true);
    open();
    m_driver->showTab(1);
    m_driver->chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QStringLiteral("7"));

    // Another till sells two while the keeper only corrects the description and the cost.
    m_shop->column(QStringLiteral("update clothes set qty = qty - 2 where serialno = ?"),
                   {},
                   {QStringLiteral("0000000001")});
    m_driver->typeInto(QStringLiteral("txtdescription2"), QStringLiteral("Navy"));
    m_driver->typeInto(QStringLiteral("txtcost2"), QStringLiteral("125"));
    // The update reads back a stock of 5, where the form was filled with 7. It refuses, writes
    // nothing, and shows 5 in the quantity box while keeping the description and cost the keeper
    // typed.
    checkRefusal(QStringLiteral("cmdsave2"),
                 QStringLiteral("The stock of this cloth changed to 5 at another till meanwhile: "
                                "nothing was saved. Check the quantity, then press Update again."),
                 QStringLiteral("txtqty2"),
                 {{"txtserial", "0000000002"},
                  {"txtname2", "Shirt"},
                  {"txtdescription2", "Navy"},
                  {"txtqty2", "5"},
                  {"txtcost2", "125"}});
    QCOMPARE(clothes(*m_shop), QStringList{QStringLiteral("0000000001|Shirt|Blue|5|120|1")});

    // Pressed again, the update writes what the keeper now sees.
    m_shop->messages().expect(
        {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
    // The second press finds the stock it shows, 5, still in the table and writes all the columns.
    m_driver->click(QStringLiteral("cmdsave2"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(clothes(*m_shop), QStringList{QStringLiteral("0000000001|Shirt|Navy|5|125|1")});
}

void TestPurchase::aLargeNegativeStockIsShownWhole()
{
    // "-123456" is seven characters, one more than the quantity box's maxLength of 6, yet it is
    // shown whole when the cloth is chosen.
    addCloth(*m_shop, "0000000001", "Shirt", "Blue", -123456, 120, true);
    open();
    m_driver->showTab(1);
    m_driver->chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QStringLiteral("-123456"));

    // Emptied, the box takes six typed characters again.
    m_driver->typeInto(QStringLiteral("txtqty2"), QStringLiteral("12345678"));
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QStringLiteral("123456"));
}

// Switching tabs sets the focus for the tab brought forward and empties the Edit boxes and type,
// while the Add tab's typing and the list choice stay.
void TestPurchase::bringingATabForwardMovesTheFocusAndEmptiesTheEditBoxes()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", 4, 80, true);
    open();
    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("Half typed"));
    m_driver->showTab(1);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbserial"));
    m_driver->chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(m_driver->box(QStringLiteral("txtqty2"))->text(), QStringLiteral("4"));
    QVERIFY(m_driver->option(QStringLiteral("Option2"), 0)->isChecked());

    // Back on the Add tab, its half-typed name is kept and the serial box shows 0000000002, after
    // the one stored cloth.
    m_driver->showTab(0);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtname"));
    QCOMPARE(addAndEditTexts(),
             (Texts{{"txtserial", "0000000002"},
                    {"txtname", "Half typed"},
                    {"txtdescription", ""},
                    {"txtqty", ""},
                    {"txtcost", ""},
                    {"txtname2", ""},
                    {"txtdescription2", ""},
                    {"txtqty2", ""},
                    {"txtcost2", ""}}));
    QVERIFY(!m_driver->option(QStringLiteral("Option2"), 0)->isChecked());
    QVERIFY(!m_driver->option(QStringLiteral("Option2"), 1)->isChecked());
    // The choice in the lists stays.
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentIndex(), 0);
}

// Makes the main function that sets up the application object and runs the slots; the moc include
// beneath is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestPurchase)
#include "tst_purchase.moc"
