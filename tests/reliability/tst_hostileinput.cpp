#include "customers/customer.h"
#include "screendriver.h"
#include "selling/sale.h"
#include "stock/purchase.h"
#include "testshop.h"
#include "users/changepass.h"
#include "users/deluser.h"
#include "users/frmlogin.h"
#include "users/newuser.h"
#include "users/userstore.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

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
    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override
    {
        shown << RecordedBox{text, icon, buttons, title};
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }
    QList<RecordedBox> shown;
};

// The texts a user might paste by mistake or on purpose.
const QList<std::pair<const char*, QString>>& hostileTexts()
{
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
    NewRange,
    SaleLine,
    OtherIncome,
    Login,
    NewUser,
    ChangePassword,
    DeleteUser,
};

const char* nameOf(Screen screen)
{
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
    }
    return "?";
}

// A box of a screen, and what the screen writes when it saves.
struct Target
{
    Screen screen;
    const char* box;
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
    {"income", {"customerid", "amount", "Dated"}},
    {"customer", {"customerid", "name", "Address", "Phones", "dues"}},
    {"users", {"loginid", "pass", "isadmin"}},
};

using Row = QStringList; // the table's name, then its fields

// The login and the account screens need accounts to act on.
bool actsOnAccounts(Screen screen)
{
    return screen == Screen::Login || screen == Screen::NewUser || screen == Screen::ChangePassword
           || screen == Screen::DeleteUser;
}

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestHostileInput final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void cleanup();

    void everyBoxStoresVerbatimOrRefuses_data();
    void everyBoxStoresVerbatimOrRefuses();

private:
    // Opens the screen with every box but the attacked one holding a good value, and
    // gives the button that saves (or acts).
    QPushButton* prepare(Screen screen);
    QList<Row> dump();

    std::unique_ptr<TestShop> m_shop;
    AnsweringBoxes m_boxes;
    std::unique_ptr<QWidget> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestHostileInput::cleanup()
{
    m_driver.reset();
    m_screen.reset();
    m_shop.reset();
    m_boxes.shown.clear();
}

QPushButton* TestHostileInput::prepare(Screen screen)
{
    const auto show = [&](QWidget* made) {
        m_driver.reset();
        m_screen.reset(made);
        m_driver = std::make_unique<ScreenDriver>(*made);
        made->show();
    };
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
        show(new kvt::stock::purchase(m_boxes));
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
        show(new kvt::stock::purchase(m_boxes));
        const bool editing = screen == Screen::EditCloth;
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
        show(new kvt::selling::sale(m_boxes));
        m_driver->chooseRow("cmbserial", 0);
        m_driver->chooseRow("cmbaccount2", 0);
        m_driver->typeInto("txtqty2", "1");
        m_driver->typeInto("txtprice", "100");
        return m_driver->button("cmdsave2");
    case Screen::OtherIncome:
        show(new kvt::selling::sale(m_boxes));
        m_driver->showTab(1);
        m_driver->chooseRow("cmbaccount", 0);
        m_driver->typeInto("txtamount", "10");
        return m_driver->button("Command3");
    case Screen::Login:
        show(new kvt::users::Frmlogin(
            {m_boxes, m_shop->programEnd(), m_shop->folder(), [](const QUrl&) { return true; }}));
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
    }
    qFatal("no screen %s", nameOf(screen));
}

QList<Row> TestHostileInput::dump()
{
    QList<Row> rows;
    for (const auto& [table, columns] : kTables) {
        const QString select = QStringLiteral("select %1 from %2 order by %3")
                                   .arg("%1", table, columns.join(u','));
        QList<QVariantList> values;
        for (const QString& column : columns)
            values << m_shop->column(select.arg(column), column);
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
    if (actsOnAccounts(screen)) {
        QVERIFY(kvt::users::userstore::addAccount(QStringLiteral("keeper"),
                                                  QStringLiteral("Secret1"),
                                                  true));
        QVERIFY(kvt::users::userstore::addAccount(QStringLiteral("clerk"),
                                                  QStringLiteral("Clerk1"),
                                                  false));
    }

    QPushButton* act = prepare(screen);
    const QList<Row> before = dump();

    // Through the clipboard, as a paste from elsewhere arrives.
    QLineEdit* target = m_driver->box(box);
    QApplication::clipboard()->setText(text);
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    const QString held = target->text();
    m_boxes.shown.clear();
    QTest::mouseClick(act, Qt::LeftButton);

    // The fatal report would have reached the shop's recorder and ended the program.
    QCOMPARE(m_shop->messages().shown(), QList<RecordedBox>());
    QVERIFY(!m_shop->programEnd().ended());

    const QList<Row> after = dump();
    QList<Row> added = after;
    QList<Row> removed = before;
    for (const Row& row : before)
        added.removeOne(row);
    for (const Row& row : after)
        removed.removeOne(row);

    const QString said = m_boxes.shown.isEmpty() ? QStringLiteral("(nothing said)")
                                                 : m_boxes.shown.last().text;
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
    QVERIFY2(held == text || held == cut,
             qPrintable(QStringLiteral("the box holds %1 characters").arg(held.size())));
    QCOMPARE(added.size(), 1);
    QVERIFY(removed.size() <= 1);
    QCOMPARE(added.first().first(), table);
    if (!removed.isEmpty())
        QCOMPARE(removed.first().first(), table);
    QVERIFY2(added.first().contains(held),
             qPrintable(QStringLiteral("row written: ") + added.first().join(u'|')));
    QCOMPARE(m_boxes.shown.size(), 1);
    QCOMPARE(m_boxes.shown.first().icon, Icon::Information);
    qInfo("outcome: stored%s", held == text ? "" : " as cut by the box");
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
