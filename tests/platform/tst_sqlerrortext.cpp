/*
 * Tests that errorText turns a QSqlError into one line. The database's text and the driver's text
 * are joined as two sentences, with a trailing newline or full stop on the first trimmed before ".
 * ". Either text stands alone when the other is empty, and identical texts appear once. When both
 * are empty or blank, a fixed sentence is used instead, with the native error code in brackets
 * when one is set.
 */
#include "sqltext/sqlerrortext.h"

#include <QSqlError>
#include <QTest>

class TestSqlErrorText final : public QObject
{
    Q_OBJECT

private slots:
    void twoTextsReadAsTwoSentences_data();
    void twoTextsReadAsTwoSentences();
    void aFailureWithoutTextsStillSaysSo();
};

void TestSqlErrorText::twoTextsReadAsTwoSentences_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("read");
    // Worked example: "file is not a database" + ". " + "Unable to execute statement".
    QTest::newRow("both") << "file is not a database"
                          << "Unable to execute statement"
                          << "file is not a database. Unable to execute statement";
    QTest::newRow("the database's ends a sentence")
        << "could not connect to server: Connection refused\n"
        << "Unable to open"
        << "could not connect to server: Connection refused. Unable to open";
    QTest::newRow("already stopped") << "disk I/O error."
                                     << "Unable to fetch row"
                                     << "disk I/O error. Unable to fetch row";
    QTest::newRow("the driver's only") << ""
                                       << "Driver not loaded"
                                       << "Driver not loaded";
    QTest::newRow("the database's only") << "no such table: clothes"
                                         << ""
                                         << "no such table: clothes";
    QTest::newRow("the same twice") << "out of memory"
                                    << "out of memory"
                                    << "out of memory";
}

void TestSqlErrorText::twoTextsReadAsTwoSentences()
{
    QFETCH(QString, database);
    QFETCH(QString, driver);
    QFETCH(QString, read);
    // QSqlError takes the driver's text first and the database's text second, hence this order of
    // arguments.
    QCOMPARE(kvt::sqltext::errorText(QSqlError(driver, database)), read);
}

void TestSqlErrorText::aFailureWithoutTextsStillSaysSo()
{
    // Read as no failure by Done::fromReason, or as one already told by a Failure, an empty
    // text would leave the keeper with nothing.
    QCOMPARE(kvt::sqltext::errorText(QSqlError()),
             QStringLiteral("The database failed without saying why."));
    QCOMPARE(kvt::sqltext::errorText(
                 QSqlError(QString(), QString(), QSqlError::StatementError, QStringLiteral("5"))),
             QStringLiteral("The database failed without saying why (error 5)."));
    // Texts of only whitespace count as empty, so the fallback sentence is used.
    QCOMPARE(kvt::sqltext::errorText(QSqlError(QStringLiteral(" "), QStringLiteral("\n"))),
             QStringLiteral("The database failed without saying why."));
}

QTEST_APPLESS_MAIN(TestSqlErrorText)
#include "tst_sqlerrortext.moc"
