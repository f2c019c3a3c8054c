/*
 * Tests drive the clothes screen's Labels tab through a ScreenDriver, once for each backend row
 * that TestShop adds. init seeds five clothes and a fresh settings file holding only the shop
 * name, and resets the counters for the PDF and print dialogs. open builds the purchase screen
 * with the labels and range tabs, replacing the file question and print dialog with lambdas that
 * count calls and answer from members, and ask fills the tab from an Asked value. Tests then check
 * expected messages, focus, stored tag prices and PDFs read back through readLabels and pdfText.
 * cleanup checks that no expected message is left before tearing down in order.
 */
#include "data/currency.h"
#include "data/storedvalue.h"
#include "environment/settings.h"
#include "labelreader.h"
#include "labels/labellayout.h"
#include "labels/labelpreview.h"
#include "pricetags/labelstab.h"
#include "readability.h"
#include "screendriver.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "testshop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvt::data::Backend;
using kvt::data::Currency;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;
namespace ekeys = kvt::environment::keys;

namespace {

// Pads the number to ten digits with leading zeros, e.g. 1 gives "0000000001", the serialno form
// the seeded clothes use.
QString serial(int number)
{
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

// Comes from a build-defined macro; label layouts are loaded from its Labels folder, both by the
// tab and by the PDF test.
const QString kInstallation = QStringLiteral(KVT_SOURCE_RESOURCES_DIR);

// Places given as "page.place serial" ("0.23 1"), page from 0 and place from 1.
QList<ReadBarcode> barcodes(const QStringList& placed)
{
    QList<ReadBarcode> list;
    for (const QString& entry : placed) {
        // "0.23 1" splits into "0.23" and "1", then into "0" and "23", giving {0, 23,
        // "0000000001"}; each entry needs both parts.
        const QStringList parts = entry.split(u' ');
        const QStringList where = parts.at(0).split(u'.');
        list.append({where.at(0).toInt(), where.at(1).toInt(), serial(parts.at(1).toInt())});
    }
    return list;
}

// How the keeper asks for labels: a cloth chosen by its row in the lists (-1: none), or the
// clothes of a day; what is typed over the boxes the tab fills in itself (null: left as shown).
struct Asked
{
    int cloth = -1;
    // An invalid (default) date leaves the day option untouched.
    QDate day = {};
    // A null string leaves the box as the tab filled it, while an empty string "" clears it, as
    // the rows that empty a box need.
    QString count = {};
    QString layout = {};
    QString position = {};
};

} // namespace

// Needed so Asked can be a QTest data column through addColumn<Asked> and QFETCH.
Q_DECLARE_METATYPE(Asked)

// The clothes screen's Labels tab, driven as the keeper does, on both engines.
class TestLabelsTab final : public QObject
{
    Q_OBJECT

private slots:
    // The global rows name the backends; every test runs once per row, and init reads the row with
    // QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();
    void captionsFiguresAndDaysReadWhole();

    void refusalsSayWhatIsWrong_data();
    void refusalsSayWhatIsWrong();
    void choosingAClothShowsItsTagAndCountsItsStock();
    void theTagPriceIsSavedAndCleared();
    void labelsSavedAsPdfAndPrinted_data();
    void labelsSavedAsPdfAndPrinted();
    void thePreviewPagesThroughTheLabels();
    void theSettingsLayoutIsChosenFirst_data();
    void theSettingsLayoutIsChosenFirst();
    void theListsAreReadWhenTheTabComesForward();
    void tabReachesEveryButton();

private:
    void open(bool showLabels = true);
    void ask(const Asked& asked);
    QVariant storedTagPrice(int number);

    // The screen and driver use the shop's message queue, so cleanup resets them before the shop.
    std::unique_ptr<TestShop> m_shop;
    // Lives as long as the test object, so init removes what earlier tests left in it.
    QTemporaryDir m_folder;
    std::unique_ptr<kvt::environment::Settings> m_settings;
    std::unique_ptr<kvt::stock::purchase> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
    // What the file and print dialogs were asked, and what they answer.
    int m_pdfQuestions = 0;
    QString m_pdfAnswer;
    int m_printDialogs = 0;
    QString m_printedTo;
};

void TestLabelsTab::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // Four clothes added on 4 March 2026, one of them without stock, one the day after, and one
    // without stock two days later.
    const QString insert = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched, listprice, "
        "dated) values (?, ?, ?, ?, 0, true, ?, ?)");
    // Kurta's list price of 8990000 units is what the PDF test expects to read as "899.00"; Scarf
    // and Cap have no stock, which the refusal rows rely on.
    for (const QVariantList& cloth :
         QList<QVariantList>{{serial(1), "Kurta", "Cotton, white", 3, qint64(8990000), "2026-03-04"},
                             {serial(2), "Scarf", "Silk", 0, QVariant(), "2026-03-04"},
                             {serial(3), "Shawl", "Wool", 2, QVariant(), "2026-03-04"},
                             {serial(4), "Coat", "Tweed", 1, QVariant(), "2026-03-05"},
                             {serial(5), "Cap", "Felt", 0, QVariant(), "2026-03-07"}})
        m_shop->column(insert, {}, cloth);
    QVERIFY(m_folder.isValid());
    const QString file = m_folder.filePath(QStringLiteral("KVT.conf"));
    // Removing the file leaves each test with only the shop name, so a layout stored by one row
    // cannot leak into the next.
    QFile::remove(file);
    m_settings = std::make_unique<kvt::environment::Settings>(file);
    QVERIFY(m_settings->setValues({{ekeys::kShopName, QStringLiteral("Corner Tailors")}}));
    m_pdfQuestions = 0;
    m_pdfAnswer = m_folder.filePath(QStringLiteral("tags"));
    // The tab is answered with a path without an extension, and the test reads it with ".pdf"
    // added, so a file left from an earlier test must not stand in for a fresh one.
    QFile::remove(m_pdfAnswer + QStringLiteral(".pdf"));
    m_printDialogs = 0;
    m_printedTo.clear();
}

void TestLabelsTab::cleanup()
{
    // Checked before anything is reset, so an expected message that never appeared fails the test
    // that expected it.
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_driver.reset();
    m_screen.reset();
    m_settings.reset();
    m_shop.reset();
}

void TestLabelsTab::open(bool showLabels)
{
    kvt::pricetags::LabelsEnvironment labels{.installationFolder = kInstallation,
                                             .settings = m_settings.get(),
                                             .askPdfPath =
                                                 [this](QWidget&, const QString&) {
                                                     ++m_pdfQuestions;
                                                     return m_pdfAnswer;
                                                 },
                                             .printDialog =
                                                 [this](QWidget&, QPrinter& printer) {
                                                     // The dialog left at printing to a file.
                                                     ++m_printDialogs;
                                                     // An empty m_printedTo stands for the keeper
                                                     // cancelling the dialog; otherwise output goes to a
                                                     // PDF file that readLabels can scan.
                                                     if (m_printedTo.isEmpty())
                                                         return false;
                                                     printer.setOutputFormat(QPrinter::PdfFormat);
                                                     printer.setOutputFileName(m_printedTo);
                                                     return true;
                                                 }};
    // Tab 1 is the edit tab and tab 2 the Labels tab, as the tests' showTab calls use them.
    m_screen = std::make_unique<kvt::stock::purchase>(
        m_shop->messages(),
        kvt::shell::TabExtensions<kvt::stock::purchase>{kvt::pricetags::clothesTab(labels),
                                                        kvt::stock::rangeTab(m_settings.get())});
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
    // Left behind when false, so the list test can see that the Labels tab has not read the
    // clothes yet.
    if (showLabels)
        m_driver->showTab(2);
}

void TestLabelsTab::ask(const Asked& asked)
{
    // Choosing a cloth refills the count box with its stock, so the count is entered further down,
    // after the choice.
    if (asked.cloth >= 0)
        m_driver->chooseRow(QStringLiteral("cmblabelserial"), asked.cloth);
    if (asked.day.isValid()) {
        // The date is set before the day option is clicked.
        m_driver->picker(QStringLiteral("dtadded"))->setDate(asked.day);
        QTest::mouseClick(m_screen->findChild<QRadioButton*>(QStringLiteral("optday")),
                          Qt::LeftButton);
    }
    if (!asked.layout.isNull()) {
        QComboBox* layouts = m_driver->list(QStringLiteral("cmblayout"));
        layouts->setCurrentIndex(layouts->findText(asked.layout));
    }
    // Digits are typed; anything else can only be pasted past the boxes' key filter.
    const auto enter = [this](const QString& box, const QString& text) {
        if (text.isNull())
            return;
        // "10001" and "" are typed, while "-2" and "cheap" must be pasted.
        static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
        if (digits.match(text).hasMatch())
            m_driver->typeInto(box, text);
        else
            m_driver->pasteInto(box, text);
    };
    enter(QStringLiteral("txtlabelcount"), asked.count);
    enter(QStringLiteral("txtfirstposition"), asked.position);
}

// Returns the first row's listprice for that serial; a null value means no tag price is stored.
QVariant TestLabelsTab::storedTagPrice(int number)
{
    return m_shop
        ->column(QStringLiteral("select listprice from clothes where serialno = ?"),
                 QStringLiteral("listprice"),
                 {serial(number)})
        .value(0);
}

void TestLabelsTab::refusalsSayWhatIsWrong_data()
{
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<QString>("tagPrice"); // pasted into the tag price box; null: left
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message"); // "{day}" is the day as the picker shows it
    QTest::addColumn<QString>("focus");

    // Null, so no tag price is pasted in those rows.
    const QString none;
    const QString pdf = QStringLiteral("cmdsavepdf");
    QTest::newRow("no cloth chosen") << Asked{} << none << pdf << "Please Select A Cloth!"
                                     << "cmblabelserial";
    QTest::newRow("no cloth to preview") << Asked{} << none << "cmdpreview"
                                         << "Please Select A Cloth!"
                                         << "cmblabelserial";
    QTest::newRow("no cloth to print") << Asked{} << none << "cmdprint"
                                       << "Please Select A Cloth!"
                                       << "cmblabelserial";
    QTest::newRow("the number of labels emptied")
        << Asked{.cloth = 0, .count = ""} << none << pdf << "Please Enter The Number Of Labels!"
        << "txtlabelcount";
    // Scarf has no stock, so choosing it fills the count with 0, which falls outside 1 to 10000.
    QTest::newRow("a cloth without stock counts no labels")
        << Asked{.cloth = 1} << none << pdf << "Number Of Labels Has To Be From 1 To 10000!"
        << "txtlabelcount";
    QTest::newRow("more labels than a run makes")
        << Asked{.cloth = 0, .count = "10001"} << none << pdf
        << "Number Of Labels Has To Be From 1 To 10000!"
        << "txtlabelcount";
    QTest::newRow("a pasted negative number of labels")
        << Asked{.cloth = 0, .count = "-2"} << none << pdf
        << "Cannot Enter Negative Values In Number Of Labels!"
        << "txtlabelcount";
    QTest::newRow("the first position emptied") << Asked{.cloth = 0, .position = ""} << none << pdf
                                                << "Please Enter The First Free Position!"
                                                << "txtfirstposition";
    // The default sheet, A4 3x8, has 3 × 8 = 24 places, so 25 is one too many.
    QTest::newRow("a position beyond the sheet")
        << Asked{.cloth = 0, .position = "25"} << none << pdf
        << "The First Position Has To Be From 1 To 24 On This Layout!"
        << "txtfirstposition";
    // The 4x10 sheet has 40 places, and 0 is below the first.
    QTest::newRow("a position of none")
        << Asked{.cloth = 0, .layout = "A4 4x10 48.5x25.4", .position = "0"} << none << pdf
        << "The First Position Has To Be From 1 To 40 On This Layout!"
        << "txtfirstposition";
    // No cloth was seeded on 6 March; on 7 March only Cap was, with no stock.
    QTest::newRow("a day without clothes")
        << Asked{.day = QDate(2026, 3, 6)} << none << pdf << "No Cloth Was Added On {day}!"
        << "dtadded";
    QTest::newRow("a day whose clothes have no stock")
        << Asked{.day = QDate(2026, 3, 7)} << none << "cmdprint"
        << "The Clothes Added On {day} Have No Pieces In Stock!"
        << "dtadded";
    QTest::newRow("a tag price without a cloth") << Asked{} << "12"
                                                 << "cmdsavetagprice"
                                                 << "Please Select A Cloth!"
                                                 << "cmblabelserial";
    // Row 2 is Shawl, serial 3, whose stored price the test checks afterwards is still null.
    QTest::newRow("a pasted tag price in words") << Asked{.cloth = 2} << "cheap"
                                                 << "cmdsavetagprice"
                                                 << "Tag Price should be Numeric!"
                                                 << "txttagprice";
    QTest::newRow("a pasted negative tag price") << Asked{.cloth = 2} << "-5"
                                                 << "cmdsavetagprice"
                                                 << "Cannot Enter Negative Values In Tag Price!"
                                                 << "txttagprice";
}

void TestLabelsTab::refusalsSayWhatIsWrong()
{
    QFETCH(Asked, asked);
    QFETCH(QString, tagPrice);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    // Set so that a print dialog, if it were reached, would print; the zero count then shows the
    // refusal came first.
    m_printedTo = m_folder.filePath(QStringLiteral("printed.pdf"));
    ask(asked);
    if (!tagPrice.isNull())
        m_driver->pasteInto(QStringLiteral("txttagprice"), tagPrice);
    // Uses the picker's own text so the expected message matches the date format of the running
    // locale.
    message.replace(QStringLiteral("{day}"), m_driver->picker(QStringLiteral("dtadded"))->text());
    // Registered before the click that raises it.
    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok});
    m_driver->click(button);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), focus);
    // Nothing asked, printed, shown or stored.
    QCOMPARE(m_pdfQuestions, 0);
    QCOMPARE(m_printDialogs, 0);
    // A null preview means no preview window was made.
    QVERIFY(!m_screen->findChild<kvt::pricetags::LabelsTab*>()->preview());
    QVERIFY(storedTagPrice(3).isNull());
}

void TestLabelsTab::choosingAClothShowsItsTagAndCountsItsStock()
{
    open();
    QCOMPARE(m_driver->focus(), QStringLiteral("cmblabelserial"));
    // Choosing by name also moves the serial list to the same cloth.
    m_driver->chooseRow(QStringLiteral("cmblabelname"), 0);
    QCOMPARE(m_driver->list(QStringLiteral("cmblabelserial"))->currentText(), serial(1));
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelname"))->text(), QStringLiteral("Kurta"));
    QCOMPARE(m_driver->box(QStringLiteral("txtlabeldescription"))->text(),
             QStringLiteral("Cotton, white"));
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelstock"))->text(), QStringLiteral("3"));
    QCOMPARE(m_driver->box(QStringLiteral("txttagprice"))->text(),
             Currency::fromUnits(8990000).toBoxText());
    // The count starts at the cloth's stock, 3 for Kurta.
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelcount"))->text(), QStringLiteral("3"));

    // Another cloth replaces all of it; one without a tag price shows none.
    m_driver->stepTo(QStringLiteral("cmblabelserial"), 2);
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelname"))->text(), QStringLiteral("Shawl"));
    QCOMPARE(m_driver->box(QStringLiteral("txttagprice"))->text(), QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelcount"))->text(), QStringLiteral("2"));
    QVERIFY(m_screen->findChild<QRadioButton*>(QStringLiteral("optcloth"))->isChecked());
}

void TestLabelsTab::theTagPriceIsSavedAndCleared()
{
    open();
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 2);
    // The box takes the desktop's decimal point once: a second one typed is dropped.
    const QString point = QLocale::system().decimalPoint();
    // "120.5.0" typed loses its second point and keeps the digit, leaving "120.50".
    m_driver->typeInto(QStringLiteral("txttagprice"), "120" + point + "5" + point + "0");
    QCOMPARE(m_driver->box(QStringLiteral("txttagprice"))->text(), "120" + point + "50");
    m_shop->messages().expect(
        {QStringLiteral("Tag Price Saved Successfully!"), Icon::Information, Buttons::Ok});
    // Enter in the box saves, as the button does.
    QTest::keyClick(m_driver->box(QStringLiteral("txttagprice")), Qt::Key_Return);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    const std::optional<Currency> stored = kvt::data::currencyFromStored(storedTagPrice(3));
    QVERIFY(stored);
    // 120.5 in units is 1205 × kScale / 10, kept in integers.
    QCOMPARE(stored->units(), 1205 * Currency::kScale / 10);
    // Only the chosen cloth's row changes; Scarf, serial 2, stays without a price.
    QVERIFY(storedTagPrice(2).isNull());

    // Chosen again, the cloth shows its new price; emptied and saved, the price is gone.
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 0);
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 2);
    QCOMPARE(m_driver->box(QStringLiteral("txttagprice"))->text(),
             Currency::fromUnits(1205 * Currency::kScale / 10).toBoxText());
    // Typing an empty string clears the box, so saving clears the stored price.
    m_driver->typeInto(QStringLiteral("txttagprice"), QString());
    m_shop->messages().expect({QStringLiteral("Tag Price Cleared Successfully! The Tags Of This "
                                              "Cloth Show No Price."),
                               Icon::Information,
                               Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsavetagprice"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(storedTagPrice(3).isNull());
    // Kurta, serial 1, keeps its seeded price.
    QVERIFY(!storedTagPrice(1).isNull());
}

void TestLabelsTab::labelsSavedAsPdfAndPrinted_data()
{
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("said"); // after Save As PDF
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("read"); // "page.place serial" of every barcode, in order
    QTest::addColumn<QStringList>("texts");

    const QString sheet = QStringLiteral("A4 3x8 70x37");
    // Kurta's stock of 3 fills places 5, 6 and 7 of the first page.
    QTest::newRow("a cloth's stock from place 5")
        << Asked{.cloth = 0, .position = "5"} << "cmdsavepdf"
        << "3 Labels On 1 Page Saved!" << sheet << QStringList{"0.5 1", "0.6 1", "0.7 1"}
        << QStringList{"Corner Tailors", "Kurta", "Cotton, white", "899.00"};
    // A roll holds one label per page, so the count of 2 gives two pages, each at place 1.
    QTest::newRow("a number of labels of a cloth without stock, on a roll")
        << Asked{.cloth = 1, .count = "2", .layout = "Roll 38x25"} << "cmdsavepdf"
        << "2 Labels On 2 Pages Saved!"
        << "Roll 38x25" << QStringList{"0.1 2", "1.1 2"} << QStringList{"Scarf", "Silk"};
    // Of the clothes from 4 March, Kurta gives 3 labels, Scarf none and Shawl 2; from place 23 of
    // 24, they take 0.23 and 0.24, then page 1 places 1 to 3, with Shawl at 1.2 and 1.3.
    QTest::newRow("a day's clothes from place 23")
        << Asked{.day = QDate(2026, 3, 4), .position = "23"} << "cmdsavepdf"
        << "5 Labels On 2 Pages Saved!" << sheet
        << QStringList{"0.23 1", "0.24 1", "1.1 1", "1.2 3", "1.3 3"}
        << QStringList{"Kurta", "Shawl"};
    // An empty message marks the print path; Coat, with stock 1, takes the last place, 40, of the
    // 4x10 sheet.
    QTest::newRow("a day's clothes printed through the print dialog")
        << Asked{.day = QDate(2026, 3, 5), .layout = "A4 4x10 48.5x25.4", .position = "40"}
        << "cmdprint" << QString() << "A4 4x10 48.5x25.4" << QStringList{"0.40 4"}
        << QStringList{"Coat"};
}

void TestLabelsTab::labelsSavedAsPdfAndPrinted()
{
    QFETCH(Asked, asked);
    QFETCH(QString, button);
    QFETCH(QString, said);
    QFETCH(QString, layout);
    QFETCH(QStringList, read);
    QFETCH(QStringList, texts);

    open();
    ask(asked);
    QString pdf = m_pdfAnswer + QStringLiteral(".pdf");
    // On the print path no message is shown, and the dialog lambda is given a file so it accepts.
    if (said.isEmpty()) {
        pdf = m_folder.filePath(QStringLiteral("printed.pdf"));
        m_printedTo = pdf;
    } else {
        m_shop->messages().expect({said, Icon::Information, Buttons::Ok});
    }
    m_driver->click(button);
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_pdfQuestions, said.isEmpty() ? 0 : 1);
    QCOMPARE(m_printDialogs, said.isEmpty() ? 1 : 0);

    // The layout is loaded from the installation so readLabels knows where each place lies on the
    // page.
    const kvt::Result<kvt::labels::LabelLayout> shipped = kvt::labels::loadLabelLayout(
        QStringLiteral("%1/Labels/%2.lbl").arg(kInstallation, layout));
    QVERIFY(shipped);
    const ReadLabels scanned = readLabels(pdf, *shipped);
    QCOMPARE(scanned.error, QString());
    // Barcodes compare in page and place order, with their serials.
    QCOMPARE(scanned.barcodes, barcodes(read));
    // The texts include the shop name written to the settings in init.
    const QString text = pdfText(pdf);
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
}

void TestLabelsTab::thePreviewPagesThroughTheLabels()
{
    open();
    // The same five labels as the day row from place 23, spread over two pages.
    ask({.day = QDate(2026, 3, 4), .position = "23"});
    m_driver->click(QStringLiteral("cmdpreview"));
    kvt::labels::LabelPreview* preview = m_screen->findChild<kvt::pricetags::LabelsTab*>()->preview();
    QVERIFY(preview);
    QCOMPARE(preview->run().labels.size(), 5);
    QCOMPARE(preview->run().firstPosition, 23);
    const auto* page = preview->findChild<QLabel*>(QStringLiteral("pageNumber"));
    QCOMPARE(page->text(), QStringLiteral("Page 1 of 2"));
    // PageDown moves the preview on to the second page.
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(page->text(), QStringLiteral("Page 2 of 2"));

    // Print in the window goes the way Print on the tab goes: here the dialog, cancelled.
    QTest::mouseClick(preview->findChild<QWidget*>(QStringLiteral("print")), Qt::LeftButton);
    QCOMPARE(m_printDialogs, 1);
}

void TestLabelsTab::theSettingsLayoutIsChosenFirst_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("positioned");

    // With nothing stored, the first installed layout is chosen.
    QTest::newRow("none stored") << QString() << "A4 3x8 70x37" << true;
    QTest::newRow("a sheet") << "A4 4x10 48.5x25.4"
                             << "A4 4x10 48.5x25.4" << true;
    // The position box is disabled for a roll, yet still holds 1.
    QTest::newRow("a roll, which has no places") << "Roll 50x30"
                                                 << "Roll 50x30" << false;
    // A stored name absent from the list falls back to the first layout.
    QTest::newRow("one no longer installed") << "Letter 2x7"
                                             << "A4 3x8 70x37" << true;
}

void TestLabelsTab::theSettingsLayoutIsChosenFirst()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(bool, positioned);

    // An empty name writes nothing to the settings.
    if (!stored.isEmpty())
        QVERIFY(m_settings->setValues({{ekeys::kLabelsLayout, stored}}));
    open();
    // The four layouts installed, in list order; "Letter 2x7" is not among them.
    QCOMPARE(m_driver->items(QStringLiteral("cmblayout")),
             (QStringList{"A4 3x8 70x37", "A4 4x10 48.5x25.4", "Roll 38x25", "Roll 50x30"}));
    QCOMPARE(m_driver->list(QStringLiteral("cmblayout"))->currentText(), chosen);
    QCOMPARE(m_driver->box(QStringLiteral("txtfirstposition"))->isEnabled(), positioned);
    QCOMPARE(m_driver->box(QStringLiteral("txtfirstposition"))->text(), QStringLiteral("1"));
}

// The tab reads the clothes when it comes forward, not when the screen opens; what the other
// tabs saved meanwhile is in its lists, and its choice is its own.
void TestLabelsTab::theListsAreReadWhenTheTabComesForward()
{
    open(false);
    // The Labels tab, not yet shown, has read nothing, while the edit list already holds the five
    // seeded clothes.
    QCOMPARE(m_driver->list(QStringLiteral("cmblabelserial"))->count(), 0);
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->count(), 5);

    m_driver->typeInto(QStringLiteral("txtname"), QStringLiteral("Dupatta"));
    m_driver->typeInto(QStringLiteral("txtdescription"), QStringLiteral("Chiffon"));
    m_driver->typeInto(QStringLiteral("txtqty"), QStringLiteral("4"));
    m_driver->typeInto(QStringLiteral("txtcost"), QStringLiteral("350"));
    QTest::mouseClick(m_driver->option(QStringLiteral("Option1"), 1), Qt::LeftButton);
    m_shop->messages().expect(
        {QStringLiteral("Cloth Entry Saved Successfully!"), Icon::Information, Buttons::Ok});
    // Saving adds a sixth cloth, which the lists later show as serial 6.
    m_driver->click(QStringLiteral("cmdsave1"));
    QCOMPARE(m_shop->messages().unanswered(), QString());

    m_driver->showTab(1);
    // Row 3 on the edit tab is Coat, serial 4.
    m_driver->chooseRow(QStringLiteral("cmbserial"), 3);
    m_driver->showTab(2);
    // All three lists hold six clothes and none is chosen, so the edit tab's choice is not carried
    // over.
    for (const char* name : {"cmblabelserial", "cmblabelname", "cmblabeldescription"}) {
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->count(), 6);
        QCOMPARE(m_driver->list(QString::fromLatin1(name))->currentIndex(), -1);
    }
    QCOMPARE(m_driver->list(QStringLiteral("cmblabelserial"))->itemText(5), serial(6));
    QCOMPARE(m_driver->list(QStringLiteral("cmblabelname"))->itemText(5), QStringLiteral("Dupatta"));
    // Choosing by description selects the matching serial and shows the 4 pieces typed in.
    m_driver->chooseRow(QStringLiteral("cmblabeldescription"), 5);
    QCOMPARE(m_driver->list(QStringLiteral("cmblabelserial"))->currentText(), serial(6));
    QCOMPARE(m_driver->box(QStringLiteral("txtlabelstock"))->text(), QStringLiteral("4"));

    // The edit tab keeps its own list, as it was read at the opening, and its own choice.
    m_driver->showTab(1);
    // Still five, since this list was read when the screen opened.
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->count(), 5);
    QCOMPARE(m_driver->list(QStringLiteral("cmbserial"))->currentText(), serial(4));
    QCOMPARE(m_driver->box(QStringLiteral("txtname2"))->text(), QStringLiteral("Coat"));
}

void TestLabelsTab::tabReachesEveryButton()
{
    open();
    // A cloth is chosen before the walk, so the tab is in its filled state while it is checked.
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 0);
    m_driver->checkTabWalk();
}

// With a cloth chosen, so that its figures are shown; the day picker shown too.
void TestLabelsTab::captionsFiguresAndDaysReadWhole()
{
    open();
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 0);
    // The picker's parent is taken as the widget whose children are checked.
    QWidget* tab = m_driver->picker(QStringLiteral("dtadded"))->parentWidget();
    QStringList poor = poorlyReadable(*tab);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
    poor = cutDays(*tab);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

QTEST_MAIN(TestLabelsTab)
#include "tst_labelstab.moc"
