/*
 * Checks that any text a user pastes into a screen's box is either stored exactly as the box holds
 * it or refused with a message, leaving the rest of the database alone and the program running.
 * Each test row makes a fresh TestShop for one backend and seeds clothes and customers, adding
 * accounts for the user screens. prepare() then opens the screen with every box well filled and
 * gives its button. The test pastes through the clipboard, clicks, and compares dump() taken
 * before and after. AnsweringBoxes records every message and answers it so the screens run to the
 * end. The second test checks that the newer screens' limited boxes refuse an over-long paste by
 * keys and by menu, naming the box and its length, and take one that fits.
 */
#include "customers/customer.h"
#include "dayclose/dayclosescreen.h"
#include "environment/settings.h"
#include "pricetags/labelsettings.h"
#include "pricetags/labelstab.h"
#include "receipts/receiptstab.h"
#include "recordingengine.h"
#include "screendriver.h"
#include "secrets/secretstore.h"
#include "selling/returnstab.h"
#include "selling/sale.h"
#include "settings/passwordkeeper.h"
#include "settings/receiptprintertab.h"
#include "settings/settings.h"
#include "settings/sizesetstab.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "testshop.h"
#include "testtill.h"
#include "users/changepass.h"
#include "users/deluser.h"
#include "users/frmlogin.h"
#include "users/newuser.h"
#include "users/userstore.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using kvt::data::Backend;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// Answers every box the screens show as a user in a hurry would (Ok, or Yes to a question),
// and keeps them: whether the screen refused or saved is read from what it said.
class AnsweringBoxes final : public kvt::dialogs::MessageBoxes
{
public:
    // Records the box, then answers Yes to a YesNo or YesNoCancel question and Ok to anything
    // else, so a confirmation never stops a save; the outcome is judged afterwards from the
    // recorded icon.
    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override
    {
        shown << RecordedBox{text, icon, buttons, title};
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }
    // The tests clear this before the paste and again before the click, so it then holds only what
    // that one action said.
    QList<RecordedBox> shown;
};

// The texts a user might paste by mistake or on purpose.
const QList<std::pair<const char*, QString>>& hostileTexts()
{
    // Built once on first call and shared by every data row. The long text repeats the 6-character
    // "Long'\"" 10000/6+1 = 1667 times (10002 units) and keeps 10000. In the emoji text the
    // leading "a" puts each high surrogate at an odd index, so cutting to an even length ends on
    // one.
    static const QList<std::pair<const char*, QString>> texts{
        {"quotes", QStringLiteral("O'Brien \"Bob\" ''")},
        {"injection", QStringLiteral("'; drop table clothes; --")},
        {"NUL inside", QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")},
        {"10,000 characters", QStringLiteral("Long'\"").repeated(10000 / 6 + 1).left(10000)},
        {"right-to-left",
         QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD")},
        {"combining", QStringLiteral(u"Zoe\u0308 n\u0303 a\u0301\u0327\u0323")},
        {"emoji", QStringLiteral(u"Kurta \U0001F455\U0001F9F5 \U0001F600")},
        // The box's length falls inside a character made of two UTF-16 units.
        {"emoji past the box's length",
         QStringLiteral("a") + QStringLiteral(u"\U0001F455").repeated(5000)},
        {"only spaces", QStringLiteral("     ")},
    };
    return texts;
}

// The screens, each ready to save (or act) with every box holding a good value.
enum class Screen {
    NewCustomer,
    EditCustomer,
    CustomerDues,
    NewCloth,
    EditCloth,
    // cutsLongPastes picks this value out by its position, so reordering these values changes
    // which screens are expected to cut a paste and which to refuse it.
    NewRange,
    SaleLine,
    OtherIncome,
    Login,
    NewUser,
    ChangePassword,
    DeleteUser,
    // The newer screens, whose boxes refuse a paste past their length.
    Settings,
    Labels,
    Returns,
    DayClose,
    Receipts,
};

// Whether the screen's boxes cut a paste at their length, as the shop's first screens always
// have; the newer screens refuse it.
bool cutsLongPastes(Screen screen)
{
    // Relies on declaration order: NewCustomer to EditCloth give true, NewRange false, SaleLine to
    // DeleteUser true, Settings and every later value false.
    return screen < Screen::NewRange || (screen > Screen::NewRange && screen < Screen::Settings);
}

const char* nameOf(Screen screen)
{
    // Gives the names used in test-row tags and qFatal messages; every enumerator has a case, so
    // "?" comes back only for a value outside the enum.
    switch (screen) {
    case Screen::NewCustomer:
        return "new customer";
    case Screen::EditCustomer:
        return "edit customer";
    case Screen::CustomerDues:
        return "customer dues";
    case Screen::NewCloth:
        return "new cloth";
    case Screen::EditCloth:
        return "edit cloth";
    case Screen::NewRange:
        return "new range";
    case Screen::SaleLine:
        return "sale line";
    case Screen::OtherIncome:
        return "other income";
    case Screen::Login:
        return "login";
    case Screen::NewUser:
        return "new user";
    case Screen::ChangePassword:
        return "change password";
    case Screen::DeleteUser:
        return "delete user";
    case Screen::Settings:
        return "settings";
    case Screen::Labels:
        return "labels";
    case Screen::Returns:
        return "returns";
    case Screen::DayClose:
        return "day close";
    case Screen::Receipts:
        return "receipts";
    }
    return "?";
}

// A box of a screen, and what the screen writes when it saves.
struct Target
{
    // The screen that prepare opens for this box.
    Screen screen;
    // The QLineEdit's object name, looked up through ScreenDriver::box.
    const char* box;
    // Compared with the table name the dump puts first in the added (and any removed) row.
    const char* table; // where a stored text lands
};

// Every box a user can type into whose text reaches the database or a check.
constexpr Target kTargets[] = {
    {Screen::NewCustomer, "txtname", "customer"},
    {Screen::NewCustomer, "TxtAddress", "customer"},
    {Screen::NewCustomer, "txtphones", "customer"},
    {Screen::EditCustomer, "Text1", "customer"},
    {Screen::EditCustomer, "Text2", "customer"},
    {Screen::EditCustomer, "Text3", "customer"},
    {Screen::CustomerDues, "txtdues", "customer"},
    {Screen::NewCloth, "txtname", "clothes"},
    {Screen::NewCloth, "txtdescription", "clothes"},
    {Screen::NewCloth, "txtqty", "clothes"},
    {Screen::NewCloth, "txtcost", "clothes"},
    {Screen::EditCloth, "txtname2", "clothes"},
    {Screen::EditCloth, "txtdescription2", "clothes"},
    {Screen::EditCloth, "txtqty2", "clothes"},
    {Screen::EditCloth, "txtcost2", "clothes"},
    {Screen::NewRange, "txtstyle", "clothes"},
    {Screen::NewRange, "txtsizes", "clothes"},
    {Screen::NewRange, "txtcolours", "clothes"},
    {Screen::NewRange, "txtrangecost", "clothes"},
    {Screen::NewRange, "txtrangetagprice", "clothes"},
    {Screen::SaleLine, "txtqty2", "selling"},
    {Screen::SaleLine, "txtprice", "selling"},
    {Screen::OtherIncome, "txtamount", "income"},
    {Screen::Login, "txtlogin", "users"},
    {Screen::Login, "txtpass", "users"},
    {Screen::NewUser, "txtlogin", "users"},
    {Screen::NewUser, "txtpass", "users"},
    {Screen::NewUser, "txtpass2", "users"},
    {Screen::NewUser, "txtadmin", "users"},
    {Screen::ChangePassword, "Text1", "users"},
    {Screen::ChangePassword, "txtpass", "users"},
    {Screen::ChangePassword, "txtpass2", "users"},
    {Screen::ChangePassword, "txtpass3", "users"},
    {Screen::DeleteUser, "txtlogin", "users"},
    {Screen::DeleteUser, "txtadmin", "users"},
};

// Each table's columns; the dump orders rows by all of them.
const QList<std::pair<QString, QStringList>> kTables{
    {"clothes", {"serialno", "name", "description", "qty", "costprice", "isstiched"}},
    {"selling", {"invoice", "serialno", "customerid", "qty", "price", "Dated", "loginid"}},
    {"returns",
     {"creditnote", "lineno", "invoice", "serialno", "qty", "refund", "reason", "loginid", "Dated"}},
    {"invoicenumber", {"faktur", "Dated"}},
    {"invoice",
     {"invoice",
      "kind",
      "original",
      "Dated",
      "customerid",
      "loginid",
      "state",
      "qty",
      "amount",
      "cost"}},
    {"income", {"customerid", "amount", "Dated"}},
    {"customer", {"customerid", "name", "Address", "Phones", "dues"}},
    {"users", {"loginid", "pass", "isadmin"}},
};

using Row = QStringList; // the table's name, then its fields

// The login and the account screens need accounts to act on.
bool actsOnAccounts(Screen screen)
{
    // Only these four screens get the "keeper" (admin) and "clerk" accounts, whose logins and
    // passwords prepare types.
    return screen == Screen::Login || screen == Screen::NewUser || screen == Screen::ChangePassword
           || screen == Screen::DeleteUser;
}

// The clothes and selling screens with the tabs the program adds to them.
kvt::stock::purchase* clothesScreen(kvt::dialogs::MessageBoxes& messages)
{
    // Returned as a raw pointer; prepare and open hand it to m_screen, which owns it from then on.
    return new kvt::stock::purchase(messages,
                                    {kvt::pricetags::clothesTab({}), kvt::stock::rangeTab(nullptr)});
}

kvt::selling::sale* sellingScreen(kvt::dialogs::MessageBoxes& messages)
{
    // Owned by m_screen like clothesScreen's result; open shows tab 2 of it for Returns.
    return new kvt::selling::sale({messages, {}}, {kvt::selling::sellingTab()});
}

} // namespace

// Lets Screen be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(Screen)

class TestHostileInput final : public QObject
{
    Q_OBJECT

private slots:
    // Global data rows from TestShop::addBackendRows: every test row runs once per backend, read
    // with QFETCH_GLOBAL.
    void initTestCase_data() { TestShop::addBackendRows(); }
    void cleanup();

    void everyBoxStoresVerbatimOrRefuses_data();
    void everyBoxStoresVerbatimOrRefuses();
    void aPastePastABoxsLengthIsRefused_data();
    void aPastePastABoxsLengthIsRefused();

private:
    // Opens the screen with every box but the attacked one holding a good value, and
    // gives the button that saves (or acts).
    QPushButton* prepare(Screen screen);
    // Opens one of the newer screens as it first shows.
    void open(Screen screen);
    // Every row of every kTables table as text, table name first, so lists taken before and after
    // an action can be compared row by row.
    QList<Row> dump();

    // Made per test row inside each test function, not in an init slot.
    std::unique_ptr<TestShop> m_shop;
    // The message boxes handed to every screen the tests open.
    AnsweringBoxes m_boxes;
    // Created once for the whole test object; holds KVT.conf and the KVT.db path for the settings
    // and receipts screens.
    QTemporaryDir m_folder;
    kvt::secrets::NoSecretStore m_keyring;
    // Filled by the RecordingEngine that the day-close screen is given.
    QStringList m_printed;
    // Kept in a field so it outlives the screen built on it until cleanup.
    std::unique_ptr<kvt::environment::Settings> m_settings;
    // Built on m_settings, so cleanup resets it first.
    std::unique_ptr<kvt::settings::ServerPasswords> m_passwords;
    // Owns the open screen; resetting it deletes the screen.
    std::unique_ptr<QWidget> m_screen;
    // Refers to *m_screen, so it is always dropped before the screen is replaced or destroyed.
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestHostileInput::cleanup()
{
    // Order matters: the driver before the screen it refers to, the passwords before the settings
    // they were built on, then the shop; clearing shown lets the next row start with no messages.
    m_driver.reset();
    m_screen.reset();
    m_passwords.reset();
    m_settings.reset();
    m_shop.reset();
    m_boxes.shown.clear();
}

QPushButton* TestHostileInput::prepare(Screen screen)
{
    // Drops the old driver before m_screen.reset deletes the screen it still refers to, then
    // drives the new screen.
    const auto show = [&](QWidget* made) {
        m_driver.reset();
        m_screen.reset(made);
        m_driver = std::make_unique<ScreenDriver>(*made);
        made->show();
    };
    // Each case fills every box with a value the screen accepts, so only the attacked box can make
    // it refuse.
    switch (screen) {
    case Screen::NewCustomer:
        show(new kvt::customers::customer(m_boxes));
        m_driver->typeInto("txtname", "Cy");
        m_driver->typeInto("TxtAddress", "4 Way");
        m_driver->typeInto("txtphones", "42");
        return m_driver->button("cmdlogin");
    case Screen::EditCustomer:
        show(new kvt::customers::customer(m_boxes));
        m_driver->showTab(1);
        m_driver->chooseRow("Combo2", 1);
        return m_driver->button("Command6");
    case Screen::CustomerDues:
        show(new kvt::customers::customer(m_boxes));
        m_driver->showTab(2);
        m_driver->chooseRow("cmbaccount", 0);
        m_driver->typeInto("txtdues", "7");
        return m_driver->button("Command3");
    case Screen::NewRange: {
        // One cell filled: the range is one cloth, named after the style.
        show(clothesScreen(m_boxes));
        m_driver->showTab(3);
        m_driver->typeInto("txtstyle", "Polo");
        m_driver->typeInto("txtsizes", "S M");
        m_driver->typeInto("txtcolours", "Red");
        m_screen->findChild<QTableWidget*>(QStringLiteral("grdrange"))->item(0, 1)->setText("2");
        m_driver->typeInto("txtrangecost", "9");
        m_driver->typeInto("txtrangetagprice", "12");
        m_driver->option("Option3", 0)->setChecked(true);
        return m_driver->button("cmdsaverange");
    }
    case Screen::NewCloth:
    case Screen::EditCloth: {
        show(clothesScreen(m_boxes));
        const bool editing = screen == Screen::EditCloth;
        // The edit tab's boxes carry the new tab's names plus "2", so one sequence fills either
        // tab; editing first picks the first serial.
        const QString suffix = editing ? QStringLiteral("2") : QString();
        if (editing) {
            m_driver->showTab(1);
            m_driver->chooseRow("cmbserial", 0);
        }
        m_driver->typeInto("txtname" + suffix, "Kurta");
        m_driver->typeInto("txtdescription" + suffix, "Silk");
        m_driver->typeInto("txtqty" + suffix, "3");
        m_driver->typeInto("txtcost" + suffix, "9");
        QTest::mouseClick(m_driver->option(editing ? "Option2" : "Option1", 0), Qt::LeftButton);
        return m_driver->button(editing ? "cmdsave2" : "cmdsave1");
    }
    case Screen::SaleLine:
        show(sellingScreen(m_boxes));
        m_driver->chooseRow("cmbserial", 0);
        m_driver->chooseRow("cmbaccount2", 0);
        m_driver->typeInto("txtqty2", "1");
        m_driver->typeInto("txtprice", "100");
        return m_driver->button("cmdsave2");
    case Screen::OtherIncome:
        show(sellingScreen(m_boxes));
        m_driver->showTab(1);
        m_driver->chooseRow("cmbaccount", 0);
        m_driver->typeInto("txtamount", "10");
        return m_driver->button("Command3");
    case Screen::Login:
        show(new kvt::users::Frmlogin(
            {m_boxes, m_shop->programEnd(), m_shop->folder(), [](const QUrl&) { return true; }}));
        // Both timers are stopped so they do not fire while the test types and clicks.
        m_screen->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        m_screen->findChild<QTimer*>(QStringLiteral("Scrolling"))->stop();
        m_driver->typeInto("txtlogin", "keeper");
        m_driver->typeInto("txtpass", "Secret1");
        return m_driver->button("cmdlogin");
    case Screen::NewUser:
        show(new kvt::users::newuser(m_boxes));
        m_driver->typeInto("txtlogin", "newbie");
        m_driver->typeInto("txtpass", "Pass1");
        m_driver->typeInto("txtpass2", "Pass1");
        m_driver->typeInto("txtadmin", "Secret1");
        return m_driver->button("cmdlogin");
    case Screen::ChangePassword:
        show(new kvt::users::changepass(m_boxes));
        m_driver->typeInto("Text1", "clerk");
        m_driver->typeInto("txtpass", "Clerk1");
        m_driver->typeInto("txtpass2", "New1");
        m_driver->typeInto("txtpass3", "New1");
        return m_driver->button("cmdlogin");
    case Screen::DeleteUser:
        show(new kvt::users::deluser(m_boxes));
        m_driver->typeInto("txtlogin", "clerk");
        m_driver->typeInto("txtadmin", "Secret1");
        return m_driver->button("cmdlogin");
    case Screen::Settings:
    case Screen::Labels:
    case Screen::Returns:
    case Screen::DayClose:
    case Screen::Receipts:
        // The newer screens have no single save button; open() shows them, and
        // aPastePastABoxsLengthIsRefused ignores the nullptr given back.
        open(screen);
        return nullptr;
    }
    // Reached only for a value outside the enum; qFatal aborts the run.
    qFatal("no screen %s", nameOf(screen));
}

void TestHostileInput::open(Screen screen)
{
    // The default tab -1 leaves the screen on its first tab.
    const auto show = [&](QWidget* made, int tab = -1) {
        m_driver.reset();
        m_screen.reset(made);
        m_driver = std::make_unique<ScreenDriver>(*made);
        made->show();
        if (tab >= 0)
            m_driver->showTab(tab);
    };
    // One settings file, shared by the settings screen and the receipts tab.
    const QString settingsFile = m_folder.filePath(QStringLiteral("KVT.conf"));
    switch (screen) {
    case Screen::Settings: {
        m_settings = std::make_unique<kvt::environment::Settings>(settingsFile);
        m_passwords = std::make_unique<kvt::settings::ServerPasswords>(*m_settings, m_keyring);
        kvt::data::DatabaseConfig database;
        database.filePath = m_folder.filePath(QStringLiteral("KVT.db"));
        show(new kvt::settings::settings({.messages = m_boxes,
                                          .settings = *m_settings,
                                          .passwords = *m_passwords,
                                          .user = {QStringLiteral("owner"), true},
                                          .shopFolder = m_folder.path(),
                                          .database = database,
                                          .printerNames = {},
                                          .receiptQueues = [] { return QStringList(); }},
                                         {kvt::pricetags::settingsTab(),
                                          kvt::settings::receiptPrinterTab(),
                                          kvt::settings::sizeSetsTab()}));
        // The device's box opens with its choice.
        QComboBox* printer = m_driver->list(QStringLiteral("cmbReceiptPrinter"));
        // findText gives -1 when the entry is missing, which leaves the combo with nothing chosen.
        printer->setCurrentIndex(printer->findText(QStringLiteral("A device file")));
        return;
    }
    case Screen::Labels:
        // Tab 2 of the clothes screen holds the labels boxes.
        return show(clothesScreen(m_boxes), 2);
    case Screen::Returns:
        // Tab 2 of the selling screen holds the returns boxes.
        return show(sellingScreen(m_boxes), 2);
    case Screen::DayClose:
        return show(new kvt::dayclose::DayCloseScreen(
            m_boxes, {.reportFolder = {}, .dataFile = {}, .password = {}, .makeEngine = [this] {
                          return std::make_unique<RecordingEngine>(m_printed);
                      }}));
    case Screen::Receipts:
        // Given its own Settings object, read from the same file as the settings screen.
        return show(
            new kvt::receipts::ReceiptsTab(m_boxes,
                                           {.settings = std::make_shared<kvt::environment::Settings>(
                                                settingsFile)}));
    default:
        // The older screens and NewRange are opened by prepare, filled ready to save.
        qFatal("%s is opened ready to save", nameOf(screen));
    }
}

QList<Row> TestHostileInput::dump()
{
    QList<Row> rows;
    for (const auto& [table, columns] : kTables) {
        // The three-argument arg fills %1, %2 and %3 in one pass, so the inserted "%1" survives
        // for the column. Example: "select %1 from income order by customerid,amount,Dated".
        const QString select = QStringLiteral("select %1 from %2 order by %3")
                                   .arg("%1", table, columns.join(u','));
        QList<QVariantList> values;
        // One query per column, each ordered by every column, so index i of each list belongs to
        // the same table row; fully equal rows give equal text whichever order they come in.
        for (const QString& column : columns)
            values << m_shop->column(select.arg(column), column);
        // The row count comes from the first column; every kTables entry lists at least one.
        for (qsizetype row = 0; row < values.first().size(); ++row) {
            Row fields{table};
            for (const QVariantList& column : std::as_const(values))
                fields << column.at(row).toString();
            rows << fields;
        }
    }
    return rows;
}

void TestHostileInput::everyBoxStoresVerbatimOrRefuses_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");

    // 35 targets times 9 texts gives 315 rows per backend, tagged like "new customer txtname:
    // quotes".
    for (const Target& target : kTargets)
        for (const auto& [name, text] : hostileTexts())
            QTest::addRow("%s %s: %s", nameOf(target.screen), target.box, name)
                << target.screen << target.box << target.table << text;
}

// Pasted into one box with every other box well filled, a hostile text is stored exactly as
// the box holds it (cut to the box's length at most), or refused with a message; nothing
// else in the database changes and the program goes on.
void TestHostileInput::everyBoxStoresVerbatimOrRefuses()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(Screen, screen);
    QFETCH(QString, box);
    QFETCH(QString, table);
    QFETCH(QString, text);

    // These two clothes and two customers are the rows that prepare's chooseRow calls pick from.
    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    const QString cloth = QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, ?, ?, ?)");
    m_shop->column(cloth, {}, {"0000000001", "Shirt", "Blue", 3, 400000, true});
    m_shop->column(cloth, {}, {"0000000002", "Coat", "Grey", 10, 1000000, false});
    const QString customer = QStringLiteral("insert into customer (customerid, name, Address, "
                                            "Phones, dues) values (?, ?, ?, ?, ?)");
    m_shop->column(customer, {}, {"000001", "Ana", "Street 1", "123", 150000});
    m_shop->column(customer, {}, {"000002", "Budi", "Street 2", "456", 0});
    // Accounts are made only where the screen will log in, add, change or delete one.
    if (actsOnAccounts(screen)) {
        QVERIFY(kvt::users::userstore::addAccount(testTill(),
                                                  QStringLiteral("keeper"),
                                                  QStringLiteral("Secret1"),
                                                  true));
        QVERIFY(kvt::users::userstore::addAccount(testTill(),
                                                  QStringLiteral("clerk"),
                                                  QStringLiteral("Clerk1"),
                                                  false));
    }

    QPushButton* act = prepare(screen);
    // Taken after prepare and before the paste, so the comparison shows only what the click wrote.
    const QList<Row> before = dump();

    // Through the clipboard, as a paste from elsewhere arrives.
    QLineEdit* target = m_driver->box(box);
    const QString boxBefore = target->text();
    m_boxes.shown.clear();
    QApplication::clipboard()->setText(text);
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    const QString held = target->text();
    // A message at the paste means the box refused it; among the targets, only a screen that does
    // not cut (NewRange) may do that.
    if (!m_boxes.shown.isEmpty()) {
        // Refused at the paste: the box holds what it held (aPastePastABoxsLengthIsRefused).
        QVERIFY(!cutsLongPastes(screen));
        QCOMPARE(m_boxes.shown.size(), 1);
        QCOMPARE(m_boxes.shown.first().icon, Icon::Critical);
        QCOMPARE(held, boxBefore);
        qInfo("outcome: refused at the paste: %s", qPrintable(m_boxes.shown.first().text));
        return;
    }
    m_boxes.shown.clear();
    QTest::mouseClick(act, Qt::LeftButton);

    // The fatal report would have reached the shop's recorder and ended the program.
    QCOMPARE(m_shop->messages().shown(), QList<RecordedBox>());
    QVERIFY(!m_shop->programEnd().ended());

    const QList<Row> after = dump();
    // removeOne takes out one equal row per call, so duplicates count; an edited row shows as its
    // new version added and its old one removed.
    QList<Row> added = after;
    QList<Row> removed = before;
    for (const Row& row : before)
        added.removeOne(row);
    for (const Row& row : after)
        removed.removeOne(row);

    const QString said = m_boxes.shown.isEmpty() ? QStringLiteral("(nothing said)")
                                                 : m_boxes.shown.last().text;
    // Nothing written: the screen must have said something, and not with the Information icon that
    // a save shows.
    if (added.isEmpty() && removed.isEmpty()) {
        QVERIFY2(!m_boxes.shown.isEmpty() && m_boxes.shown.last().icon != Icon::Information,
                 qPrintable(QStringLiteral("neither stored nor refused: ") + said));
        qInfo("outcome: refused: %s", qPrintable(said));
        return;
    }
    // Stored: one row added or one row changed, in the screen's table, holding the text as
    // the box held it; the box cut a long paste at its length, and changed nothing else.
    // A cut never leaves half of a character written as two UTF-16 units.
    QString cut = text.left(target->maxLength());
    if (cut.size() < text.size() && cut.back().isHighSurrogate())
        cut.chop(1);
    // The box must hold the full paste, or, only on a screen that cuts, exactly the cut text.
    QVERIFY2(held == text || (cutsLongPastes(screen) && held == cut),
             qPrintable(QStringLiteral("the box holds %1 characters").arg(held.size())));
    QCOMPARE(added.size(), 1);
    QVERIFY(removed.size() <= 1);
    QCOMPARE(added.first().first(), table);
    if (!removed.isEmpty())
        QCOMPARE(removed.first().first(), table);
    // contains compares whole fields, so one column of the written row must equal the box's text
    // exactly.
    QVERIFY2(added.first().contains(held),
             qPrintable(QStringLiteral("row written: ") + added.first().join(u'|')));
    // A save says exactly one thing, with the Information icon.
    QCOMPARE(m_boxes.shown.size(), 1);
    QCOMPARE(m_boxes.shown.first().icon, Icon::Information);
    qInfo("outcome: stored%s", held == text ? "" : " as cut by the box");
}

// Every box of the newer screens that takes a limited number of characters, with its caption.
struct LimitedBox
{
    Screen screen;
    const char* box;
    const char* caption;
    // The box's expected maxLength.
    int longest;
};
// 23 rows per backend. The test also requires every other line edit on a listed box's page to be
// read-only or unlimited, so a new limited box must be added here.
constexpr LimitedBox kLimitedBoxes[] = {
    {Screen::Settings, "txtShopName", "Shop Name", 56},
    {Screen::Settings, "txtShopAddress", "Address", 56},
    {Screen::Settings, "txtShopPhone", "Phone Number", 56},
    {Screen::Settings, "txtTaxNumber", "Tax/Registration No.", 40},
    {Screen::Settings, "txtPort", "Port", 5},
    {Screen::Settings, "txtPassword", "Password", 128},
    {Screen::Settings, "txtSafetyKeep", "Copies Kept", 3},
    {Screen::Settings, "txtReceiptDevice", "Device File", 4096},
    {Screen::Settings, "txtReceiptFooter", "Footer Line", 120},
    {Screen::NewRange, "txtstyle", "Style Name", 40},
    {Screen::NewRange, "txtrangedescription", "Description", 40},
    {Screen::NewRange, "txtsizes", "Sizes", 200},
    {Screen::NewRange, "txtcolours", "Colours", 400},
    {Screen::NewRange, "txtrangecost", "Single Price", 10},
    {Screen::NewRange, "txtrangetagprice", "Tag Price", 10},
    {Screen::Labels, "txttagprice", "Tag Price", 10},
    {Screen::Labels, "txtlabelcount", "Number Of Labels", 5},
    {Screen::Labels, "txtfirstposition", "First Position", 3},
    {Screen::Returns, "txtreturninvoice", "Invoice Number", 8},
    {Screen::Returns, "txtreturnqty", "Quantity To Return", 6},
    {Screen::Returns, "txtreason", "Reason", 40},
    {Screen::DayClose, "txtcounted", "Cash Counted", 16},
    {Screen::Receipts, "txtReceiptInvoice", "Invoice Number", 8},
};

void TestHostileInput::aPastePastABoxsLengthIsRefused_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("longest");
    for (const LimitedBox& each : kLimitedBoxes)
        QTest::addRow("%s %s", nameOf(each.screen), each.box)
            << each.screen << QString::fromLatin1(each.box) << QString::fromLatin1(each.caption)
            << each.longest;
}

// A box of the newer screens cuts no paste at its length, where the cut text would be saved as
// if typed: it refuses a paste past its length, naming itself and its length, and keeps what it
// held. A paste that fits is taken.
void TestHostileInput::aPastePastABoxsLengthIsRefused()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(Screen, screen);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(int, longest);

    m_shop = TestShop::make(backend);
    QVERIFY(m_shop);
    // open() puts the settings screen's files in this folder.
    QVERIFY(m_folder.isValid());
    prepare(screen);
    m_boxes.shown.clear();
    QLineEdit* target = m_driver->box(box);
    QVERIFY(target->isEnabled() && !target->isReadOnly());
    QCOMPARE(target->maxLength(), longest);
    // The table leaves out no box of the box's page that a paste could cut.
    for (const QLineEdit* other : target->parentWidget()->findChildren<QLineEdit*>()) {
        const bool listed = std::any_of(std::begin(kLimitedBoxes),
                                        std::end(kLimitedBoxes),
                                        [&](const LimitedBox& each) {
                                            return each.screen == screen
                                                   && other->objectName() == each.box;
                                        });
        QVERIFY2(listed || other->maxLength() >= 32767 || other->isReadOnly(),
                 qPrintable(other->objectName()));
    }

    // The settings screen words it in sentence case, the others in title case. Example for Port:
    // "Port takes at most 5 characters; with the text pasted it would have 6. Nothing was pasted."
    const QString words = screen == Screen::Settings
                              ? QStringLiteral("%1 takes at most %2 characters; with the text "
                                               "pasted it would have %3. Nothing was pasted.")
                              : QStringLiteral("%1 Can Be %2 Characters At Most: With The Text "
                                               "Pasted It Would Have %3! Nothing Was Pasted.");
    const QString held = target->text();
    // With the keys, and with the box's menu.
    const auto pasteByMenu = [&] {
        QContextMenuEvent asked(QContextMenuEvent::Keyboard,
                                QPoint(2, 2),
                                target->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(target, &asked);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                action->trigger();
        menu->close();
    };
    // One character over by keys (for Port, "999999"), then the 10000-unit text by menu.
    for (const QString& pasted : {QStringLiteral("9").repeated(longest + 1),
                                  QStringLiteral("Long'\"").repeated(10000 / 6 + 1).left(10000)}) {
        target->setFocus();
        target->selectAll();
        QApplication::clipboard()->setText(pasted);
        // The longest limit is 4096, so longest+1 never reaches 10000 and the size tells the two
        // pastes apart.
        if (pasted.size() == 10000)
            pasteByMenu();
        else
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        // After each refusal the box holds what it held, with one Critical message.
        QCOMPARE(target->text(), held);
        QCOMPARE(m_boxes.shown.size(), 1);
        QCOMPARE(m_boxes.shown.first().text, words.arg(caption).arg(longest).arg(pasted.size()));
        QCOMPARE(m_boxes.shown.first().icon, Icon::Critical);
        m_boxes.shown.clear();
    }
    // After what the box holds: counted with it.
    const QString fits = QStringLiteral("1").repeated(longest - 1);
    // Selecting all lets this paste replace the box's text, so the next pastes land after it at
    // the cursor.
    target->selectAll();
    QApplication::clipboard()->setText(fits);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), fits);
    QApplication::clipboard()->setText(QStringLiteral("23"));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), fits);
    QCOMPARE(m_boxes.shown.size(), 1);
    QCOMPARE(m_boxes.shown.first().text, words.arg(caption).arg(longest).arg(longest + 1));
    m_boxes.shown.clear();
    QApplication::clipboard()->setText(QStringLiteral("2"));
    pasteByMenu();
    QCOMPARE(target->text(), fits + QStringLiteral("2"));
    QVERIFY(m_boxes.shown.isEmpty());
}

// QTEST_MAIN creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
