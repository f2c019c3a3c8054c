/*
 * Checks the tax number and logo in the invoice head. parseReportDefinition must take a logo key
 * only as empty text or exactly "{shop.logo}". Written reports must show the tax line and one logo
 * picture only on the Invoice report, and only when the setting is given and the logo file is in
 * the shop folder. Each row saves a logo outside the shop, imports it into the shop folder, may
 * remove it, writes the Shop section of KVT.conf and then writes the report. pdftotext and
 * pdfimages from poppler-utils read the resulting PDF.
 */
#include "environment/settings.h"
#include "reportengine/reportdefinition.h"
#include "reports/reportsstore.h"
#include "reports/shoplogo.h"
#include "rows.h"
#include "testshop.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvt::reportengine::parseReportDefinition;

namespace {

// Allows each tool 30 seconds. On a timeout or a non-zero exit it returns a sentence naming the
// tool in place of the output, which the text checks then print.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(%1 from poppler-utils failed)").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pictures a PDF holds, one line each as pdfimages lists them ("1 0 image 240 100 ..."),
// without their transparency masks.
QStringList picturesIn(const QString& pdf)
{
    QStringList pictures;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // The first two lines of pdfimages -list are its header, and only rows whose third column is
    // "image" are kept, which drops the masks.
    for (const QString& line : lines.mid(2))
        if (line.simplified().section(u' ', 2, 2) == QLatin1String("image"))
            pictures << line.simplified();
    return pictures;
}

} // namespace

class TestInvoiceHead final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_shop.reset(); }

    void aReportFileNamesItsLogoByAText_data();
    void aReportFileNamesItsLogoByAText();
    void theInvoiceShowsTheShopsTaxNumberAndLogo_data();
    void theInvoiceShowsTheShopsTaxNumberAndLogo();

private:
    void writeSettings(const QByteArray& shopSection);
    QString writeReport(const QString& report, const QString& invoice, QString& message);

    QTemporaryDir m_config;
    QTemporaryDir m_pictures; // the keeper's own pictures, outside the shop folder
    std::unique_ptr<TestShop> m_shop;
};

void TestInvoiceHead::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_pictures.isValid());
    // The program's settings file, as the shop keeper's settings screen writes it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(QDir(m_config.path()).mkpath(QStringLiteral("KVT")));
}

void TestInvoiceHead::init()
{
    // No backend is given, unlike the barcode test, so these rows run on the shop's default
    // backend only.
    m_shop = TestShop::make();
    QVERIFY(m_shop);
    const QStringList statements = {
        QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                       "isstiched) values ('0000000001', 'Kurta', 'Cotton, white', 4, "
                       "2500000, true)"),
    };
    for (const QString& statement : statements)
        m_shop->column(statement, {});
    // The customer and the two-piece sale line that make up invoice 00000007, which the Invoice
    // rows print.
    for (const rows::Insert& row : {rows::insert(rows::Customer{.customerid = "000001",
                                   .name = "Asha",
                                   .address = "Hill Road 2",
                                   .phones = "555"}),
                                    rows::insert(rows::SaleLine{.invoice = "00000007",
                                    .serialno = "0000000001",
                                    .customerid = "000001",
                                    .qty = 2,
                                    .price = qint64(3000000),
                                    .dated = "2026-12-01",
                                    .costprice = qint64(2500000)})})
        m_shop->column(row.statement, {}, row.values);
}

void TestInvoiceHead::writeSettings(const QByteArray& shopSection)
{
    QFile settings(m_config.filePath(QStringLiteral("KVT/KVT.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // WriteOnly empties the file first, so each row's settings replace the last row's, and an
    // empty section leaves only name and address.
    settings.write("[Shop]\nName=Corner Tailors\nAddress=14 Market Street\n" + shopSection);
}

QString TestInvoiceHead::writeReport(const QString& report, const QString& invoice, QString& message)
{
    const QString pdf = m_shop->folder() + QStringLiteral("/out.pdf");
    // The old PDF is removed so the tools never read a file left by an earlier row.
    QFile::remove(pdf);
    const kvt::Done written
        = kvt::reports::writeReportFiles(m_shop->config(),
                                         QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                                         report,
                                         {},
                                         {},
                                         invoice,
                                         pdf,
                                         {},
                                         kvt::reports::shopTexts(kvt::environment::Settings(),
                                                                 m_shop->folder()));
    const int status = written ? int(kvt::reports::Written) : written.failure().code();
    message = written.reason();
    // Gives an empty path on failure, and message then holds the reason for the caller to show.
    return status == kvt::reports::Written ? pdf : QString();
}

void TestInvoiceHead::aReportFileNamesItsLogoByAText_data()
{
    QTest::addColumn<QByteArray>("logo"); // the key's JSON value; empty: no key
    QTest::addColumn<QString>("named");   // what the definition keeps; "refused"

    // A missing key and an empty text both leave the definition without a logo.
    QTest::newRow("no key") << QByteArray() << QString();
    QTest::newRow("the shop's logo") << QByteArray("\"{shop.logo}\"") << "{shop.logo}";
    QTest::newRow("empty text") << QByteArray("\"\"") << QString();
    // The picture's file comes from the program: a report file names no file itself.
    QTest::newRow("a path") << QByteArray("\"/home/shop/logo.png\"") << "refused";
    QTest::newRow("a name and words") << QByteArray("\"Logo: {shop.logo}\"") << "refused";
    QTest::newRow("two names") << QByteArray("\"{shop.logo}{shop.name}\"") << "refused";
    QTest::newRow("a number") << QByteArray("12") << "refused";
    QTest::newRow("a list") << QByteArray("[\"{shop.logo}\"]") << "refused";
    QTest::newRow("null") << QByteArray("null") << "refused";
}

void TestInvoiceHead::aReportFileNamesItsLogoByAText()
{
    QFETCH(QByteArray, logo);
    QFETCH(QString, named);

    // A minimal valid definition; the logo key, if any, is added before the closing brace.
    QByteArray file = R"({"title": "T", "query": "select name from clothes where {selection}",
                          "columns": [{"field": "name"}])";
    if (!logo.isEmpty())
        file += ", \"logo\": " + logo;
    const auto loaded = parseReportDefinition(file + '}');
    if (named == QLatin1String("refused")) {
        QVERIFY(!loaded.ok);
        // Every refused form gets this same error text, whatever is wrong with it.
        QCOMPARE(loaded.error,
                 QStringLiteral("the report file's logo is not valid: it names the text that holds "
                                "the picture, as \"{shop.logo}\""));
        return;
    }
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.definition.logo, named);
}

void TestInvoiceHead::theInvoiceShowsTheShopsTaxNumberAndLogo_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("logoFile");
    QTest::addColumn<QString>("taxLine"); // empty: no line says "Tax No."
    QTest::addColumn<QString>("picture"); // the picture's size in pixels; empty: none

    // With both set, the tax line shows the number as given, and the single picture keeps the
    // logo's 480 × 200 pixels.
    QTest::newRow("both set") << "Invoice"
                              << QByteArray("TaxNumber=27ABCDE1234F1Z5\nLogo=logo.png\n") << true
                              << "Tax No. 27ABCDE1234F1Z5"
                              << "480 200";
    QTest::newRow("neither set") << "Invoice" << QByteArray() << true << QString() << QString();
    // The setting still names logo.png, but the imported file is removed, so no picture may
    // appear.
    QTest::newRow("empty tax number, logo file gone")
        << "Invoice" << QByteArray("TaxNumber=\nLogo=logo.png\n") << false << QString()
        << QString();
    // Only a file in the shop folder is taken, whatever the setting names.
    QTest::newRow("a logo named outside the shop folder")
        << "Invoice" << QFile::encodeName("Logo=" + m_pictures.filePath("logo.png") + '\n') << false
        << QString() << QString();
    // The other reports keep their head as it was.
    QTest::newRow("stock list") << "Stock Clothes"
                                << QByteArray("TaxNumber=27ABCDE1234F1Z5\nLogo=logo.png\n") << true
                                << QString() << QString();
}

void TestInvoiceHead::theInvoiceShowsTheShopsTaxNumberAndLogo()
{
    QFETCH(QString, report);
    QFETCH(QByteArray, settings);
    QFETCH(bool, logoFile);
    QFETCH(QString, taxLine);
    QFETCH(QString, picture);

    // The logo as the settings screen takes one, from a picture of the keeper's.
    QImage logo(480, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString picked = m_pictures.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(picked));
    const kvt::Result<QString> imported = kvt::reports::importLogo(picked, m_shop->folder());
    QVERIFY2(imported.ok(), qPrintable(imported.reason()));
    if (!logoFile)
        QVERIFY(kvt::reports::removeLogo(m_shop->folder()).ok());
    writeSettings(settings);

    QString message;
    // Only the Invoice report is given invoice 00000007; the stock list is written without a
    // number.
    const QString pdf = writeReport(report, report == "Invoice" ? "00000007" : QString(), message);
    QVERIFY2(!pdf.isEmpty(), qPrintable(message));
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    QVERIFY2(text.contains(QLatin1String("Corner Tailors")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Kurta")), qPrintable(text));
    if (taxLine.isEmpty())
        QVERIFY2(!text.contains(QLatin1String("Tax No.")), qPrintable(text));
    else
        QVERIFY2(text.contains(taxLine), qPrintable(text));

    const QStringList pictures = picturesIn(pdf);
    if (picture.isEmpty()) {
        QCOMPARE(pictures, QStringList());
    } else {
        // One picture, at the logo's own pixels.
        QCOMPARE(pictures.size(), 1);
        // After simplified, columns 3 and 4 of the pdfimages row are the picture's width and
        // height.
        QCOMPARE(pictures.first().section(u' ', 3, 4), picture);
    }
}

QTEST_MAIN(TestInvoiceHead)
#include "tst_invoicehead.moc"
