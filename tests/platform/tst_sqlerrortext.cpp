#include "sqltext/sqlerrortext.h"

#include <QSqlError>
#include <QTest>

class TestSqlErrorText final : public QObject
{
    Q_OBJECT

private slots:
    void twoTextsReadAsTwoSentences_data();
    void twoTextsReadAsTwoSentences();
};

void TestSqlErrorText::twoTextsReadAsTwoSentences_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("read");
    QTest::newRow("both") << "file is not a database" << "Unable to execute statement"
                          << "file is not a database. Unable to execute statement";
    QTest::newRow("the database's ends a sentence")
        << "could not connect to server: Connection refused\n" << "Unable to open"
        << "could not connect to server: Connection refused. Unable to open";
    QTest::newRow("already stopped") << "disk I/O error." << "Unable to fetch row"
                                     << "disk I/O error. Unable to fetch row";
    QTest::newRow("the driver's only") << "" << "Driver not loaded" << "Driver not loaded";
    QTest::newRow("the database's only") << "no such table: clothes" << ""
                                         << "no such table: clothes";
    QTest::newRow("the same twice") << "out of memory" << "out of memory" << "out of memory";
}

void TestSqlErrorText::twoTextsReadAsTwoSentences()
{
    QFETCH(QString, database);
    QFETCH(QString, driver);
    QFETCH(QString, read);
    QCOMPARE(kvt::sqltext::errorText(QSqlError(driver, database)), read);
}

QTEST_APPLESS_MAIN(TestSqlErrorText)
#include "tst_sqlerrortext.moc"
