/*
 * Drives the customer screen through its New Customer, Edit Customer and Customer Due tabs. Each
 * test runs against a fresh TestShop for each backend row and checks what reaches the customer
 * table, which message boxes appear and where focus lands. init stocks the table with kCustomers,
 * open builds the screen and its ScreenDriver, and cleanup fails a test that left an expected box
 * unraised or ended the program. table renders every row as a string, so a refused action is
 * proven to have written nothing by comparing the table before and after. Dues are stored in
 * ten-thousandths, so 2500000 shows as 250.
 */
#include "customers/customer.h"
#include "screendriver.h"
#include "testshop.h"
#include "testtill.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using kvt::customers::customer;
using kvt::data::Backend;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// Two customers share a name, so only code and name together tell them apart.
struct StoredCustomer
{
    const char* code;
    const char* name;
    const char* address;
    const char* phones;
    // Dues in ten-thousandths: 2500000 is shown as 250 and 125000 as 12.5.
    qint64 duesUnits;
};
// Codes 000001 to 000003, so a freshly opened screen offers 000004. The two Anns differ only in
// code, address and phones.
constexpr StoredCustomer kCustomers[] = {
    {"000001", "Ann", "1 Road", "0123", 2500000},
    {"000002", "Bob", "2 Lane", "555", 0},
    {"000003", "Ann", "3 Street", "777", 125000},
};

// Inserts a row behind the screen's back, with placeholder address and phones, to take a code or
// set the highest one.
void addCustomer(TestShop& shop, const QString& code, const QString& name, qint64 duesUnits = 0)
{
    shop.column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                               "values (?, ?, ?, ?, ?)"),
                {},
                {code, name, QStringLiteral("Somewhere"), QStringLiteral("1"), duesUnits});
}

// The box a refused action raises: critical icon, a single OK button, titled KVT.
RecordedBox refusal(const QString& text)
{
    return {text, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")};
}

// The box a successful save raises: information icon, a single OK button, titled KVT.
RecordedBox notice(const QString& text)
{
    return {text, Icon::Information, Buttons::Ok, QStringLiteral("KVT")};
}

} // namespace

class TestCustomer final : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once for each backend row TestShop adds.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void newCustomerChecksInOrder_data();
    void newCustomerChecksInOrder();
    void newCustomerIsStoredAsTypedAndListed();
    void codeBoxLooksDisabled();
    void codesRunOn_data();
    void codesRunOn();
    void codeGivenMeanwhileIsNotReused();
    void noCodeLeftIsRefused();
    void choosingACustomerLoadsItAtOnce();
    void customerGoneSinceTheListsWereRead();
    void updateChecksInOrder_data();
    void updateChecksInOrder();
    void updateStoresAsTypedAndRefreshesBothTabs();
    void duesChecksInOrder_data();
    void duesChecksInOrder();
    void fetchedDuesAreReplacedNotAdded();
    void anotherTillsChangeMeanwhileIsNeverOverwritten();
    void editAndDuesFromTheKeyboardAlone();
    void fetchedDuesSaveBackUnchanged_data();
    void fetchedDuesSaveBackUnchanged();
    void tabActivation_data();
    void tabActivation();
    void exitButtonsCloseTheScreen_data();
    void exitButtonsCloseTheScreen();
    void captionsAreArialAndFit();

private:
    // Builds the screen and its driver and shows it. Tests change the table before calling this
    // when the screen must see the change on opening, as codesRunOn does.
    void open();
    // Every customer row, in code order: code|name|address|phones|dues in ten-thousandths.
    QStringList table() const;
    // Runs act and expects the refusal box with message, focus on focusName and the box texts
    // given in after. It then checks the screen stayed open and the table is unchanged.
    void checkRefusal(const std::function<void()>& act,
                      const QString& message,
                      const QString& focusName,
                      const Texts& after);

    // Members are reset in reverse order in cleanup, since the driver refers to the screen and
    // both use the shop's messages.
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<customer> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestCustomer::init()
{
    // The backend comes from the global data row added by initTestCase_data.
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    // QVERIFY returns from init if the shop could not be made, and the test then fails.
    QVERIFY(m_shop);
    for (const StoredCustomer& stored : kCustomers)
        m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, "
                                      "dues) values (?, ?, ?, ?, ?)"),
                       {},
                       {stored.code, stored.name, stored.address, stored.phones, stored.duesUnits});
}

void TestCustomer::cleanup()
{
    // Fails when a box the test told messages() to expect was never raised, before anything is
    // torn down.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
}

void TestCustomer::open()
{
    // The screen acts as the user kasir1 and reports through the shop's messages, which tests load
    // with expected boxes before acting.
    m_screen = std::make_unique<customer>(testTill(QStringLiteral("kasir1")), m_shop->messages());
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
}

// The screen's Arial reaches every button and label, and no caption is wider than its control.
void TestCustomer::captionsAreArialAndFit()
{
    open();
    QList<QWidget*> controls;
    for (QPushButton* button : m_screen->findChildren<QPushButton*>())
        controls << button;
    for (QLabel* label : m_screen->findChildren<QLabel*>())
        if (label->objectName() != QStringLiteral("Label1")) // the heading has its own face
            controls << label;
    QVERIFY(!controls.isEmpty());
    for (const QWidget* control : controls) {
        // Hidden widgets and widgets without an object name are not checked.
        if (!control->isVisibleTo(m_screen.get()) || control->objectName().isEmpty())
            continue;
        // The size is compared exactly as 9.75 points, and the message names the control and its
        // font.
        QVERIFY2(control->font().family() == QStringLiteral("Arial")
                     && control->font().pointSizeF() == 9.75,
                 qPrintable(control->objectName() + ": " + control->font().toString()));
        // A size hint wider than the control means its caption needs more room than it has.
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(QStringLiteral("%1: %2 wide, needs %3")
                                .arg(control->objectName())
                                .arg(control->width())
                                .arg(control->sizeHint().width())));
    }
}

QStringList TestCustomer::table() const
{
    // Each column is read by its own query ordered by code, so the same index in every column
    // belongs to the same customer.
    const QString select = QStringLiteral("select %1 from customer order by customerid");
    const QStringList columns{"customerid", "name", "Address", "Phones", "dues"};
    QList<QVariantList> values;
    for (const QString& column : columns)
        values << m_shop->column(select.arg(column), column);
    QStringList rows;
    // The row count comes from the first column; an empty table yields an empty list.
    for (qsizetype row = 0; row < values.first().size(); ++row) {
        QStringList fields;
        for (const QVariantList& column : std::as_const(values))
            fields << column.at(row).toString();
        rows << fields.join(u'|');
    }
    return rows;
}

void TestCustomer::checkRefusal(const std::function<void()>& act,
                                const QString& message,
                                const QString& focusName,
                                const Texts& after)
{
    // Snapshot taken before the act, so the comparison afterwards proves the refusal wrote
    // nothing.
    const QStringList before = table();
    // Boxes not named are empty, the code box aside.
    m_driver->checkRefusal(act, refusal(message), focusName, after, {QStringLiteral("txtaccount")});
    // A refusal leaves the screen open.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(table(), before);
}

void TestCustomer::newCustomerChecksInOrder_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // A complete form; each row empties some of its boxes to show which check fires first.
    const Texts good{{"txtname", "Cy"}, {"TxtAddress", "4 Way"}, {"txtphones", "42"}};
    auto without = [&](std::initializer_list<const char*> boxes) {
        Texts texts = good;
        for (const char* name : boxes)
            texts[QLatin1String(name)] = QString();
        return texts;
    };
    QTest::newRow("no name") << without({"txtname"}) << false << "Enter A Name Please"
                             << "txtname";
    QTest::newRow("no address") << without({"TxtAddress"}) << false << "Enter Address Please"
                                << "TxtAddress";
    QTest::newRow("no phone") << without({"txtphones"}) << false << "Enter Phone Number Please"
                              << "txtphones";
    // With the name and the phone both empty, the name is reported, so the name is checked before
    // the phone.
    QTest::newRow("no name nor phone: the name speaks")
        << without({"txtname", "txtphones"}) << false << "Enter A Name Please"
        << "txtname";
    // Enter in the phone box runs the same checks as the Create button.
    QTest::newRow("Enter in the phone box without a name")
        << without({"txtname"}) << true << "Enter A Name Please"
        << "txtname";
}

void TestCustomer::newCustomerChecksInOrder()
{
    QFETCH(Texts, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    m_driver->fill(typed);
    checkRefusal(
        [&] {
            if (byEnter)
                QTest::keyClick(m_driver->box("txtphones"), Qt::Key_Return);
            else
                m_driver->click("cmdlogin");
        },
        message,
        focus,
        typed);
    // A refused save keeps the offered code at 000004, the one after the three stored codes.
    QCOMPARE(m_driver->box("txtaccount")->text(), QStringLiteral("000004"));
}

void TestCustomer::newCustomerIsStoredAsTypedAndListed()
{
    open();
    // On opening, focus is on the name box and the code box is filled but disabled.
    QCOMPARE(m_driver->focus(), QStringLiteral("txtname"));
    QCOMPARE(m_driver->box("txtaccount")->text(), QStringLiteral("000004"));
    QVERIFY(!m_driver->box("txtaccount")->isEnabled());
    // Enter walks from the name to the address to the phone box, which saves.
    const QString name = QStringLiteral("O'Brien'); drop table customer; --");
    // Leading and trailing spaces must be stored as typed.
    const QString address = QStringLiteral("  King's Rd \"7\"  ");
    m_driver->box("txtname")->setFocus();
    QTest::keyClicks(m_driver->box("txtname"), name);
    QTest::keyClick(m_driver->box("txtname"), Qt::Key_Return);
    QCOMPARE(m_driver->focus(), QStringLiteral("TxtAddress"));
    QTest::keyClicks(m_driver->box("TxtAddress"), address);
    // Keypad Enter moves focus just as Return does.
    QTest::keyClick(m_driver->box("TxtAddress"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtphones"));
    // The phone box keeps only digits, so 0-30.1 is stored as 0301.
    QTest::keyClicks(m_driver->box("txtphones"), QStringLiteral("0-30.1"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    QTest::keyClick(m_driver->box("txtphones"), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // A new customer starts with dues of 0.
    QCOMPARE(table().last(), QStringList({"000004", name, address, "0301", "0"}).join(u'|'));
    // After a save the next code is offered, the boxes are emptied and focus goes back to the
    // name.
    QCOMPARE(m_driver->box("txtaccount")->text(), QStringLiteral("000005"));
    QCOMPARE(m_driver->box("txtname")->text(), QString());
    QCOMPARE(m_driver->box("TxtAddress")->text(), QString());
    QCOMPARE(m_driver->box("txtphones")->text(), QString());
    QCOMPARE(m_driver->focus(), QStringLiteral("txtname"));
    // The other tabs list the new customer at once.
    for (const char* names : {"Combo2", "cmbname"}) {
        // Three stored names plus the new one: the new name is last and nothing is selected.
        QCOMPARE(m_driver->list(names)->count(), 4);
        QCOMPARE(m_driver->list(names)->itemText(3), name);
        QCOMPARE(m_driver->list(names)->currentIndex(), -1);
    }

    // Names may repeat: the same typing gives a second customer under the next code.
    m_driver->fill({{"txtname", name}, {"TxtAddress", address}, {"txtphones", "0301"}});
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    m_driver->click("cmdlogin");
    // The repeated name is accepted and stored under 000005, so names are never checked for
    // uniqueness.
    QCOMPARE(table().size(), 5);
    QVERIFY(table().last().startsWith(QStringLiteral("000005|") + name));
}

void TestCustomer::codesRunOn_data()
{
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("next");

    // With no customers the first code is 000001. Otherwise it is the highest code plus one,
    // padded to six digits, so 000099 gives 000100.
    QTest::newRow("none yet") << QString() << "000001";
    QTest::newRow("000009") << "000009"
                            << "000010";
    QTest::newRow("000099") << "000099"
                            << "000100";
}

void TestCustomer::codesRunOn()
{
    QFETCH(QString, highest);
    QFETCH(QString, next);

    // Empties the table so the highest code is only the one this row adds.
    m_shop->column(QStringLiteral("delete from customer"), {});
    if (!highest.isEmpty())
        addCustomer(*m_shop, highest, QStringLiteral("Last"));
    open();
    QCOMPARE(m_driver->box("txtaccount")->text(), next);
    // A name of only spaces passes the empty-name check and is stored as typed.
    m_driver->fill({{"txtname", "   "}, {"TxtAddress", "x"}, {"txtphones", "1"}});
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    m_driver->click("cmdlogin");
    QCOMPARE(table().last(), QStringList({next, "   ", "x", "1", "0"}).join(u'|'));
}

void TestCustomer::codeGivenMeanwhileIsNotReused()
{
    open();
    QCOMPARE(m_driver->box("txtaccount")->text(), QStringLiteral("000004"));
    // Other tills register customers while this screen shows the code.
    addCustomer(*m_shop, QStringLiteral("000004"), QStringLiteral("Other till"));
    addCustomer(*m_shop, QStringLiteral("000005"), QStringLiteral("Third till"));
    m_driver->fill({{"txtname", "Cy"}, {"TxtAddress", "4 Way"}, {"txtphones", "42"}});
    m_shop->messages().expect(
        notice(QStringLiteral("Customer Account Created Successfully!\r\n\r\nThe customer "
                              "code 000004 has been given to another customer meanwhile: this "
                              "customer got the code 000006.")));
    m_driver->click("cmdlogin");
    QCOMPARE(table().last(), QStringLiteral("000006|Cy|4 Way|42|0"));
    // The other till's row under 000004 is left as it was.
    QVERIFY(table().contains(QStringLiteral("000004|Other till|Somewhere|1|0")));
    // The next offered code follows the one actually given, 000006, so it is 000007.
    QCOMPARE(m_driver->box("txtaccount")->text(), QStringLiteral("000007"));
}

void TestCustomer::noCodeLeftIsRefused()
{
    // 999999 is the highest six-digit code, so no next code exists and the code box stays empty.
    addCustomer(*m_shop, QStringLiteral("999999"), QStringLiteral("Last"));
    open();
    QCOMPARE(m_driver->box("txtaccount")->text(), QString());
    const Texts typed{{"txtname", "Cy"}, {"TxtAddress", "4 Way"}, {"txtphones", "42"}};
    m_driver->fill(typed);
    checkRefusal([&] { m_driver->click("cmdlogin"); },
                 QStringLiteral("No new customer code can be given: the last one, 999999, is the "
                                "largest six-digit code."),
                 QStringLiteral("txtname"),
                 typed);
}

void TestCustomer::choosingACustomerLoadsItAtOnce()
{
    open();
    m_driver->showTab(1);
    // Opening the Edit tab leaves both lists unselected.
    QCOMPARE(m_driver->list("Combo1")->currentIndex(), -1);
    QCOMPARE(m_driver->list("Combo2")->count(), 3);
    // The third name is the second Ann: the code chosen with it tells which one.
    m_driver->stepTo("Combo2", 2);
    // Choosing a name selects its code, and choosing a code selects its name; the two lists move
    // to the same index.
    QCOMPARE(m_driver->list("Combo1")->currentText(), QStringLiteral("000003"));
    QCOMPARE(m_driver->box("Text1")->text(), QStringLiteral("Ann"));
    QCOMPARE(m_driver->box("Text2")->text(), QStringLiteral("3 Street"));
    QCOMPARE(m_driver->box("Text3")->text(), QStringLiteral("777"));
    m_driver->stepTo("Combo1", 0);
    QCOMPARE(m_driver->list("Combo2")->currentIndex(), 0);
    QCOMPARE(m_driver->box("Text2")->text(), QStringLiteral("1 Road"));
    QCOMPARE(m_driver->box("Text3")->text(), QStringLiteral("0123"));

    // The same on the dues tab, where a new choice empties the dues box.
    m_driver->showTab(2);
    m_driver->stepTo("cmbname", 2);
    QCOMPARE(m_driver->list("cmbaccount")->currentText(), QStringLiteral("000003"));
    m_driver->box("txtdues")->setFocus();
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("9"));
    // Choosing another customer empties the dues typed for the previous one.
    m_driver->stepTo("cmbaccount", 1);
    QCOMPARE(m_driver->list("cmbname")->currentText(), QStringLiteral("Bob"));
    QCOMPARE(m_driver->box("txtdues")->text(), QString());
}

void TestCustomer::customerGoneSinceTheListsWereRead()
{
    open();
    // Another till renames Bob after the lists were read: his entry finds no row.
    m_shop->column(QStringLiteral("update customer set name = ? where customerid = ?"),
                   {},
                   {QStringLiteral("Robert"), QStringLiteral("000002")});
    m_driver->showTab(1);
    m_driver->stepTo("Combo1", 0);
    const QStringList before = table();
    // The entry for the old name Bob finds no row, so choosing it raises this refusal and loads
    // nothing.
    m_shop->messages().expect(refusal(QStringLiteral("NO Customer Selected")));
    m_driver->stepTo("Combo1", 1);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->box("Text1")->text(), QString());

    m_driver->showTab(2);
    m_driver->stepTo("cmbaccount", 1);
    m_shop->messages().expect(refusal(QStringLiteral("No Customer Selected")));
    // Get Dues for the stale entry is refused and shows no amount.
    m_driver->click("Command4");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->box("txtdues")->text(), QString());

    // Saving dues for the stale entry writes nothing, and the lists are read afresh.
    m_driver->box("txtdues")->setFocus();
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("7"));
    m_shop->messages().expect(refusal(QStringLiteral("No Customer Selected")));
    m_driver->click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table(), before);
    // After the refusal the name list is read again and now holds the new name.
    QVERIFY(m_driver->items("cmbname").contains(QStringLiteral("Robert")));
}

void TestCustomer::updateChecksInOrder_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The boxes as Bob's row loads them; each row clears some of them to show which check fires
    // first.
    const Texts loaded{{"Text1", "Bob"}, {"Text2", "2 Lane"}, {"Text3", "555"}};
    auto without = [&](std::initializer_list<const char*> boxes) {
        Texts texts = loaded;
        for (const char* name : boxes)
            texts[QLatin1String(name)] = QString();
        return texts;
    };
    // Without a choice, the customer check fires before any box check, and focus goes to the code
    // list.
    QTest::newRow("no customer chosen") << false << Texts{} << "Please Select A Customer!"
                                        << "Combo1";
    QTest::newRow("no name") << true << without({"Text1"}) << "Enter A Name Please"
                             << "Text1";
    QTest::newRow("no address") << true << without({"Text2"}) << "Enter Address Please"
                                << "Text2";
    QTest::newRow("no phone") << true << without({"Text3"}) << "Enter Phone Number Please"
                              << "Text3";
    // With the address and the phone both empty, the address is reported, so the address is
    // checked before the phone.
    QTest::newRow("no address nor phone: the address speaks")
        << true << without({"Text2", "Text3"}) << "Enter Address Please"
        << "Text2";
}

void TestCustomer::updateChecksInOrder()
{
    QFETCH(bool, chosen);
    QFETCH(Texts, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    m_driver->showTab(1);
    if (chosen)
        m_driver->stepTo("Combo2", 1);
    // Only the boxes a row lists as empty are cleared; the others keep what Bob's row loaded.
    for (auto it = typed.begin(); it != typed.end(); ++it)
        if (it.value().isEmpty())
            m_driver->box(it.key())->clear();
    checkRefusal([&] { m_driver->click("Command6"); }, message, focus, typed);
}

void TestCustomer::updateStoresAsTypedAndRefreshesBothTabs()
{
    open();
    // A customer chosen on the dues tab first, to show the update leaves that choice alone.
    m_driver->showTab(2);
    m_driver->stepTo("cmbname", 2);
    m_driver->showTab(1);
    m_driver->stepTo("Combo2", 1);
    for (const char* name : {"Text1", "Text3"})
        m_driver->box(name)->clear();
    const QString name = QStringLiteral("D'Arcy \"Bob\"");
    m_driver->fill({{"Text1", name}, {"Text3", "0099"}});
    // Enter in the phone box moves to Update and types nothing.
    QTest::keyClick(m_driver->box("Text3"), Qt::Key_Return);
    QCOMPARE(m_driver->focus(), QStringLiteral("Command6"));
    // The Enter press did not add anything to the phone text.
    QCOMPARE(m_driver->box("Text3")->text(), QStringLiteral("0099"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Update Saved Successfully!")));
    m_driver->click("Command6");
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Only the row with the chosen code changes, the dues stay.
    QCOMPARE(table().at(1), QStringList({"000002", name, "2 Lane", "0099", "0"}).join(u'|'));
    QCOMPARE(table().at(0), QStringLiteral("000001|Ann|1 Road|0123|2500000"));
    QCOMPARE(m_driver->box("Text1")->text(), QString());
    QCOMPARE(m_driver->box("Text2")->text(), QString());
    QCOMPARE(m_driver->box("Text3")->text(), QString());
    // After saving, both edit lists are read again and deselected, and focus returns to the code
    // list.
    QCOMPARE(m_driver->focus(), QStringLiteral("Combo1"));
    QVERIFY(m_driver->items("Combo2").contains(name));
    QCOMPARE(m_driver->list("Combo1")->currentIndex(), -1);
    QCOMPARE(m_driver->list("Combo2")->currentIndex(), -1);
    // The dues tab lists the new name too, and keeps its own customer chosen.
    QVERIFY(m_driver->items("cmbname").contains(name));
    // The dues tab still shows 000003 after its lists were refreshed, with name and code at the
    // same index.
    QCOMPARE(m_driver->list("cmbaccount")->currentText(), QStringLiteral("000003"));
    QCOMPARE(m_driver->list("cmbname")->currentIndex(),
             m_driver->list("cmbaccount")->currentIndex());
}

void TestCustomer::duesChecksInOrder_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    QTest::newRow("Get Dues with no customer chosen") << false << QString() << "Command4"
                                                      << "Please Select A Customer!";
    QTest::newRow("save with no customer chosen") << false << "100"
                                                  << "Command3"
                                                  << "Please Select A Customer!";
    // An empty dues box is refused; 0 must be typed to set dues to nothing.
    QTest::newRow("no dues") << true << QString() << "Command3"
                             << "Please Enter Dues or Enter 0 in Dues";
    // Pasting skips the filter that drops a typed minus sign, so the save itself must refuse it.
    QTest::newRow("pasted negative") << true << "-5"
                                     << "Command3"
                                     << "Cannot Enter Negative Values In Dues!";
    QTest::newRow("pasted text") << true << "12abc"
                                 << "Command3"
                                 << "The dues were not saved: 12abc is not an amount of money.";
    // The pasted blank sits between the message's own spaces, giving three spaces before "is".
    QTest::newRow("pasted blank") << true << " "
                                  << "Command3"
                                  << "The dues were not saved:   is not an amount of money.";
}

void TestCustomer::duesChecksInOrder()
{
    QFETCH(bool, chosen);
    QFETCH(QString, pasted);
    QFETCH(QString, button);
    QFETCH(QString, message);

    open();
    m_driver->showTab(2);
    if (chosen)
        m_driver->stepTo("cmbname", 0);
    if (!pasted.isEmpty())
        m_driver->pasteInto("txtdues", pasted);
    // Focus goes to the dues box when a customer is chosen, else to the code list.
    checkRefusal([&] { m_driver->click(button); },
                 message,
                 chosen ? QStringLiteral("txtdues") : QStringLiteral("cmbaccount"),
                 {{"txtdues", pasted}});
}

void TestCustomer::fetchedDuesAreReplacedNotAdded()
{
    open();
    m_driver->showTab(2);
    m_driver->stepTo("cmbaccount", 0);
    m_driver->click("Command4");
    // The stored 2500000 ten-thousandths show as 250.
    QCOMPARE(m_driver->box("txtdues")->text(), QStringLiteral("250"));
    m_driver->box("txtdues")->setFocus();
    // Selecting all makes the typing replace the fetched amount instead of adding to it.
    m_driver->box("txtdues")->selectAll();
    // A decimal point or a minus sign typed into the box has no effect.
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("-1.00"));
    // Only the digits 1, 0 and 0 get through, giving 100.
    QCOMPARE(m_driver->box("txtdues")->text(), QStringLiteral("100"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    // The table keeps no account: the log says who set the dues.
    QTest::ignoreMessage(QtInfoMsg, "kasir1 at till test-till: set the dues of customer 000001 to 100");
    m_driver->click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Only the customer with both the code and the name chosen changes.
    QCOMPARE(table(),
             QStringList({"000001|Ann|1 Road|0123|1000000",
                          "000002|Bob|2 Lane|555|0",
                          "000003|Ann|3 Street|777|125000"}));
    // After a save the dues box is emptied, the code is deselected and focus goes to the name
    // list.
    QCOMPARE(m_driver->box("txtdues")->text(), QString());
    QCOMPARE(m_driver->list("cmbaccount")->currentIndex(), -1);
    QCOMPARE(m_driver->list("cmbname")->count(), 3);
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbname"));

    // Dues of 0 are accepted. The lists come in the order the engine returns the rows.
    m_driver->stepTo("cmbaccount", m_driver->list("cmbaccount")->findText(QStringLiteral("000001")));
    m_driver->box("txtdues")->setFocus();
    // Typing 0 is accepted and stores dues of 0.
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("0"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    m_driver->click("Command3");
    QCOMPARE(table().first(), QStringLiteral("000001|Ann|1 Road|0123|0"));
}

void TestCustomer::anotherTillsChangeMeanwhileIsNeverOverwritten()
{
    open();
    // Edit Customer: another till renames Ann after she was chosen.
    m_driver->showTab(1);
    m_driver->stepTo("Combo1", 0);
    QCOMPARE(m_driver->box("Text1")->text(), QStringLiteral("Ann"));
    // The rename happens after the screen loaded Ann, so the save must find that the row no longer
    // matches.
    m_shop->column(QStringLiteral("update customer set name = ? where customerid = ?"),
                   {},
                   {QStringLiteral("Anne"), QStringLiteral("000001")});
    m_driver->box("Text3")->setFocus();
    QTest::keyClicks(m_driver->box("Text3"), QStringLiteral("9"));
    const QStringList renamed = table();
    m_shop->messages().expect(
        refusal(QStringLiteral("This customer was renamed or removed at another till meanwhile: "
                               "nothing was saved. Please choose the customer again.")));
    m_driver->click("Command6");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // Nothing the screen held was saved; only the other till's rename is in the table.
    QCOMPARE(table(), renamed);
    // The refusal re-reads the lists, which now show Anne, and clears the choice.
    QVERIFY(m_driver->items("Combo2").contains(QStringLiteral("Anne")));
    QCOMPARE(m_driver->list("Combo1")->currentIndex(), -1);
    QCOMPARE(m_driver->box("Text1")->text(), QString());

    // Customer Due: another till changes the dues Get Dues showed.
    m_driver->showTab(2);
    m_driver->stepTo("cmbaccount", m_driver->list("cmbaccount")->findText(QStringLiteral("000003")));
    m_driver->click("Command4");
    const QString shown = m_driver->box("txtdues")->text();
    // 3000000 ten-thousandths is 300, the amount the refusal names.
    m_shop->column(QStringLiteral("update customer set dues = ? where customerid = ?"),
                   {},
                   {qint64(3000000), QStringLiteral("000003")});
    m_driver->box("txtdues")->setFocus();
    m_driver->box("txtdues")->selectAll();
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("100"));
    const QStringList changed = table();
    m_shop->messages().expect(
        refusal(QStringLiteral("The dues of this customer changed to 300 at another till "
                               "meanwhile: nothing was saved. Check the amount, then press Save "
                               "again.")));
    m_driver->click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table(), changed);
    // The typed amount stays in the box with focus, so pressing Save again confirms it.
    QCOMPARE(m_driver->box("txtdues")->text(), QStringLiteral("100"));
    QCOMPARE(m_driver->focus(), QStringLiteral("txtdues"));
    // The 300 in the refusal came from the table as changed, not from what Get Dues showed.
    QVERIFY(shown != QStringLiteral("300"));

    // Saved again, the keeper's amount replaces the dues as they are now.
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    m_driver->click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    // The second save writes the typed 100 over the other till's 300, that is 1000000
    // ten-thousandths.
    QCOMPARE(table().last(), QStringLiteral("000003|Ann|3 Street|777|1000000"));
}

void TestCustomer::editAndDuesFromTheKeyboardAlone()
{
    open();
    // Keys go to whichever widget has focus, so the walk follows only the screen's own focus
    // moves.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // Edit Customer: Tab walks the screen in its order, code, name, then the boxes.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_driver->focus(), QStringLiteral("Combo1"));
    // Down in the code list chooses the first customer and loads her at once.
    press(Qt::Key_Down);
    QCOMPARE(m_driver->box("Text1")->text(), QStringLiteral("Ann"));
    QStringList walked;
    for (int step = 0; step < 4; ++step) {
        press(Qt::Key_Tab);
        walked << m_driver->focus();
    }
    QCOMPARE(walked, QStringList({"Combo2", "Text1", "Text2", "Text3"}));
    // Enter in the phone box moves to Update and is discarded; Enter there presses it.
    press(Qt::Key_Return);
    QCOMPARE(m_driver->focus(), QStringLiteral("Command6"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Update Saved Successfully!")));
    // With focus on Update, this Return presses it.
    press(Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Customer Due: the same order, and Get Dues by Enter.
    m_driver->showTab(2);
    // Showing the dues tab puts focus on its code list.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmbaccount"));
    press(Qt::Key_Down);
    walked.clear();
    for (int step = 0; step < 3; ++step) {
        press(Qt::Key_Tab);
        walked << m_driver->focus();
    }
    QCOMPARE(walked, QStringList({"cmbname", "txtdues", "Command4"}));
    // Return on Get Dues fetches 250 for the first customer.
    press(Qt::Key_Return);
    QCOMPARE(m_driver->box("txtdues")->text(), QStringLiteral("250"));
}

void TestCustomer::fetchedDuesSaveBackUnchanged_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("shown");

    // The fetched amount uses the system locale's decimal point, so the expected text is built
    // with it.
    const QString point = QLocale::system().decimalPoint();
    // 125000 ten-thousandths is 12.5.
    QTest::newRow("12.5") << qint64(125000) << "12" + point + "5";
    // Longer than the eight digits the box takes typed: shown whole, not cut.
    QTest::newRow("123456.7891") << qint64(1234567891) << "123456" + point + "7891";
    // 999999990000 ten-thousandths is 99999999 with no fraction, so it is shown without a decimal
    // point.
    QTest::newRow("99999999") << qint64(999999990000) << "99999999";
}

void TestCustomer::fetchedDuesSaveBackUnchanged()
{
    QFETCH(qint64, units);
    QFETCH(QString, shown);

    m_shop->column(QStringLiteral("update customer set dues = ? where customerid = ?"),
                   {},
                   {units, QStringLiteral("000003")});
    open();
    m_driver->showTab(2);
    m_driver->stepTo("cmbaccount", 2);
    m_driver->click("Command4");
    QCOMPARE(m_driver->box("txtdues")->text(), shown);
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    m_driver->click("Command3");
    // Saving back the fetched text stores exactly the same units.
    QCOMPARE(table().last(), QStringLiteral("000003|Ann|3 Street|777|%1").arg(units));

    // Typing is held to eight digits again.
    m_driver->stepTo("cmbaccount", 0);
    m_driver->box("txtdues")->setFocus();
    QTest::keyClicks(m_driver->box("txtdues"), QStringLiteral("1234567890"));
    // Only the first eight of the ten typed digits are kept.
    QCOMPARE(m_driver->box("txtdues")->text(), QStringLiteral("12345678"));
}

void TestCustomer::tabActivation_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

    // Each row names the boxes whose text must survive showing that tab. Every other box must be
    // empty, apart from the code box.
    QTest::newRow("New Customer") << 0 << "txtname"
                                  << Texts{{"txtname", "Cy"},
                                           {"Text1", "Bob"},
                                           {"Text2", "2 Lane"},
                                           {"Text3", "555"}};
    QTest::newRow("Edit Customer") << 1 << "Combo1" << Texts{{"txtname", "Cy"}, {"txtdues", "75"}};
    QTest::newRow("Customer Due") << 2 << "cmbaccount"
                                  << Texts{{"txtname", "Cy"},
                                           {"Text1", "Bob"},
                                           {"Text2", "2 Lane"},
                                           {"Text3", "555"}};
}

void TestCustomer::tabActivation()
{
    QFETCH(int, tab);
    QFETCH(QString, focus);
    QFETCH(Texts, after);

    open();
    m_driver->fill({{"txtname", "Cy"}});
    m_driver->showTab(1);
    // Chooses Bob's name so the Edit boxes hold his row, and the code list shows 000002.
    m_driver->stepTo("Combo2", 1);
    m_driver->showTab(2);
    m_driver->stepTo("cmbname", 0);
    m_driver->fill({{"txtdues", "75"}});
    if (tab == 2) {
        // Come from another tab, with dues in the box again.
        m_driver->showTab(0);
        m_driver->box("txtdues")->setText(QStringLiteral("75"));
    }
    m_driver->showTab(tab);

    QCOMPARE(m_driver->focus(), focus);
    Texts expected;
    // Built from the driver's own box names, so every box is checked and those missing from the
    // row are expected empty.
    for (const QString& name : m_driver->texts().keys())
        expected.insert(name, after.value(name));
    // The code box is taken out of the comparison by copying its current text.
    expected[QStringLiteral("txtaccount")] = m_driver->box("txtaccount")->text();
    QCOMPARE(m_driver->texts(), expected);
    // The choices stay.
    QCOMPARE(m_driver->list("Combo1")->currentText(), QStringLiteral("000002"));
    QCOMPARE(m_driver->list("cmbaccount")->currentText(), QStringLiteral("000001"));
}

void TestCustomer::exitButtonsCloseTheScreen_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");

    // Each tab has its own exit button, each with a different access key in its caption.
    QTest::newRow("New Customer") << 0 << "Command1"
                                  << "&Exit";
    QTest::newRow("Edit Customer") << 1 << "Command5"
                                   << "E&xit";
    QTest::newRow("Customer Due") << 2 << "Command2"
                                  << "Exi&t";
}

void TestCustomer::exitButtonsCloseTheScreen()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QString, caption);

    open();
    m_driver->showTab(tab);
    auto* exit = m_screen->findChild<QPushButton*>(button);
    QCOMPARE(exit->text(), caption);
    m_driver->click(button);
    // An exit button hides the screen.
    QVERIFY(!m_screen->isVisible());
}

// The code is made by the screen: its box is disabled and must look it beside the others.
void TestCustomer::codeBoxLooksDisabled()
{
    open();
    QLineEdit* code = m_driver->box("txtaccount");
    QLineEdit* name = m_driver->box("txtname");
    QVERIFY(!code->isEnabled());
    // Both boxes are grabbed as images and compared at a point right of the text, where the
    // enabled name box is plain white.
    const QImage codeLook = code->grab().toImage();
    const QImage nameLook = name->grab().toImage();
    const QPoint inside(codeLook.width() - 8, codeLook.height() / 2); // right of the code's text
    QCOMPARE(nameLook.pixelColor(inside), QColor(Qt::white));
    QVERIFY2(codeLook.pixelColor(inside) != QColor(Qt::white),
             qPrintable(codeLook.pixelColor(inside).name()));
}

// Runs the test class under a QApplication, which the screen's widgets need.
QTEST_MAIN(TestCustomer)
#include "tst_customer.moc"
