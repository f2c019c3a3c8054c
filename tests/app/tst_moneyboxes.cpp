// Amounts a screen fills in from the database and saves back untouched keep their value in the
// desktop's locale, whatever its decimal point and group separator. The locale is the
// process's own (LC_ALL), given per run by the test's registration.

#include "customers/customer.h"
#include "data/currency.h"
#include "data/storedvalue.h"
#include "selling/sale.h"
#include "stock/purchase.h"
#include "testshop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

Currency amount(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c()).value;
}

QLineEdit* box(QWidget& screen, const char* name)
{
    auto* found = screen.findChild<QLineEdit*>(QLatin1String(name));
    if (!found)
        qFatal("no box %s", name);
    return found;
}

void show(QWidget& screen)
{
    screen.show();
    screen.activateWindow();
    if (!QTest::qWaitForWindowActive(&screen))
        QTest::qFail("the screen did not become active", __FILE__, __LINE__);
}

void bringForward(QWidget& screen, int tab)
{
    auto* strip = screen.findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(tab).center());
}

// Chooses the first entry of a pick list with the keyboard.
void chooseFirst(QWidget& screen, const char* listName)
{
    auto* list = screen.findChild<QComboBox*>(QLatin1String(listName));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
}

void click(QWidget& screen, const char* buttonName)
{
    QTest::mouseClick(screen.findChild<QPushButton*>(QLatin1String(buttonName)), Qt::LeftButton);
}

} // namespace

class TestMoneyBoxes final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void amountsSurviveFillAndSave_data();
    void amountsSurviveFillAndSave();

private:
    QVariant stored(const QString& statement);

    std::unique_ptr<TestShop> m_shop;
};

void TestMoneyBoxes::initTestCase()
{
    // A run under a locale the machine's Qt does not know would prove nothing.
    const QString expected = qEnvironmentVariable("KVT_TEST_LOCALE", QStringLiteral("C"));
    QCOMPARE(QLocale::system().name(), expected);
}

void TestMoneyBoxes::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
}

void TestMoneyBoxes::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_shop.reset();
}

QVariant TestMoneyBoxes::stored(const QString& statement)
{
    return m_shop->column(statement, QStringLiteral("v")).value(0);
}

void TestMoneyBoxes::amountsSurviveFillAndSave_data()
{
    QTest::addColumn<Currency>("value");
    for (const char* text : {"12.5", "12.25", "1234.5", "0.0001", "99999.9999", "40"})
        QTest::newRow(text) << amount(text);
}

void TestMoneyBoxes::amountsSurviveFillAndSave()
{
    QFETCH(Currency, value);
    const QVariant units = kvt::data::storedValue(value);
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                  "costprice, isstiched) values (?, ?, ?, ?, ?, ?)"),
                   {},
                   {"0000000001", "Shirt", "Blue", 3, units, true});
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, dues) "
                                  "values (?, ?, ?, ?, ?)"),
                   {},
                   {"000001", "Ana", "Street 1", "123", units});

    // Edit Clothes: the cost shown and updated untouched stays the cost.
    {
        kvt::stock::purchase screen(m_shop->messages());
        show(screen);
        bringForward(screen, 1);
        chooseFirst(screen, "cmbserial");
        QCOMPARE(Currency::parse(box(screen, "txtcost2")->text()).value, std::optional(value));
        m_shop->messages().expect(
            {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
        click(screen, "cmdsave2");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select costprice as v from clothes")), units);
    }

    // Selling: the cost shown reads as the cost, and a price equal to it is no cheaper.
    {
        kvt::selling::sale screen(m_shop->messages());
        show(screen);
        chooseFirst(screen, "cmbserial");
        const QString shown = box(screen, "txtcost")->text();
        QCOMPARE(Currency::parse(shown).value, std::optional(value));
        chooseFirst(screen, "cmbaccount2");
        QTest::keyClicks(box(screen, "txtqty2"), QStringLiteral("1"));
        QApplication::clipboard()->setText(shown);
        box(screen, "txtprice")->setFocus();
        QTest::keyClick(box(screen, "txtprice"), Qt::Key_V, Qt::ControlModifier);
        m_shop->messages().expect({QStringLiteral("Amount Given By Customer Saved Successfully!"),
                                   Icon::Information,
                                   Buttons::Ok});
        click(screen, "cmdsave2");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select price as v from selling")), units);
        QCOMPARE(stored(QStringLiteral("select costprice as v from selling")), units);
    }

    // Customer dues: fetched and saved untouched, they stay the dues.
    {
        kvt::customers::customer screen(m_shop->messages());
        show(screen);
        bringForward(screen, 2);
        chooseFirst(screen, "cmbaccount");
        click(screen, "Command4");
        QCOMPARE(Currency::parse(box(screen, "txtdues")->text()).value, std::optional(value));
        m_shop->messages().expect(
            {QStringLiteral("Customer Dues Saved Successfully!"), Icon::Information, Buttons::Ok});
        click(screen, "Command3");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select dues as v from customer")), units);
    }
}

QTEST_MAIN(TestMoneyBoxes)
#include "tst_moneyboxes.moc"
