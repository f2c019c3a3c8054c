// kvt-demo: the small shop of the README's first-day walk-through, and the selling screen on it.
//
//   kvt-demo shop DIR              makes the shop in DIR (missing or empty) through the stores
//   kvt-demo selling DIR FILE.png  opens the selling screen on it, scans a cloth, chooses a
//                                  customer and a quantity as the keeper does, and saves the
//                                  screen as a picture
//
// scripts/pictures.sh runs both and the program's own commands for the receipt and the labels.
// The shop is made as on its first day: a few clothes added last week, a style entered today as
// a range, a sale, a return on a credit note and the exchange sold on a new invoice. Its
// accounts are admin/admin (administrator) and seller/seller, so `KVT --home DIR` opens it too.

#include "customers/customerstore.h"
#include "data/identifiers.h"
#include "data/schema.h"
#include "data/session.h"
#include "desktop/fonts.h"
#include "dialogs/messageboxes.h"
#include "selling/returnsstore.h"
#include "selling/returnstab.h"
#include "selling/sale.h"
#include "selling/sellingstore.h"
#include "stock/clothesstore.h"
#include "users/userstore.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

namespace {

using kvt::data::Currency;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: kvt-demo shop DIR\n"
             "       kvt-demo selling DIR FILE.png\n";
    return 2;
}

int fail(const QString& what)
{
    err() << "kvt-demo: " << what << Qt::endl;
    return 1;
}

// Any box the screens show means the demo went wrong: it is said and counted.
class CountedMessages final : public kvt::dialogs::MessageBoxes
{
public:
    kvt::dialogs::Answer show(const QString& text,
                              kvt::dialogs::Icon,
                              kvt::dialogs::Buttons,
                              const QString& title) override
    {
        err() << "message: " << title << ": " << text << Qt::endl;
        ++shown;
        return kvt::dialogs::Answer::Ok;
    }

    int shown = 0;
};

Currency money(qint64 cents)
{
    return Currency::fromUnits(cents * Currency::kScale / 100);
}

void openSession(const QString& folder)
{
    kvt::data::DatabaseConfig config;
    config.filePath = QDir(folder).absoluteFilePath(kvt::data::kDatabaseFileName);
    kvt::data::configureSession({config, nullptr, nullptr});
}

// The style entered on the first day, and who buys from it.
const QString kStyle = QStringLiteral("Linen Shirt");
const QStringList kSizes{QStringLiteral("S"),
                         QStringLiteral("M"),
                         QStringLiteral("L"),
                         QStringLiteral("XL")};
const QStringList kColours{QStringLiteral("white"),
                           QStringLiteral("sky blue"),
                           QStringLiteral("sand")};
// Pieces per colour and size: one sheet of 24 labels.
const int kPieces[3][4] = {{2, 3, 3, 2}, {1, 2, 2, 1}, {2, 2, 2, 2}};

int makeShop(const QString& folder)
{
    if (!kvt::data::isNewShopFolder(folder))
        return fail(QStringLiteral("%1 is not empty: the demo shop is made only in a new folder.")
                        .arg(folder));
    kvt::data::DatabaseConfig config;
    config.filePath = QDir(folder).absoluteFilePath(kvt::data::kDatabaseFileName);
    if (const kvt::Done prepared = kvt::data::prepareShopFolder(QDir(folder).absolutePath(), config);
        !prepared)
        return fail(prepared.reason());
    openSession(folder);

    const kvt::Result<bool> admin = kvt::users::userstore::addFirstAccount(kvt::data::Till{},
                                                                           QStringLiteral("admin"),
                                                                           QStringLiteral("admin"));
    const kvt::Result<bool> seller
        = admin && *admin ? kvt::users::userstore::addAccount(kvt::data::Till{},
                                                              QStringLiteral("seller"),
                                                              QStringLiteral("seller"),
                                                              false)
                          : kvt::Result<bool>(false);
    if (!seller || !*seller)
        return fail(QStringLiteral("the accounts could not be made"));
    // The administrator enters the stock and the customers; the seller sells and takes back.
    const kvt::data::Till office{.user = QStringLiteral("admin"), .rights = {.administrator = true}};
    const kvt::data::Till counter{.user = QStringLiteral("seller")};

    const QDate today = QDate::currentDate();
    // Last week's clothes, one at a time on the Add tab.
    struct Single
    {
        const char* name;
        const char* description;
        int qty;
        qint64 cost;
        qint64 tag;
    };
    const Single singles[] = {{"Denim Jeans", "straight leg, 32/32", 6, 2200, 4990},
                              {"Wool Scarf", "charcoal, lambs' wool", 10, 900, 1950},
                              {"Summer Dress", "floral voile, size M", 3, 2700, 5900}};
    QStringList singleSerials;
    for (const Single& single : singles) {
        const kvt::Result<QString> serial = kvt::data::NextIdentifier(
            kvt::data::IdentifierKind::ClothSerial);
        kvt::stock::Cloth cloth;
        cloth.serialno = serial ? *serial : QString();
        cloth.name = QString::fromUtf8(single.name);
        cloth.description = QString::fromUtf8(single.description);
        cloth.qty = single.qty;
        cloth.costprice = money(single.cost);
        cloth.isstiched = true;
        cloth.listprice = money(single.tag);
        cloth.dated = today.addDays(-7);
        const kvt::Result<QString> added = kvt::stock::clothesstore::addCloth(office, cloth);
        if (!serial || !added)
            return fail(QStringLiteral("the cloth %1 could not be added").arg(cloth.name));
        singleSerials.append(*added);
    }

    // Today's style, entered once on the Add Range tab.
    kvt::stock::ClothRange range;
    range.style = kStyle;
    range.description = QStringLiteral("slim fit");
    for (int colour = 0; colour < kColours.size(); ++colour)
        for (int size = 0; size < kSizes.size(); ++size)
            range.cells.append({kColours[colour], kSizes[size], kPieces[colour][size]});
    range.costprice = money(1450);
    range.listprice = money(2990);
    range.isstiched = true;
    const kvt::Result<QStringList> shirts = kvt::stock::clothesstore::addRange(office, range);
    if (!shirts || shirts->size() != kColours.size() * kSizes.size())
        return fail(QStringLiteral("the range could not be added"));
    const auto shirt = [&](int colour, int size) {
        return shirts->at(colour * kSizes.size() + size);
    };

    struct Customer
    {
        const char* name;
        const char* address;
        const char* phones;
        qint64 dues;
    };
    const Customer people[] = {{"Zoë Lefèvre", "4 Mill Street", "0612 445 901", 0},
                               {"Kofi Mensah", "17 King's Road", "0633 120 554", 4500},
                               {"Siobhán O'Neill", "2 Market Square", "0651 778 302", 0}};
    QStringList codes;
    for (const Customer& person : people) {
        const kvt::Result<QString> code = kvt::data::NextIdentifier(
            kvt::data::IdentifierKind::CustomerCode);
        const QString name = QString::fromUtf8(person.name);
        const kvt::Result<QString> added
            = code ? kvt::customers::customerstore::addCustomer(office,
                                                                *code,
                                                                name,
                                                                QString::fromUtf8(person.address),
                                                                QString::fromUtf8(person.phones))
                   : kvt::Result<QString>(kvt::Failure{QStringLiteral("no code")});
        if (!added)
            return fail(QStringLiteral("the customer %1 could not be added").arg(name));
        if (person.dues > 0
            && !kvt::customers::customerstore::setDues(office, *added, name, money(person.dues)))
            return fail(QStringLiteral("the dues of %1 could not be set").arg(name));
        codes.append(*added);
    }

    // The first sale: a shirt, the jeans and two scarves.
    const kvt::Result<QString> first = kvt::selling::sellingstore::currentInvoice();
    if (!first)
        return fail(QStringLiteral("no invoice number: ") + first.reason());
    struct Line
    {
        QString serialno;
        int qty;
        qint64 price;
        qint64 cost;
    };
    const Line lines[] = {{shirt(1, 1), 1, 2990, 1450},
                          {singleSerials[0], 1, 4990, 2200},
                          {singleSerials[1], 2, 1950, 900}};
    QString invoice = *first;
    for (const Line& line : lines) {
        const kvt::Result<QString> saved = kvt::selling::sellingstore::saveLine(counter,
                                                                                {invoice,
                                                                                 line.serialno,
                                                                                 codes[0],
                                                                                 line.qty,
                                                                                 money(line.price),
                                                                                 today,
                                                                                 money(line.cost)},
                                                                                &line == &lines[0]);
        if (!saved)
            return fail(QStringLiteral("a sale line could not be saved: ") + saved.reason());
        invoice = *saved;
    }

    // The shirt comes back the same day a size too small, on a credit note, and the larger one
    // is sold on a new invoice.
    kvt::selling::ReturnLine back;
    back.invoice = invoice;
    back.serialno = shirt(1, 1);
    back.qty = 1;
    back.refund = kvt::selling::Refund::Credit;
    back.reason = QStringLiteral("Too small");
    back.dated = today;
    const kvt::Result<QString> creditNote = kvt::selling::returnsstore::saveReturn(counter, back);
    if (!creditNote)
        return fail(QStringLiteral("the return could not be saved: ") + creditNote.reason());
    const kvt::Result<QString> next = kvt::selling::sellingstore::currentInvoice();
    const kvt::Result<QString> exchange = next ? kvt::selling::sellingstore::saveLine(counter,
                                                                                      {*next,
                                                                                       shirt(1, 2),
                                                                                       codes[0],
                                                                                       1,
                                                                                       money(2990),
                                                                                       today,
                                                                                       money(1450)},
                                                                                      true)
                                               : kvt::Result<QString>(next.failure());
    if (!exchange)
        return fail(QStringLiteral("the exchange could not be saved: ") + exchange.reason());

    QTextStream(stdout) << "made the demo shop in " << QDir(folder).absolutePath() << ": invoice "
                        << invoice << ", credit note " << *creditNote << ", exchange " << *exchange
                        << "; accounts admin/admin, seller/seller" << Qt::endl;
    return 0;
}

// Lets the screen's timers and queued work run for a while, as a keeper's pause does.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void press(QWidget& widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &up);
}

void type(QWidget& widget, const QString& text)
{
    for (const QChar c : text)
        press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, QString(c));
}

int pictureOfSelling(const QString& folder, const QString& file)
{
    if (!QDir(folder).exists(kvt::data::kDatabaseFileName))
        return fail(QStringLiteral("no shop in %1: make it with kvt-demo shop").arg(folder));
    openSession(folder);
    CountedMessages messages;
    // As the program opens it, with its Returns tab.
    kvt::selling::sale screen({messages, {}}, {kvt::selling::sellingTab()});
    screen.show();
    pause(300);

    auto* serials = screen.findChild<QComboBox*>(QStringLiteral("cmbserial"));
    auto* accounts = screen.findChild<QComboBox*>(QStringLiteral("cmbaccount2"));
    auto* quantity = screen.findChild<QLineEdit*>(QStringLiteral("txtqty2"));
    if (!serials || !accounts || !quantity || serials->count() == 0 || accounts->count() < 2)
        return fail(QStringLiteral("the selling screen has no clothes or customers"));
    // A sand shirt in L, scanned from its tag: the fifth cloth after the last week's three.
    const QString scanned = serials->itemText(3 + 2 * kSizes.size() + 2);
    serials->setFocus();
    type(*serials, scanned);
    press(*serials, Qt::Key_Return, QStringLiteral("\r"));
    // The focus is on the customer list now: the second customer, chosen with the arrow keys.
    QWidget* focused = QApplication::focusWidget();
    if (focused != accounts)
        return fail(QStringLiteral("the scan did not bring the focus to the customer list"));
    press(*accounts, Qt::Key_Home);
    press(*accounts, Qt::Key_Down);
    if (QApplication::focusWidget() != quantity)
        return fail(
            QStringLiteral("choosing the customer did not bring the focus to the quantity"));
    type(*quantity, QStringLiteral("1"));
    pause(700);
    if (messages.shown > 0)
        return fail(QStringLiteral("the selling screen showed a message"));

    const QImage picture = screen.grab().toImage();
    if (picture.isNull() || !picture.save(file, "PNG"))
        return fail(QStringLiteral("the picture could not be written to %1").arg(file));
    QTextStream(stdout) << "wrote " << file << " (" << picture.width() << " x " << picture.height()
                        << ")" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The screen is drawn without a display, as the screen tests are.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVT"));
    kvt::desktop::installFontSubstitutions();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"shop")
        return makeShop(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == u"selling")
        return pictureOfSelling(arguments[2], arguments[3]);
    return usage();
}
