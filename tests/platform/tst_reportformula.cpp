/*
 * Checks that selection formulas become an SQL condition with placeholder values or are refused,
 * and that stored values are written out for display and for spreadsheet export. Each `_data`
 * method builds a table of named rows, and its matching slot, run once per row by QTest, fetches
 * the columns and checks `parseSelectionFormula`, `formatValue` or `exportValue`. An accepted
 * formula must give exactly the expected SQL and values, and a refused one must fail with an error
 * that quotes the formula. The test functions share no state.
 */
#include "environment/dayformat.h"
#include "reportengine/reportdocument.h"
#include "reportengine/reportexport.h"
#include "reportengine/selectionformula.h"

#include <QDate>
#include <QTest>

using kvt::reportengine::parseSelectionFormula;

// QTest runs the private slots in pairs, each `_data` slot feeding the rows for the slot named
// after it.
class TestReportFormula : public QObject
{
    Q_OBJECT

private slots:
    void acceptedFormulas_data();
    void acceptedFormulas();
    void refusedFormulas_data();
    void refusedFormulas();
    void valueFormats_data();
    void valueFormats();
};

void TestReportFormula::acceptedFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // All date rows share this SQL, where the first placeholder takes the from day and the second
    // takes the to day.
    const QString range = QStringLiteral("selling.dated >= ? and selling.dated <= ?");
    QTest::newRow("invoice as the screens build it")
        << "{selling.invoice}='00000012'"
        << "selling.invoice = ?" << QVariantList{QStringLiteral("00000012")};
    // The value stays the text `1` and is not padded to eight digits like `00000012`.
    QTest::newRow("typed number stays text, no padding")
        << "{selling.invoice}='1'"
        << "selling.invoice = ?" << QVariantList{QStringLiteral("1")};
    QTest::newRow("empty text") << "{selling.invoice}=''"
                                << "selling.invoice = ?" << QVariantList{QString()};
    // Whatever the text holds stays a value: it never becomes part of the statement.
    QTest::newRow("quote doubled inside the text")
        << "{selling.invoice}='1'' or ''1''=''1'"
        << "selling.invoice = ?" << QVariantList{QStringLiteral("1' or '1'='1")};
    QTest::newRow("statement words in the text")
        << "{selling.invoice}='x; drop table selling'"
        << "selling.invoice = ?" << QVariantList{QStringLiteral("x; drop table selling")};
    QTest::newRow("date range with one-digit month and day")
        << "{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)" << range
        << QVariantList{QDate(2008, 1, 5), QDate(2008, 1, 31)};
    QTest::newRow("one day") << "{Selling.Dated} in Date(2026,12,16) to Date(2026,12,16)" << range
                             << QVariantList{QDate(2026, 12, 16), QDate(2026, 12, 16)};
    // The parser does not swap reversed bounds, so the values keep the order they were written in.
    QTest::newRow("from after to is kept as given")
        << "{Selling.Dated} in Date(2008,2,1) to Date(2008,1,1)" << range
        << QVariantList{QDate(2008, 2, 1), QDate(2008, 1, 1)};
    // Field names, `Date` and `to` match in any case, and a month written with a leading zero
    // reads the same as without it.
    QTest::newRow("field names without regard to case")
        << "{SELLING.dAtEd} in date(2008,01,05) TO DATE(2008,1,31)" << range
        << QVariantList{QDate(2008, 1, 5), QDate(2008, 1, 31)};
    QTest::newRow("leap day") << "{selling.dated} in Date(2008,2,29) to Date(2008,2,29)" << range
                              << QVariantList{QDate(2008, 2, 29), QDate(2008, 2, 29)};
}

void TestReportFormula::acceptedFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    const auto parsed = parseSelectionFormula(formula);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(parsed.condition.sql, sql);
    QCOMPARE(parsed.condition.values, values);
    // Each bound value must be a QDate or a QString, so a number such as an int or qint64 would
    // fail even if it compared equal.
    for (const QVariant& value : parsed.condition.values)
        QVERIFY(value.metaType().id() == QMetaType::QDate
                || value.metaType().id() == QMetaType::QString);
}

void TestReportFormula::refusedFormulas_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("empty") << "";
    QTest::newRow("no braces") << "selling.invoice='00000012'";
    QTest::newRow("no table") << "{invoice}='00000012'";
    QTest::newRow("unquoted value") << "{selling.invoice}=00000012";
    QTest::newRow("text left open") << "{selling.invoice}='00000012";
    // Here the second quote ends the text, so `or '1'='1'` is left trailing and the whole formula
    // is refused.
    QTest::newRow("lone quote inside the text") << "{selling.invoice}='1' or '1'='1'";
    QTest::newRow("a second condition") << "{selling.invoice}='1' and {selling.qty}='2'";
    QTest::newRow("other comparison") << "{selling.qty}>'2'";
    QTest::newRow("SQL in the field") << "{selling.invoice;drop table selling}='1'";
    QTest::newRow("field with a quote") << "{selling.\"invoice\"}='1'";
    QTest::newRow("one date only") << "{selling.dated} in Date(2008,1,5)";
    // A year must be written with four digits, so `08` is not read as 2008.
    QTest::newRow("two-digit year") << "{selling.dated} in Date(08,1,5) to Date(08,1,31)";
    // February 30 is not a real day, so the formula fails rather than rolling over into March.
    QTest::newRow("no such day") << "{selling.dated} in Date(2008,2,30) to Date(2008,3,1)";
    QTest::newRow("month 13") << "{selling.dated} in Date(2008,13,1) to Date(2009,1,1)";
    QTest::newRow("text instead of dates") << "{selling.dated} in '2008-01-05' to '2008-01-31'";
    QTest::newRow("text after the range")
        << "{selling.dated} in Date(2008,1,5) to Date(2008,1,31) or 1=1";
}

void TestReportFormula::refusedFormulas()
{
    QFETCH(QString, formula);

    const auto parsed = parseSelectionFormula(formula);
    QVERIFY(!parsed.ok);
    // The error has to name the formula inside double quotes, which holds even for the empty
    // formula, where it must contain `""`.
    QVERIFY2(parsed.error.contains(QLatin1Char('"') + formula + QLatin1Char('"')),
             qPrintable(parsed.error));
}

void TestReportFormula::valueFormats_data()
{
    using kvt::reportengine::ValueFormat;
    // A QVariant column lets the rows mix qint64, int, QString, QDate and null values.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ValueFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exported"); // for a spreadsheet

    // Money is a count of ten-thousandths, shown to the cent, half a cent rounded away from 0.
    QTest::newRow("money") << QVariant(qint64(12345000)) << ValueFormat::Money << "1,234.50"
                           << "1234.50";
    // 50 ten-thousandths is exactly half a cent, so it rounds away from zero to 0.01, while 49 in
    // the next row rounds down to 0.00.
    QTest::newRow("money below one") << QVariant(qint64(50)) << ValueFormat::Money << "0.01"
                                     << "0.01";
    QTest::newRow("money rounds down") << QVariant(qint64(49)) << ValueFormat::Money << "0.00"
                                       << "0.00";
    QTest::newRow("money negative")
        << QVariant(qint64(-10000000)) << ValueFormat::Money << "-1,000.00"
        << "-1000.00";
    // -49 rounds to zero and must print as 0.00, with no minus sign.
    QTest::newRow("money nearly negative zero")
        << QVariant(qint64(-49)) << ValueFormat::Money << "0.00"
        << "0.00";
    // -9223372036854775808 ten-thousandths is -922337203685477.5808, which gives 58 cents with a
    // remainder of 08 that rounds down. Its size cannot be held as a positive qint64.
    QTest::newRow("money at its least") << QVariant(std::numeric_limits<qint64>::min())
                                        << ValueFormat::Money << "-922,337,203,685,477.58"
                                        << "-922337203685477.58";
    // Text is read as the same count of ten-thousandths: 2500000 / 10000 gives 250.00.
    QTest::newRow("money as text from the database")
        << QVariant(QStringLiteral("2500000")) << ValueFormat::Money << "250.00"
        << "250.00";
    QTest::newRow("integer") << QVariant(-3) << ValueFormat::Integer << "-3"
                             << "-3";
    // A day printed in the desktop's order with the year in full, exported as a spreadsheet
    // reads it.
    const QString printedDay = QDate(2008, 1, 5).toString(kvt::environment::dayFormat());
    QTest::newRow("date") << QVariant(QDate(2008, 1, 5)) << ValueFormat::Date << printedDay
                          << "2008-01-05";
    QTest::newRow("date as ISO text") << QVariant(QStringLiteral("2008-01-05")) << ValueFormat::Date
                                      << printedDay << "2008-01-05";
    // A null value gives an empty string in both forms, even with the Money format.
    QTest::newRow("no value") << QVariant() << ValueFormat::Money << ""
                              << "";
}

void TestReportFormula::valueFormats()
{
    QFETCH(QVariant, value);
    QFETCH(kvt::reportengine::ValueFormat, format);
    QFETCH(QString, text);
    QFETCH(QString, exported);

    // The same value and format go to both functions, so one row checks the screen text and the
    // export text together.
    QCOMPARE(kvt::reportengine::formatValue(value, format), text);
    QCOMPARE(kvt::reportengine::exportValue(value, format), exported);
}

// Builds `main` without creating an application object, so the tests here must not need one.
QTEST_APPLESS_MAIN(TestReportFormula)
#include "tst_reportformula.moc"
