// Another program of the shop, saving sale lines while a test restores a backup: one line a
// transaction through the selling store, as the selling screen saves them, until its standard
// input ends. Each line's price is its own number, printed ("line N") once the line is
// committed, so every line is found by it afterwards.
// Usage: seller DATABASE SERIAL (DATABASE: the SQLite file, or the name of a database on the
// server named by KVT_TEST_PG_HOST, _PORT, _USER, _PASSWORD).
// A fatal report ends it with exit code 3 after printing the report.

#include "data/session.h"
#include "data/till.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "selling/sellingstore.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace kvt;

namespace {

// The test closes our standard input to stop us: readable then, at its end.
bool toldToStop()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) != 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;

    dialogs::PrintedMessageBoxes boxes;
    process::ImmediateProgramEnd end;
    data::configureSession({testserver::fileOrDatabase(arguments[1]), &boxes, &end});

    for (int number = 1; !toldToStop(); ++number) {
        const Result<QString> saved
            = selling::sellingstore::saveLine(kvt::data::Till{},
                                              {QStringLiteral("00000001"),
                                               arguments[2],
                                               QStringLiteral("000001"),
                                               1,
                                               *data::Currency::fromWhole(number),
                                               QDate(2026, 12, 16),
                                               *data::Currency::fromWhole(1)},
                                              true);
        if (!saved) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(saved.reason()));
            return 4;
        }
        std::printf("line %d\n", number);
        std::fflush(stdout);
    }
    data::CloseConnection();
    return 0;
}
