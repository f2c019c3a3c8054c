/*
 * Tests receipts from the stored sale to the printed bytes. It reads an invoice and a credit note
 * from the shop, lays a receipt out within each roll width, paints it and checks the ESC/POS
 * bytes, and prints from the selling screen and from the reports screen's Receipts tab. Each test
 * gets a fresh shop for the backend row and a fresh temporary home, and addSales fills the shop
 * with invoice 00000012 and credit note 00000013. setPrinter writes the printer keys into KVT.conf
 * in that home, and surroundings() gives the screens a Settings over the same file. cleanup fails
 * the test if an expected message went unshown or the program ended.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "environment/dayformat.h"
#include "escpos/escpos.h"
#include "receipts/receipt.h"
#include "receipts/receiptprint.h"
#include "receipts/receiptstab.h"
#include "receipts/receiptstore.h"
#include "recordingengine.h"
#include "screendriver.h"
#include "selling/sale.h"
#include "testshop.h"

#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;
using kvt::escpos::Command;
using namespace kvt::receipts;

namespace {

// As long as a name is kept (40 characters), and wider than either roll.
const QString kLongName = QStringLiteral("Chemise brodée à la main, coton égyptien");

// Multiplies by 100 because Currency::fromUnits counts ten-thousandths: money(1299) gives
// fromUnits(129900), which the layout test shows as €12.99.
QVariant money(qint64 cents)
{
    return kvt::data::storedValue(Currency::fromUnits(cents * 100));
}

// Invoice 00000012 of two lines sold by "élodie", and credit note 00000013 that takes one
// piece of the second line back, sold by "seller".
void addSales(TestShop& shop)
{
    // Only serial, name and description vary per piece; each piece gets a stock of 5 and a cost of
    // 0.
    const QString cloth = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched) "
        "values (?, ?, ?, 5, 0, true)");
    // The first piece gets the 40-character name, so readReceipt must return it uncut and the
    // layout must wrap it.
    shop.column(cloth, {}, {"0000000001", kLongName, QStringLiteral("Bleu ciel — taille M")});
    shop.column(cloth, {}, {"0000000002", QStringLiteral("Jupe plissée"), QStringLiteral("Noir")});
    const QString line = QStringLiteral(
        "insert into selling (invoice, serialno, customerid, qty, price, Dated, costprice, "
        "loginid) values (?, ?, '000001', ?, ?, ?, 0, ?)");
    // All three lines share one stored day, which aReceiptIsReadFromTheShop reads back as the
    // receipt's date.
    const QVariant day = kvt::data::storedValue(QDate(2026, 12, 17));
    shop.column(line, {}, {"00000012", "0000000001", 2, money(1299), day, QStringLiteral("élodie")});
    shop.column(line, {}, {"00000012", "0000000002", 1, money(455), day, QStringLiteral("élodie")});
    // The credit note line takes one piece back as quantity -1 at the same price, so its total is
    // -45500 units (-€4.55).
    shop.column(line, {}, {"00000013", "0000000002", -1, money(455), day, QStringLiteral("seller")});
    // The returns row ties credit note 00000013 to invoice 00000012; the read test expects this to
    // come back as originalInvoice.
    shop.column(QStringLiteral("insert into returns (creditnote, lineno, invoice, serialno, qty, "
                               "refund, reason, loginid, Dated) values ('00000013', 1, "
                               "'00000012', '0000000002', 1, 'Cash', '', 'seller', ?)"),
                {},
                {day});
}

// A receipt built by hand in the shape of invoice 00000012, with shorter descriptions and an empty
// original invoice, so it lays out as a sale. Its lines come to 2 × €12.99 = €25.98 and €4.55, for
// a total of €30.53.
Receipt sampleReceipt()
{
    return {QStringLiteral("00000012"),
            {},
            QDate(2026, 12, 17),
            QStringLiteral("élodie"),
            {{kLongName, QStringLiteral("Bleu ciel"), 2, Currency::fromUnits(129900)},
             {QStringLiteral("Jupe plissée"),
              QStringLiteral("Noir"),
              1,
              Currency::fromUnits(45500)}}};
}

// The head leaves two fields empty, and the layout test expects no "Tax No." caption with it. Its
// last field is the currency sign that every expected amount text begins with.
ReceiptHead sampleHead()
{
    return {QStringLiteral("Boutique Élodie"),
            QStringLiteral("12 rue de la Paix, Genève"),
            QStringLiteral("+41 22 555 01 02"),
            {},
            {},
            QStringLiteral("Merci de votre visite !"),
            QStringLiteral("€")};
}

// Only page 0 is read, which is enough because the layout test first checks that the receipt has
// one page. Barcode items count too when they carry text.
QStringList textsOf(const kvt::reportengine::ReportDocument& document)
{
    QStringList texts;
    for (const kvt::reportengine::PageItem& item : kvt::reportengine::pageItems(document, 0))
        if (!item.text.isEmpty())
            texts << item.text;
    return texts;
}

// Returns an empty Decoded when the file cannot be opened or its bytes do not decode, so the
// caller's width and command checks fail.
kvt::escpos::Decoded decodedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const kvt::Result<kvt::escpos::Decoded> decoded = kvt::escpos::decode(file.readAll());
    return decoded ? *decoded : kvt::escpos::Decoded{};
}

} // namespace

class TestReceipts final : public QObject
{
    Q_OBJECT

private slots:
    // The whole test case runs once for each backend row, and init picks the row up with
    // QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();
    void aReceiptIsReadFromTheShop();
    void theReceiptIsLaidOutWithinTheRoll();
    void theBytesSentPrintThePaintedReceipt();
    void printOnTheSellingScreenPrintsTheReceipt();
    void aPrinterNobodyReadsIsSaidAndTheSaleStaysSaved();
    void aReceiptIsPrintedAgainFromTheReportsScreen();

private:
    // The settings file the screens read the receipt printer from.
    void setPrinter(const QVariantMap& values);
    ReceiptSurroundings surroundings() const;

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestReceipts::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    m_home = std::make_unique<QTemporaryDir>();
    addSales(*m_shop);
}

void TestReceipts::cleanup()
{
    // An empty string means that every message the test registered with expect was shown and
    // answered.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_shop.reset();
    m_home.reset();
}

void TestReceipts::setPrinter(const QVariantMap& values)
{
    // QSettings keeps the keys already in the file, so a second call adds to the first. The
    // selling test relies on this to keep Printer and Device when it switches PrintOnSale on.
    QSettings file(m_home->filePath(QStringLiteral("KVT.conf")), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
}

ReceiptSurroundings TestReceipts::surroundings() const
{
    // The 300 ms is the wait the printing code allows a device, as the "0.3 seconds" message
    // shows. The selling test sets keys after the screen already holds this Settings and still
    // expects them used, so the file is read again when printing.
    return {std::make_shared<kvt::environment::Settings>(
                m_home->filePath(QStringLiteral("KVT.conf"))),
            m_shop->folder(),
            std::chrono::milliseconds(300)};
}

void TestReceipts::aReceiptIsReadFromTheShop()
{
    // The Result is ok with an empty optional when no invoice matches (see 00000099 below); a
    // failed read would make ok() false.
    const kvt::Result<std::optional<Receipt>> sale = receiptstore::readReceipt("00000012");
    QVERIFY(sale.ok() && sale->has_value());
    const Receipt& receipt = **sale;
    QVERIFY(!receipt.isCreditNote());
    QCOMPARE(receipt.dated, QDate(2026, 12, 17));
    QCOMPARE(receipt.seller, QStringLiteral("élodie"));
    QCOMPARE(receipt.lines.size(), 2);
    QCOMPARE(receipt.lines[0].name, kLongName);
    QCOMPARE(receipt.lines[0].qty, 2);
    QCOMPARE(receipt.lines[0].price, Currency::fromUnits(129900));
    // 2 × 129900 + 45500 = 305300 units, that is €30.53.
    QCOMPARE(receipt.total(), Currency::fromUnits(2 * 129900 + 45500));

    const kvt::Result<std::optional<Receipt>> note = receiptstore::readReceipt("00000013");
    QVERIFY(note.ok() && note->has_value());
    QCOMPARE((*note)->originalInvoice, QStringLiteral("00000012"));
    // The credit note's only line, -1 × 45500, makes its total negative.
    QCOMPARE((*note)->total(), Currency::fromUnits(-45500));

    const kvt::Result<std::optional<Receipt>> none = receiptstore::readReceipt("00000099");
    QVERIFY(none.ok() && !none->has_value());
}

void TestReceipts::theReceiptIsLaidOutWithinTheRoll()
{
    // The same receipt is checked on both roll widths, so wrapping and fitting must hold on the
    // narrow roll too.
    for (const int dots : {kvt::escpos::kDots58mm, kvt::escpos::kDots80mm}) {
        const kvt::reportengine::ReportDocument document = layOutReceipt(sampleReceipt(),
                                                                         sampleHead(),
                                                                         dots,
                                                                         QDateTime({2026, 12, 17},
                                                                                   {14, 5}));
        QCOMPARE(document.pages.size(), 1);
        // The page is exactly as wide as the roll converted to points, so the bounds checks below
        // test against the paper itself.
        QCOMPARE(document.pageSize.width(), rollPoints(dots));
        const QStringList texts = textsOf(document);
        // The long name wraps: no line holds it whole, and its lines together do.
        QVERIFY(!texts.contains(kLongName));
        QVERIFY(texts.join(u' ').contains(kLongName));
        // The shop's name in the large letters takes two lines on 58 mm paper.
        QVERIFY(texts.join(u' ').contains(QStringLiteral("Boutique Élodie")));
        for (const QString& expected : {QStringLiteral("Receipt"),
                                        QStringLiteral("Invoice No. 00000012"),
                                        QStringLiteral("Seller: élodie"),
                                        QStringLiteral("2 x €12.99"),
                                        QStringLiteral("€25.98"),
                                        QStringLiteral("€30.53"),
                                        QStringLiteral("Total"),
                                        QDate(2026, 12, 17).toString(kvt::environment::dayFormat()),
                                        QStringLiteral("14:05"),
                                        QStringLiteral("Merci de votre visite !")})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        QVERIFY(!texts.contains(QStringLiteral("Credit Note Total")));
        // No tax number, no caption for it.
        QVERIFY(!texts.join(u' ').contains(QStringLiteral("Tax No.")));
        // Every item within the roll and above its end; the barcode holds the number.
        bool barcode = false;
        for (const kvt::reportengine::PageItem& item : kvt::reportengine::pageItems(document, 0)) {
            // Each item lies within the page's left and right edges and above its bottom.
            QVERIFY(item.rect.left() >= 0 && item.rect.right() <= document.pageSize.width());
            QVERIFY(item.rect.bottom() <= document.pageSize.height());
            // A text fits its place: nothing is cut off with an ellipsis.
            const QFontMetricsF metrics(kvt::reportengine::reportFont(item.role));
            if (!item.barcode && !item.text.isEmpty())
                QVERIFY2(metrics.horizontalAdvance(item.text) <= item.rect.width() + 0.5,
                         qPrintable(item.text));
            // A barcode counts only if it encodes this invoice's number.
            barcode = barcode || (item.barcode && item.text == QLatin1String("00000012"));
        }
        QVERIFY(barcode);
    }

    Receipt note = sampleReceipt();
    note.invoice = QStringLiteral("00000013");
    note.originalInvoice = QStringLiteral("00000012");
    note.lines = {{QStringLiteral("Jupe plissée"), {}, -1, Currency::fromUnits(45500)}};
    // A null QDateTime is passed for the print time, since this part checks only the credit note's
    // wording.
    const QStringList texts = textsOf(layOutReceipt(note, sampleHead(), 576, {}));
    QVERIFY(texts.contains(QStringLiteral("Credit Note")));
    QVERIFY(texts.join(u' ').contains(
        QStringLiteral("Credit Note No. 00000013 for Invoice No. 00000012")));
    // A negative quantity keeps its sign in the quantity text, and the line amount puts the minus
    // before the currency sign.
    QVERIFY(texts.contains(QStringLiteral("-1 x €4.55")));
    QVERIFY(texts.contains(QStringLiteral("-€4.55")));
    // Its total reads as a credit note's.
    QVERIFY(texts.contains(QStringLiteral("Credit Note Total")));
    // Only the credit note caption appears; a plain "Total" line would mean the sale wording
    // leaked in.
    QVERIFY(!texts.contains(QStringLiteral("Total")));
}

void TestReceipts::theBytesSentPrintThePaintedReceipt()
{
    const QDateTime printed({2026, 12, 17}, {14, 5});
    // A 576-dot-wide picture, which the width check confirms is drawn at exactly that width.
    const QImage painted = paintReceipt(sampleReceipt(), sampleHead(), 576, printed);
    QCOMPARE(painted.width(), 576);
    const kvt::Result<kvt::escpos::Decoded> decoded = kvt::escpos::decode(
        receiptBytes(painted, false));
    QVERIFY(decoded.ok());
    QCOMPARE(decoded->picture, kvt::escpos::blackAndWhite(painted));

    // An accent is drawn as on screen: the picture differs from the one without it.
    ReceiptHead plain = sampleHead();
    // Only "É" becomes "E", so any difference in the picture comes from how the accent is drawn.
    plain.name = QStringLiteral("Boutique Elodie");
    QVERIFY(kvt::escpos::blackAndWhite(paintReceipt(sampleReceipt(), plain, 576, printed))
            != decoded->picture);
}

void TestReceipts::printOnTheSellingScreenPrintsTheReceipt()
{
    // The device is an empty file in the temporary home; its size and decoded contents show what
    // the screen sent.
    const QString device = m_home->filePath(QStringLiteral("lp0"));
    QFile(device).open(QIODevice::WriteOnly);
    QStringList previewed;
    // Each screen records its invoice preview in previewed through RecordingEngine, and "prepare"
    // appears there when the invoice is shown.
    const auto openScreen = [&] {
        auto screen = std::make_unique<kvt::selling::sale>(
            kvt::selling::SaleEnvironment{m_shop->messages(), {QStringLiteral("élodie"), false}});
        screen->setInvoiceEngine(std::make_unique<RecordingEngine>(previewed),
                                 QStringLiteral("/opt/kvt/Reports/"),
                                 QStringLiteral("s3cret"));
        screen->setReceipts(surroundings());
        return screen;
    };

    // Without "Print prints the receipt", Print shows the invoice as before.
    setPrinter({{"Receipts/Printer", "device"}, {"Receipts/Device", device}});
    auto screen = openScreen();
    ScreenDriver driver(*screen, m_shop->messages());
    driver.show();
    screen->findChild<QLineEdit*>(QStringLiteral("TxtInvoice"))->setText(QStringLiteral("00000012"));
    screen->Command6_Click();
    QVERIFY(previewed.contains(QStringLiteral("prepare")));
    // The device file is still empty, so nothing went to the printer.
    QCOMPARE(QFileInfo(device).size(), 0);

    // With it, the receipt goes to the printer and the drawer opens; no preview.
    setPrinter({{"Receipts/PrintOnSale", "true"},
                {"Receipts/OpenDrawer", "true"},
                {"Receipts/PaperWidth", "58"}});
    previewed.clear();
    // The spy is made before the click so an early receiptHandled is not missed.
    QSignalSpy handled(screen.get(), &kvt::selling::sale::receiptHandled);
    screen->Command6_Click();
    // Printing finishes after the click returns, so the test waits up to ten seconds for the
    // signal.
    QVERIFY(handled.wait(10000));
    QVERIFY(previewed.isEmpty());
    const kvt::escpos::Decoded printed = decodedFile(device);
    // PaperWidth 58 gives a picture kDots58mm wide.
    QCOMPARE(printed.picture.width(), kvt::escpos::kDots58mm);
    QCOMPARE(printed.commands.first().kind, Command::Kind::Initialise);
    // The bytes begin with Initialise and end with the drawer pulse that OpenDrawer asks for.
    QCOMPARE(printed.commands.last().kind, Command::Kind::DrawerPulse);
}

void TestReceipts::aPrinterNobodyReadsIsSaidAndTheSaleStaysSaved()
{
    const QString fifo = m_home->filePath(QStringLiteral("printer"));
    // Nobody ever reads this FIFO, and opening a FIFO for writing blocks until a reader comes, so
    // the screen's 300 ms wait must run out.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    setPrinter({{"Receipts/Printer", "device"},
                {"Receipts/Device", fifo},
                {"Receipts/PrintOnSale", "true"}});
    kvt::selling::sale screen(
        kvt::selling::SaleEnvironment{m_shop->messages(), {QStringLiteral("élodie"), false}});
    screen.setReceipts(surroundings());
    ScreenDriver driver(screen, m_shop->messages());
    driver.show();
    screen.findChild<QLineEdit*>(QStringLiteral("TxtInvoice"))->setText(QStringLiteral("00000012"));
    // The exact message is registered before the click, naming the FIFO's path and the 0.3-second
    // wait taken from surroundings().
    m_shop->messages().expect(
        {QStringLiteral("The receipt printer %1 cannot be reached: it took nothing within 0.3 "
                        "seconds. The sale is saved: its receipt can be printed again from the "
                        "reports screen's Receipts tab.")
             .arg(fifo),
         Icon::Exclamation,
         Buttons::Ok});
    QSignalSpy handled(&screen, &kvt::selling::sale::receiptHandled);
    screen.Command6_Click();
    // The screen answers while the printer is waited for.
    QVERIFY(handled.isEmpty());
    QVERIFY(handled.wait(10000));
    // Both lines of invoice 00000012 that addSales stored are still there after the failed print.
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from selling where invoice = "
                                           "'00000012'"),
                            QStringLiteral("n")),
             QVariantList{2});
}

void TestReceipts::aReceiptIsPrintedAgainFromTheReportsScreen()
{
    const QString device = m_home->filePath(QStringLiteral("lp0"));
    QFile(device).open(QIODevice::WriteOnly);
    // KVT.conf holds no printer yet, which the third refusal below relies on.
    ReceiptsTab tab(m_shop->messages(), surroundings());
    ScreenDriver driver(tab, m_shop->messages());
    driver.show();
    const auto printAndWait = [&] {
        QSignalSpy printed(&tab, &ReceiptsTab::printed);
        tab.cmdPrintReceipt_Click();
        // The count check covers a printed signal sent before the click returns, which wait alone
        // would miss.
        return printed.count() > 0 || printed.wait(10000);
    };

    // Each refusal is answered during the click itself, so the message is checked as answered
    // right after it.
    const auto refused = [&](const QString& typed, const QString& said) {
        driver.typeInto(QStringLiteral("txtReceiptInvoice"), typed);
        m_shop->messages().expect({said, Icon::Exclamation, Buttons::Ok});
        tab.cmdPrintReceipt_Click();
        QCOMPARE(m_shop->messages().unanswered(), QString());
    };
    refused({}, QStringLiteral("Please Enter Invoice Number..!"));
    // A number shorter than eight digits is refused before any lookup.
    refused(QStringLiteral("12"),
            QStringLiteral("An invoice number has all eight digits, such as "
                           "00000012."));
    // A valid number reaches the printer check, which fails because no printer is set.
    refused(QStringLiteral("00000013"),
            QStringLiteral("No receipt printer is set: choose one on the settings screen's "
                           "Receipt Printer tab."));

    // No PaperWidth is set, and the reprint decodes at kDots80mm, so the tab prints 80 mm wide
    // without that key.
    setPrinter({{"Receipts/Printer", "device"},
                {"Receipts/Device", device},
                {"Receipts/OpenDrawer", "true"}});
    driver.typeInto(QStringLiteral("txtReceiptInvoice"), QStringLiteral("00000099"));
    // An unknown invoice gives this message, yet printed is still sent, so printAndWait returns
    // true.
    m_shop->messages().expect(
        {QStringLiteral("The invoice 00000099 has no sale lines."), Icon::Exclamation, Buttons::Ok});
    QVERIFY(printAndWait());

    // A credit note again, as at the return; the drawer stays shut at a reprint.
    driver.typeInto(QStringLiteral("txtReceiptInvoice"), QStringLiteral("00000013"));
    QVERIFY(printAndWait());
    const kvt::escpos::Decoded printed = decodedFile(device);
    QCOMPARE(printed.picture.width(), kvt::escpos::kDots80mm);
    // The bytes end with a cut rather than a drawer pulse, although OpenDrawer is set.
    QCOMPARE(printed.commands.last().kind, Command::Kind::Cut);
}

QTEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
