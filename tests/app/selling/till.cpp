// One till of a shop, without its screens: registers its own customers and a cloth, then sells
// through the stores the screens use, and prints what it was given, one line each:
//   customer CODE / cloth SERIAL / line INVOICE SERIAL CUSTOMER QTY
// Usage: till DATABASE TILL LINES SERIAL... (DATABASE: the SQLite file, or the name of a
// database on the server named by KVT_TEST_PG_HOST, _PORT, _USER, _PASSWORD).
// A fatal report ends it with exit code 3 after printing the report.

#include "data/till.h"
#include "customers/customerstore.h"
#include "data/identifiers.h"
#include "data/session.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "selling/sellingstore.h"
#include "stock/clothesstore.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

using namespace kvt;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
}

// Registers a customer under the code the screen would show, as the screen does.
QString addCustomer(int till, int number)
{
    const Result<QString> shown = data::NextIdentifier(data::IdentifierKind::CustomerCode);
    const Result<QString> added = customers::customerstore::addCustomer(
        kvt::data::Till{},
        *shown,
        QStringLiteral("Till %1 customer %2").arg(till).arg(number),
        QStringLiteral("Street %1").arg(till),
        QStringLiteral("555%1").arg(till));
    if (!added) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(added.reason()));
        std::exit(4);
    }
    return *added;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5)
        return 2;
    const int till = arguments[2].toInt();
    const int lines = arguments[3].toInt();
    const QStringList serials = arguments.mid(4);

    dialogs::PrintedMessageBoxes boxes;
    process::ImmediateProgramEnd end;
    data::configureSession({testserver::fileOrDatabase(arguments[1]), &boxes, &end});

    QStringList customers;
    for (int number = 1; number <= 3; ++number) {
        customers << addCustomer(till, number);
        say(QStringLiteral("customer ") + customers.last());
    }
    const Result<QString> serial = stock::clothesstore::nextSerial();
    const Result<QString> cloth
        = stock::clothesstore::addCloth(kvt::data::Till{},
                                        {*serial,
                                         QStringLiteral("Till %1 cloth").arg(till),
                                         QStringLiteral("New"),
                                         5,
                                         *data::Currency::fromWhole(2),
                                         false});
    if (!cloth)
        return 4;
    say(QStringLiteral("cloth ") + *cloth);

    // Invoices of one to three lines, each for one customer, the clothes taken in turn so
    // that every till sells every shared cloth.
    int saved = 0;
    for (int invoice = 0; saved < lines; ++invoice) {
        const QString customer = customers[invoice % customers.size()];
        const Result<QString> shown = selling::sellingstore::currentInvoice();
        QString number = *shown;
        const int invoiceLines = 1 + (invoice + till) % 3;
        for (int line = 0; line < invoiceLines && saved < lines; ++line, ++saved) {
            const QString sold = serials[(saved + till) % serials.size()];
            const qint32 qty = 1 + (saved % 4);
            const Result<QString> result
                = selling::sellingstore::saveLine(kvt::data::Till{},
                                                  {number,
                                                   sold,
                                                   customer,
                                                   qty,
                                                   *data::Currency::fromWhole(10),
                                                   QDate(2026, 12, 16),
                                                   *data::Currency::fromWhole(5)},
                                                  line == 0);
            if (!result) {
                std::fprintf(stderr, "refused: %s\n", qPrintable(result.reason()));
                return 4;
            }
            number = *result;
            say(QStringLiteral("line %1 %2 %3 %4").arg(number, sold, customer).arg(qty));
        }
    }
    data::CloseConnection();
    return 0;
}
