/*
 * Writes the Invoice report to a PDF for several selections and reads the barcodes back from each
 * page. It checks that each invoice heading carries its number as a barcode, on every page it
 * reaches. initTestCase points the configuration folder at a temporary directory and writes the
 * shop's name and address once for all rows. init then builds a fresh shop for each backend with
 * one piece, one customer and the sales, and each data row writes its report and compares the
 * barcodes read, page by page, and the text around each heading.
 */
#include "environment/settings.h"
#include "labelreader.h"
#include "reports/reportsstore.h"
#include "rows.h"
#include "testshop.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvt::data::Backend;

// The invoice report as `KVT report "Invoice"` writes it, read back the way the returns screen
// takes an invoice's number: with a barcode scanner held over the printed page.
class TestInvoiceBarcode final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void initTestCase();
    void init();
    void cleanup() { m_shop.reset(); }

    void eachInvoiceCarriesItsNumberAsABarcode_data();
    void eachInvoiceCarriesItsNumberAsABarcode();

private:
    void sell(const char* invoice, const char* serial, int qty, QDate day);

    QTemporaryDir m_config;
    std::unique_ptr<TestShop> m_shop;
};

void TestInvoiceBarcode::initTestCase()
{
    QVERIFY(m_config.isValid());
    // This is set before any Settings is made, so the default-constructed Settings passed to
    // shopTexts reads the file written here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(QDir(m_config.path()).mkpath(QStringLiteral("KVT")));
    QFile settings(m_config.filePath(QStringLiteral("KVT/KVT.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Shop]\nName=Corner Tailors\nAddress=14 Market Street\n");
}

void TestInvoiceBarcode::sell(const char* invoice, const char* serial, int qty, QDate day)
{
    // Every line is sold at the same price and cost, with no loginid, and only invoice, serial,
    // quantity and day vary.
    m_shop->column(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, "
                                  "price, Dated, costprice) values (?, ?, '000001', ?, 3000000, "
                                  "?, 2500000)"),
                   {},
                   {QString::fromLatin1(invoice), QString::fromLatin1(serial), qty, day});
}

// Two invoices of one customer on the 1st and 2nd, the second returned in part on the 3rd
// under a credit note, and a long invoice on the 4th.
void TestInvoiceBarcode::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                  "costprice, isstiched) values ('0000000001', 'Kurta', "
                                  "'Cotton, white', 40, 2500000, true)"),
                   {});
    const rows::Insert customer = rows::insert(rows::Customer{.customerid = "000001",
                                                              .name = "Asha",
                                                              .address = "Hill Road 2",
                                                              .phones = "555"});
    m_shop->column(customer.statement, {}, customer.values);
    sell("00000007", "0000000001", 2, QDate(2026, 12, 1));
    sell("00000007", "0000000002", 1, QDate(2026, 12, 1));
    sell("00000008", "0000000001", 3, QDate(2026, 12, 2));
    // Its single line is negative, which makes 00000009 the credit note of the data rows.
    sell("00000009", "0000000001", -1, QDate(2026, 12, 3));
    // Sixty lines are enough to push invoice 00000010 onto a second page, as its data row expects.
    for (int line = 0; line < 60; ++line)
        sell("00000010", "0000000001", 1, QDate(2026, 12, 4));
}

void TestInvoiceBarcode::eachInvoiceCarriesItsNumberAsABarcode_data()
{
    QTest::addColumn<QString>("invoice"); // --invoice; empty for the days
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QStringList>>("read"); // the numbers on each page, top to bottom

    // An invoice number selects that invoice alone with both days empty. The days row selects by
    // its inclusive range instead, which leaves out 00000010.
    QTest::newRow("one invoice") << "00000007" << QDate() << QDate()
                                 << QList<QStringList>{{"00000007"}};
    QTest::newRow("a credit note")
        << "00000009" << QDate() << QDate() << QList<QStringList>{{"00000009"}};
    QTest::newRow("the invoices of three days, a credit note among them")
        << QString() << QDate(2026, 12, 1) << QDate(2026, 12, 3)
        << QList<QStringList>{{"00000007", "00000008", "00000009"}};
    // Its heading goes on to the next page, and its barcode with it.
    QTest::newRow("an invoice over two pages")
        << "00000010" << QDate() << QDate() << QList<QStringList>{{"00000010"}, {"00000010"}};
}

void TestInvoiceBarcode::eachInvoiceCarriesItsNumberAsABarcode()
{
    QFETCH(QString, invoice);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QStringList>, read);

    const QString pdf = m_shop->folder() + QStringLiteral("/invoice.pdf");
    QString message;
    const kvt::Done written
        = kvt::reports::writeReportFiles(m_shop->config(),
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         QStringLiteral("Invoice"),
                                         from,
                                         to,
                                         invoice,
                                         pdf,
                                         {},
                                         kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                 m_shop->folder()));
    // A success becomes Written and a failure becomes its own code, so the check below shows the
    // reason on any failure.
    const int status = written ? int(kvt::reports::Written) : written.failure().code();
    message = written.reason();
    QVERIFY2(status == kvt::reports::Written, qPrintable(message));

    // Gives the barcodes of each page in order, top to bottom, and an error text when reading
    // fails.
    const ReadPages scanned = readPageBarcodes(pdf);
    QCOMPARE(scanned.error, QString());
    QCOMPARE(scanned.pages, read);

    // The page as it read before: each heading, then the digits under its bars, then the
    // invoice's customer and lines.
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Selling Invoice")), qPrintable(text));
    // Only the first page's numbers are looked for in the text, and each must appear as its own
    // full heading.
    for (const QString& number : read.first()) {
        // The number appears twice: in the heading and again as the digits printed under the bars,
        // before the customer's id.
        const QRegularExpression heading(
            QStringLiteral(R"(Invoice No\. %1\s+%1\s+Customer 000001)").arg(number));
        QVERIFY2(heading.match(text).hasMatch(), qPrintable(number + QStringLiteral(" in ") + text));
    }
}

QTEST_MAIN(TestInvoiceBarcode)
#include "tst_invoicebarcode.moc"
