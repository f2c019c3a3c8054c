// The shop at the scale of a busy shop, and how fast KVT is on it:
//   kvt-bench generate [--clothes N] [--customers N] [--lines N] [--seed N] DIR
//   kvt-bench run [--repeats N] [--no-server] [--only GROUP,...] DIR
//   kvt-bench memory DIR   (used by run: opens the selling screen, says the peak memory)
//   kvt-bench memory-statement DIR   (the same with the selling statement over every day)
#include "measures.h"
#include "shopgenerator.h"

#include "data/databaseconfig.h"
#include "data/session.h"
#include "dialogs/messageboxes.h"
#include "selling/sale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace {

// One stream on stdout for the whole run, so what generate, memory and run print goes out in
// order.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Prints the commands with the group names that --only accepts, and returns 2, the exit status
// main passes on for bad arguments.
int usage()
{
    QTextStream(stderr)
        << "usage: kvt-bench generate [--clothes N] [--customers N] [--lines N] [--seed N] DIR\n"
           "       kvt-bench run [--repeats N] [--no-server] [--only GROUP,...] DIR\n"
           "         groups: "
        << kvt::bench::kMeasureGroups.join(u',')
        << "\n"
           "       kvt-bench memory DIR\n"
           "       kvt-bench memory-statement DIR\n";
    return 2;
}

// Holds everything parsed from the command line; ok turns false at the first argument that does
// not fit, and main then prints the usage.
struct Arguments
{
    QString command;
    QString folder;
    kvt::bench::ShopSize size;
    // Five timed repeats unless --repeats says otherwise; parse rejects 0.
    int repeats = 5;
    // Cleared by --no-server, which keeps the PostgreSQL measures and bench_tills from running.
    bool server = true;
    QStringList only;
    bool ok = true;
};

Arguments parse(const QStringList& arguments)
{
    Arguments parsed;
    if (arguments.size() < 2) {
        parsed.ok = false;
        return parsed;
    }
    parsed.command = arguments[1];
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Reads the next argument as an unsigned number into target's own type. A missing value or
        // text that is no number, such as -3, makes ok false.
        const auto number = [&](auto& target) {
            bool ok = false;
            if (i + 1 < arguments.size())
                target = static_cast<std::remove_reference_t<decltype(target)>>(
                    arguments[++i].toULongLong(&ok));
            parsed.ok = parsed.ok && ok;
        };
        if (argument == u"--clothes")
            number(parsed.size.clothes);
        else if (argument == u"--customers")
            number(parsed.size.customers);
        else if (argument == u"--lines")
            number(parsed.size.lines);
        else if (argument == u"--seed")
            number(parsed.size.seed);
        else if (argument == u"--repeats")
            number(parsed.repeats);
        else if (argument == u"--no-server")
            parsed.server = false;
        else if (argument == u"--only" && i + 1 < arguments.size())
            parsed.only = arguments[++i].split(u',', Qt::SkipEmptyParts);
        else if (parsed.folder.isEmpty() && !argument.startsWith(u"--"))
            parsed.folder = argument;
        else
            parsed.ok = false;
    }
    // Every group named after --only must be one that kMeasureGroups lists.
    for (const QString& group : std::as_const(parsed.only))
        parsed.ok = parsed.ok && kvt::bench::kMeasureGroups.contains(group);
    // A folder is needed for every command, and the repeats must be above zero.
    parsed.ok = parsed.ok && !parsed.folder.isEmpty() && parsed.repeats > 0;
    return parsed;
}

int generate(const Arguments& arguments)
{
    QElapsedTimer timer;
    timer.start();
    const kvt::bench::Generated made
        = kvt::bench::generateShop(arguments.folder, arguments.size, [&](const QString& line) {
              // Each progress line from generateShop is printed with the seconds since the start,
              // to one decimal.
              out() << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s: " << line
                    << Qt::endl;
          });
    if (!made.error.isEmpty()) {
        QTextStream(stderr) << made.error << '\n';
        return 1;
    }
    // Reports the absolute folder, the time taken and every count the generator gives back, with
    // the two accounts' names and passwords.
    out() << "made " << QDir(arguments.folder).absolutePath() << " in "
          << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s: " << made.clothes
          << " clothes, " << made.customers << " customers (" << made.customersWithDues
          << " owing), " << made.lines << " sale lines in " << made.invoices << " invoices, "
          << made.returns << " of them returned on " << made.creditNotes << " credit notes, "
          << made.incomes << " other incomes, " << made.closes << " days closed; accounts "
          << kvt::bench::kBenchAdministrator << '/' << kvt::bench::kBenchAdministrator << " and "
          << kvt::bench::kBenchSeller << '/' << kvt::bench::kBenchSeller << Qt::endl;
    return 0;
}

// The peak memory of a process that opens the selling screen on the shop, as the program does.
int memory(const Arguments& arguments)
{
    // The peak is read before the session is configured, so the output shows the cost of the
    // screen beside what came before it.
    const qint64 before = kvt::bench::peakMemoryKb();
    kvt::data::DatabaseConfig config;
    config.filePath = QDir(arguments.folder).absoluteFilePath(kvt::data::kDatabaseFileName);
    // No message boxes and no program end are given to the session here; the screen gets its own
    // boxes below.
    kvt::data::configureSession({config, nullptr, nullptr});
    // Answers Ok to every box and prints its text on stderr, so the screen never waits on a
    // dialog.
    struct Silent final : kvt::dialogs::MessageBoxes
    {
        kvt::dialogs::Answer show(const QString& text,
                                  kvt::dialogs::Icon,
                                  kvt::dialogs::Buttons,
                                  const QString&) override
        {
            QTextStream(stderr) << "message: " << text << '\n';
            return kvt::dialogs::Answer::Ok;
        }
    } messages;
    // The statement variant opens the reports screen and waits for every page of the selling
    // statement; a failure exits with 1.
    if (arguments.command == u"memory-statement") {
        if (!kvt::bench::openWholeStatement(messages))
            return 1;
    } else {
        // The selling screen is shown and one round of events runs, so it builds as it would on
        // screen.
        kvt::selling::sale screen(messages);
        screen.show();
        QApplication::processEvents();
    }
    // measureMemory in measures.cpp reads the number after "peak" from this line, so its wording
    // must stay as it is.
    out() << "before the screen " << before << " kB; peak " << kvt::bench::peakMemoryKb() << " kB"
          << Qt::endl;
    return 0;
}

int run(const Arguments& arguments, const QString& program)
{
    kvt::bench::RunOptions options;
    options.repeats = arguments.repeats;
    // The quick measures get six times the repeats and at least 10: 5 repeats give 30.
    options.quickRepeats = std::max(10, arguments.repeats * 6);
    options.memoryProgram = program;
    options.server = arguments.server;
    options.only = arguments.only;
    QList<kvt::bench::Measure> measures = kvt::bench::runBenchmarks(arguments.folder, options);
    // Measured by its own program: the reference takes longer than half an hour on this shop.
    kvt::bench::Measure pdf(QStringLiteral("selling statement over all lines to PDF"),
                            QStringLiteral("SQLite"));
    pdf.referenceName = QStringLiteral("see bench_reports");
    pdf.target = QStringLiteral("ratio <= 0.05");
    // The PDF row carries no timings; it appears only when the previews group is wanted, to point
    // at the other program.
    if (options.wants(QStringLiteral("previews")))
        measures.append(pdf);
    out() << kvt::bench::formatTable(measures);
    // One sale line saved each way (connection kept or one per operation, file or server),
    // by the program beside this one, on shops of its own.
    const QString tills = QApplication::applicationDirPath() + QStringLiteral("/bench_tills");
    // bench_tills runs only when the server is allowed, saves are wanted and the program sits
    // beside this one.
    if (arguments.server && options.wants(QStringLiteral("saves")) && QFileInfo::exists(tills)) {
        QProcess child;
        // bench_tills' error output goes straight to this process's stderr; its standard output,
        // the table, is read once it has finished.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Lines to sell: 40 per repeat and at least 100, so 5 repeats give 200.
        child.start(tills, {QString::number(std::max(100, arguments.repeats * 40))});
        child.waitForFinished(-1);
        out() << "\nSaving one sale line each way (bench_tills): "
              << QString::fromUtf8(child.readAllStandardOutput());
    }
    // Only the measures' errors decide the exit status; bench_tills' own status is not looked at.
    bool anyError = false;
    for (const kvt::bench::Measure& measure : measures)
        anyError = anyError || !measure.error.isEmpty();
    return anyError ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The screens are measured without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The variable above must be set before QApplication is made, since the platform is chosen
    // when it is made.
    QApplication application(argc, argv);
    const Arguments arguments = parse(QApplication::arguments());
    if (!arguments.ok)
        return usage();
    if (arguments.command == u"generate")
        return generate(arguments);
    if (arguments.command == u"run")
        return run(arguments, QApplication::applicationFilePath());
    if (arguments.command == u"memory" || arguments.command == u"memory-statement")
        return memory(arguments);
    // Any command other than the four shown prints the usage.
    return usage();
}
