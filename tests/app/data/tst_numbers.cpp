/*
 * Tests Currency, a fixed-point amount held as a 64-bit count of units with four decimals, so 150
 * is 1500000 units, and parseQuantity, which reads a whole number into a 32-bit int. Parsing is
 * checked across locales, including half-to-even rounding of a fifth decimal and refusal at the
 * edges of qint64. toString output must parse back to the same amount. currencyComputes applies
 * one operation per row through a Step switch and compares text, using the empty string for a
 * result with no value. toShownText is checked for two decimals, grouping and an optional sign;
 * quantity rows check the int limits, trimming of blanks and refusal of foreign digits.
 */
#include "data/currency.h"
#include "data/quantity.h"

#include <QTest>

using kvt::data::Currency;
using kvt::data::parseQuantity;
using kvt::data::Rounding;

namespace {

// Picks the single Currency operation a currencyComputes row applies; the first and second columns
// are its operands.
enum class Step { Round, Rate, Times, Plus, Minus, Negate };

// Dereferences the parse result unchecked, so it is meant only for literals that parse in the C
// locale.
Currency amount(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c());
}

} // namespace

// These three declarations let Currency, Step and Rounding serve as QTest columns.
Q_DECLARE_METATYPE(Currency)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Rounding)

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
    void currencyComputes_data();
    void currencyComputes();
    void currencySumsDoNotDrift();
    void currencyShows_data();
    void currencyShows();
    void quantityKeepsTo32Bits_data();
    void quantityKeepsTo32Bits();
};

void TestNumbers::currencyParsesAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");

    // Units are the typed amount times 10000: 150 gives 1500000, 12.5 gives 125000.
    QTest::newRow("whole") << "C"
                           << "150" << qint64(1500000);
    QTest::newRow("zero") << "C"
                          << "0" << qint64(0);
    QTest::newRow("decimals") << "C"
                              << "12.5" << qint64(125000);
    QTest::newRow("four decimals") << "C"
                                   << "0.0001" << qint64(1);
    // 0.00005 is exactly half a unit; half to even gives 0. 0.00015 lies between 1 and 2 units and
    // goes to the even 2.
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
    // The locale decides which mark groups and which marks decimals: "1.234,5" in de_DE is 1234.5,
    // or 12345000 units.
    QTest::newRow("group separators") << "en_US"
                                      << "1,234,567.89" << qint64(12345678900);
    QTest::newRow("German decimal comma") << "de_DE"
                                          << "1.234,5" << qint64(12345000);
    // Both ends of qint64, written with four decimals, must parse exactly.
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
    // .58075 rounds half to even to .5808, since 7 is odd, and that lies one unit past the
    // largest.
    QTest::newRow("rounding past the largest")
        << "922337203685477.58075"
        << "The amount 922337203685477.58075 is too large. An amount may not exceed "
           "922337203685477.5807.";
    // A refusal starts with the text as typed, so empty text leaves a leading space.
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
    // qint64's minimum has no positive counterpart, yet it still prints and parses back.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestNumbers::currencyPrintsPlainly()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    // Printing and then parsing must give back the same amount.
    QCOMPARE(Currency::fromUnits(units).toString(), text);
    const auto parsed = Currency::parse(text, QLocale::c());
    QVERIFY2(parsed, qPrintable(parsed.reason()));
    QCOMPARE(*parsed, Currency::fromUnits(units));
}

// Sums and products are exact or refused; only rounding to the minor unit and rates round,
// each once, as told. `expected` is the exact text, empty where the amount is refused.
void TestNumbers::currencyComputes_data()
{
    QTest::addColumn<Currency>("from");
    QTest::addColumn<Step>("step");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<Rounding>("rounding");
    QTest::addColumn<QString>("expected");

    const Currency largest = Currency::fromUnits(std::numeric_limits<qint64>::max());
    const Currency smallest = Currency::fromUnits(std::numeric_limits<qint64>::min());
    // Short name for the rounding most rows use.
    const auto up = Rounding::HalfUp;

    // Round goes to two decimals: 1.005 half up gives 1.01, while 1.0049 gives 1, printed without
    // trailing zeros.
    QTest::newRow("1.005 half up") << amount("1.005") << Step::Round << 0LL << 0LL << up << "1.01";
    QTest::newRow("1.0049 half up") << amount("1.0049") << Step::Round << 0LL << 0LL << up << "1";
    // Half up moves a negative half away from zero, to -1.01.
    QTest::newRow("-1.005 half up, away from zero")
        << amount("-1.005") << Step::Round << 0LL << 0LL << up << "-1.01";
    QTest::newRow("-1.0049 half up")
        << amount("-1.0049") << Step::Round << 0LL << 0LL << up << "-1";
    // Half even: 1.005 goes to 1.00 because 0 is even, and 1.015 goes to 1.02.
    QTest::newRow("1.005 half even")
        << amount("1.005") << Step::Round << 0LL << 0LL << Rounding::HalfEven << "1";
    QTest::newRow("1.015 half even")
        << amount("1.015") << Step::Round << 0LL << 0LL << Rounding::HalfEven << "1.02";
    QTest::newRow("-1.009 toward zero")
        << amount("-1.009") << Step::Round << 0LL << 0LL << Rounding::TowardZero << "-1";
    // The largest amount, .5807, rounds down to .58 and so still fits.
    QTest::newRow("largest rounds down to fit")
        << largest << Step::Round << 0LL << 0LL << up << "922337203685477.58";

    // A rate multiplies by first/second and rounds to two decimals: 2.30 × 95/100 = 2.185, half up
    // 2.19.
    QTest::newRow("2.30 less 5 %") << amount("2.30") << Step::Rate << 95LL << 100LL << up << "2.19";
    QTest::newRow("-2.30 less 5 %")
        << amount("-2.30") << Step::Rate << 95LL << 100LL << up << "-2.19";
    // 19.99 × 725/10000 = 1.4492750, which rounds to 1.45.
    QTest::newRow("7.25 % of 19.99")
        << amount("19.99") << Step::Rate << 725LL << 10000LL << up << "1.45";
    // 0.50495 exactly: rounded once it is 0.50; rounded to four decimals first it would be 0.51.
    QTest::newRow("a rate rounds once")
        << amount("1.0099") << Step::Rate << 1LL << 2LL << up << "0.5";
    // One third of 1 is 0.333…, which toward zero gives 0.33.
    QTest::newRow("a third, toward zero")
        << amount("1") << Step::Rate << 1LL << 3LL << Rounding::TowardZero << "0.33";
    // A denominator of zero has no value; 3/2 of the largest would exceed qint64.
    QTest::newRow("rate over zero refused") << amount("1") << Step::Rate << 1LL << 0LL << up << "";
    QTest::newRow("rate past the largest refused")
        << largest << Step::Rate << 3LL << 2LL << up << "";
    // 9e18 units × 1e9 is 9e27, beyond 64 bits but within 128, so the product is taken exactly
    // before dividing back to 900000000000000.
    QTest::newRow("large rate exact in 128 bits")
        << amount("900000000000000") << Step::Rate << 1000000000LL << 1000000000LL << up
        << "900000000000000";

    // Multiplying by a whole number is exact and does not round: 0.10 × 3 prints as 0.3.
    QTest::newRow("0.10 x 3") << amount("0.10") << Step::Times << 3LL << 0LL << up << "0.3";
    QTest::newRow("price x -2 on a return")
        << amount("12.5") << Step::Times << -2LL << 0LL << up << "-25";
    QTest::newRow("times past the largest refused")
        << largest << Step::Times << 2LL << 0LL << up << "";
    QTest::newRow("plus past the largest refused")
        << largest << Step::Plus << 1LL << 0LL << up << "";
    QTest::newRow("minus below the smallest refused")
        << smallest << Step::Minus << 1LL << 0LL << up << "";
    // 1 less 25000 units (2.5) gives -1.5.
    QTest::newRow("minus to negative")
        << amount("1") << Step::Minus << 25000LL << 0LL << up << "-1.5";
    // Negating qint64's minimum would overflow, so it has no value.
    QTest::newRow("smallest has no negation") << smallest << Step::Negate << 0LL << 0LL << up << "";
    QTest::newRow("negation") << amount("-3.25") << Step::Negate << 0LL << 0LL << up << "3.25";
}

void TestNumbers::currencyComputes()
{
    QFETCH(Currency, from);
    QFETCH(Step, step);
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(Rounding, rounding);
    QFETCH(QString, expected);

    std::optional<Currency> result;
    switch (step) {
    case Step::Round:
        result = from.rounded(rounding);
        break;
    case Step::Rate:
        result = from.applyRate(first, second, rounding);
        break;
    case Step::Times:
        result = from.times(first);
        break;
    case Step::Plus:
        result = from.plus(Currency::fromUnits(first));
        break;
    case Step::Minus:
        result = from.minus(Currency::fromUnits(first));
        break;
    case Step::Negate:
        result = from.negated();
        break;
    }
    QCOMPARE(result ? result->toString() : QString(), expected);
}

void TestNumbers::currencySumsDoNotDrift()
{
    // sum is an optional because plus returns one; every row here stays in range, so each
    // dereference has a value.
    std::optional<Currency> sum = Currency();
    for (int line = 0; line < 3; ++line)
        sum = sum->plus(amount("0.10"));
    // Counted in whole units, three times 0.10 is exactly 0.30, which binary doubles cannot give.
    QCOMPARE(sum, amount("0.30"));
    QCOMPARE(amount("0.10").times(3), amount("0.30"));

    sum = Currency();
    for (int line = 0; line < 1000; ++line)
        sum = sum->plus(amount("0.01"));
    QCOMPARE(sum, amount("10"));

    // A thousand lines at a third less, each rounded: the total is the lines' own sum.
    sum = Currency();
    for (int line = 0; line < 1000; ++line)
        sum = sum->plus(*amount("0.10").applyRate(2, 3, Rounding::HalfUp));
    QCOMPARE(sum, amount("70"));
}

void TestNumbers::currencyShows_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("withSign");

    // toShownText shows two decimals with comma grouping and rounds half away from zero: 50 units
    // (0.005) becomes 0.01.
    QTest::newRow("grouped") << qint64(12345000000) << "1,234,500.00"
                             << "$1,234,500.00";
    QTest::newRow("half a cent up") << qint64(50) << "0.01"
                                    << "$0.01";
    QTest::newRow("negative half a cent away from zero") << qint64(-50) << "-0.01"
                                                         << "-$0.01";
    // -49 units (-0.0049) rounds to zero and is shown with no minus sign.
    QTest::newRow("below half a cent below zero is zero") << qint64(-49) << "0.00"
                                                          << "$0.00";
    QTest::newRow("negative grouped") << qint64(-12345000) << "-1,234.50"
                                      << "-$1,234.50";
    // The ends of qint64 show rounded to .58 without overflowing.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922,337,203,685,477.58"
                             << "$922,337,203,685,477.58";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922,337,203,685,477.58"
                              << "-$922,337,203,685,477.58";
}

void TestNumbers::currencyShows()
{
    QFETCH(qint64, units);
    QFETCH(QString, shown);
    QFETCH(QString, withSign);

    QCOMPARE(Currency::fromUnits(units).toShownText(), shown);
    QCOMPARE(Currency::fromUnits(units).toShownText(QStringLiteral("$")), withSign);
}

void TestNumbers::quantityKeepsTo32Bits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");

    // %1 takes the text as typed.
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
    // 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits; it must be refused instead.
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
    // Only ASCII digits count; a digit from another script is refused as not a whole number.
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
    // An accepted row carries an empty refusal, so its reason must be empty too.
    QCOMPARE(parsed.reason(), refusal);
    if (taken)
        QCOMPARE(*parsed, value);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
