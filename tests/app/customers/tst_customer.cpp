#include "customers/customer.h"
#include "testshop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using kvt::customers::customer;
using kvt::data::Backend;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

using Texts = QMap<QString, QString>;

namespace {

// Two customers share a name, so only code and name together tell them apart.
struct StoredCustomer
{
    const char* code;
    const char* name;
    const char* address;
    const char* phones;
    qint64 duesUnits;
};
constexpr StoredCustomer kCustomers[] = {
    {"000001", "Ann", "1 Road", "0123", 2500000},
    {"000002", "Bob", "2 Lane", "555", 0},
    {"000003", "Ann", "3 Street", "777", 125000},
};

void addCustomer(TestShop& shop, const QString& code, const QString& name, qint64 duesUnits = 0)
{
    shop.column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                               "values (?, ?, ?, ?, ?)"),
                {},
                {code, name, QStringLiteral("Somewhere"), QStringLiteral("1"), duesUnits});
}

RecordedBox refusal(const QString& text)
{
    return {text, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")};
}

RecordedBox notice(const QString& text)
{
    return {text, Icon::Information, Buttons::Ok, QStringLiteral("KVT")};
}

} // namespace

class TestCustomer final : public QObject
{
    Q_OBJECT

private slots:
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
    void open();
    QLineEdit* box(const char* name) const;
    QComboBox* list(const char* name) const;
    void fill(const Texts& texts);
    Texts texts() const;
    QStringList items(const char* listName) const;
    // Chooses the entry at `row` of a list with the keyboard, as a user would.
    void choose(const char* listName, int row);
    void bringForward(int tab);
    void paste(const char* boxName, const QString& text);
    void click(const char* buttonName);
    QString focus() const;
    // Every customer row, in code order: code|name|address|phones|dues in ten-thousandths.
    QStringList table() const;
    void checkRefusal(const std::function<void()>& act,
                      const QString& message,
                      const QString& focusName,
                      const Texts& after);

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<customer> m_screen;
};

void TestCustomer::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    for (const StoredCustomer& stored : kCustomers)
        m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, "
                                      "dues) values (?, ?, ?, ?, ?)"),
                       {},
                       {stored.code, stored.name, stored.address, stored.phones, stored.duesUnits});
}

void TestCustomer::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_screen.reset();
    m_shop.reset();
}

void TestCustomer::open()
{
    m_screen = std::make_unique<customer>(m_shop->messages());
    m_screen->show();
    m_screen->activateWindow();
    if (!QTest::qWaitForWindowActive(m_screen.get()))
        QTest::qFail("the screen did not become active", __FILE__, __LINE__);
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
        if (!control->isVisibleTo(m_screen.get()) || control->objectName().isEmpty())
            continue;
        QVERIFY2(control->font().family() == QStringLiteral("Arial")
                     && control->font().pointSizeF() == 9.75,
                 qPrintable(control->objectName() + ": " + control->font().toString()));
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(QStringLiteral("%1: %2 wide, needs %3")
                                .arg(control->objectName())
                                .arg(control->width())
                                .arg(control->sizeHint().width())));
    }
}

QLineEdit* TestCustomer::box(const char* name) const
{
    return m_screen->findChild<QLineEdit*>(QLatin1String(name));
}

QComboBox* TestCustomer::list(const char* name) const
{
    return m_screen->findChild<QComboBox*>(QLatin1String(name));
}

void TestCustomer::fill(const Texts& texts)
{
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        QLineEdit* typedInto = m_screen->findChild<QLineEdit*>(it.key());
        QVERIFY2(typedInto, qPrintable(it.key()));
        typedInto->setFocus();
        QTest::keyClicks(typedInto, it.value());
    }
}

Texts TestCustomer::texts() const
{
    Texts result;
    for (const QLineEdit* each : m_screen->findChildren<QLineEdit*>())
        if (!each->objectName().isEmpty())
            result.insert(each->objectName(), each->text());
    return result;
}

QStringList TestCustomer::items(const char* listName) const
{
    QStringList result;
    for (int row = 0; row < list(listName)->count(); ++row)
        result << list(listName)->itemText(row);
    return result;
}

void TestCustomer::choose(const char* listName, int row)
{
    QComboBox* chosen = list(listName);
    chosen->setFocus();
    while (chosen->currentIndex() < row)
        QTest::keyClick(chosen, Qt::Key_Down);
    while (chosen->currentIndex() > row)
        QTest::keyClick(chosen, Qt::Key_Up);
}

void TestCustomer::bringForward(int tab)
{
    QTabBar* bar = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

void TestCustomer::paste(const char* boxName, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QLineEdit* target = box(boxName);
    target->setFocus();
    target->clear();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), text);
}

void TestCustomer::click(const char* buttonName)
{
    QTest::mouseClick(m_screen->findChild<QPushButton*>(QLatin1String(buttonName)), Qt::LeftButton);
}

QString TestCustomer::focus() const
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

QStringList TestCustomer::table() const
{
    const QString select = QStringLiteral("select %1 from customer order by customerid");
    const QStringList columns{"customerid", "name", "Address", "Phones", "dues"};
    QList<QVariantList> values;
    for (const QString& column : columns)
        values << m_shop->column(select.arg(column), column);
    QStringList rows;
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
    const QStringList before = table();
    m_shop->messages().expect(refusal(message));
    act();
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(m_screen->isVisible());
    QCOMPARE(focus(), focusName);
    // Boxes not named are empty, the code box aside.
    Texts expected;
    for (const QString& name : texts().keys())
        expected.insert(name, after.value(name));
    expected[QStringLiteral("txtaccount")] = box("txtaccount")->text();
    QCOMPARE(texts(), expected);
    QCOMPARE(table(), before);
}

void TestCustomer::newCustomerChecksInOrder_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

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
    QTest::newRow("no name nor phone: the name speaks")
        << without({"txtname", "txtphones"}) << false << "Enter A Name Please"
        << "txtname";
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
    fill(typed);
    checkRefusal(
        [&] {
            if (byEnter)
                QTest::keyClick(box("txtphones"), Qt::Key_Return);
            else
                click("cmdlogin");
        },
        message,
        focus,
        typed);
    QCOMPARE(box("txtaccount")->text(), QStringLiteral("000004"));
}

void TestCustomer::newCustomerIsStoredAsTypedAndListed()
{
    open();
    QCOMPARE(focus(), QStringLiteral("txtname"));
    QCOMPARE(box("txtaccount")->text(), QStringLiteral("000004"));
    QVERIFY(!box("txtaccount")->isEnabled());
    // Enter walks from the name to the address to the phone box, which saves.
    const QString name = QStringLiteral("O'Brien'); drop table customer; --");
    const QString address = QStringLiteral("  King's Rd \"7\"  ");
    box("txtname")->setFocus();
    QTest::keyClicks(box("txtname"), name);
    QTest::keyClick(box("txtname"), Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("TxtAddress"));
    QTest::keyClicks(box("TxtAddress"), address);
    QTest::keyClick(box("TxtAddress"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(focus(), QStringLiteral("txtphones"));
    QTest::keyClicks(box("txtphones"), QStringLiteral("0-30.1"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    QTest::keyClick(box("txtphones"), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    QCOMPARE(table().last(), QStringList({"000004", name, address, "0301", "0"}).join(u'|'));
    QCOMPARE(box("txtaccount")->text(), QStringLiteral("000005"));
    QCOMPARE(box("txtname")->text(), QString());
    QCOMPARE(box("TxtAddress")->text(), QString());
    QCOMPARE(box("txtphones")->text(), QString());
    QCOMPARE(focus(), QStringLiteral("txtname"));
    // The other tabs list the new customer at once.
    for (const char* names : {"Combo2", "cmbname"}) {
        QCOMPARE(list(names)->count(), 4);
        QCOMPARE(list(names)->itemText(3), name);
        QCOMPARE(list(names)->currentIndex(), -1);
    }

    // Names may repeat: the same typing gives a second customer under the next code.
    fill({{"txtname", name}, {"TxtAddress", address}, {"txtphones", "0301"}});
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    click("cmdlogin");
    QCOMPARE(table().size(), 5);
    QVERIFY(table().last().startsWith(QStringLiteral("000005|") + name));
}

void TestCustomer::codesRunOn_data()
{
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("next");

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

    m_shop->column(QStringLiteral("delete from customer"), {});
    if (!highest.isEmpty())
        addCustomer(*m_shop, highest, QStringLiteral("Last"));
    open();
    QCOMPARE(box("txtaccount")->text(), next);
    fill({{"txtname", "   "}, {"TxtAddress", "x"}, {"txtphones", "1"}});
    m_shop->messages().expect(notice(QStringLiteral("Customer Account Created Successfully!")));
    click("cmdlogin");
    QCOMPARE(table().last(), QStringList({next, "   ", "x", "1", "0"}).join(u'|'));
}

void TestCustomer::codeGivenMeanwhileIsNotReused()
{
    open();
    QCOMPARE(box("txtaccount")->text(), QStringLiteral("000004"));
    // Other tills register customers while this screen shows the code.
    addCustomer(*m_shop, QStringLiteral("000004"), QStringLiteral("Other till"));
    addCustomer(*m_shop, QStringLiteral("000005"), QStringLiteral("Third till"));
    fill({{"txtname", "Cy"}, {"TxtAddress", "4 Way"}, {"txtphones", "42"}});
    m_shop->messages().expect(
        notice(QStringLiteral("Customer Account Created Successfully!\r\n\r\nThe customer "
                              "code 000004 has been given to another customer meanwhile: this "
                              "customer got the code 000006.")));
    click("cmdlogin");
    QCOMPARE(table().last(), QStringLiteral("000006|Cy|4 Way|42|0"));
    QVERIFY(table().contains(QStringLiteral("000004|Other till|Somewhere|1|0")));
    QCOMPARE(box("txtaccount")->text(), QStringLiteral("000007"));
}

void TestCustomer::noCodeLeftIsRefused()
{
    addCustomer(*m_shop, QStringLiteral("999999"), QStringLiteral("Last"));
    open();
    QCOMPARE(box("txtaccount")->text(), QString());
    const Texts typed{{"txtname", "Cy"}, {"TxtAddress", "4 Way"}, {"txtphones", "42"}};
    fill(typed);
    checkRefusal([&] { click("cmdlogin"); },
                 QStringLiteral("No new customer code can be given: the last one, 999999, is the "
                                "largest six-digit code."),
                 QStringLiteral("txtname"),
                 typed);
}

void TestCustomer::choosingACustomerLoadsItAtOnce()
{
    open();
    bringForward(1);
    QCOMPARE(list("Combo1")->currentIndex(), -1);
    QCOMPARE(list("Combo2")->count(), 3);
    // The third name is the second Ann: the code chosen with it tells which one.
    choose("Combo2", 2);
    QCOMPARE(list("Combo1")->currentText(), QStringLiteral("000003"));
    QCOMPARE(box("Text1")->text(), QStringLiteral("Ann"));
    QCOMPARE(box("Text2")->text(), QStringLiteral("3 Street"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("777"));
    choose("Combo1", 0);
    QCOMPARE(list("Combo2")->currentIndex(), 0);
    QCOMPARE(box("Text2")->text(), QStringLiteral("1 Road"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("0123"));

    // The same on the dues tab, where a new choice empties the dues box.
    bringForward(2);
    choose("cmbname", 2);
    QCOMPARE(list("cmbaccount")->currentText(), QStringLiteral("000003"));
    box("txtdues")->setFocus();
    QTest::keyClicks(box("txtdues"), QStringLiteral("9"));
    choose("cmbaccount", 1);
    QCOMPARE(list("cmbname")->currentText(), QStringLiteral("Bob"));
    QCOMPARE(box("txtdues")->text(), QString());
}

void TestCustomer::customerGoneSinceTheListsWereRead()
{
    open();
    // Another till renames Bob after the lists were read: his entry finds no row.
    m_shop->column(QStringLiteral("update customer set name = ? where customerid = ?"),
                   {},
                   {QStringLiteral("Robert"), QStringLiteral("000002")});
    bringForward(1);
    choose("Combo1", 0);
    const QStringList before = table();
    m_shop->messages().expect(refusal(QStringLiteral("NO Customer Selected")));
    choose("Combo1", 1);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(box("Text1")->text(), QString());

    bringForward(2);
    choose("cmbaccount", 1);
    m_shop->messages().expect(refusal(QStringLiteral("No Customer Selected")));
    click("Command4");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(box("txtdues")->text(), QString());

    // Saving dues for the stale entry writes nothing, and the lists are read afresh.
    box("txtdues")->setFocus();
    QTest::keyClicks(box("txtdues"), QStringLiteral("7"));
    m_shop->messages().expect(refusal(QStringLiteral("No Customer Selected")));
    click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table(), before);
    QVERIFY(items("cmbname").contains(QStringLiteral("Robert")));
}

void TestCustomer::updateChecksInOrder_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const Texts loaded{{"Text1", "Bob"}, {"Text2", "2 Lane"}, {"Text3", "555"}};
    auto without = [&](std::initializer_list<const char*> boxes) {
        Texts texts = loaded;
        for (const char* name : boxes)
            texts[QLatin1String(name)] = QString();
        return texts;
    };
    QTest::newRow("no customer chosen") << false << Texts{} << "Please Select A Customer!"
                                        << "Combo1";
    QTest::newRow("no name") << true << without({"Text1"}) << "Enter A Name Please"
                             << "Text1";
    QTest::newRow("no address") << true << without({"Text2"}) << "Enter Address Please"
                                << "Text2";
    QTest::newRow("no phone") << true << without({"Text3"}) << "Enter Phone Number Please"
                              << "Text3";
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
    bringForward(1);
    if (chosen)
        choose("Combo2", 1);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        if (it.value().isEmpty())
            box(qPrintable(it.key()))->clear();
    checkRefusal([&] { click("Command6"); }, message, focus, typed);
}

void TestCustomer::updateStoresAsTypedAndRefreshesBothTabs()
{
    open();
    bringForward(2);
    choose("cmbname", 2);
    bringForward(1);
    choose("Combo2", 1);
    for (const char* name : {"Text1", "Text3"})
        box(name)->clear();
    const QString name = QStringLiteral("D'Arcy \"Bob\"");
    fill({{"Text1", name}, {"Text3", "0099"}});
    // Enter in the phone box moves to Update and types nothing.
    QTest::keyClick(box("Text3"), Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("Command6"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("0099"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Update Saved Successfully!")));
    click("Command6");
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Only the row with the chosen code changes, the dues stay.
    QCOMPARE(table().at(1), QStringList({"000002", name, "2 Lane", "0099", "0"}).join(u'|'));
    QCOMPARE(table().at(0), QStringLiteral("000001|Ann|1 Road|0123|2500000"));
    QCOMPARE(box("Text1")->text(), QString());
    QCOMPARE(box("Text2")->text(), QString());
    QCOMPARE(box("Text3")->text(), QString());
    QCOMPARE(focus(), QStringLiteral("Combo1"));
    QVERIFY(items("Combo2").contains(name));
    QCOMPARE(list("Combo1")->currentIndex(), -1);
    QCOMPARE(list("Combo2")->currentIndex(), -1);
    // The dues tab lists the new name too, and keeps its own customer chosen.
    QVERIFY(items("cmbname").contains(name));
    QCOMPARE(list("cmbaccount")->currentText(), QStringLiteral("000003"));
    QCOMPARE(list("cmbname")->currentIndex(), list("cmbaccount")->currentIndex());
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
    QTest::newRow("no dues") << true << QString() << "Command3"
                             << "Please Enter Dues or Enter 0 in Dues";
    QTest::newRow("pasted negative") << true << "-5"
                                     << "Command3"
                                     << "Cannot Enter Negative Values In Dues!";
    QTest::newRow("pasted text") << true << "12abc"
                                 << "Command3"
                                 << "The dues were not saved: 12abc is not an amount of money.";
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
    bringForward(2);
    if (chosen)
        choose("cmbname", 0);
    if (!pasted.isEmpty())
        paste("txtdues", pasted);
    checkRefusal([&] { click(qPrintable(button)); },
                 message,
                 chosen ? QStringLiteral("txtdues") : QStringLiteral("cmbaccount"),
                 {{"txtdues", pasted}});
}

void TestCustomer::fetchedDuesAreReplacedNotAdded()
{
    open();
    bringForward(2);
    choose("cmbaccount", 0);
    click("Command4");
    QCOMPARE(box("txtdues")->text(), QStringLiteral("250"));
    box("txtdues")->setFocus();
    box("txtdues")->selectAll();
    // A decimal point or a minus sign typed into the box has no effect.
    QTest::keyClicks(box("txtdues"), QStringLiteral("-1.00"));
    QCOMPARE(box("txtdues")->text(), QStringLiteral("100"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Only the customer with both the code and the name chosen changes.
    QCOMPARE(table(),
             QStringList({"000001|Ann|1 Road|0123|1000000",
                          "000002|Bob|2 Lane|555|0",
                          "000003|Ann|3 Street|777|125000"}));
    QCOMPARE(box("txtdues")->text(), QString());
    QCOMPARE(list("cmbaccount")->currentIndex(), -1);
    QCOMPARE(list("cmbname")->count(), 3);
    QCOMPARE(focus(), QStringLiteral("cmbname"));

    // Dues of 0 are accepted. The lists come in the order the engine returns the rows.
    choose("cmbaccount", list("cmbaccount")->findText(QStringLiteral("000001")));
    box("txtdues")->setFocus();
    QTest::keyClicks(box("txtdues"), QStringLiteral("0"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    click("Command3");
    QCOMPARE(table().first(), QStringLiteral("000001|Ann|1 Road|0123|0"));
}

void TestCustomer::anotherTillsChangeMeanwhileIsNeverOverwritten()
{
    open();
    // Edit Customer: another till renames Ann after she was chosen.
    bringForward(1);
    choose("Combo1", 0);
    QCOMPARE(box("Text1")->text(), QStringLiteral("Ann"));
    m_shop->column(QStringLiteral("update customer set name = ? where customerid = ?"),
                   {},
                   {QStringLiteral("Anne"), QStringLiteral("000001")});
    box("Text3")->setFocus();
    QTest::keyClicks(box("Text3"), QStringLiteral("9"));
    const QStringList renamed = table();
    m_shop->messages().expect(
        refusal(QStringLiteral("This customer was renamed or removed at another till meanwhile: "
                               "nothing was saved. Please choose the customer again.")));
    click("Command6");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table(), renamed);
    QVERIFY(items("Combo2").contains(QStringLiteral("Anne")));
    QCOMPARE(list("Combo1")->currentIndex(), -1);
    QCOMPARE(box("Text1")->text(), QString());

    // Customer Due: another till changes the dues Get Dues showed.
    bringForward(2);
    choose("cmbaccount", list("cmbaccount")->findText(QStringLiteral("000003")));
    click("Command4");
    const QString shown = box("txtdues")->text();
    m_shop->column(QStringLiteral("update customer set dues = ? where customerid = ?"),
                   {},
                   {qint64(3000000), QStringLiteral("000003")});
    box("txtdues")->setFocus();
    box("txtdues")->selectAll();
    QTest::keyClicks(box("txtdues"), QStringLiteral("100"));
    const QStringList changed = table();
    m_shop->messages().expect(
        refusal(QStringLiteral("The dues of this customer changed to 300 at another till "
                               "meanwhile: nothing was saved. Check the amount, then press Save "
                               "again.")));
    click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table(), changed);
    QCOMPARE(box("txtdues")->text(), QStringLiteral("100"));
    QCOMPARE(focus(), QStringLiteral("txtdues"));
    QVERIFY(shown != QStringLiteral("300"));

    // Saved again, the keeper's amount replaces the dues as they are now.
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    click("Command3");
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(table().last(), QStringLiteral("000003|Ann|3 Street|777|1000000"));
}

void TestCustomer::editAndDuesFromTheKeyboardAlone()
{
    open();
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // Edit Customer: Tab walks the screen in its order, code, name, then the boxes.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focus(), QStringLiteral("Combo1"));
    press(Qt::Key_Down);
    QCOMPARE(box("Text1")->text(), QStringLiteral("Ann"));
    QStringList walked;
    for (int step = 0; step < 4; ++step) {
        press(Qt::Key_Tab);
        walked << focus();
    }
    QCOMPARE(walked, QStringList({"Combo2", "Text1", "Text2", "Text3"}));
    // Enter in the phone box moves to Update and is discarded; Enter there presses it.
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("Command6"));
    m_shop->messages().expect(notice(QStringLiteral("Customer Update Saved Successfully!")));
    press(Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());

    // Customer Due: the same order, and Get Dues by Enter.
    bringForward(2);
    QCOMPARE(focus(), QStringLiteral("cmbaccount"));
    press(Qt::Key_Down);
    walked.clear();
    for (int step = 0; step < 3; ++step) {
        press(Qt::Key_Tab);
        walked << focus();
    }
    QCOMPARE(walked, QStringList({"cmbname", "txtdues", "Command4"}));
    press(Qt::Key_Return);
    QCOMPARE(box("txtdues")->text(), QStringLiteral("250"));
}

void TestCustomer::fetchedDuesSaveBackUnchanged_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("shown");

    const QString point = QLocale::system().decimalPoint();
    QTest::newRow("12.5") << qint64(125000) << "12" + point + "5";
    // Longer than the eight digits the box takes typed: shown whole, not cut.
    QTest::newRow("123456.7891") << qint64(1234567891) << "123456" + point + "7891";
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
    bringForward(2);
    choose("cmbaccount", 2);
    click("Command4");
    QCOMPARE(box("txtdues")->text(), shown);
    m_shop->messages().expect(notice(QStringLiteral("Customer Dues Saved Successfully!")));
    click("Command3");
    QCOMPARE(table().last(), QStringLiteral("000003|Ann|3 Street|777|%1").arg(units));

    // Typing is held to eight digits again.
    choose("cmbaccount", 0);
    box("txtdues")->setFocus();
    QTest::keyClicks(box("txtdues"), QStringLiteral("1234567890"));
    QCOMPARE(box("txtdues")->text(), QStringLiteral("12345678"));
}

void TestCustomer::tabActivation_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Texts>("after");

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
    fill({{"txtname", "Cy"}});
    bringForward(1);
    choose("Combo2", 1);
    bringForward(2);
    choose("cmbname", 0);
    fill({{"txtdues", "75"}});
    if (tab == 2) {
        // Come from another tab, with dues in the box again.
        bringForward(0);
        box("txtdues")->setText(QStringLiteral("75"));
    }
    bringForward(tab);

    QCOMPARE(this->focus(), focus);
    Texts expected;
    for (const QString& name : texts().keys())
        expected.insert(name, after.value(name));
    expected[QStringLiteral("txtaccount")] = box("txtaccount")->text();
    QCOMPARE(texts(), expected);
    // The choices stay.
    QCOMPARE(list("Combo1")->currentText(), QStringLiteral("000002"));
    QCOMPARE(list("cmbaccount")->currentText(), QStringLiteral("000001"));
}

void TestCustomer::exitButtonsCloseTheScreen_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");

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
    bringForward(tab);
    auto* exit = m_screen->findChild<QPushButton*>(button);
    QCOMPARE(exit->text(), caption);
    click(qPrintable(button));
    QVERIFY(!m_screen->isVisible());
}

// The code is made by the screen: its box is disabled and must look it beside the others.
void TestCustomer::codeBoxLooksDisabled()
{
    open();
    QLineEdit* code = box("txtaccount");
    QLineEdit* name = box("txtname");
    QVERIFY(!code->isEnabled());
    const QImage codeLook = code->grab().toImage();
    const QImage nameLook = name->grab().toImage();
    const QPoint inside(codeLook.width() - 8, codeLook.height() / 2); // right of the code's text
    QCOMPARE(nameLook.pixelColor(inside), QColor(Qt::white));
    QVERIFY2(codeLook.pixelColor(inside) != QColor(Qt::white),
             qPrintable(codeLook.pixelColor(inside).name()));
}

QTEST_MAIN(TestCustomer)
#include "tst_customer.moc"
