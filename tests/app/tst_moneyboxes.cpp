// Amounts a screen fills in from the database and saves back untouched keep their value in the
// desktop's locale, whatever its decimal point and group separator. The locale is the
// process's own (LC_ALL), given per run by the test's registration.

#include "customers/customer.h"
#include "data/currency.h"
#include "data/storedvalue.h"
#include "resultvalue.h"
#include "screendriver.h"
#include "selling/sale.h"
#include "stock/purchase.h"
#include "testshop.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

Currency amount(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c());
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
        ScreenDriver driver(screen, m_shop->messages());
        driver.show();
        driver.showTab(1);
        driver.chooseRow("cmbserial", 0);
        QCOMPARE(valueOf(Currency::parse(driver.box("txtcost2")->text())), std::optional(value));
        m_shop->messages().expect(
            {QStringLiteral("Cloth Update Saved Successfully!"), Icon::Information, Buttons::Ok});
        driver.click("cmdsave2");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select costprice as v from clothes")), units);
    }

    // Selling: the cost shown reads as the cost, and a price equal to it is no cheaper.
    {
        kvt::selling::sale screen(m_shop->messages());
        ScreenDriver driver(screen, m_shop->messages());
        driver.show();
        driver.chooseRow("cmbserial", 0);
        const QString shown = driver.box("txtcost")->text();
        QCOMPARE(valueOf(Currency::parse(shown)), std::optional(value));
        driver.chooseRow("cmbaccount2", 0);
        QTest::keyClicks(driver.box("txtqty2"), QStringLiteral("1"));
        driver.pasteInto("txtprice", shown);
        m_shop->messages().expect({QStringLiteral("Amount Given By Customer Saved Successfully!"),
                                   Icon::Information,
                                   Buttons::Ok});
        driver.click("cmdsave2");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select price as v from selling")), units);
        QCOMPARE(stored(QStringLiteral("select costprice as v from selling")), units);
    }

    // Customer dues: fetched and saved untouched, they stay the dues.
    {
        kvt::customers::customer screen(m_shop->messages());
        ScreenDriver driver(screen, m_shop->messages());
        driver.show();
        driver.showTab(2);
        driver.chooseRow("cmbaccount", 0);
        driver.click("Command4");
        QCOMPARE(valueOf(Currency::parse(driver.box("txtdues")->text())), std::optional(value));
        m_shop->messages().expect(
            {QStringLiteral("Customer Dues Saved Successfully!"), Icon::Information, Buttons::Ok});
        driver.click("Command3");
        QCOMPARE(m_shop->messages().unanswered(), QString());
        QCOMPARE(stored(QStringLiteral("select dues as v from customer")), units);
    }
}

QTEST_MAIN(TestMoneyBoxes)
#include "tst_moneyboxes.moc"
