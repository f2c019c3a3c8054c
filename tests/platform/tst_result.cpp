/*
 * Tests the Result, Done and Failure types. A failure is either "told", with an empty reason, or
 * carries a reason and a code, and both states must survive being passed from a Result<int> to a
 * Done. In release builds, an empty reason is replaced by one that names the failing function.
 */
#include "result/result.h"

#include <QTest>

using kvt::Done;
using kvt::Failure;
using kvt::Result;

class TestResult final : public QObject
{
    Q_OBJECT

private slots:
    void toldAndReasonAreTwoStatesThatTravel();
    void aFailureWithoutWordsNamesItsOperation();
};

namespace {

// An empty reason gives Failure::told(); any other reason gives a failure with code 4.
Result<int> countOf(const QString& reason)
{
    if (reason.isEmpty())
        return Failure::told();
    return Failure(reason, 4);
}

// The failure of a step, passed on as another type's, as a store passes on a failed session.
Done passedOn(const QString& reason)
{
    const Result<int> counted = countOf(reason);
    // The failure is converted to a Done, keeping whether it was told, its reason and its code.
    if (!counted)
        return counted.failure();
    return {};
}

} // namespace

void TestResult::toldAndReasonAreTwoStatesThatTravel()
{
    const Done told = passedOn({});
    QVERIFY(!told.ok());
    QVERIFY(told.told());
    QCOMPARE(told.reason(), QString());

    const Done said = passedOn(QStringLiteral("There is no cloth 0000000042."));
    QVERIFY(!said.ok());
    QVERIFY(!said.told());
    QCOMPARE(said.reason(), QStringLiteral("There is no cloth 0000000042."));
    QCOMPARE(said.failure().code(), 4);

    // A successful Result has an empty reason and dereferences to its value.
    const Result<QString> value = QStringLiteral("written");
    QVERIFY(value.ok() && !value.told());
    QCOMPARE(*value, QStringLiteral("written"));
    QCOMPARE(value.reason(), QString());
}

void TestResult::aFailureWithoutWordsNamesItsOperation()
{
#ifndef QT_NO_DEBUG
    // Only release builds can check the substituted reason, because debug builds stop at the empty
    // failure.
    QSKIP("a debug build stops at a failure without a reason");
#else
    // An empty text from below (a driver's, a file's) must not read as "already told".
    const Result<int> counted = Failure(QString());
    QVERIFY(!counted.told());
    // The substituted reason contains the enclosing test function's name.
    QVERIFY2(counted.reason().contains(QLatin1String("aFailureWithoutWordsNamesItsOperation")),
             qPrintable(counted.reason()));
    QVERIFY2(counted.reason().endsWith(QLatin1String(" failed without saying why.")),
             qPrintable(counted.reason()));
#endif
}

QTEST_APPLESS_MAIN(TestResult)
#include "tst_result.moc"
