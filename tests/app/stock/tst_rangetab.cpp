/*
 * Tests the Add Range tab, which turns a style name, a list of sizes, a list of colours and a grid
 * of piece counts into clothes. The grid has a row per colour and a column per size. Each test
 * gets a fresh shop and a fresh settings file in a temporary folder in init. open() builds the
 * screen with the labels and range tabs sharing those settings, brings the range tab forward and
 * expects the focus in the style box. enterRange fills the tab as a keeper would, typeCell types
 * one cell through its editor, grid() reads the grid back and clothCount counts the stored
 * clothes. Every message is announced with expect() or expectMatching before the click that raises
 * it.
 */
#include "environment/settings.h"
#include "environment/sizesets.h"
#include "labels/labelpreview.h"
#include "pricetags/labelstab.h"
#include "readability.h"
#include "screendriver.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "testshop.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvt::data::Backend;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// The resources folder set at build time, handed to the clothes tab as its installation folder.
const QString kInstallation = QStringLiteral(KVT_SOURCE_RESOURCES_DIR);
// Tab indexes on the screen, where 0 is Add and 1 is Edit.
constexpr int kRangeTab = 3;
constexpr int kLabelsTab = 2;

// A grid by its rows, a text per cell ("" for none).
using Cells = QList<QStringList>;

// Three colours in five sizes, Red XXL and White S left empty: 13 clothes of 1 to 13 pieces.
const Cells kThirteen{{"1", "2", "3", "4", ""},
                      {"5", "6", "7", "8", "9"},
                      {"0", "10", "11", "12", "13"}};

} // namespace

// The Add Range tab of the clothes screen, driven as the keeper does, on both engines.
class TestRangeTab final : public QObject
{
    Q_OBJECT

private slots:
    // Each test runs once for every backend row this adds.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void init();
    void cleanup();
    void captionsAndFiguresReadWell();

    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void aGridOfThreeColoursAndFiveSizesSavesThirteenClothes();
    void aUsedStyleNameAsksWhetherToAddToIt_data();
    void aUsedStyleNameAsksWhetherToAddToIt();
    void theMessagesCountInTheSingularForOne_data();
    void theMessagesCountInTheSingularForOne();
    void theQuestionListsTheSizesInTheSetsOrder();
    void printLabelsChoosesTheRangeOnTheLabelsTab();
    void quantitiesStayWithTheirColourAndSizeAsTheBoxesChange();
    void tabLeavesTheGridForEveryButton();

private:
    void open();
    // Types the range's boxes, the size set "XS S M L XL XXL" less XS, and the cells.
    void enterRange(const QString& style, const Cells& cells, int type = 0);
    void typeCell(int row, int column, const QString& text);
    // The grid as it shows, by its rows.
    Cells grid() const;
    qint64 clothCount();

    std::unique_ptr<TestShop> m_shop;
    // Lives as long as the test object; init deletes any settings file a previous test left in it.
    QTemporaryDir m_folder;
    // Handed as a raw pointer to both tabs, so cleanup releases it only after the screen is gone.
    std::unique_ptr<kvt::environment::Settings> m_settings;
    std::unique_ptr<kvt::stock::purchase> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestRangeTab::init()
{
    QFETCH_GLOBAL(Backend, backend);
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    QVERIFY(m_folder.isValid());
    // Removing the file first means each test starts with no stored settings, size sets included.
    const QString file = m_folder.filePath(QStringLiteral("KVT.conf"));
    QFile::remove(file);
    m_settings = std::make_unique<kvt::environment::Settings>(file);
}

void TestRangeTab::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QVERIFY(!m_shop->programEnd().ended());
    m_driver.reset();
    m_screen.reset();
    m_settings.reset();
    m_shop.reset();
}

void TestRangeTab::open()
{
    // The clothes tab gets the installation folder and the settings, and the range tab the same
    // settings.
    m_screen = std::make_unique<kvt::stock::purchase>(
        m_shop->messages(),
        kvt::shell::TabExtensions<kvt::stock::purchase>{kvt::pricetags::clothesTab(
                                                            {.installationFolder = kInstallation,
                                                             .settings = m_settings.get()}),
                                                        kvt::stock::rangeTab(m_settings.get())});
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_shop->messages());
    m_driver->show();
    // The style box must have the focus once the range tab is shown, before any test types.
    m_driver->showTab(kRangeTab);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtstyle"));
}

qint64 TestRangeTab::clothCount()
{
    // The count is named n because column() reads a result column by its name; .value(0) gives 0
    // if no row came back.
    return m_shop->column(QStringLiteral("select count(*) as n from clothes"), "n")
        .value(0)
        .toLongLong();
}

void TestRangeTab::typeCell(int row, int column, const QString& text)
{
    auto* grid = m_screen->findChild<QTableWidget*>(QStringLiteral("grdrange"));
    // The grid needs the focus and a current cell before a key can open that cell's editor.
    grid->setFocus();
    grid->setCurrentCell(row, column);
    // The first key opens the cell's editor, which takes the rest; Enter keeps what was typed.
    QTest::keyClick(grid, text.at(0).toLatin1());
    QWidget* editor = QApplication::focusWidget();
    // A focus still on the grid would mean no editor opened, and the keys after it would go
    // astray.
    QVERIFY(editor && editor != grid);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell takes the editor's text once the key has been handled.
    QCoreApplication::processEvents();
    QCOMPARE(grid->item(row, column)->text(), text);
}

Cells TestRangeTab::grid() const
{
    // Every cell is expected to hold an item, even an empty one, since item() is read without a
    // check.
    const auto* table = m_screen->findChild<QTableWidget*>(QStringLiteral("grdrange"));
    Cells cells;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << table->item(row, column)->text();
        cells << texts;
    }
    return cells;
}

void TestRangeTab::enterRange(const QString& style, const Cells& cells, int type)
{
    // An empty style is left untyped, so the style box stays empty.
    if (!style.isEmpty())
        m_driver->typeInto(QStringLiteral("txtstyle"), style);
    // The set chosen from the list, then one size taken out by hand.
    QComboBox* sets = m_driver->list(QStringLiteral("cmbsizeset"));
    sets->setFocus();
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to make the tab load the set's sizes into txtsizes.
    sets->setCurrentIndex(sets->findText(QStringLiteral("XS S M L XL XXL")));
    emit sets->activated(sets->currentIndex());
    QCOMPARE(m_driver->box(QStringLiteral("txtsizes"))->text(), QStringLiteral("XS S M L XL XXL"));
    // Typing over the set's sizes drops XS, leaving five columns.
    m_driver->typeInto(QStringLiteral("txtsizes"), QStringLiteral("S M L XL XXL"));
    m_driver->typeInto(QStringLiteral("txtcolours"), QStringLiteral("Red, Navy Blue, White"));
    // Row and column follow the colours and sizes just typed, so row 1 column 1 is Navy Blue M.
    for (int row = 0; row < cells.size(); ++row)
        for (int column = 0; column < cells[row].size(); ++column)
            if (!cells[row][column].isEmpty())
                typeCell(row, column, cells[row][column]);
    m_driver->typeInto(QStringLiteral("txtrangecost"), QStringLiteral("12.5"));
    // The second option to enterRange is type, defaulting to 0, the first of the Option3 buttons.
    if (type >= 0)
        QTest::mouseClick(m_driver->option(QStringLiteral("Option3"), type), Qt::LeftButton);
}

void TestRangeTab::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("style");
    // A pasted text replaces what enterRange typed in that box and skips its key filter.
    QTest::addColumn<Texts>("pasted"); // pasted over what enterRange typed
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const Texts none;
    // A single cloth, Red M with one piece, enough to get past the grid check.
    const Cells one{{"", "1"}};
    // The rows pin down the order of the checks: style, sizes, colours, grid, cost, tag price,
    // type.
    QTest::newRow("nothing typed") << "" << none << Cells{} << -1 << "Please Enter The Style Name!"
                                   << "txtstyle";
    // A size list of blanks counts as no sizes.
    QTest::newRow("no sizes") << "Polo" << Texts{{"txtsizes", " "}} << Cells{} << 0
                              << "Please Enter The Sizes Or Choose A Size Set!"
                              << "txtsizes";
    // Sizes are split at spaces; "12345678901" is 11 characters, one over the limit of 10.
    QTest::newRow("a size too long")
        << "Polo" << Texts{{"txtsizes", "S 12345678901"}} << one << 0
        << "A Size Can Be 10 Characters At Most: \"12345678901\" Is Longer!"
        << "txtsizes";
    QTest::newRow("a size twice") << "Polo" << Texts{{"txtsizes", "S M S"}} << one << 0
                                  << "The Size \"S\" Is Typed Twice!"
                                  << "txtsizes";
    QTest::newRow("no colours") << "Polo" << Texts{{"txtcolours", " , "}} << Cells{} << 0
                                << "Please Enter The Colours!"
                                << "txtcolours";
    QTest::newRow("a colour too long")
        << "Polo" << Texts{{"txtcolours", "Red, Very Very Light Sea Green"}} << one << 0
        << "A Colour Can Be 20 Characters At Most: \"Very Very Light Sea Green\" Is Longer!"
        << "txtcolours";
    // Runs of spaces collapse, so "Navy  Blue" and "Navy Blue" are the same colour, quoted in its
    // single-spaced form.
    QTest::newRow("a colour twice, told by its spaced form")
        << "Polo" << Texts{{"txtcolours", "Navy  Blue, Navy Blue"}} << one << 0
        << "The Colour \"Navy Blue\" Is Typed Twice!"
        << "txtcolours";
    // Grid cells take any text when typed, so a bad count is refused only on saving.
    QTest::newRow("a cell not a number")
        << "Polo" << none << Cells{{"1", "x2"}} << 0 << "Quantity should be Numeric!"
        << "grdrange";
    // The negative count sits in the second row's first cell, Navy Blue S, so the check reaches
    // cells beyond the first row.
    QTest::newRow("a negative cell") << "Polo" << none << Cells{{"1"}, {"-3"}} << 0
                                     << "Cannot Enter Negative Values In Quantity!"
                                     << "grdrange";
    QTest::newRow("a cell of a fraction")
        << "Polo" << none << Cells{{"1.5"}} << 0 << "1.5 is not a whole number."
        << "grdrange";
    // Cells of 0 count like empty ones, so a grid of nothing but 0 and empty cells has no clothes
    // to save.
    QTest::newRow("only empty and 0 cells")
        << "Polo" << none << Cells{{"0", "", "0"}} << 0
        << "Please Enter The Number Of Pieces Of At Least One Colour And Size In The Grid!"
        << "grdrange";
    QTest::newRow("no cost: the Add tab's message")
        << "Polo" << Texts{{"txtrangecost", ""}} << one << 0 << "Enter A Cost Price Please"
        << "txtrangecost";
    QTest::newRow("a negative cost") << "Polo" << Texts{{"txtrangecost", "-1"}} << one << 0
                                     << "Cannot Enter Negative Values In Cost!"
                                     << "txtrangecost";
    // The tag price box has its own check, with the Labels tab's wording.
    QTest::newRow("a tag price not a number: the Labels tab's message")
        << "Polo" << Texts{{"txtrangetagprice", "ten"}} << one << 0
        << "Tag Price should be Numeric!"
        << "txtrangetagprice";
    // As on the Add tab, the focus goes to the first type button.
    QTest::newRow("no type: the Add tab's message")
        << "Polo" << none << one << -1 << "Please Select Stiched Or UnStiched Type Of Clothes!"
        << "Option3_0";
}

void TestRangeTab::saveChecksInOrder()
{
    QFETCH(QString, style);
    QFETCH(Texts, pasted);
    QFETCH(Cells, cells);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    open();
    // With no style, enterRange is skipped and every box stays empty; the style, checked first, is
    // refused.
    if (!style.isEmpty())
        enterRange(style, cells, type);
    for (auto it = pasted.cbegin(); it != pasted.cend(); ++it)
        m_driver->pasteInto(it.key(), it.value());
    // The refusal is expected with its critical icon and a lone Ok button before the click that
    // raises it.
    m_shop->messages().expect({message, Icon::Critical, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_driver->focus(), focus);
    // A refused range stores nothing, and the button for printing its labels stays disabled.
    QCOMPARE(clothCount(), 0);
    QVERIFY(!m_driver->button(QStringLiteral("cmdrangelabels"))->isEnabled());
}

// Saves the thirteen-cloth grid and checks the stored columns and how the tabs are left
// afterwards.
void TestRangeTab::aGridOfThreeColoursAndFiveSizesSavesThirteenClothes()
{
    // A set of the shop's own is offered after the first entry.
    QVERIFY(m_settings->setValues(
        {{kvt::environment::keys::kSizeSets,
          kvt::environment::sizeSetsText(
              {{QStringLiteral("Trousers"), {"28", "30", "32"}},
               {QStringLiteral("XS S M L XL XXL"), {"XS", "S", "M", "L", "XL", "XXL"}}})}}));
    open();
    QCOMPARE(m_driver->items(QStringLiteral("cmbsizeset")),
             (QStringList{"(Type The Sizes)", "Trousers", "XS S M L XL XXL"}));
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen);
    m_driver->typeInto(QStringLiteral("txtrangetagprice"), QStringLiteral("29.9"));
    // Thirteen clothes of 1 to 13 pieces make 91 pieces, numbered 0000000001 to 0000000013 in an
    // empty table.
    m_shop->messages().expect({"Range Saved Successfully! 13 Clothes Of 91 Pieces, Cloth Numbers "
                               "0000000001 To 0000000013.",
                               Icon::Information,
                               Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());

    const QString select = QStringLiteral("select serialno, description, qty, style, size, colour, "
                                          "isstiched from clothes order by serialno");
    QCOMPARE(m_shop->column(select, "serialno").size(), 13);
    QCOMPARE(m_shop->column(select, "serialno").value(12).toString(), QStringLiteral("0000000013"));
    // Clothes are numbered row by row, skipping empty and 0 cells. Red S to XL are 0 to 3 and Navy
    // Blue S to XXL are 4 to 8, so 4 is Navy Blue S with 5 pieces. White S is skipped, so 9 is
    // White M with 10 pieces.
    QCOMPARE(m_shop->column(select, "description").value(4).toString(),
             QStringLiteral("Navy Blue S"));
    QCOMPARE(m_shop->column(select, "qty").value(4).toInt(), 5);
    QCOMPARE(m_shop->column(select, "colour").value(9).toString(), QStringLiteral("White"));
    QCOMPARE(m_shop->column(select, "size").value(9).toString(), QStringLiteral("M"));
    QCOMPARE(m_shop->column(select, "qty").value(9).toInt(), 10);
    // The default type, 0, stores the stiched flag as true.
    QVERIFY(m_shop->column(select, "isstiched").value(0).toBool());
    // The form is ready for the next style in the same sizes and colours, the Add tab shows the
    // next number and the Edit tab's lists the new clothes.
    QCOMPARE(m_driver->focus(), QStringLiteral("cmdrangelabels"));
    QCOMPARE(m_driver->box(QStringLiteral("txtstyle"))->text(), QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtsizes"))->text(), QStringLiteral("S M L XL XXL"));
    QCOMPARE(m_screen->findChild<QTableWidget*>(QStringLiteral("grdrange"))->item(1, 1)->text(),
             QString());
    QCOMPARE(m_driver->box(QStringLiteral("txtserial"))->text(), QStringLiteral("0000000014"));
    QCOMPARE(m_driver->items(QStringLiteral("cmbdescription")).size(), 13);
}

// After the thirteen clothes of Oxford Shirt, the same style is entered again: Yes adds thirteen
// more, for 26, while No stores nothing and keeps the typed style.
void TestRangeTab::aUsedStyleNameAsksWhetherToAddToIt_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<qint64>("clothes");
    QTest::addColumn<QString>("focus");
    QTest::newRow("yes: added to it") << Answer::Yes << qint64(26) << "cmdrangelabels";
    QTest::newRow("no: nothing saved") << Answer::No << qint64(13) << "txtstyle";
}

void TestRangeTab::aUsedStyleNameAsksWhetherToAddToIt()
{
    QFETCH(Answer, answer);
    QFETCH(qint64, clothes);
    QFETCH(QString, focus);

    open();
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen);
    // Only the start of the success message is matched, since its counts are checked elsewhere.
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral("^Range Saved")),
                                      Icon::Information);
    m_driver->click(QStringLiteral("cmdsaverange"));

    // The second entry chooses the second type button, so the type plays no part in finding the
    // style already in use.
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen, 1);
    // The question names the style's stored count, sizes and colours, and is answered with the
    // row's Yes or No.
    m_shop->messages().expect({"The Style \"Oxford Shirt\" Has 13 Clothes Already, In The Sizes "
                               "S, M, L, XL, XXL And The Colours Red, Navy Blue, White.\r\n\r\n"
                               "Add These Clothes To That Style?",
                               Icon::Question,
                               Buttons::YesNo},
                              answer);
    // A Yes goes on to save, which raises a second message that must be expected as well.
    if (answer == Answer::Yes)
        m_shop->messages().expectMatching(QRegularExpression(QStringLiteral("^Range Saved")),
                                          Icon::Information);
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(clothCount(), clothes);
    QCOMPARE(m_driver->focus(), focus);
    QCOMPARE(m_driver->box(QStringLiteral("txtstyle"))->text(),
             answer == Answer::Yes ? QString() : QStringLiteral("Oxford Shirt"));
}

void TestRangeTab::theMessagesCountInTheSingularForOne_data()
{
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QString>("saved");
    // The question shown when the same style is entered a second time, answered No so nothing more
    // is stored.
    QTest::addColumn<QString>("used"); // the question when the style is entered again

    // One piece takes "Piece" and "Cloth Number"; one cloth of two pieces says "Pieces" but still
    // "Cloth" and "Number".
    QTest::newRow("one cloth of one piece")
        << Cells{{"1"}} << "Range Saved Successfully! 1 Cloth Of 1 Piece, Cloth Number 0000000001."
        << "Has 1 Cloth Already, In The Size S And The Colour Red.";
    QTest::newRow("one cloth of two pieces")
        << Cells{{"2"}} << "Range Saved Successfully! 1 Cloth Of 2 Pieces, Cloth Number 0000000001."
        << "Has 1 Cloth Already, In The Size S And The Colour Red.";
    // Red S and Navy Blue S, one piece each: one size and two colours.
    QTest::newRow("two clothes of one piece each")
        << Cells{{"1"}, {"1"}}
        << "Range Saved Successfully! 2 Clothes Of 2 Pieces, Cloth Numbers 0000000001 To "
           "0000000002."
        << "Has 2 Clothes Already, In The Size S And The Colours Red, Navy Blue.";
    // Red S with 1 and Red M with 3 make two clothes of 4 pieces in two sizes and one colour.
    QTest::newRow("two clothes in two sizes")
        << Cells{{"1", "3"}}
        << "Range Saved Successfully! 2 Clothes Of 4 Pieces, Cloth Numbers 0000000001 To "
           "0000000002."
        << "Has 2 Clothes Already, In The Sizes S, M And The Colour Red.";
}

void TestRangeTab::theMessagesCountInTheSingularForOne()
{
    QFETCH(Cells, cells);
    QFETCH(QString, saved);
    QFETCH(QString, used);

    open();
    enterRange(QStringLiteral("Polo"), cells);
    m_shop->messages().expect({saved, Icon::Information, Buttons::Ok});
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());

    enterRange(QStringLiteral("Polo"), cells);
    m_shop->messages().expect({QStringLiteral("The Style \"Polo\" ") + used
                                   + QStringLiteral("\r\n\r\nAdd These Clothes To That Style?"),
                               Icon::Question,
                               Buttons::YesNo},
                              Answer::No);
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
}

// A style entered in S, M and XL and later given an L: the question lists its sizes as the
// size set orders them, its colours as they were entered.
void TestRangeTab::theQuestionListsTheSizesInTheSetsOrder()
{
    // Stores the style's clothes directly, with style, size and colour, and the description built
    // as colour then size, such as "White S".
    const QString cloth = QStringLiteral(
        "insert into clothes (serialno, name, description, qty, costprice, isstiched, style, "
        "size, colour) values (?, 'Summer Kurta', ?, 1, 0, ?, 'Summer Kurta', ?, ?)");
    // L is stored last, yet the question lists it between M and XL as the size set does. The
    // colours stay White, Red, as the rows were stored.
    for (const auto& [serial, size, colour] : {std::tuple{"0000000001", "S", "White"},
                                               std::tuple{"0000000002", "M", "White"},
                                               std::tuple{"0000000003", "XL", "Red"},
                                               std::tuple{"0000000004", "L", "White"}})
        m_shop->column(cloth,
                       {},
                       {serial, QStringLiteral("%1 %2").arg(colour, size), true, size, colour});

    open();
    // A single cell, Red S, is enough to reach the question about the style in use.
    enterRange(QStringLiteral("Summer Kurta"), {{"1"}});
    m_shop->messages().expect({"The Style \"Summer Kurta\" Has 4 Clothes Already, In The Sizes "
                               "S, M, L, XL And The Colours White, Red.\r\n\r\n"
                               "Add These Clothes To That Style?",
                               Icon::Question,
                               Buttons::YesNo},
                              Answer::No);
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
}

// After saving a range, its labels button switches to the Labels tab with that range chosen for
// printing.
void TestRangeTab::printLabelsChoosesTheRangeOnTheLabelsTab()
{
    open();
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen);
    m_shop->messages().expectMatching(QRegularExpression(QStringLiteral("^Range Saved")),
                                      Icon::Information);
    m_driver->click(QStringLiteral("cmdsaverange"));
    m_driver->click(QStringLiteral("cmdrangelabels"));

    // XTab1 is the screen's tab widget, and kLabelsTab the index of its Labels tab.
    QCOMPARE(m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"))->currentIndex(), kLabelsTab);
    auto* range = m_screen->findChild<QRadioButton*>(QStringLiteral("optrange"));
    QVERIFY(range->isVisible() && range->isChecked());
    // 91 labels, one for each of the 91 pieces.
    QCOMPARE(range->text(),
             QStringLiteral("The Labels Of The Range Just Saved: 13 Clothes, 91 Labels"));
    QCOMPARE(m_driver->focus(), QStringLiteral("cmdprint"));

    // One label per piece, each cloth's labels in the order of the range.
    m_driver->click(QStringLiteral("cmdpreview"));
    const auto* preview
        = m_screen->findChild<kvt::pricetags::LabelsTab*>(QStringLiteral("labelspage"))->preview();
    QVERIFY(preview);
    const QList<kvt::labels::Label>& labels = preview->run().labels;
    QCOMPARE(labels.size(), 91);
    QCOMPARE(labels.first().serialno, QStringLiteral("0000000001"));
    QCOMPARE(labels.first().description, QStringLiteral("Red S"));
    // enterRange types no tag price, so the label has no price.
    QCOMPARE(labels.first().price, QString());
    // Red S has one piece, so the second label is already the second cloth, Red M.
    QCOMPARE(labels.at(1).serialno, QStringLiteral("0000000002"));
    QCOMPARE(labels.last().serialno, QStringLiteral("0000000013"));
    QCOMPARE(labels.last().name, QStringLiteral("Oxford Shirt"));
    QCOMPARE(labels.last().description, QStringLiteral("White XXL"));

    // Choosing a cloth goes back to that cloth's labels.
    m_driver->chooseRow(QStringLiteral("cmblabelserial"), 0);
    QVERIFY(!range->isChecked());
}

// Quantities typed in the grid belong to a colour and size, not to a row and column, and follow
// them as the lists are retyped.
void TestRangeTab::quantitiesStayWithTheirColourAndSizeAsTheBoxesChange()
{
    open();
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen);
    // The colours typed anew: one added, one changed, the order changed.
    m_driver->typeInto(QStringLiteral("txtcolours"), QStringLiteral("White, Green, Navy, Red"));
    QCOMPARE(grid(),
             (Cells{{"0", "10", "11", "12", "13"},
                    {"", "", "", "", ""},
                    {"", "", "", "", ""},
                    {"1", "2", "3", "4", ""}}));
    // Fewer sizes in another order, then a set: the sizes taken out come back with theirs.
    m_driver->typeInto(QStringLiteral("txtsizes"), QStringLiteral("XL S"));
    // With sizes XL and S only, White keeps 12 and 0 and Red keeps 4 and 1, in the new column
    // order.
    QCOMPARE(grid(), (Cells{{"12", "0"}, {"", ""}, {"", ""}, {"4", "1"}}));
    QComboBox* sets = m_driver->list(QStringLiteral("cmbsizeset"));
    sets->setCurrentIndex(sets->findText(QStringLiteral("XS S M L XL XXL")));
    emit sets->activated(sets->currentIndex());
    // A colour typed back keeps what was typed for it.
    m_driver->typeInto(QStringLiteral("txtcolours"), QStringLiteral("Navy Blue, Red"));
    // Navy Blue gets back its five counts and Red its four, and XS, a new column, is empty. The
    // grid now holds 5+6+7+8+9 and 1+2+3+4, that is 9 clothes of 45 pieces.
    QCOMPARE(grid(), (Cells{{"", "5", "6", "7", "8", "9"}, {"", "1", "2", "3", "4", ""}}));

    m_shop->messages().expectMatching(QRegularExpression(
                                          QStringLiteral("^Range Saved Successfully! "
                                                         "9 Clothes Of 45 Pieces")),
                                      Icon::Information);
    m_driver->click(QStringLiteral("cmdsaverange"));
    QCOMPARE(m_shop->messages().unanswered(), QString());
    QCOMPARE(m_shop
                 ->column(QStringLiteral("select qty from clothes where colour = 'Red' and "
                                         "size = 'XL'"),
                          "qty")
                 .value(0)
                 .toInt(),
             4);
    // Saved: the next range starts from an empty grid, whatever it was before.
    m_driver->typeInto(QStringLiteral("txtcolours"), QStringLiteral("White"));
    QCOMPARE(grid(), (Cells{{"", "", "", "", "", ""}}));
}

void TestRangeTab::tabLeavesTheGridForEveryButton()
{
    open();
    enterRange(QStringLiteral("Oxford Shirt"), kThirteen);
    auto* table = m_screen->findChild<QTableWidget*>(QStringLiteral("grdrange"));
    table->setFocus();
    table->setCurrentCell(1, 1);
    // The driver checks how Tab moves the focus from the grid, which has Navy Blue M as its
    // current cell.
    m_driver->checkTabWalk();

    // From a cell being typed: what was typed is kept, and Tab goes on to the next box.
    QTest::keyClick(table, Qt::Key_7);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor->parentWidget() == table->viewport());
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtrangecost"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("7"));
    // Shift with Backtab is what the keyboard sends for Shift+Tab; it returns the focus to the
    // grid, and a further Shift+Tab from a new editor goes back to the colours box with its 8
    // kept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(m_driver->focus(), QStringLiteral("grdrange"));
    QTest::keyClick(table, Qt::Key_8);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(m_driver->focus(), QStringLiteral("txtcolours"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("8"));
}

void TestRangeTab::captionsAndFiguresReadWell()
{
    open();
    QWidget* tab = m_driver->box(QStringLiteral("txtstyle"))->parentWidget();
    // Each poorly readable caption or figure found on the range tab's page is named on its own
    // line of the failure message.
    const QStringList poor = poorlyReadable(*tab);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

// Makes the main function that runs the slots; the moc include beneath is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRangeTab)
#include "tst_rangetab.moc"
