/*
 * Tests the report engine against a fresh test shop database for each backend row from
 * initTestCase_data. Report definitions are parsed, run through runReport with a selection
 * formula, laid out into pages, written to PDF and CSV, and shown in a preview window that
 * PreviewReportEngine opens. init makes the shop and a temporary folder for report files, and
 * cleanup checks that each expected message was answered. Rows are inserted through exec before a
 * report runs; PDFs are read back with pdftotext and laid-out documents through pageItems. Preview
 * tests call the engine's setters as a launch does, then setAction(1), and use QTRY while pages
 * arrive.
 */
#include "reportengine/previewreportengine.h"
#include "reportengine/reportexport.h"
#include "reportengine/reportpreview.h"
#include "reportengine/reportrun.h"

#include "data/dialect.h"
#include "data/scopedconnection.h"
#include "data/serverpassword.h"
#include "environment/dayformat.h"
#include "environment/settings.h"
#include "filesizelimit.h"
#include "memorysecretstore.h"
#include "reports/reportsstore.h"
#include "rows.h"
#include "testserver.h"
#include "testshop.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <cmath>
#include <thread>

using kvt::data::Backend;
using namespace kvt::reportengine;

// Registers Backend so that QFETCH_GLOBAL can read it from the global data rows.
Q_DECLARE_METATYPE(Backend)

namespace {

// A statement over the sale lines, grouped by day with day and range totals, written by the
// test so that the selection and the totals are known.
const QByteArray kStatement = R"({
    "title": "Test Statement",
    "query": "select selling.invoice, selling.serialno, selling.qty, selling.price, selling.qty * selling.price as amount, selling.Dated from selling where {selection} order by selling.Dated, selling.invoice",
    "selection": "selling.qty > 0",
    "footer": "Page {page} of {pages}",
    "columns": [
        {"field": "invoice", "caption": "Invoice", "width": 12},
        {"field": "serialno", "caption": "Serial No", "width": 14},
        {"field": "qty", "caption": "Qty", "width": 8, "format": "integer", "total": true},
        {"field": "price", "caption": "Price", "width": 10, "format": "money"},
        {"field": "amount", "caption": "Amount", "width": 12, "format": "money", "total": true}
    ],
    "groups": [{"field": "dated", "format": "date", "caption": "Day {value}"}]
})";

// The days of a text written dd/MM/yyyy, as the reports write them: in the desktop's order of
// day, month and year with a four-digit year.
QString inDayOrder(const QString& text)
{
    // Built once, it matches a day, a month and a four-digit year written with slashes, the form
    // the expectations use.
    static const QRegularExpression day(QStringLiteral(R"((\d\d)/(\d\d)/(\d{4}))"));
    QString result;
    qsizetype from = 0;
    for (auto it = day.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Text between matches is copied as it is, and each day is parsed as day, month, year and
        // printed in dayFormat(): 05/01/2008 is read as 5 January 2008.
        result += text.mid(from, match.capturedStart() - from)
                  + QDate(match.captured(3).toInt(),
                          match.captured(2).toInt(),
                          match.captured(1).toInt())
                        .toString(kvt::environment::dayFormat());
        from = match.capturedEnd();
    }
    // Adds the tail after the last match, or the whole text when nothing matched.
    return result + text.mid(from);
}

// Every text the pages show, the footers included, page by page.
QString allText(const ReportDocument& document)
{
    QStringList texts;
    // Items without text are left out, so the join holds no blank lines.
    for (int page = 0; page < document.pages.size(); ++page)
        for (const PageItem& item : pageItems(document, page))
            if (!item.text.isEmpty())
                texts.append(item.text);
    return texts.join(QLatin1Char('\n'));
}

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A missing pdftotext, a 30-second timeout or a failing exit returns a message in place of the
    // text, so the following contains checks fail and print it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext from poppler-utils could not read %1)").arg(path);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    // Each test function runs once per backend row added here.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();

    void exampleReportToPdf();
    void selection_data();
    void selection();
    void dayGroupsAndTotals();
    void aTitleFromTheFirstRow_data();
    void aTitleFromTheFirstRow();
    void aRollIsOnePageAsTallAsItsLines();
    void failuresNameTheReport_data();
    void failuresNameTheReport();
    void aGroupNamesItsBarcodeField_data();
    void aGroupNamesItsBarcodeField();
    void groupBarcodesUnderTheirHeadings_data();
    void groupBarcodesUnderTheirHeadings();
    void aReportWaitsForAWriteOnTheFile_data();
    void aReportWaitsForAWriteOnTheFile();
    void runShowsTheFirstPageMaximised();
    void previewPagesZoomsPrintsAndSaves();
    void longReportShowsItsFirstPageAtOnce();
    void failureAfterTheFirstPageClosesThePreview();
    void closingStopsAQueryBeforeItsFirstRow();
    void failedPdfLeavesTheFileBefore();
    void saveAsPdfOpensWhereTheLastReportWent();
    void shopReports_data();
    void shopReports();
    void exportedRows_data();
    void exportedRows();
    void aServerPasswordOfAnyCharacterOpensTheReports();

private:
    DatabaseFactory factory() const;
    void exec(const QString& statement, const QVariantList& values = {});
    void fillShop();
    void sell(const QString& invoice, const QString& serial, int qty, qint64 price, QDate day);
    QString writeReport(const QString& name, const QByteArray& text);
    // Only the password part of a connect text, in the form a launch passes it.
    QString connectText() const { return QStringLiteral(";Pwd=") + m_shop->config().password; }

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<QTemporaryDir> m_reports;
};

DatabaseFactory TestReportEngine::factory() const
{
    // Every report run and preview engine here gets its connections from the shop reports' factory
    // over the test shop's config.
    return kvt::reports::shopDatabase(m_shop->config());
}

void TestReportEngine::init()
{
    QFETCH_GLOBAL(Backend, backend);
    // A fresh shop per function and backend, so rows inserted by one test never reach another.
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    m_reports = std::make_unique<QTemporaryDir>();
    QVERIFY(m_reports->isValid());
}

void TestReportEngine::cleanup()
{
    // Each message a test expected must have been answered before the shop is dropped; those left
    // unanswered are printed.
    QVERIFY2(m_shop->messages().unanswered().isEmpty(), qPrintable(m_shop->messages().unanswered()));
    m_shop.reset();
}

void TestReportEngine::exec(const QString& statement, const QVariantList& values)
{
    // Each statement runs on a connection opened for the call. A QVERIFY inside the lambda only
    // leaves the lambda, so the failure is recorded but exec returns normally.
    const bool opened = testserver::withConnection(m_shop->config(), [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        QVERIFY(query.prepare(statement));
        for (const QVariant& value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    });
    // withConnection returns false when no connection could be opened.
    QVERIFY(opened);
}

void TestReportEngine::sell(
    const QString& invoice, const QString& serial, int qty, qint64 price, QDate day)
{
    // Every sale goes to customer 000001. Money is in ten-thousandths, so a price of 10000 is
    // 1.00.
    exec(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, Dated) "
                        "values (?, ?, ?, ?, ?, ?)"),
         {invoice, serial, QStringLiteral("000001"), qty, price, day});
}

QString TestReportEngine::writeReport(const QString& name, const QByteArray& text)
{
    const QString path = m_reports->filePath(name + QStringLiteral(".rpt"));
    QFile file(path);
    // Returns an empty path when the file cannot be written in full.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

void TestReportEngine::exampleReportToPdf()
{
    // Costs are in ten-thousandths: 2500000 is 250.00, and 4255000 is 425.50.
    exec(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                        "isstiched) values (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("0000000002"),
          QStringLiteral("Kurta"),
          QStringLiteral("Cotton, white"),
          12,
          qint64(2500000),
          true});
    exec(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                        "isstiched) values (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("0000000001"),
          QStringLiteral("Shirt"),
          QStringLiteral("Blue check"),
          3,
          qint64(4255000),
          false});
    exec(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                        "isstiched) values (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("0000000003"),
          QStringLiteral("Scarf"),
          QStringLiteral("Silk"),
          -1,
          qint64(1000000),
          false});

    // Longer than its column: cut where the column ends, not written over the next one.
    exec(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                        "isstiched) values (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("0000000004"),
          QStringLiteral("Sherwani"),
          QStringLiteral("Embroidered silk with golden thread work"),
          0,
          qint64(0),
          false});

    // The request's empty formula and false keep the file's own selection. The values fill the
    // report's shop name and date placeholders.
    const kvt::Result<ReportRun> result
        = runReport({QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Reports/Stock Clothes.rpt"),
                     {},
                     false,
                     m_shop->config().password},
                    factory(),
                    {{QStringLiteral("shop.name"), QStringLiteral("Corner Tailors")},
                     {QStringLiteral("date"), QStringLiteral("16/12/2026")}});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString pdf = m_reports->filePath(QStringLiteral("stock.pdf"));
    QString error;
    const kvt::Done written = writePdf(result->document, pdf);
    QVERIFY2(written.ok(), qPrintable(written.reason()));

    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Stock Clothes Report")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Corner Tailors")));
    QVERIFY(text.contains(QLatin1String("16/12/2026")));
    QVERIFY(text.contains(QLatin1String("Page 1 of 1")));
    // Each row with its figures, in serial number order; a stock below zero is shown as such.
    const QRegularExpression
        rows(QStringLiteral(
                 R"(0000000001\s+Shirt\s+Blue check\s+3\s+425\.50\s+1,276\.50.*)"
                 R"(0000000002\s+Kurta\s+Cotton, white\s+12\s+250\.00\s+3,000\.00.*)"
                 R"(0000000003\s+Scarf\s+Silk\s+-1\s+100\.00\s+-100\.00.*)"
                 R"(0000000004\s+Sherwani\s+Embroidered silk[^\n]*…\s+0\s+0\.00\s+0\.00.*)"
                 R"(Total\s+14\s+4,176\.50)"),
             QRegularExpression::DotMatchesEverythingOption);
    // The pattern lets everything up to the next row match between rows, so each row must appear
    // after the one before. The total is 3 + 12 − 1 + 0 = 14 pieces and 1,276.50 + 3,000.00 −
    // 100.00 = 4,176.50.
    QVERIFY2(rows.match(text).hasMatch(), qPrintable(text));
}

void TestReportEngine::selection_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("invoices");

    // Sale lines on the 4th, 5th, 31st and 1st of next month; one with quantity 0, which the
    // file's own selection leaves out.
    QTest::newRow("both end days included")
        << "{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)" << true
        << QStringList{"00000012", "00000120", "00000001"};
    // From and to on the same day show only that day's sale.
    QTest::newRow("one day") << "{Selling.Dated} in Date(2008,1,31) to Date(2008,1,31)" << true
                             << QStringList{"00000001"};
    // A range whose start lies after its end selects nothing, rather than being turned round.
    QTest::newRow("from after to: empty")
        << "{Selling.Dated} in Date(2008,1,31) to Date(2008,1,5)" << true << QStringList{};
    QTest::newRow("range replacing the file's own selection")
        << "{Selling.Dated} in Date(2008,2,1) to Date(2008,2,1)" << true
        << QStringList{"00000002", "00000003"};
    // Without replacing, the formula narrows the file's qty > 0. The quantity 0 sale of the 1st of
    // February drops out, and 00000002 alone stays.
    QTest::newRow("formula narrowing the file's own selection")
        << "{Selling.Dated} in Date(2008,2,1) to Date(2008,2,1)" << false
        << QStringList{"00000002"};
    QTest::newRow("invoice compared as text")
        << "{selling.invoice}='00000012'" << false << QStringList{"00000012"};
    // Invoices are compared as text, so '1' matches none of the zero-padded numbers.
    QTest::newRow("invoice typed without zeros")
        << "{selling.invoice}='1'" << false << QStringList{};
    // With no formula, every sale of positive quantity shows, in date then invoice order. 00000011
    // of the 4th leads, and 00000003 of quantity 0 is missing.
    QTest::newRow("no formula: the file's own selection")
        << "" << false << QStringList{"00000011", "00000012", "00000120", "00000001", "00000002"};
}

void TestReportEngine::selection()
{
    QFETCH(QString, formula);
    QFETCH(bool, replace);
    QFETCH(QStringList, invoices);

    sell("00000011", "0000000001", 1, 10000, QDate(2008, 1, 4));
    sell("00000012", "0000000001", 1, 10000, QDate(2008, 1, 5));
    sell("00000120", "0000000002", 2, 10000, QDate(2008, 1, 5));
    sell("00000001", "0000000003", 1, 10000, QDate(2008, 1, 31));
    sell("00000002", "0000000003", 1, 10000, QDate(2008, 2, 1));
    sell("00000003", "0000000003", 0, 10000, QDate(2008, 2, 1));
    const QString file = writeReport(QStringLiteral("Statement"), kStatement);

    const kvt::Result<ReportRun> result
        = runReport({file, formula, replace, m_shop->config().password}, factory(), {});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString text = allText(result->document);
    QStringList shown;
    // Invoices stand alone on a line in allText with eight digits starting 000, which the
    // ten-digit serials never match.
    static const QRegularExpression invoice(QStringLiteral("^000\\d{5}$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = invoice.globalMatch(text); it.hasNext();)
        shown.append(it.next().captured());
    QCOMPARE(shown, invoices);
}

void TestReportEngine::dayGroupsAndTotals()
{
    sell("00000001", "0000000001", 2, 150000, QDate(2008, 1, 5));
    sell("00000002", "0000000002", 1, 99999, QDate(2008, 1, 5));
    sell("00000003", "0000000001", 3, 200000, QDate(2008, 1, 6));
    const QString file = writeReport(QStringLiteral("Statement"), kStatement);

    const kvt::Result<ReportRun> result
        = runReport({file,
                     QStringLiteral("{Selling.Dated} in Date(2008,1,5) to Date(2008,1,6)"),
                     true,
                     m_shop->config().password},
                    factory(),
                    {});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString text = allText(result->document);
    // 30.00 + 10.00 (9.9999 rounds to the cent) on the 5th, 60.00 on the 6th.
    const QString expected = QStringLiteral(
        "Day 05/01/2008\n00000001\n0000000001\n2\n15.00\n30.00\n"
        "00000002\n0000000002\n1\n10.00\n10.00\n"
        "Total Day 05/01/2008\n3\n40.00\n"
        "Day 06/01/2008\n00000003\n0000000001\n3\n20.00\n60.00\n"
        "Total Day 06/01/2008\n3\n60.00\n"
        "Total\n6\n100.00\n");
    // inDayOrder rewrites each dd/MM/yyyy day of the expectation in the desktop's format before
    // the search.
    QVERIFY2(text.contains(inDayOrder(expected)), qPrintable(text));
}

void TestReportEngine::aTitleFromTheFirstRow_data()
{
    QTest::addColumn<QStringList>("kinds"); // the title field of each row, in order
    QTest::addColumn<QString>("title");     // at the head of every page

    QTest::newRow("the first row's")
        << QStringList{"Credit Note", "Selling Invoice"} << "Credit Note";
    // An empty value in the first row keeps the title stated in the file, even though a later row
    // has one.
    QTest::newRow("an empty value keeps the file's")
        << QStringList{"", "Credit Note"} << "Stated Title";
    QTest::newRow("no rows keep the file's") << QStringList{} << "Stated Title";
}

// A report for a receipt printer's roll: one page of the roll's width however many lines, as
// tall as they need, and painted across the printer's dots.
void TestReportEngine::aRollIsOnePageAsTallAsItsLines()
{
    // The roll's width and margin are in points, and the columns' widths 3 and 2 share its width
    // between them.
    const QByteArray file = R"({
        "title": "X Report", "roll": {"width": 204, "margin": 6}, "footer": "End of {title}",
        "query": "select name, amount from selling where {selection}",
        "columns": [{"field": "name", "caption": "Seller", "width": 3},
                    {"field": "amount", "caption": "Sold", "width": 2, "format": "money",
                     "total": true}]})";
    const LoadedDefinition loaded = parseReportDefinition(file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QList<double> heights;
    // Three and three hundred lines must both fit one page, whose height grows with them.
    for (const int lines : {3, 300}) {
        ReportRows rows{{QStringLiteral("name"), QStringLiteral("amount")}, {}};
        for (int line = 0; line < lines; ++line)
            rows.rows.append({QStringLiteral("Seller %1").arg(line), qint64(100000)});
        const ReportDocument document = layOutReport(loaded.definition, rows, {});
        QCOMPARE(document.pages.size(), 1);
        QCOMPARE(document.pageSize.width(), 204.0);
        const QList<PageItem> items = pageItems(document, 0);
        for (const PageItem& item : items)
            QVERIFY(item.rect.left() >= 0 && item.rect.right() <= document.pageSize.width()
                    && item.rect.top() >= 0 && item.rect.bottom() <= document.pageSize.height());
        QCOMPARE(items.last().text, QStringLiteral("End of X Report"));
        // The footer ends the roll; the total is above it.
        QVERIFY(items.last().rect.bottom() > document.pageSize.height() - 10);
        QVERIFY(allText(document).contains(lines == 3 ? QStringLiteral("30.00")
                                                      : QStringLiteral("3,000.00")));
        // The strip is 576 dots across, and its height is the page height scaled by 576 / 204 and
        // rounded up.
        const QImage strip = paintStrip(document, 576);
        QCOMPARE(strip.width(), 576);
        QCOMPARE(strip.height(), int(std::ceil(document.pageSize.height() * 576 / 204)));
        heights.append(document.pageSize.height());
    }
    // The 297 extra lines must add more than 280 × 13 = 3640 points of height.
    QVERIFY(heights[1] > heights[0] + 280 * 13);

    QByteArray narrow = file;
    narrow.replace("\"width\": 204", "\"width\": 20");
    // A width of 20 points is below the minimum of 72, so parsing fails with exactly this text.
    QCOMPARE(parseReportDefinition(narrow).error,
             QStringLiteral("the report file's roll is not valid: it gives the paper's width in "
                            "points, 72 to 842, and a margin of at most a quarter of it"));
}

// Laid out whole and a row at a time, taking pages as they fill, every page (there are several)
// is headed by the title and names it where the header says {title}.
void TestReportEngine::aTitleFromTheFirstRow()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, title);

    // "Kind" in the file finds the field "kind" of the rows, so the title field is matched without
    // regard to case.
    const LoadedDefinition loaded = parseReportDefinition(R"({
        "title": "Stated Title", "titleField": "Kind", "header": ["Copy of {title}"],
        "query": "select kind, name from clothes where {selection}",
        "columns": [{"field": "name", "caption": "Name"}]})");
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    ReportRows rows{{QStringLiteral("kind"), QStringLiteral("name")}, {}};
    for (const QString& kind : kinds)
        for (int line = 0; line < 40; ++line)
            rows.rows.append({kind, QStringLiteral("Line %1").arg(line)});
    // The row-at-a-time path: takePages after each addRow collects pages as they fill, and finish
    // closes the last one. frame() supplies the rest of the document, whose pages are then
    // replaced by the collected ones.
    ReportLayout byRow(loaded.definition, rows.fields, {});
    QList<ReportPage> pages;
    for (const QVariantList& row : rows.rows) {
        byRow.addRow(row);
        pages.append(byRow.takePages());
    }
    byRow.finish();
    pages.append(byRow.takePages());
    ReportDocument rowByRow = byRow.frame();
    rowByRow.pages = pages;

    const ReportDocument whole = layOutReport(loaded.definition, rows, {});
    QCOMPARE(whole.pages.size(), kinds.isEmpty() ? 1 : 2);
    QCOMPARE(rowByRow.pages.size(), whole.pages.size());
    for (int page = 0; page < whole.pages.size(); ++page) {
        for (const ReportDocument* document :
             std::array<const ReportDocument*, 2>{&whole, &rowByRow}) {
            const QList<PageItem> items = pageItems(*document, page);
            // On every page of both documents, the first item is the title, in the title font
            // role.
            QCOMPARE(items.first().text, title);
            QCOMPARE(items.first().role, FontRole::Title);
            QVERIFY(allText(*document).contains(QStringLiteral("Copy of ") + title));
        }
    }
}

void TestReportEngine::failuresNameTheReport_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("beforeTheWindow"); // else the window opens, says why and closes

    // A missing file and an invalid one are found before any window is made.
    QTest::newRow("missing file") << QByteArray() << QString() << "does not exist" << true;
    QTest::newRow("not a report file")
        << QByteArray("{ title: ") << QString() << "is not valid" << true;
    // These failures show only once the query runs, so the window opens first and closes again
    // after the message.
    QTest::newRow("failing query")
        << QByteArray(R"({"title": "T", "query": "select name from no_such_table where {selection}",
                         "columns": [{"field": "name"}]})")
        << QString() << "its query failed" << false;
    QTest::newRow("column the query lacks")
        << QByteArray(R"({"title": "T", "query": "select name from clothes where {selection}",
                         "columns": [{"field": "price"}]})")
        << QString() << "gives no field \"price\"" << false;
    QTest::newRow("barcode field the query lacks")
        << QByteArray(R"({"title": "T", "query": "select name from clothes where {selection}",
                         "columns": [{"field": "name"}],
                         "groups": [{"field": "name", "barcodeField": "invoice"}]})")
        << QString() << "gives no field \"invoice\"" << false;
    // A formula in neither the range form nor the comparison form is refused before the window
    // opens, and the reason quotes it.
    QTest::newRow("formula of another form")
        << kStatement << QStringLiteral("{selling.qty} > 2") << "{selling.qty} > 2" << true;
    QTest::newRow("title field the query lacks")
        << QByteArray(R"({"title": "T", "titleField": "kind",
                         "query": "select name from clothes where {selection}",
                         "columns": [{"field": "name"}]})")
        << QString() << "gives no field \"kind\"" << false;
    // A title field given as a list and not a name makes the file invalid at once.
    QTest::newRow("title field not a name") << QByteArray(R"({"title": "T", "titleField": ["kind"],
                         "query": "select name from clothes where {selection}",
                         "columns": [{"field": "name"}]})")
                                            << QString() << "title field is not valid" << true;
}

void TestReportEngine::failuresNameTheReport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, formula);
    QFETCH(QString, why);
    QFETCH(bool, beforeTheWindow);

    // An empty content means no file is written, so the path names a file that does not exist.
    const QString file = content.isEmpty() ? m_reports->filePath(QStringLiteral("Stock Alert.rpt"))
                                           : writeReport(QStringLiteral("Stock Alert"), content);
    PreviewReportEngine engine(factory(), m_shop->messages());
    engine.setReportFileName(file);
    engine.setSelectionFormula(formula);
    engine.setConnectText(connectText());
    // Every launch says so again (a critical box titled KVT), and leaves no window.
    for (int launch = 0; launch < 2; ++launch) {
        // Each launch expects its own message. (?s) lets the reason span lines; the message names
        // the report by its file's base name and ends with a full stop.
        m_shop->messages().expectMatching(QRegularExpression(
            QStringLiteral("(?s)^The report \"Stock Alert\" cannot be shown: .*%1.*\\.$")
                .arg(QRegularExpression::escape(why))));
        engine.prepareRun();
        engine.setAction(1);
        // beforeTheWindow says whether preview() is already null right after setAction; otherwise
        // a window opens, and the failure closes it.
        QCOMPARE(!engine.preview(), beforeTheWindow);
        QTRY_VERIFY2(m_shop->messages().unanswered().isEmpty(),
                     qPrintable(m_shop->messages().unanswered()));
        QTRY_VERIFY(!engine.preview());
    }
}

void TestReportEngine::aGroupNamesItsBarcodeField_data()
{
    QTest::addColumn<QByteArray>("key"); // the key's JSON value; empty: no key
    QTest::addColumn<QString>("named");  // what the group keeps; "refused"

    QTest::newRow("no key") << QByteArray() << QString();
    // The field name given in any case is kept in lower case.
    QTest::newRow("a field, in any case") << QByteArray("\"Invoice\"") << "invoice";
    // Empty text is taken as no barcode field, not refused.
    QTest::newRow("empty text") << QByteArray("\"\"") << QString();
    QTest::newRow("a number") << QByteArray("12") << "refused";
    QTest::newRow("a list") << QByteArray("[\"invoice\"]") << "refused";
    QTest::newRow("true") << QByteArray("true") << "refused";
    QTest::newRow("null") << QByteArray("null") << "refused";
}

void TestReportEngine::aGroupNamesItsBarcodeField()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, named);

    QByteArray file = R"({"title": "T", "query": "select name from clothes where {selection}",
                          "columns": [{"field": "name"}], "groups": [{"field": "name")";
    if (!key.isEmpty())
        file += ", \"barcodeField\": " + key;
    // The closing brackets come after the optional key, so the files with and without it differ
    // only by the key.
    const LoadedDefinition loaded = parseReportDefinition(file + "}]}");
    if (named == QLatin1String("refused")) {
        QVERIFY(!loaded.ok);
        QCOMPARE(loaded.error,
                 QStringLiteral("the report file's group \"name\" has a barcodeField that is not "
                                "the name of a field"));
        return;
    }
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.definition.groups.size(), 1);
    QCOMPARE(loaded.definition.groups.first().barcodeField, named);
}

void TestReportEngine::groupBarcodesUnderTheirHeadings_data()
{
    // Each group's rows by the value of the barcode field on them; null where the list holds
    // "null".
    QTest::addColumn<QList<QStringList>>("groups");
    QTest::addColumn<QList<QStringList>>("pages"); // the barcodes on each page, top to bottom

    // Two rows of one invoice give a single barcode.
    const QStringList seven{"00000007", "00000007"};
    QTest::newRow("each invoice its own")
        << QList<QStringList>{seven, {"00000008"}} << QList<QStringList>{{"00000007", "00000008"}};
    // The group's first row names it, as the heading's value does.
    QTest::newRow("the value on the first row")
        << QList<QStringList>{{"00000007", "00000099"}} << QList<QStringList>{{"00000007"}};
    // A value no symbol holds: the heading is printed alone, and the report goes on.
    QTest::newRow("letters beyond ASCII") << QList<QStringList>{{"Gr\u00f6\u00dfe"}, {"00000008"}}
                                          << QList<QStringList>{{"00000008"}};
    // A tab inside the value makes its barcode impossible, like the letters beyond ASCII above.
    QTest::newRow("a control character")
        << QList<QStringList>{{"0000\t007"}, {"00000008"}} << QList<QStringList>{{"00000008"}};
    // 81 ones cannot be encoded while 80 twos can, so 80 characters is the longest value that gets
    // a barcode.
    QTest::newRow("longer than a symbol holds")
        << QList<QStringList>{{QString(81, u'1')}, {QString(80, u'2')}}
        << QList<QStringList>{{QString(80, u'2')}};
    // An empty text and a null both give a heading without a barcode.
    QTest::newRow("empty and null")
        << QList<QStringList>{{""}, {"null"}, {"00000009"}} << QList<QStringList>{{"00000009"}};
    // Over a page break the heading is repeated with its barcode, and the lines under it make
    // room for it.
    QTest::newRow("an invoice over two pages")
        << QList<QStringList>{{"00000006"}, QStringList(70, "00000007")}
        << QList<QStringList>{{"00000006", "00000007"}, {"00000007"}};
}

void TestReportEngine::groupBarcodesUnderTheirHeadings()
{
    QFETCH(QList<QStringList>, groups);
    QFETCH(QList<QStringList>, pages);

    const LoadedDefinition loaded = parseReportDefinition(R"({
        "title": "Invoices",
        "query": "select * from selling where {selection}",
        "columns": [{"field": "serialno", "caption": "Serial No"},
                    {"field": "qty", "caption": "Qty", "format": "integer", "total": true}],
        "groups": [{"field": "invoice", "caption": "Invoice No. {value}", "barcodeField": "Code"},
                   {"field": "customer", "caption": "Customer {value}", "sums": false}]
    })");
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    // The field "code" is lower case here while the file names "Code". Each row holds group name,
    // code, serial, quantity 1 and customer, in field order.
    ReportRows rows{{"invoice", "code", "serialno", "qty", "customer"}, {}};
    for (qsizetype group = 0; group < groups.size(); ++group)
        for (const QString& code : groups[group])
            rows.rows.append({QStringLiteral("Group %1").arg(group),
                              code == QLatin1String("null") ? QVariant() : QVariant(code),
                              QStringLiteral("0000000001"),
                              1,
                              QStringLiteral("000001")});
    const ReportDocument document = layOutReport(loaded.definition, rows, {});

    QList<QStringList> barcodes;
    QStringList headings;
    // The size expected of every barcode: 40 by 12 mm in points, about 113.4 by 34.0.
    const QSizeF symbol(40 / 25.4 * 72, 12 / 25.4 * 72);
    for (int page = 0; page < document.pages.size(); ++page) {
        const QList<PageItem> items = pageItems(document, page);
        // The last two items of each page are taken as its footer, and every item before them as
        // the body.
        const double footerTop = items[items.size() - 2].rect.top();
        QStringList onPage;
        for (qsizetype at = 0; at < items.size() - 2; ++at) {
            const PageItem& item = items[at];
            // Every line of the page above its footer: the barcodes are counted in.
            QVERIFY2(item.rect.bottom() <= footerTop, qPrintable(item.text));
            // Headings are found by their text alone, so repeated ones ending in "(continued)" are
            // counted too.
            if (item.text.startsWith(QLatin1String("Invoice No.")) && !item.barcode)
                headings.append(item.text);
            if (!item.barcode)
                continue;
            onPage.append(item.text);
            // Right under its heading, at a size a scanner reads, over nothing else.
            QVERIFY(items[at - 1].text.startsWith(QLatin1String("Invoice No.")));
            // The barcode starts no higher than its heading's bottom edge.
            QVERIFY(item.rect.top() >= items[at - 1].rect.bottom());
            QVERIFY(qAbs(item.rect.width() - symbol.width()) < 0.01);
            QVERIFY(qAbs(item.rect.height() - symbol.height()) < 0.01);
            // No other item on the page overlaps the barcode's rectangle.
            for (qsizetype other = 0; other < items.size(); ++other)
                QVERIFY2(other == at || !items[other].rect.intersects(item.rect),
                         qPrintable(items[other].text));
        }
        barcodes.append(onPage);
    }
    QCOMPARE(barcodes, pages);
    // Every group has its heading, barcode or not, and one repeated on each page it goes on to.
    QStringList expected;
    for (qsizetype group = 0; group < groups.size(); ++group)
        expected.append(QStringLiteral("Invoice No. Group %1").arg(group));
    // Only the last group runs over the page break in these rows, so only its heading is expected
    // again.
    if (pages.size() > 1)
        expected.append(QStringLiteral("Invoice No. Group %1 (continued)").arg(groups.size() - 1));
    QCOMPARE(headings, expected);
}

void TestReportEngine::aReportWaitsForAWriteOnTheFile_data()
{
    QTest::addColumn<bool>("readied");
    QTest::newRow("the shop's connections") << true;
    // Control: a connection set up but not readied fails once the driver's own wait is over.
    QTest::newRow("a connection not readied") << false;
}

void TestReportEngine::aReportWaitsForAWriteOnTheFile()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::Sqlite)
        QSKIP("A server's readers do not wait for its writers.");
    QFETCH(bool, readied);
    const kvt::data::DatabaseConfig config = m_shop->config();
    // Set up like the shop's connections but with false passed to configure, the one difference
    // the two rows compare.
    const DatabaseFactory notReadied = [config](const QString& name, const QString&) {
        const kvt::data::Dialect dialect(config.backend);
        QSqlDatabase database = QSqlDatabase::addDatabase(dialect.driverName(), name);
        dialect.configure(database, config, false);
        return database;
    };
    sell("00000001", "0000000001", 2, 150000, QDate(2008, 1, 5));
    const QString file = writeReport(QStringLiteral("Statement"), kStatement);

    // Another till saving: the file is locked for longer than the driver would wait by itself.
    kvt::data::ScopedConnection till(config);
    // begin exclusive takes SQLite's exclusive lock on the file; the report's query meets it on
    // its own connection.
    QVERIFY(QSqlQuery(till.database()).exec(QStringLiteral("begin exclusive")));
    // The result starts failed and is only replaced by the report thread.
    kvt::Result<ReportRun> result = kvt::Failure::told();
    // The report runs on its own thread so that this one can hold the lock and release it later.
    // The lambda writes result by reference, so it is read only after the join.
    std::thread report([&] {
        result = runReport({file, {}, false, config.password}, readied ? factory() : notReadied, {});
    });
    // The lock is held for six seconds before the commit releases it.
    QThread::msleep(6000);
    const bool committed = QSqlQuery(till.database()).exec(QStringLiteral("commit"));
    report.join();
    QVERIFY(committed);
    // Only the readied factory waits out the lock; the other fails with a reason naming the lock.
    QCOMPARE(result.ok(), readied);
    if (readied)
        QVERIFY2(allText(result->document).contains(QStringLiteral("00000001")),
                 qPrintable(allText(result->document)));
    else
        QVERIFY2(result.reason().contains(QStringLiteral("locked")), qPrintable(result.reason()));
}

void TestReportEngine::runShowsTheFirstPageMaximised()
{
    // 300 sales spread over 20 days from the 5th, with invoices 00000001 to 00000300.
    for (int line = 0; line < 300; ++line)
        sell(QStringLiteral("%1").arg(line + 1, 8, 10, QLatin1Char('0')),
             "0000000001",
             1,
             10000,
             QDate(2008, 1, 5 + line % 20));
    const QString file = writeReport(QStringLiteral("Selling Statement"), kStatement);

    PreviewReportEngine engine(factory(), m_shop->messages());
    // The order the statement launch gives them.
    engine.setDataFile(0, QStringLiteral("/shop/KVT.db"));
    engine.setReportFileName(file);
    // replaceSelectionFormula sets the formula and makes it take the place of the file's own
    // selection, which replacesOwnSelection reports later.
    engine.replaceSelectionFormula(
        QStringLiteral("{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)"));
    // Window state 2 opens the window maximised, as the checks below show.
    engine.setWindowState(2);
    engine.setWindowTitle(QStringLiteral("Selling Statement Report"));
    engine.setConnectText(connectText());
    engine.prepareRun();
    engine.setAction(1);
    engine.setPreviewZoom(100);

    ReportPreview* preview = engine.preview();
    QVERIFY(preview);
    QTRY_VERIFY(preview->isComplete());
    QVERIFY(preview->isVisible());
    QVERIFY(preview->windowState() & Qt::WindowMaximized);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Selling Statement Report"));
    QCOMPARE(preview->zoom(), 100);
    QCOMPARE(preview->findChild<QComboBox*>(QStringLiteral("zoom"))->currentText(),
             QStringLiteral("100 %"));
    QCOMPARE(preview->currentPage(), 0);
    const int pages = int(preview->document().pages.size());
    // 300 lines need more than three pages, so paging is exercised.
    QVERIFY(pages > 3);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("pageNumber"))->text(),
             QStringLiteral("Page 1 of %1").arg(pages));
    // Every line made it onto some page, and the last page carries the range total.
    QCOMPARE(allText(preview->document()).count(QLatin1String("0000000001")), 300);
    QVERIFY(allText(preview->document())
                .endsWith(QStringLiteral("Total\n300\n300.00\nPage %1 of %1").arg(pages)));

    // The settings stay for the next run: a second run shows the same report again.
    QCOMPARE(engine.reportFileName(), file);
    QCOMPARE(engine.dataFile(0), QStringLiteral("/shop/KVT.db"));
    QVERIFY(engine.replacesOwnSelection());
    // Setting the same formula through setSelectionFormula keeps the replacing mode of the earlier
    // call.
    engine.setSelectionFormula(
        QStringLiteral("{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)"));
    QVERIFY(engine.replacesOwnSelection());
    QCOMPARE(engine.windowState(), 2);
    QCOMPARE(engine.connectText(), connectText());
    QPointer<ReportPreview> first = preview;
    engine.setAction(1);
    // A second setAction(1) opens a new window with the settings kept from the first run.
    QVERIFY(engine.preview());
    QTRY_VERIFY(engine.preview()->isComplete());
    QCOMPARE(engine.preview()->document().pages.size(), pages);
    // The earlier window was scheduled for deletion, so deferred deletes are run before its
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first); // one window per engine
}

void TestReportEngine::previewPagesZoomsPrintsAndSaves()
{
    // 120 lines on a single day fill three pages, so the day's group runs over two page breaks.
    for (int line = 0; line < 120; ++line)
        sell(QStringLiteral("%1").arg(line + 1, 8, 10, QLatin1Char('0')),
             "0000000001",
             1,
             10000,
             QDate(2008, 1, 5));
    const QString file = writeReport(QStringLiteral("Selling Statement"), kStatement);
    PreviewReportEngine engine(factory(), m_shop->messages());
    engine.setReportFileName(file);
    engine.setConnectText(connectText());
    engine.setAction(1);
    ReportPreview* preview = engine.preview();
    QVERIFY(preview);
    QTRY_VERIFY(preview->isComplete());
    const int pages = int(preview->document().pages.size());
    QCOMPARE(pages, 3);
    // The day goes on over the pages; each page says so under its column headings.
    for (int index = 1; index < pages; ++index) {
        const QList<PageItem> items = pageItems(preview->document(), index);
        const auto heading = std::find_if(items.begin(), items.end(), [](const PageItem& item) {
            return item.text.startsWith(QLatin1String("Day "));
        });
        QVERIFY(heading != items.end());
        QCOMPARE(heading->text, inDayOrder(QStringLiteral("Day 05/01/2008 (continued)")));
    }

    auto* previous = preview->findChild<QToolButton*>(QStringLiteral("previous"));
    auto* next = preview->findChild<QToolButton*>(QStringLiteral("next"));
    auto* last = preview->findChild<QToolButton*>(QStringLiteral("last"));
    auto* page = preview->findChild<QWidget*>(QStringLiteral("page"));
    // On the first page, previous is disabled; on the last page, next is disabled.
    QVERIFY(!previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 1);
    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(!next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 1);
    preview->activateWindow();
    // Keys go to the focused widget, so the window must be active and hold focus before the key
    // clicks.
    QVERIFY(QTest::qWaitForWindowActive(preview));
    QCOMPARE(QApplication::focusWidget(), preview);
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 2);
    QTest::keyClick(preview, Qt::Key_Home);
    QCOMPARE(preview->currentPage(), 0);
    // Page Up on the first page stays there rather than wrapping round.
    QTest::keyClick(preview, Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 0);
    QTest::keyClick(preview, Qt::Key_End);
    QCOMPARE(preview->currentPage(), 2);

    const int width100 = page->width();
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("zoom"));
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user's
    // choice would emit it.
    zoom->setCurrentIndex(zoom->findData(200));
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(preview->zoom(), 200);
    // At 200 % the page is twice as wide, within two pixels of rounding.
    QVERIFY(qAbs(page->width() - 2 * width100) <= 2);
    // The page is painted on demand; grabbing it paints it without error.
    QVERIFY(!page->grab().isNull());

    const QString pdf = m_reports->filePath(QStringLiteral("saved"));
    // The question answers with a path without .pdf, and the file is read at the path with .pdf
    // appended, so saving adds the extension.
    preview->setPdfPathQuestion([pdf] { return pdf; });
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("saveAsPdf")), Qt::LeftButton);
    QVERIFY(pdfText(pdf + QStringLiteral(".pdf")).contains(QLatin1String("Page 3 of 3")));

    // The print dialog answered by the test: the printer writes to a file, as a user without a
    // printer would choose.
    const QString printed = m_reports->filePath(QStringLiteral("printed.pdf"));
    preview->setPrintDialog([printed](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("print")), Qt::LeftButton);
    const QString printedText = pdfText(printed);
    QVERIFY2(printedText.contains(QLatin1String("00000120")), qPrintable(printedText));
    // pdftotext ends each page with a form feed, so three form feeds mean three printed pages.
    QCOMPARE(printedText.count(QLatin1Char('\f')), 3);

    // A file that cannot be written is said so; a cancelled question writes nothing.
    const QString unwritable = m_reports->filePath(QStringLiteral("no/such/folder/x.pdf"));
    preview->setPdfPathQuestion([unwritable] { return unwritable; });
    m_shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^The report cannot be saved as \"%1\": .+\\.$")
                               .arg(QRegularExpression::escape(unwritable))));
    preview->saveAsPdf();
    preview->setPdfPathQuestion([] { return QString(); });
    // An empty answer counts as cancelled: nothing is written and no message is expected.
    preview->saveAsPdf();

    // A preview made on its own opens at the page's real size, and says so.
    const ReportPreview own(preview->document(), m_shop->messages());
    // A preview built straight from a document starts at 100 %, whatever zoom the engine's window
    // has.
    QCOMPARE(own.zoom(), 100);
    QCOMPARE(own.findChild<QComboBox*>(QStringLiteral("zoom"))->currentText(),
             QStringLiteral("100 %"));
}

// A report over as many made-up rows as `count`, counted by the database itself, so that the
// rows come for as long as the test needs them to.
QByteArray countingReport(int count, const QString& invoice = QStringLiteral("n.i"))
{
    // The recursive query counts 1 to count, and each amount is i.00. The cast to bigint keeps i ×
    // 10000 within range when the count reaches a million. invoice defaults to n.i and may be any
    // expression over it.
    return QStringLiteral(R"({
    "title": "Counting",
    "query": "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) select %2 as invoice, cast(n.i as bigint) * 10000 as amount from n where {selection}",
    "footer": "Page {page} of {pages}",
    "columns": [
        {"field": "invoice", "caption": "Invoice", "format": "integer"},
        {"field": "amount", "caption": "Amount", "format": "money", "total": true}
    ]
})")
        .arg(count)
        .arg(invoice)
        .toUtf8();
}

void TestReportEngine::longReportShowsItsFirstPageAtOnce()
{
    // A million lines take seconds to lay out; the window is there with the first page.
    const QString file = writeReport(QStringLiteral("Counting"), countingReport(1000000));
    PreviewReportEngine engine(factory(), m_shop->messages());
    engine.setReportFileName(file);
    engine.setConnectText(connectText());
    engine.setAction(1);
    QPointer<ReportPreview> preview = engine.preview();
    QVERIFY(preview);
    // The wait ends as soon as any page exists, while the run is still going.
    QTRY_VERIFY(!preview->document().pages.isEmpty());
    QVERIFY(!preview->isComplete());
    const int firstPages = int(preview->document().pages.size());
    auto* label = preview->findChild<QLabel*>(QStringLiteral("pageNumber"));
    // The + marks a page count that is still growing.
    QCOMPARE(label->text(), QStringLiteral("Page 1 of %1+").arg(firstPages));
    // The footer cannot count the pages yet; printing, saving and the last page wait for them.
    QCOMPARE(footerItems(preview->document(), 0).last().text, QStringLiteral("Page 1 of \u2026"));
    for (const char* name : {"print", "saveAsPdf", "last"})
        QVERIFY2(!preview->findChild<QToolButton*>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!preview->findChild<QWidget*>(QStringLiteral("page"))->grab().isNull());

    // Later pages join while the window is open.
    QTRY_VERIFY(preview->document().pages.size() > firstPages + 1);
    QVERIFY(preview->findChild<QToolButton*>(QStringLiteral("next"))->isEnabled());
    QVERIFY(label->text().endsWith(QLatin1Char('+')));

    // Closing the window stops the run: the test would hang here otherwise.
    preview->close();
    // The window deletes itself once closed, so the guarded pointer becomes null.
    QTRY_VERIFY(!preview);
    QVERIFY(!engine.preview());
}

void TestReportEngine::failureAfterTheFirstPageClosesThePreview()
{
    QFETCH_GLOBAL(Backend, backend);
    // The query fails at its 5,000th row, long after the first page was shown.
    const QString failing = backend == Backend::Sqlite
                                ? QStringLiteral("case when n.i < 5000 then n.i else "
                                                 "abs(-9223372036854775807 - 1 + 0 * n.i) end")
                                : QStringLiteral("n.i / (5000 - n.i)");
    const QString file = writeReport(QStringLiteral("Counting"), countingReport(20000, failing));
    PreviewReportEngine engine(factory(), m_shop->messages());
    engine.setReportFileName(file);
    engine.setConnectText(connectText());
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral(
        "(?s)^The report \"Counting\" cannot be shown: its query failed \\(.+\\)\\.$")));
    engine.setAction(1);
    // The window exists at first, because the first pages arrive before the failing row.
    QPointer<ReportPreview> preview = engine.preview();
    QVERIFY(preview);
    // Never part of a report shown as the whole of it.
    QTRY_VERIFY(!preview);
    QVERIFY(!engine.preview());
    QVERIFY2(m_shop->messages().unanswered().isEmpty(), qPrintable(m_shop->messages().unanswered()));
}

// A report that sums its lines before its first row, as the total reports do, over a query
// that would take an hour: the window opens and answers meanwhile, and closing it ends the
// query (the test would hang otherwise).
void TestReportEngine::closingStopsAQueryBeforeItsFirstRow()
{
    QFETCH_GLOBAL(Backend, backend);
    // The SQLite query counts to a trillion and the server's query sleeps for an hour. Each yields
    // its single row only after the whole wait.
    const QString slow = backend == Backend::Sqlite
                             ? QStringLiteral("with recursive n(i) as (select 1 union all select "
                                              "i + 1 from n where i < 1000000000000) select "
                                              "count(*) as total from n where {selection}")
                             : QStringLiteral("select count(*) as total from (select "
                                              "pg_sleep(3600)) as slow where {selection}");
    const QString file = writeReport(QStringLiteral("Slow"),
                                     QStringLiteral(R"({"title": "Slow", "query": "%1",
                           "columns": [{"field": "total", "format": "integer"}]})")
                                         .arg(slow)
                                         .toUtf8());
    PreviewReportEngine engine(factory(), m_shop->messages());
    engine.setReportFileName(file);
    engine.setConnectText(connectText());
    engine.setWindowState(2);
    engine.setAction(1);
    QPointer<ReportPreview> preview = engine.preview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(preview->windowState() & Qt::WindowMaximized);

    // Events are handled while the query runs: the window says what it waits for, zooms and
    // takes keys, and offers nothing that needs the pages.
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("zoom"));
    zoom->setCurrentIndex(zoom->findData(150));
    emit zoom->activated(zoom->currentIndex());
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    // The zoom took effect and the key was handled while the query still ran, so the event loop is
    // not blocked.
    QCOMPARE(preview->zoom(), 150);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("pageNumber"))->text(),
             QStringLiteral("Preparing the report\u2026"));
    QVERIFY(preview->document().pages.isEmpty());
    for (const char* name : {"print", "saveAsPdf", "next", "last"})
        QVERIFY2(!preview->findChild<QToolButton*>(QLatin1String(name))->isEnabled(), name);

    // Closed while the query still runs: stopped, and no message about it.
    preview->close();
    QTRY_VERIFY(!preview);
    QVERIFY(!engine.preview());
    // The sleeping query must disappear from pg_stat_activity, showing that closing cancelled it
    // on the server. The test's own backend is left out of the count.
    if (backend == Backend::PostgreSql)
        QTRY_COMPARE(m_shop
                         ->column(QStringLiteral(
                                      "select count(*) as running from pg_stat_activity where "
                                      "query like '%pg_sleep(3600)%' and pid <> "
                                      "pg_backend_pid()"),
                                  QStringLiteral("running"))
                         .value(0)
                         .toInt(),
                     0);
}

// A monthly export that fails half-way, on a full disk here, through the command's writing and
// through the preview's Save as PDF alike.
void TestReportEngine::failedPdfLeavesTheFileBefore()
{
    // 3000 lines make a PDF well over the 16 KB limit used below.
    const kvt::Result<ReportRun> result = runReport({writeReport(QStringLiteral("Counting"),
                                                                 countingReport(3000)),
                                                     {},
                                                     false,
                                                     m_shop->config().password},
                                                    factory(),
                                                    {});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString path = m_reports->filePath(QStringLiteral("export.pdf"));
    const QByteArray before = "%PDF-1.4 last month's report";
    const auto lastMonths = [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(before) == before.size();
    };
    // The old file must keep its bytes, and no temporary or partial file may remain beside it in
    // the folder.
    const auto unchanged = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == before
               && QDir(m_reports->path()).entryList(QDir::Files | QDir::Hidden)
                      == QStringList{QStringLiteral("Counting.rpt"), QStringLiteral("export.pdf")};
    };

    QVERIFY(lastMonths());
    QString error;
    {
        // The limit holds while fullDisk is in scope, so the PDF write runs out of room part way.
        const FileSizeLimit fullDisk(16 * 1024);
        error = writePdf(result->document, path).reason();
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(!error.isEmpty());
    QVERIFY(unchanged());

    // The same failing write through the preview's Save as PDF must be told in a message and must
    // leave the old file too.
    ReportPreview preview(result->document, m_shop->messages());
    preview.setPdfPathQuestion([path] { return path; });
    m_shop->messages().expectMatching(
        QRegularExpression(QStringLiteral("^The report cannot be saved as \"%1\": .+\\.$")
                               .arg(QRegularExpression::escape(path))));
    {
        const FileSizeLimit fullDisk(16 * 1024);
        preview.saveAsPdf();
    }
    QVERIFY(unchanged());

    // With room on the disk the new report takes the old one's place.
    const kvt::Done written = writePdf(result->document, path);
    QVERIFY2(written.ok(), qPrintable(written.reason()));
    QVERIFY(
        pdfText(path).contains(QStringLiteral("Page %1 of %1").arg(result->document.pages.size())));
}

// The file dialog as the user meets it: the folder it opens in, and the file then picked in it
// (none: cancelled).
void TestReportEngine::saveAsPdfOpensWhereTheLastReportWent()
{
    // A home of the test's own, as yet without a documents folder.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // The guard puts HOME and XDG_CONFIG_HOME back when the function returns, even after a failed
    // check.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
    });
    // The canonical path is what the dialog's canonical folder is compared with, so links in the
    // temporary path do not make the strings differ.
    const QString testHome = QFileInfo(m_reports->path()).canonicalFilePath();
    qputenv("HOME", QFile::encodeName(testHome));
    // Without XDG_CONFIG_HOME, the user folders are looked up under the new HOME and not from the
    // user's own configuration.
    qunsetenv("XDG_CONFIG_HOME");

    const kvt::Result<ReportRun> result = runReport({writeReport(QStringLiteral("Counting"),
                                                                 countingReport(10)),
                                                     {},
                                                     false,
                                                     m_shop->config().password},
                                                    factory(),
                                                    {});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const auto saveAs = [](ReportPreview& preview, const QString& chosen) {
        QString opened;
        // The timer fires inside the click, once the modal dialog runs its own event loop. It
        // records the folder and proposed name, then cancels or types the chosen path and presses
        // Return.
        QTimer::singleShot(0, &preview, [&opened, chosen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath()
                     + QLatin1Char('/') + QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (chosen.isEmpty()) {
                dialog->reject();
            } else {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setText(chosen);
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        QTest::mouseClick(preview.findChild<QToolButton*>(QStringLiteral("saveAsPdf")),
                          Qt::LeftButton);
        // opened stays empty if no file dialog was the active modal widget when the timer fired.
        return opened;
    };

    ReportPreview stock(result->document, m_shop->messages());
    stock.setWindowTitle(QStringLiteral("Stock Alert Report"));
    stock.show();
    // The folder the program was started from is nobody's choice: home, then the documents.
    QCOMPARE(saveAs(stock, {}), testHome + QStringLiteral("/Stock Alert Report.pdf"));
    QVERIFY(QDir(testHome).mkdir(QStringLiteral("Documents")));
    QCOMPARE(saveAs(stock, {}), testHome + QStringLiteral("/Documents/Stock Alert Report.pdf"));

    // Once a report went elsewhere, every preview opens there while the program runs.
    QVERIFY(QDir(testHome).mkdir(QStringLiteral("exports")));
    const QString saved = testHome + QStringLiteral("/exports/stock 2026-11.pdf");
    // This save still opens in Documents; the chosen folder is used from the next save on.
    QCOMPARE(saveAs(stock, saved), testHome + QStringLiteral("/Documents/Stock Alert Report.pdf"));
    QVERIFY(QFileInfo(saved).size() > 0);
    QCOMPARE(saveAs(stock, {}), testHome + QStringLiteral("/exports/Stock Alert Report.pdf"));
    ReportPreview dues(result->document, m_shop->messages());
    dues.setWindowTitle(QStringLiteral("All Customers Dues Report"));
    dues.show();
    // A second preview opens in the same folder, proposing a name taken from its own window title.
    QCOMPARE(saveAs(dues, {}), testHome + QStringLiteral("/exports/All Customers Dues Report.pdf"));
}

void TestReportEngine::shopReports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("expected"); // patterns, in this order in the text
    QTest::addColumn<QStringList>("absent");   // whole words

    // The January range used by several rows leaves out the sales of the 4th and of the 1st of
    // February.
    const QString jan = QStringLiteral("{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)");
    QTest::newRow("selling statement, both end days")
        << "Selling Statement" << jan
        << QStringList{R"(Selling Statement)",
                       R"(Day 05/01/2008)",
                       // the customer's name beside the code
                       R"(00000012\s+0000000001\s+Shirt\s+000001\s+Asha\s+2\s+50\.00\s+100\.00)",
                       R"(00000120\s+0000000002\s+Kurta\s+000002\s+Bilal\s+1\s+80\.00\s+80\.00)",
                       R"(Total Day 05/01/2008\s+4\s+260\.00)",
                       R"(Day 31/01/2008)",
                       R"(00000001\s+0000000001\s+Shirt\s+000001\s+Asha\s+1\s+60\.00\s+60\.00)",
                       R"(Total Day 31/01/2008\s+1\s+60\.00)",
                       R"(Total\s+5\s+320\.00)"}
        << QStringList{"04/01/2008", "01/02/2008", "00000011"};
    QTest::newRow("selling statement, one day")
        << "Selling Statement"
        << "{Selling.Dated} in Date(2008,1,31) to Date(2008,1,31)"
        << QStringList{R"(00000001\s+0000000001)", R"(Total\s+1\s+60\.00)"}
        << QStringList{"00000012", "05/01/2008"};
    // A range whose start lies after its end shows the report's title but no lines and no day
    // groups.
    QTest::newRow("selling statement, empty range")
        << "Selling Statement"
        << "{Selling.Dated} in Date(2008,1,31) to Date(2008,1,5)"
        << QStringList{R"(Selling Statement)"} << QStringList{"0000000001", "Day"};
    // Shirt sold at cost 30.00 before its cost was raised to 45.00; the old line without a
    // recorded cost falls back to the current 45.00.
    QTest::newRow("profit statement")
        << "Statement Profit Selling" << jan
        << QStringList{R"(Statement Profit Selling)", // letters, not a ligature, in the text
                       R"(00000012\s+0000000001\s+Shirt\s+2\s+50\.00\s+30\.00\s+100\.00\s+40\.00)",
                       R"(00000120\s+0000000002\s+Kurta\s+1\s+80\.00\s+70\.00\s+80\.00\s+10\.00)",
                       R"(Total Day 05/01/2008\s+4\s+260\.00\s+60\.00)",
                       R"(00000001\s+0000000001\s+Shirt\s+1\s+60\.00\s+45\.00\s+60\.00\s+15\.00)",
                       R"(Total\s+5\s+320\.00\s+75\.00)"}
        << QStringList{"00000011"};
    // Dues of 1200000, 0 and −50000 ten-thousandths show as 120.00, 0.00 and −5.00 and sum to
    // 115.00.
    QTest::newRow("all customers' dues")
        << "Customer Dues"
        << ""
        << QStringList{R"(000001\s+Asha\s+1 Hill Road\s+5550101\s+120\.00)",
                       R"(000002\s+Bilal\s+2 Mill Lane\s+5550202\s+0\.00)",
                       R"(000003\s+Chen\s+3 Bay Street\s+5550303\s+-5\.00)",
                       R"(Total\s+115\.00)"}
        << QStringList{};
    QTest::newRow("only customers with dues")
        << "Customer With Dues"
        << "" << QStringList{R"(000001\s+Asha)", R"(000003\s+Chen)", R"(Total\s+115\.00)"}
        << QStringList{"Bilal"};
    // Stocks of 3 and 10 are listed while 11 is not, so ten itself counts as low.
    QTest::newRow("stock alert: ten and below")
        << "Stock Alert"
        << "" << QStringList{R"(Stock Alert)", R"(0000000001\s+Shirt)", R"(0000000003\s+Scarf)"}
        << QStringList{"Kurta"};
    // Shirt: 2 at 50.00 plus two single sales at 60.00 make 4 pieces for 220.00; Kurta: three at
    // 80.00 make 240.00.
    QTest::newRow("total selling")
        << "Total Selling"
        << ""
        << QStringList{R"(0000000001\s+Shirt\s+Blue check\s+4\s+220\.00)",
                       R"(0000000002\s+Kurta\s+Cotton\s+3\s+240\.00)",
                       R"(Total\s+7\s+460\.00)"}
        << QStringList{};
    // Shirt costs 2 × 30.00 plus two at the current 45.00, 150.00, for 70.00 profit; Kurta costs 3
    // × 70.00, 210.00, for 30.00.
    QTest::newRow("total profit")
        << "Total Profit"
        << ""
        << QStringList{R"(0000000001\s+Shirt\s+4\s+220\.00\s+150\.00\s+70\.00)",
                       R"(0000000002\s+Kurta\s+3\s+240\.00\s+210\.00\s+30\.00)",
                       R"(Total\s+7\s+460\.00\s+360\.00\s+100\.00)"}
        << QStringList{};
    // Incomes of 250000 and 125000 ten-thousandths show as 25.00 and 12.50, in date order, the 3rd
    // before the 7th.
    QTest::newRow("other income") << "Others Income"
                                  << ""
                                  << QStringList{R"(Other Income Statement)",
                                                 R"(03/01/2008\s+000002\s+Bilal\s+25\.00)",
                                                 R"(07/01/2008\s+000001\s+Asha\s+12\.50)",
                                                 R"(Total\s+37\.50)"}
                                  << QStringList{};
    // Only the two lines of invoice 00000012: 2 × 50.00 + 1 × 80.00 = 180.00.
    QTest::newRow("invoice: exactly its own lines")
        << "Invoice"
        << "{selling.invoice}='00000012'"
        << QStringList{R"(Selling Invoice)",
                       // the number again in the digits under its barcode
                       R"(Invoice No\. 00000012\s+00000012\s+Customer 000001\s+Asha, 1 Hill Road\s+)"
                       R"(Date 05/01/2008)",
                       R"(0000000001\s+Shirt\s+Blue check\s+2\s+50\.00\s+100\.00)",
                       R"(0000000002\s+Kurta\s+Cotton\s+1\s+80\.00\s+80\.00)",
                       // and no grand total after its own
                       R"(Invoice Total\s+3\s+180\.00\s+Page 1 of 1)"}
        // One invoice: no sum lines for its customer and day.
        << QStringList{"00000120", "00000001", "60.00", "Total Customer", "Total Date"};
    QTest::newRow("invoice typed without zeros: empty")
        << "Invoice"
        << "{selling.invoice}='1'" << QStringList{R"(Selling Invoice)"}
        << QStringList{"0000000001", "Invoice 0"};
}

// Three clothes (stock under, at and over ten), three customers (dues owed, none, owed to
// them), sales over a month with and without a recorded cost, and two other incomes.
void TestReportEngine::fillShop()
{
    const auto cloth =
        [this](const char* serial, const char* name, const char* description, int qty, qint64 cost) {
            exec(QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                                "isstiched) values (?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(serial),
                  QString::fromLatin1(name),
                  QString::fromLatin1(description),
                  qty,
                  cost,
                  false});
        };
    // Costs per piece are 45.00, 70.00 and 10.00; stocks are 3, 11 and 10.
    cloth("0000000001", "Shirt", "Blue check", 3, 450000);
    cloth("0000000002", "Kurta", "Cotton", 11, 700000);
    cloth("0000000003", "Scarf", "Silk", 10, 100000);
    const auto customer = [this](const char* id,
                                 const char* name,
                                 const char* address,
                                 const char* phone,
                                 qint64 dues) {
        const rows::Insert row = rows::insert(rows::Customer{.customerid = QString::fromLatin1(id),
                                                             .name = QString::fromLatin1(name),
                                                             .address = QString::fromLatin1(address),
                                                             .phones = QString::fromLatin1(phone),
                                                             .dues = dues});
        exec(row.statement, row.values);
    };
    customer("000001", "Asha", "1 Hill Road", "5550101", 1200000);
    customer("000002", "Bilal", "2 Mill Lane", "5550202", 0);
    customer("000003", "Chen", "3 Bay Street", "5550303", -50000);
    const auto sale = [this](const char* invoice,
                             const char* serial,
                             const char* customerId,
                             int qty,
                             qint64 price,
                             QDate day,
                             QVariant cost) {
        exec(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                            "Dated, costprice) values (?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(invoice),
              QString::fromLatin1(serial),
              QString::fromLatin1(customerId),
              qty,
              price,
              day,
              cost});
    };
    // A null long-long value stores NULL in costprice, the sales without a recorded cost.
    const QVariant noCost(QMetaType(QMetaType::LongLong));
    sale("00000011", "0000000002", "000002", 1, 800000, QDate(2008, 1, 4), qint64(700000));
    sale("00000012", "0000000001", "000001", 2, 500000, QDate(2008, 1, 5), qint64(300000));
    sale("00000012", "0000000002", "000001", 1, 800000, QDate(2008, 1, 5), qint64(700000));
    sale("00000120", "0000000002", "000002", 1, 800000, QDate(2008, 1, 5), qint64(700000));
    sale("00000001", "0000000001", "000001", 1, 600000, QDate(2008, 1, 31), noCost);
    sale("00000002", "0000000001", "000003", 1, 600000, QDate(2008, 2, 1), noCost);
    for (const rows::Income& income : {rows::Income{.customerid = QStringLiteral("000001"),
                                      .amount = qint64(125000),
                                      .dated = QDate(2008, 1, 7)},
                                       rows::Income{.customerid = QStringLiteral("000002"),
                                       .amount = qint64(250000),
                                       .dated = QDate(2008, 1, 3)}}) {
        const rows::Insert row = rows::insert(income);
        exec(row.statement, row.values);
    }
}

void TestReportEngine::shopReports()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    fillShop();

    const kvt::Result<ReportRun> result
        = runReport({QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Reports/") + file
                         + QStringLiteral(".rpt"),
                     formula,
                     !formula.isEmpty(),
                     m_shop->config().password},
                    factory(),
                    {{QStringLiteral("shop.name"), QStringLiteral("Corner Tailors")}});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString pdf = m_reports->filePath(QStringLiteral("report.pdf"));
    QString error;
    const kvt::Done written = writePdf(result->document, pdf);
    QVERIFY2(written.ok(), qPrintable(written.reason()));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Corner Tailors")), qPrintable(text));
    // Each report here must fit one page.
    QVERIFY2(text.contains(QLatin1String("Page 1 of 1")), qPrintable(text));
    // The run day once, at the head of the page.
    QVERIFY2(text.count(QDate::currentDate().toString(kvt::environment::dayFormat())) == 1,
             qPrintable(text));
    // The days in the table are written dd/MM/yyyy; the reports write them in the desktop's
    // order.
    qsizetype from = 0;
    // Each pattern is searched from the end of the previous match, so the patterns must appear in
    // the listed order.
    for (const QString& pattern : expected) {
        const QRegularExpressionMatch match = QRegularExpression(inDayOrder(pattern))
                                                  .match(text, from);
        QVERIFY2(match.hasMatch(),
                 qPrintable(pattern + QStringLiteral(" not after ") + text.mid(from)));
        from = match.capturedEnd();
    }
    for (const QString& word : absent)
        QVERIFY2(!QRegularExpression(
                      QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(inDayOrder(word))))
                      .match(text)
                      .hasMatch(),
                 qPrintable(word + QStringLiteral(" in ") + text));
}

void TestReportEngine::exportedRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("lines"); // the whole file, header first

    // A spreadsheet takes the day (a heading on the page) from every row, money without
    // thousands separators, and the names whole however they are punctuated.
    const QString kurta = QStringLiteral("\"Kurta, \"\"Lucknowi\"\" men's\"");
    const QString asha = QStringLiteral("\"Asha \"\"Ash\"\" D'Souza, Jr.\"");
    QTest::newRow("selling statement")
        << "Selling Statement"
        << "{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)"
        << QStringList{"Date,Invoice,Serial No,Cloth,Customer,Name,Qty,Price,Amount",
                       "2008-01-05,00000012,0000000001,Shirt,000001," + asha + ",2,1234.50,2469.00",
                       "2008-01-05,00000012,0000000002," + kurta + ",000001," + asha
                           + ",1,80.00,80.00",
                       "2008-01-05,00000120,0000000002," + kurta + ",000002,Bilal,1,80.00,80.00",
                       "2008-01-31,00000001,0000000001,Shirt,000001," + asha + ",1,60.00,60.00"};
    QTest::newRow("invoice")
        << "Invoice"
        << "{selling.invoice}='00000012'"
        << QStringList{"Invoice,Customer ID,Customer,Date,Serial No,Name,Description,Qty,Price,"
                       "Amount",
                       "00000012,000001,\"Asha \"\"Ash\"\" D'Souza, Jr.\",2008-01-05,0000000001,"
                       "Shirt,Blue check,2,1234.50,2469.00",
                       "00000012,000001,\"Asha \"\"Ash\"\" D'Souza, Jr.\",2008-01-05,0000000002,"
                           + kurta + ",Cotton,1,80.00,80.00"};
    QTest::newRow("dues below zero, rounded to the cent")
        << "Customer Dues"
        << ""
        << QStringList{"Customer ID,Name,Address,Phones,Dues",
                       "000001,\"Asha \"\"Ash\"\" D'Souza, Jr.\",1 Hill Road,5550101,120.00",
                       "000002,Bilal,2 Mill Lane,5550202,0.00",
                       "000003,Chen,3 Bay Street,5550303,-5.01"};
}

void TestReportEngine::exportedRows()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QStringList, lines);

    fillShop();
    // A comma, double quotes and an apostrophe in the names test CSV quoting: the field is quoted
    // and its inner quotes doubled.
    exec(QStringLiteral("update customer set name = ? where customerid = '000001'"),
         {QStringLiteral("Asha \"Ash\" D'Souza, Jr.")});
    // −50050 ten-thousandths is −5.005, which is written −5.01.
    exec(QStringLiteral("update customer set dues = ? where customerid = '000003'"),
         {qint64(-50050)});
    exec(QStringLiteral("update clothes set name = ? where serialno = '0000000002'"),
         {QStringLiteral("Kurta, \"Lucknowi\" men's")});
    // 12345000 is 1234.50, and two of them make 2469.00, written without thousands separators.
    exec(QStringLiteral("update selling set price = ? where invoice = '00000012' and "
                        "serialno = '0000000001'"),
         {qint64(12345000)});

    const kvt::Result<ReportRun> result = runReport({QStringLiteral(KVT_SOURCE_RESOURCES_DIR
                                                                    "/Reports/")
                                                         + file + QStringLiteral(".rpt"),
                                                     formula,
                                                     !formula.isEmpty(),
                                                     m_shop->config().password},
                                                    factory(),
                                                    {});
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    const QString csv = m_reports->filePath(QStringLiteral("rows.csv"));
    QString error;
    // The CSV is built from the run's definition and raw rows, not from the laid-out pages, so
    // group headings become a column on every row.
    const kvt::Done exported = writeCsv(exportTable(result->definition, result->rows), csv);
    QVERIFY2(exported.ok(), qPrintable(exported.reason()));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Every line ends with CRLF, the last one included.
    QCOMPARE(QString::fromUtf8(written.readAll()), lines.join(QStringLiteral("\r\n")) + "\r\n");

    // Writing into a folder that does not exist fails with a reason.
    error = writeCsv({}, m_reports->filePath(QStringLiteral("no/such/folder/rows.csv"))).reason();
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.isEmpty());
}

// The connect text is split at every ';': the password of a server account, which may hold
// any character, reaches the reports' connections whole from the keyring all the same.
void TestReportEngine::aServerPasswordOfAnyCharacterOpensTheReports()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::PostgreSql)
        QSKIP("a password is the server's");
    const QString password = QStringLiteral(R"(a;b=c 'quoted' "twice" \ ;Pwd=x; )");
    // The old way, the connect text's password, is shown to cut it.
    QVERIFY(passwordFromConnect(QStringLiteral(";Pwd=") + password) != password);

    // The role name carries the process id, so runs at the same time do not collide on the server.
    const QString role = QStringLiteral("kvt_reader_%1").arg(QCoreApplication::applicationPid());
    QString literal = password;
    // Single quotes are doubled for the SQL string literal; every other character goes in as it
    // is.
    literal.replace(u'\'', QStringLiteral("''"));
    const kvt::data::DatabaseConfig administration = testserver::database(
        QStringLiteral("postgres"));
    QVERIFY(
        testserver::run(administration,
                        {QStringLiteral("drop role if exists %1").arg(role),
                         QStringLiteral("create role %1 login password '%2'").arg(role, literal)}));
    // The guard drops what the role owns in the shop database and then the role itself, even when
    // a check fails.
    const auto dropRole = qScopeGuard([&] {
        testserver::run(m_shop->config(), {QStringLiteral("drop owned by %1").arg(role)});
        testserver::run(administration, {QStringLiteral("drop role %1").arg(role)});
    });
    QVERIFY(testserver::run(m_shop->config(),
                            {QStringLiteral("grant select on all tables in schema public to %1")
                                 .arg(role)}));
    fillShop();

    // The account's password is in the keyring, and the reports have it from there.
    kvt::data::DatabaseConfig reader = m_shop->config();
    reader.user = role;
    // The password is cleared so that only the keyring can supply it.
    reader.password.clear();
    MemorySecretStore keyring;
    // The in-memory store holds the secret under the key that ServerPassword derives from the
    // reader config.
    keyring.secrets.insert(kvt::data::ServerPassword::keyOf(reader), password);
    kvt::environment::Settings settings(m_reports->filePath(QStringLiteral("KVT.conf")));
    reader = kvt::data::ServerPassword(settings, keyring).withPassword(reader);
    QCOMPARE(reader.password, password);

    const kvt::reports::ReportsEnvironment environment
        = kvt::reports::shopReportsEnvironment(reader,
                                               QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                               kvt::environment::Settings());
    PreviewReportEngine engine(environment.database, m_shop->messages());
    engine.setReportFileName(environment.reportFolder + QStringLiteral("Stock Clothes.rpt"));
    // The connect text is given as a launch gives it, with the whole password after ;Pwd=. The
    // rows checked below show the report still opens.
    engine.setConnectText(QStringLiteral(";Pwd=") + environment.password);
    engine.setAction(1);
    QVERIFY(engine.preview());
    QTRY_VERIFY(engine.preview()->isComplete());
    QVERIFY2(allText(engine.preview()->document()).contains(QLatin1String("Blue check")),
             qPrintable(allText(engine.preview()->document())));
    engine.preview()->close();

    // The report command's way.
    const QString csv = m_reports->filePath(QStringLiteral("stock.csv"));
    // The command's path takes the reader config with its password directly, writing only the CSV
    // file.
    const kvt::Done exported
        = kvt::reports::writeReportFiles(reader,
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         QStringLiteral("Stock Clothes"),
                                         {},
                                         {},
                                         {},
                                         {},
                                         csv,
                                         kvt::reports::shopTexts(kvt::environment::Settings(), {}));
    // Comparing the code instead of ok() shows the failure's code in the test output when the
    // export fails.
    QCOMPARE(exported.ok() ? 0 : exported.failure().code(), 0);
    QFile rows(csv);
    QVERIFY(rows.open(QIODevice::ReadOnly));
    QVERIFY(rows.readAll().contains("Blue check"));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
