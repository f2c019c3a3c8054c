#include "customers/customer.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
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

// A box of a screen, and what the screen writes when it saves.
struct Target
{
    const char* screen;
    const char* box;
    const char* table; // where a stored text lands
};

// Every box a user can type into whose text reaches the database or a check.
constexpr Target kTargets[] = {
    {"new customer", "txtname", "customer"},
    {"new customer", "TxtAddress", "customer"},
    {"new customer", "txtphones", "customer"},
    {"edit customer", "Text1", "customer"},
    {"edit customer", "Text2", "customer"},
    {"edit customer", "Text3", "customer"},
    {"customer dues", "txtdues", "customer"},
    {"new cloth", "txtname", "clothes"},
    {"new cloth", "txtdescription", "clothes"},
    {"new cloth", "txtqty", "clothes"},
    {"new cloth", "txtcost", "clothes"},
    {"edit cloth", "txtname2", "clothes"},
    {"edit cloth", "txtdescription2", "clothes"},
    {"edit cloth", "txtqty2", "clothes"},
    {"edit cloth", "txtcost2", "clothes"},
    {"sale line", "txtqty2", "selling"},
    {"sale line", "txtprice", "selling"},
    {"other income", "txtamount", "income"},
    {"login", "txtlogin", "users"},
    {"login", "txtpass", "users"},
    {"new user", "txtlogin", "users"},
    {"new user", "txtpass", "users"},
    {"new user", "txtpass2", "users"},
    {"new user", "txtadmin", "users"},
    {"change password", "Text1", "users"},
    {"change password", "txtpass", "users"},
    {"change password", "txtpass2", "users"},
    {"change password", "txtpass3", "users"},
    {"delete user", "txtlogin", "users"},
    {"delete user", "txtadmin", "users"},
};

// Each table's columns; the dump orders rows by all of them.
const QList<std::pair<QString, QStringList>> kTables{
    {"clothes", {"serialno", "name", "description", "qty", "costprice", "isstiched"}},
    {"selling", {"invoice", "serialno", "customerid", "qty", "price", "Dated"}},
    {"invoicenumber", {"faktur", "Dated"}},
    {"income", {"customerid", "amount", "Dated"}},
    {"customer", {"customerid", "name", "Address", "Phones", "dues"}},
    {"users", {"loginid", "pass", "isadmin"}},
};

using Row = QStringList; // the table's name, then its fields

} // namespace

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
    QPushButton* prepare(const QString& screen);
    template<typename T>
    T* control(const QString& name) const;
    void type(const QString& boxName, const QString& text);
    void choose(const QString& listName, int row);
    void bringForward(int tab);
    QList<Row> dump();

    std::unique_ptr<TestShop> m_shop;
    AnsweringBoxes m_boxes;
    std::unique_ptr<QWidget> m_screen;
};

void TestHostileInput::cleanup()
{
    m_screen.reset();
    m_shop.reset();
    m_boxes.shown.clear();
}

template<typename T>
T* TestHostileInput::control(const QString& name) const
{
    T* found = m_screen->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

void TestHostileInput::type(const QString& boxName, const QString& text)
{
    auto* box = control<QLineEdit>(boxName);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void TestHostileInput::choose(const QString& listName, int row)
{
    auto* list = control<QComboBox>(listName);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int step = 0; step < row; ++step)
        QTest::keyClick(list, Qt::Key_Down);
}

void TestHostileInput::bringForward(int tab)
{
    QTabBar* bar = control<QTabWidget>(QStringLiteral("XTab1"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

QPushButton* TestHostileInput::prepare(const QString& screen)
{
    auto show = [&](QWidget* made) {
        m_screen.reset(made);
        m_screen->show();
    };
    auto button = [&](const char* name) { return control<QPushButton>(QLatin1String(name)); };

    if (screen == u"new customer") {
        show(new kvt::customers::customer(m_boxes));
        type("txtname", "Cy");
        type("TxtAddress", "4 Way");
        type("txtphones", "42");
        return button("cmdlogin");
    }
    if (screen == u"edit customer") {
        show(new kvt::customers::customer(m_boxes));
        bringForward(1);
        choose("Combo2", 1);
        return button("Command6");
    }
    if (screen == u"customer dues") {
        show(new kvt::customers::customer(m_boxes));
        bringForward(2);
        choose("cmbaccount", 0);
        type("txtdues", "7");
        return button("Command3");
    }
    if (screen == u"new cloth" || screen == u"edit cloth") {
        show(new kvt::stock::purchase(m_boxes));
        const bool editing = screen == u"edit cloth";
        const QString suffix = editing ? QStringLiteral("2") : QString();
        if (editing) {
            bringForward(1);
            choose("cmbserial", 0);
        }
        type("txtname" + suffix, "Kurta");
        type("txtdescription" + suffix, "Silk");
        type("txtqty" + suffix, "3");
        type("txtcost" + suffix, "9");
        QTest::mouseClick(control<QRadioButton>(editing ? "Option2_0" : "Option1_0"),
                          Qt::LeftButton);
        return button(editing ? "cmdsave2" : "cmdsave1");
    }
    if (screen == u"sale line") {
        show(new kvt::selling::sale(m_boxes));
        choose("cmbserial", 0);
        choose("cmbaccount2", 0);
        type("txtqty2", "1");
        type("txtprice", "100");
        return button("cmdsave2");
    }
    if (screen == u"other income") {
        show(new kvt::selling::sale(m_boxes));
        bringForward(1);
        choose("cmbaccount", 0);
        type("txtamount", "10");
        return button("Command3");
    }
    if (screen == u"login") {
        auto* login = new kvt::users::Frmlogin(
            {m_boxes, m_shop->programEnd(), m_shop->folder(), [](const QUrl&) { return true; }});
        show(login);
        control<QTimer>("Timer1")->stop();
        control<QTimer>("Scrolling")->stop();
        type("txtlogin", "keeper");
        type("txtpass", "Secret1");
        return button("cmdlogin");
    }
    if (screen == u"new user") {
        show(new kvt::users::newuser(m_boxes));
        type("txtlogin", "newbie");
        type("txtpass", "Pass1");
        type("txtpass2", "Pass1");
        type("txtadmin", "Secret1");
        return button("cmdlogin");
    }
    if (screen == u"change password") {
        show(new kvt::users::changepass(m_boxes));
        type("Text1", "clerk");
        type("txtpass", "Clerk1");
        type("txtpass2", "New1");
        type("txtpass3", "New1");
        return button("cmdlogin");
    }
    if (screen == u"delete user") {
        show(new kvt::users::deluser(m_boxes));
        type("txtlogin", "clerk");
        type("txtadmin", "Secret1");
        return button("cmdlogin");
    }
    qFatal("no screen %s", qPrintable(screen));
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
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");

    for (const Target& target : kTargets)
        for (const auto& [name, text] : hostileTexts())
            QTest::addRow("%s %s: %s", target.screen, target.box, name)
                << target.screen << target.box << target.table << text;
}

// Pasted into one box with every other box well filled, a hostile text is stored exactly as
// the box holds it (cut to the box's length at most), or refused with a message; nothing
// else in the database changes and the program goes on.
void TestHostileInput::everyBoxStoresVerbatimOrRefuses()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QString, screen);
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
    if (table == u"users") {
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
    auto* target = control<QLineEdit>(box);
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
