#include "data/currency.h"
#include "data/quantity.h"

#include <QTest>

using kvt::data::Currency;
using kvt::data::parseQuantity;

class TestNumbers final : public QObject
{
    Q_OBJECT

private slots:
    void currencyParsesAsTyped_data();
    void currencyParsesAsTyped();
    void currencyRefusesWhatDoesNotFit_data();
    void currencyRefusesWhatDoesNotFit();
    void currencyPrintsPlainly_data();
    void currencyPrintsPlainly();
    void quantityKeepsTo32Bits_data();
    void quantityKeepsTo32Bits();
};

void TestNumbers::currencyParsesAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");

    QTest::newRow("whole") << "C"
                           << "150" << qint64(1500000);
    QTest::newRow("zero") << "C"
                          << "0" << qint64(0);
    QTest::newRow("decimals") << "C"
                              << "12.5" << qint64(125000);
    QTest::newRow("four decimals") << "C"
                                   << "0.0001" << qint64(1);
    QTest::newRow("fifth decimal rounds half to even, down") << "C"
                                                             << "0.00005" << qint64(0);
    QTest::newRow("fifth decimal rounds half to even, up") << "C"
                                                           << "0.00015" << qint64(2);
    QTest::newRow("beyond half rounds up") << "C"
                                           << "0.000051" << qint64(1);
    QTest::newRow("negative") << "C"
                              << "-3" << qint64(-30000);
    QTest::newRow("blanks around") << "C"
                                   << " 7 " << qint64(70000);
    QTest::newRow("group separators") << "en_US"
                                      << "1,234,567.89" << qint64(12345678900);
    QTest::newRow("German decimal comma") << "de_DE"
                                          << "1.234,5" << qint64(12345000);
    QTest::newRow("largest") << "C"
                             << "922337203685477.5807" << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "C"
                              << "-922337203685477.5808" << std::numeric_limits<qint64>::min();
}

void TestNumbers::currencyParsesAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(qint64, units);

    const auto parsed = Currency::parse(text, QLocale(locale));
    QVERIFY2(parsed, qPrintable(parsed.reason()));
    QCOMPARE(parsed->units(), units);
}

void TestNumbers::currencyRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("one past the largest")
        << "922337203685477.5808"
        << "The amount 922337203685477.5808 is too large. An amount may not exceed "
           "922337203685477.5807.";
    QTest::newRow("twenty digits")
        << "99999999999999999999"
        << "The amount 99999999999999999999 is too large. An amount may not exceed "
           "922337203685477.5807.";
    QTest::newRow("rounding past the largest")
        << "922337203685477.58075"
        << "The amount 922337203685477.58075 is too large. An amount may not exceed "
           "922337203685477.5807.";
    QTest::newRow("empty") << ""
                           << " is not an amount of money.";
    QTest::newRow("letters") << "12a"
                             << "12a is not an amount of money.";
    QTest::newRow("sign only") << "-"
                               << "- is not an amount of money.";
    QTest::newRow("two points") << "1.2.3"
                                << "1.2.3 is not an amount of money.";
}

void TestNumbers::currencyRefusesWhatDoesNotFit()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);

    const auto parsed = Currency::parse(text, QLocale::c());
    QVERIFY(!parsed);
    QCOMPARE(parsed.reason(), refusal);
}

void TestNumbers::currencyPrintsPlainly_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << qint64(1500000) << "150";
    QTest::newRow("trailing zeros dropped") << qint64(125000) << "12.5";
    QTest::newRow("smallest unit") << qint64(1) << "0.0001";
    QTest::newRow("negative") << qint64(-5) << "-0.0005";
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestNumbers::currencyPrintsPlainly()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Currency::fromUnits(units).toString(), text);
    const auto parsed = Currency::parse(text, QLocale::c());
    QVERIFY2(parsed, qPrintable(parsed.reason()));
    QCOMPARE(*parsed, Currency::fromUnits(units));
}

void TestNumbers::quantityKeepsTo32Bits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");

    const QString tooLarge = QStringLiteral("The quantity %1 is too large. A quantity must lie "
                                            "between -2147483648 and 2147483647.");
    QTest::newRow("six digits") << "999999" << true << 999999 << "";
    QTest::newRow("leading zeros") << "000012" << true << 12 << "";
    QTest::newRow("largest") << "2147483647" << true << 2147483647 << "";
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL) << "";
    QTest::newRow("one past the largest")
        << "2147483648" << false << 0 << tooLarge.arg("2147483648");
    QTest::newRow("one below the smallest")
        << "-2147483649" << false << 0 << tooLarge.arg("-2147483649");
    QTest::newRow("would wrap to a small number")
        << "4294967297" << false << 0 << tooLarge.arg("4294967297");
    QTest::newRow("decimal") << "1.5" << false << 0 << "1.5 is not a whole number.";
    QTest::newRow("empty") << "" << false << 0 << " is not a whole number.";
    // Blanks around the number are those an amount may have too, pasted ones included.
    QTest::newRow("no-break space before") << QStringLiteral("\u00a05") << true << 5 << "";
    QTest::newRow("line separator after") << QStringLiteral("5\u2028") << true << 5 << "";
    QTest::newRow("tab and blanks around") << QStringLiteral("\t 7 ") << true << 7 << "";
    QTest::newRow("blank inside") << QStringLiteral("5\u00a06") << false << 0
                                  << QStringLiteral("5\u00a06 is not a whole number.");
    QTest::newRow("digits of another script") << QStringLiteral("\u0663") << false << 0
                                              << QStringLiteral("\u0663 is not a whole number.");
}

void TestNumbers::quantityKeepsTo32Bits()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, value);
    QFETCH(QString, refusal);

    const auto parsed = parseQuantity(text);
    QCOMPARE(bool(parsed), taken);
    QCOMPARE(parsed.reason(), refusal);
    if (taken)
        QCOMPARE(*parsed, value);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
