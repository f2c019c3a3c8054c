/*
 * Checks checkLine's two warnings for a sale line against a cloth's details: overStock when the
 * quantity is more than the stock, and belowCost when a given price is under the cost price. Each
 * row fixes the stock, the quantity and the optional price, while the cost stays at 405000 units.
 */
#include "selling/linecheck.h"

#include <QTest>

using kvt::data::Currency;
using kvt::selling::checkLine;
using kvt::stock::ClothDetails;

class TestLineCheck final : public QObject
{
    Q_OBJECT

private slots:
    void decidedOnTheDetailsRead_data();
    void decidedOnTheDetailsRead();
};

void TestLineCheck::decidedOnTheDetailsRead_data()
{
    QTest::addColumn<int>("stock");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<std::optional<Currency>>("price");
    QTest::addColumn<bool>("overStock");
    QTest::addColumn<bool>("belowCost");

    const std::optional<Currency> none;
    // Wraps a count of units; rows with no price expect no belowCost.
    const auto money = [](qint64 units) { return std::optional(Currency::fromUnits(units)); };
    // The cost is 40.5 throughout.
    QTest::newRow("quantity below the stock") << 5 << 4 << none << false << false;
    QTest::newRow("quantity equal to the stock") << 5 << 5 << none << false << false;
    QTest::newRow("quantity above the stock") << 5 << 6 << none << true << false;
    // Zero is more than a stock of -3, so even an empty line counts as over the stock.
    QTest::newRow("nothing sold from a negative stock") << -3 << 0 << none << true << false;
    QTest::newRow("price equal to the cost") << 5 << 1 << money(405000) << false << false;
    // A price one unit under the cost is already below it.
    QTest::newRow("price below the cost by the least amount")
        << 5 << 1 << money(404999) << false << true;
    QTest::newRow("price above the cost") << 5 << 1 << money(500000) << false << false;
    QTest::newRow("above the stock and below the cost") << 1 << 2 << money(0) << true << true;
}

void TestLineCheck::decidedOnTheDetailsRead()
{
    QFETCH(int, stock);
    QFETCH(int, quantity);
    QFETCH(std::optional<Currency>, price);
    QFETCH(bool, overStock);
    QFETCH(bool, belowCost);
    const ClothDetails details{.qty = stock,
                               .costprice = Currency::fromUnits(405000),
                               .isstiched = true};
    const kvt::selling::LineCheck check = checkLine(details, quantity, price);
    QCOMPARE(check.overStock, overStock);
    QCOMPARE(check.belowCost, belowCost);
}

QTEST_APPLESS_MAIN(TestLineCheck)
#include "tst_linecheck.moc"
