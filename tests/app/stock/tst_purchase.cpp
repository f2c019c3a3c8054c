#include "data/currency.h"
#include "data/storedvalue.h"
#include "stock/purchase.h"
#include "testshop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace kvt::stock;
using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

using Texts = QMap<QString, QString>;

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
    for (qsizetype row = 0; row < serials.size(); ++row) {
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

const QString kApostrophes = QStringLiteral("Men's 'Best'; drop table clothes; --");

} // namespace

class TestPurchase final : public QObject
{
    Q_OBJECT

private slots:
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
    void open();
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QRadioButton* option(const QString& pair, int element) const;
    void typeInto(const QString& name, const QString& text);
    void pasteInto(const QString& name, const QString& text);
    void chooseRow(const QString& listName, int row);
    void showTab(int index);
    QString focus() const;
    Texts texts() const;
    void checkRefusal(const QString& button,
                      const QString& message,
                      const QString& focus,
                      const Texts& after);

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<purchase> m_screen;
};

void TestPurchase::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
}

void TestPurchase::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_screen.reset();
    m_shop.reset();
}

void TestPurchase::open()
{
    m_screen = std::make_unique<purchase>(m_shop->messages());
    m_screen->show();
    m_screen->activateWindow();
    if (!QTest::qWaitForWindowActive(m_screen.get()))
        QTest::qFail("the screen did not become active", __FILE__, __LINE__);
}

QLineEdit* TestPurchase::box(const QString& name) const
{
    auto* found = m_screen->findChild<QLineEdit*>(name);
    if (!found)
        qFatal("no box %s", qPrintable(name));
    return found;
}

QComboBox* TestPurchase::list(const QString& name) const
{
    return m_screen->findChild<QComboBox*>(name);
}

QRadioButton* TestPurchase::option(const QString& pair, int element) const
{
    return m_screen->findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(pair).arg(element));
}

// Typing replaces what the box holds, as a user selecting all first would.
void TestPurchase::typeInto(const QString& name, const QString& text)
{
    QLineEdit* target = box(name);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
}

void TestPurchase::pasteInto(const QString& name, const QString& text)
{
    QLineEdit* target = box(name);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), text);
}

// Chooses the entry with the keyboard, one step down at a time from nothing chosen.
void TestPurchase::chooseRow(const QString& listName, int row)
{
    QComboBox* target = list(listName);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Home);
    for (int step = 0; step < row; ++step)
        QTest::keyClick(target, Qt::Key_Down);
}

void TestPurchase::showTab(int index)
{
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(index).center());
    QCOMPARE(strip->currentIndex(), index);
}

QString TestPurchase::focus() const
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

Texts TestPurchase::texts() const
{
    Texts result;
    for (const QLineEdit* each : m_screen->findChildren<QLineEdit*>())
        if (!each->objectName().isEmpty())
            result.insert(each->objectName(), each->text());
    return result;
}

// Presses the button, expects the one refusal, and checks the focus, every box (those not
// listed are empty) and that the table did not change.
void TestPurchase::checkRefusal(const QString& button,
                                const QString& message,
                                const QString& focusName,
                                const Texts& after)
{
    const QStringList before = clothes(*m_shop);
    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok});
    QTest::mouseClick(m_screen->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(focus(), focusName);
    Texts expected;
    for (const QString& name : texts().keys())
        expected.insert(name, after.value(name));
    QCOMPARE(texts(), expected);
    QCOMPARE(clothes(*m_shop), before);
}

void TestPurchase::saveChecksInOrder_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<Texts>("pasted");
    QTest::addColumn<int>("type"); // the option chosen; -1 none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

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

    QTest::newRow("no name") << without({"txtname"}) << none << 0 << "Enter A Name Please"
                             << "txtname";
    QTest::newRow("no name and no type: the name speaks first")
        << without({"txtname"}) << none << -1 << "Enter A Name Please"
        << "txtname";
    QTest::newRow("a name of blanks passes, no description")
        << Texts{{"txtname", "   "}, {"txtqty", "1"}, {"txtcost", "1"}} << none << 0
        << "Enter A Description Please"
        << "txtdescription";
    QTest::newRow("no quantity") << without({"txtqty"}) << none << 1 << "Enter A Quantity Please"
                                 << "txtqty";
    QTest::newRow("pasted words as quantity")
        << without({"txtqty"}) << Texts{{"txtqty", "twelve"}} << 1 << "Quantity should be Numeric!"
        << "txtqty";
    QTest::newRow("pasted negative quantity") << without({"txtqty"}) << Texts{{"txtqty", "-1"}} << 1
                                              << "Cannot Enter Negative Values In Quantity!"
                                              << "txtqty";
    QTest::newRow("pasted fraction as quantity")
        << without({"txtqty"}) << Texts{{"txtqty", "2.5"}} << 1 << "2.5 is not a whole number."
        << "txtqty";
    QTest::newRow("no cost before no type")
        << without({"txtcost"}) << none << -1 << "Enter A Cost Price Please"
        << "txtcost";
    QTest::newRow("pasted words as cost") << without({"txtcost"}) << Texts{{"txtcost", "cheap"}}
                                          << 0 << "Cost Price should be Numeric!"
                                          << "txtcost";
    QTest::newRow("pasted negative cost") << without({"txtcost"}) << Texts{{"txtcost", "-0.5"}} << 0
                                          << "Cannot Enter Negative Values In Cost!"
                                          << "txtcost";
    QTest::newRow("pasted number that is no amount")
        << without({"txtcost"}) << Texts{{"txtcost", "1e3"}} << 0
        << "1e3 is not an amount of money."
        << "txtcost";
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
        typeInto(it.key(), it.value());
    for (auto it = pasted.begin(); it != pasted.end(); ++it)
        pasteInto(it.key(), it.value());
    if (type >= 0)
        QTest::mouseClick(option(QStringLiteral("Option1"), type), Qt::LeftButton);

    Texts after = typed;
    after.insert(pasted);
    after.insert(QStringLiteral("txtserial"), QStringLiteral("0000000001"));
    checkRefusal(QStringLiteral("cmdsave1"), message, focus, after);
    // The typed values and the chosen type stay for the user to correct.
    QCOMPARE(option(QStringLiteral("Option1"), 0)->isChecked(), type == 0);
    QCOMPARE(option(QStringLiteral("Option1"), 1)->isChecked(), type == 1);
}

void TestPurchase::saveStoresTheClothAsTypedAndNumbersOnward()
{
    open();
    QCOMPARE(focus(), QStringLiteral("txtname"));
    QCOMPARE(box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000001"));
    QVERIFY(!box(QStringLiteral("txtserial"))->isEnabled());
    QVERIFY(box(QStringLiteral("txtserial"))->isReadOnly());

    // Quantity and cost 0 pass; Enter in the cost box saves.
    typeInto(QStringLiteral("txtname"), kApostrophes);
    typeInto(QStringLiteral("txtdescription"), QStringLiteral(" 'x' "));
    typeInto(QStringLiteral("txtqty"), QStringLiteral("0"));
    typeInto(QStringLiteral("txtcost"), QStringLiteral("0"));
    QTest::mouseClick(option(QStringLiteral("Option1"), 1), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!"), Icon::Information, Buttons::Ok});
    QTest::keyClick(box(QStringLiteral("txtcost")), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(clothes(*m_shop),
             QStringList{QStringLiteral("0000000001|%1| 'x' |0|0|0").arg(kApostrophes)});

    // The tab is fresh again under the next number, and needs a new type.
    QCOMPARE(texts(),
             (Texts{{"txtserial", "0000000002"},
                    {"txtname", ""},
                    {"txtdescription", ""},
                    {"txtqty", ""},
                    {"txtcost", ""},
                    {"txtname2", ""},
                    {"txtdescription2", ""},
                    {"txtqty2", ""},
                    {"txtcost2", ""}}));
    QVERIFY(!option(QStringLiteral("Option1"), 0)->isChecked());
    QVERIFY(!option(QStringLiteral("Option1"), 1)->isChecked());
    QCOMPARE(focus(), QStringLiteral("txtname"));
    // The edit lists are refilled only by an update or the next opening.
    QCOMPARE(list(QStringLiteral("cmbserial"))->count(), 0);

    typeInto(QStringLiteral("txtname"), QStringLiteral("Kurta"));
    typeInto(QStringLiteral("txtdescription"), QStringLiteral("Silk"));
    typeInto(QStringLiteral("txtqty"), QStringLiteral("999999"));
    typeInto(QStringLiteral("txtcost"), QStringLiteral("9999999999"));
    QTest::mouseClick(option(QStringLiteral("Option1"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!"), Icon::Information, Buttons::Ok});
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cmdsave1")), Qt::LeftButton);
    QCOMPARE(clothes(*m_shop).last(), QStringLiteral("0000000002|Kurta|Silk|999999|9999999999|1"));
    QCOMPARE(box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000003"));

    // A later opening lists both.
    open();
    QCOMPARE(list(QStringLiteral("cmbserial"))->count(), 2);
}

void TestPurchase::keysWalkTheBoxesAndDigitsOnlyAreTyped()
{
    open();
    box(QStringLiteral("txtname"))->setFocus();
    for (const char* next : {"txtdescription", "txtqty", "txtcost"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focus(), QString::fromLatin1(next));
    }
    for (const char* name : {"txtqty", "txtcost", "txtqty2", "txtcost2"}) {
        QLineEdit* target = box(QString::fromLatin1(name));
        target->setFocus();
        QTest::keyClicks(target, QStringLiteral("1.5-2 a"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(target->text(), QStringLiteral("15"));
    }
    QCOMPARE(box(QStringLiteral("txtqty"))->maxLength(), 6);
    QCOMPARE(box(QStringLiteral("txtcost2"))->maxLength(), 10);
    QCOMPARE(box(QStringLiteral("txtname2"))->maxLength(), 40);

    // Enter in the quantity box leaves nothing behind; the name boxes take any key.
    box(QStringLiteral("txtqty"))->setFocus();
    QTest::keyClick(box(QStringLiteral("txtqty")), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(box(QStringLiteral("txtqty"))->text(), QStringLiteral("15"));
    QCOMPARE(focus(), QStringLiteral("txtcost"));
    typeInto(QStringLiteral("txtname"), QStringLiteral("-1.5 a"));
    QCOMPARE(box(QStringLiteral("txtname"))->text(), QStringLiteral("-1.5 a"));
}

void TestPurchase::serialTakenByAnotherTillGoesToTheNextFreeNumber()
{
    open();
    addCloth(*m_shop, "0000000001", "Other till", "Coat", 1, 1, true);
    typeInto(QStringLiteral("txtname"), QStringLiteral("Shirt"));
    typeInto(QStringLiteral("txtdescription"), QStringLiteral("Blue"));
    typeInto(QStringLiteral("txtqty"), QStringLiteral("3"));
    typeInto(QStringLiteral("txtcost"), QStringLiteral("40"));
    QTest::mouseClick(option(QStringLiteral("Option1"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!\r\n\r\nCloth Number 0000000001 was "
                        "given to another cloth meanwhile: this cloth was saved as Cloth Number "
                        "0000000002."),
         Icon::Information,
         Buttons::Ok});
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cmdsave1")), Qt::LeftButton);
    QCOMPARE(clothes(*m_shop),
             QStringList({QStringLiteral("0000000001|Other till|Coat|1|1|1"),
                          QStringLiteral("0000000002|Shirt|Blue|3|40|1")}));
    QCOMPARE(box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000003"));
}

void TestPurchase::noSaveOnceTheSerialNumbersRunOut()
{
    addCloth(*m_shop, "2147483647", "Last", "Coat", 1, 1, true);
    open();
    QCOMPARE(box(QStringLiteral("txtserial"))->text(), QString());
    typeInto(QStringLiteral("txtname"), QStringLiteral("Shirt"));
    typeInto(QStringLiteral("txtdescription"), QStringLiteral("Blue"));
    typeInto(QStringLiteral("txtqty"), QStringLiteral("3"));
    typeInto(QStringLiteral("txtcost"), QStringLiteral("40"));
    QTest::mouseClick(option(QStringLiteral("Option1"), 1), Qt::LeftButton);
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
    m_shop->column(QStringLiteral("update clothes set qty = qty where serialno = '0000000001'"), {});
    open();

    // The lists follow the serial numbers, whatever order the table keeps its rows in.
    const QString select = QStringLiteral(
        "select serialno, name, description from clothes order by serialno");
    const QVariantList serials = m_shop->column(select, QStringLiteral("serialno"));
    QCOMPARE(serials.size(), 3);
    for (int row = 0; row < serials.size(); ++row)
        QCOMPARE(list(QStringLiteral("cmbserial"))->itemText(row), serials[row].toString());
    for (const char* name : {"cmbserial", "cmbname", "cmbdescription"}) {
        QCOMPARE(list(QString::fromLatin1(name))->currentIndex(), -1);
        QVERIFY(!list(QString::fromLatin1(name))->isEditable());
    }

    showTab(1);
    for (int row = 0; row < serials.size(); ++row) {
        chooseRow(QStringLiteral("cmbdescription"), row);
        const QString serial = serials[row].toString();
        QCOMPARE(list(QStringLiteral("cmbserial"))->currentText(), serial);
        const QString expected = serial == u"0000000001"   ? QStringLiteral("Skirt|Red|-4|80|0")
                                 : serial == u"0000000002" ? kApostrophes + "|Blue|2|95|0"
                                                           : kApostrophes + "|Blue|7|120|1";
        QCOMPARE(list(QStringLiteral("cmbname"))->currentText(), expected.section(u'|', 0, 0));
        QCOMPARE(QStringList({box(QStringLiteral("txtname2"))->text(),
                              box(QStringLiteral("txtdescription2"))->text(),
                              box(QStringLiteral("txtqty2"))->text(),
                              box(QStringLiteral("txtcost2"))->text(),
                              option(QStringLiteral("Option2"), 0)->isChecked() ? "1" : "0"})
                     .join(u'|'),
                 expected);
        QCOMPARE(option(QStringLiteral("Option2"), 1)->isChecked(),
                 !option(QStringLiteral("Option2"), 0)->isChecked());
    }
}

void TestPurchase::getDetailsNeedsAChoiceAndAStoredCloth()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", 4, 80, true);
    open();
    auto* getDetails = m_screen->findChild<QPushButton*>(QStringLiteral("Command4"));
    QCOMPARE(getDetails->text(), QStringLiteral("<< Get Details"));
    QVERIFY(getDetails->isHidden());
    QVERIFY(!getDetails->isEnabled());
    showTab(1);

    box(QStringLiteral("txtname2"))->setFocus();
    m_shop->messages().expect({QStringLiteral("Please Select A Cloth from the Drop Down Box!"),
                               Icon::Critical,
                               Buttons::Ok});
    m_screen->Command4_Click();
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(focus(), QStringLiteral("cmbserial"));

    // Another till renamed the cloth after the lists were filled.
    m_shop->column(QStringLiteral("update clothes set name = ?"), {}, {QStringLiteral("Frock")});
    m_shop->messages().expect({QStringLiteral("NO Cloth Selected"), Icon::Critical, Buttons::Ok});
    chooseRow(QStringLiteral("cmbname"), 0);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(box(QStringLiteral("txtname2"))->text(), QString());
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QString());
}

void TestPurchase::updateChecksInOrder_data()
{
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
    showTab(1);
    if (row >= 0)
        chooseRow(QStringLiteral("cmbserial"), row);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        typeInto(it.key(), it.value());
    for (auto it = pasted.begin(); it != pasted.end(); ++it)
        pasteInto(it.key(), it.value());

    after.insert(QStringLiteral("txtserial"), QStringLiteral("0000000003"));
    checkRefusal(QStringLiteral("cmdsave2"), message, focus, after);
}

void TestPurchase::updateReplacesAllFiveColumnsAndRefillsTheLists()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", -4, 80, false);
    addCloth(*m_shop, "0000000002", kApostrophes, "Wool", 5, 300, true);
    open();
    showTab(1);

    // Zero replaces the stock; the type chosen is written too.
    chooseRow(QStringLiteral("cmbserial"), 1);
    typeInto(QStringLiteral("txtname2"), QStringLiteral("Coat 'long'"));
    typeInto(QStringLiteral("txtqty2"), QStringLiteral("0"));
    typeInto(QStringLiteral("txtcost2"), QStringLiteral("0"));
    QTest::mouseClick(option(QStringLiteral("Option2"), 1), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cmdsave2")), Qt::LeftButton);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(clothes(*m_shop),
             (QStringList{QStringLiteral("0000000001|Skirt|Red|-4|80|0"),
                          QStringLiteral("0000000002|Coat 'long'|Wool|0|0|0")}));

    // Fresh lists with the new name, nothing chosen, empty boxes, the type left as it was.
    QCOMPARE(list(QStringLiteral("cmbname"))->count(), 2);
    QVERIFY(list(QStringLiteral("cmbname"))->findText(QStringLiteral("Coat 'long'")) >= 0);
    QCOMPARE(list(QStringLiteral("cmbserial"))->currentIndex(), -1);
    QCOMPARE(list(QStringLiteral("cmbdescription"))->currentIndex(), -1);
    for (const char* name : {"txtname2", "txtdescription2", "txtqty2", "txtcost2"})
        QCOMPARE(box(QString::fromLatin1(name))->text(), QString());
    QVERIFY(option(QStringLiteral("Option2"), 1)->isChecked());
    QCOMPARE(focus(), QStringLiteral("cmbserial"));
    checkRefusal(QStringLiteral("cmdsave2"),
                 QStringLiteral("Please Select A Cloth To Edit!"),
                 QStringLiteral("cmbserial"),
                 {{"txtserial", "0000000003"}});

    // The negative stock is mended with 5, whatever it was; Stiched sets the flag.
    chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QStringLiteral("-4"));
    typeInto(QStringLiteral("txtqty2"), QStringLiteral("5"));
    QTest::mouseClick(option(QStringLiteral("Option2"), 0), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cmdsave2")), Qt::LeftButton);
    QCOMPARE(clothes(*m_shop).first(), QStringLiteral("0000000001|Skirt|Red|5|80|1"));
}

void TestPurchase::updateNeverUndoesAnotherTillsSale()
{
    addCloth(*m_shop, "0000000001", "Shirt", "Blue", 7, 120, true);
    open();
    showTab(1);
    chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QStringLiteral("7"));

    // Another till sells two while the keeper only corrects the description and the cost.
    m_shop->column(QStringLiteral("update clothes set qty = qty - 2 where serialno = ?"),
                   {},
                   {QStringLiteral("0000000001")});
    typeInto(QStringLiteral("txtdescription2"), QStringLiteral("Navy"));
    typeInto(QStringLiteral("txtcost2"), QStringLiteral("125"));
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
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cmdsave2")), Qt::LeftButton);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(clothes(*m_shop), QStringList{QStringLiteral("0000000001|Shirt|Navy|5|125|1")});
}

void TestPurchase::aLargeNegativeStockIsShownWhole()
{
    addCloth(*m_shop, "0000000001", "Shirt", "Blue", -123456, 120, true);
    open();
    showTab(1);
    chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QStringLiteral("-123456"));

    // Emptied, the box takes six typed characters again.
    typeInto(QStringLiteral("txtqty2"), QStringLiteral("12345678"));
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QStringLiteral("123456"));
}

void TestPurchase::bringingATabForwardMovesTheFocusAndEmptiesTheEditBoxes()
{
    addCloth(*m_shop, "0000000001", "Skirt", "Red", 4, 80, true);
    open();
    typeInto(QStringLiteral("txtname"), QStringLiteral("Half typed"));
    showTab(1);
    QCOMPARE(focus(), QStringLiteral("cmbserial"));
    chooseRow(QStringLiteral("cmbserial"), 0);
    QCOMPARE(box(QStringLiteral("txtqty2"))->text(), QStringLiteral("4"));
    QVERIFY(option(QStringLiteral("Option2"), 0)->isChecked());

    showTab(0);
    QCOMPARE(focus(), QStringLiteral("txtname"));
    QCOMPARE(texts(),
             (Texts{{"txtserial", "0000000002"},
                    {"txtname", "Half typed"},
                    {"txtdescription", ""},
                    {"txtqty", ""},
                    {"txtcost", ""},
                    {"txtname2", ""},
                    {"txtdescription2", ""},
                    {"txtqty2", ""},
                    {"txtcost2", ""}}));
    QVERIFY(!option(QStringLiteral("Option2"), 0)->isChecked());
    QVERIFY(!option(QStringLiteral("Option2"), 1)->isChecked());
    // The choice in the lists stays.
    QCOMPARE(list(QStringLiteral("cmbserial"))->currentIndex(), 0);
}

QTEST_MAIN(TestPurchase)
#include "tst_purchase.moc"
