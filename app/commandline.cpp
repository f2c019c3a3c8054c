/*
 * Turns the program's arguments into one CommandLine value: an action plus the fields that action
 * uses, or a Refuse carrying the message for standard error. parseCommandLine registers every
 * option of every command on one QCommandLineParser. It answers help and version first, then
 * settles the runs of their own (--init-database and the two moves), then the command named by the
 * first positional argument. Some options serve two commands (--pdf for report and labels,
 * --invoice for report and receipt), so each branch refuses the other commands' options before
 * labelsCommand, receiptCommand or the report code at the end checks its own. Every refusal goes
 * through refuse(), which names the program as it was invoked.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace kvt {

namespace {

// Commands named after the options (`KVT COMMAND ...`), each a way of running KVT other than
// on its screens. A new one is a row here and a branch where main() acts on its action.
struct Command
{
    const char* name;
    const char* description;
    CommandLine::Action action;
};
// The rows give the order of the Commands section in helpText(). The name is compared exactly with
// the first positional argument, so "Report" is an unknown command.
constexpr std::array<Command, 3> kCommands{{
    {"report",
     "\"<name>\" [--from DAY --to DAY] [--invoice NUMBER] [--pdf FILE] [--csv FILE]: "
     "write a report as PDF and/or its rows as CSV, without a display.",
     CommandLine::Action::Report},
    {"labels",
     "(--serial NUMBER [--count N] | --day DAY) [--layout NAME] [--start POSITION] --pdf FILE: "
     "write price tags as PDF, without a display.",
     CommandLine::Action::Labels},
    {"receipt",
     "--invoice NUMBER (--printer | --device PATH | --png FILE): print an invoice's receipt "
     "again on the receipt printer or a device file, or write the picture it prints.",
     CommandLine::Action::Receipt},
}};

// The most labels --count asks for (see labelprint.h).
constexpr int kMaximumLabelCount = 10000;

// A whole number from 1 to `most`, or nothing.
std::optional<int> countOption(const QString& text, int most)
{
    // One to six digits keeps toInt() far from int overflow and refuses signs, spaces and an empty
    // value before the range is checked. "007" passes the pattern and reads as 7, while "0" passes
    // it and then fails the lower bound.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int number = text.toInt();
    if (number < 1 || number > most)
        return std::nullopt;
    return number;
}

// A day as yyyy-MM-dd.
std::optional<QDate> dayOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // There are three outcomes. An unset option gives a null QDate inside the optional (no limit),
    // a valid ISO day gives that day, and anything else gives nullopt, which callers refuse;
    // 2026-02-30 is such a day.
    if (!parser.isSet(option))
        return QDate();
    const QDate day = QDate::fromString(parser.value(option), Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString programName(const QStringList& arguments)
{
    // Only the file name part of the first argument is kept, so "/usr/bin/kvt" is shown as "kvt";
    // an empty list falls back to KVT.
    return arguments.isEmpty() ? QStringLiteral("KVT") : QFileInfo(arguments.first()).fileName();
}

CommandLine refuse(const QStringList& arguments, const QString& error)
{
    const QString program = programName(arguments);
    // Both %1 markers take the program name, so a refusal is the program name, a colon and the
    // error, followed by the line pointing at --help.
    return {.action = CommandLine::Action::Refuse,
            .text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(program, error)};
}

QString helpText(const QCommandLineParser& parser, const QStringList& arguments)
{
    // Qt's help names the running program only once an application object exists; the help is
    // given before one is made.
    QString text = parser.helpText();
    // Qt puts its usage line first. The text before the first newline is replaced by one built
    // from programName(), which keeps the newline and the option table after it.
    const qsizetype lineEnd = text.indexOf(u'\n');
    QString usage = QStringLiteral("Usage: %1 [options]").arg(programName(arguments));
    if (!kCommands.empty())
        usage += QStringLiteral(" [command]");
    text.replace(0, lineEnd, usage);
    if (!kCommands.empty()) {
        text += QStringLiteral("\nCommands:\n");
        // A field width of -20 pads each name on the right to 20 characters, so the descriptions
        // start in one column; a longer name would push its description along.
        for (const Command& command : kCommands)
            text += QStringLiteral("  %1  %2\n")
                        .arg(QString::fromLatin1(command.name), -20)
                        .arg(QString::fromUtf8(command.description));
    }
    return text;
}

// The options of the labels command.
struct LabelOptions
{
    // These are references to parseCommandLine's local options, so an instance must not outlive
    // that call.
    const QCommandLineOption& serial;
    const QCommandLineOption& count;
    const QCommandLineOption& day;
    const QCommandLineOption& layout;
    const QCommandLineOption& start;
    const QCommandLineOption& pdf;
};

// The labels command read into `result`, or the mistake refused.
CommandLine labelsCommand(const QCommandLineParser& parser,
                          const LabelOptions& o,
                          const QStringList& arguments,
                          CommandLine result)
{
    // These are the report options labels has no use for; --pdf is left out because labels writes
    // its tags to that same option.
    const QStringList reportOptions{QStringLiteral("from"),
                                    QStringLiteral("to"),
                                    QStringLiteral("invoice"),
                                    QStringLiteral("csv")};
    const QStringList positional = parser.positionalArguments();
    for (const QString& option : reportOptions)
        if (parser.isSet(option))
            return refuse(arguments,
                          QStringLiteral("--%1 belongs to the command 'report'.").arg(option));
    // labelsCommand is reached only when the first positional argument is "labels", so a size
    // other than one means a second word exists at index 1 to quote.
    if (positional.size() != 1)
        return refuse(arguments,
                      QStringLiteral("labels takes no name: '%1'.").arg(positional.at(1)));
    // QCommandLineParser accepts a repeated option and value() returns its last value, so repeats
    // are refused and a second --pdf cannot silently win.
    for (const QCommandLineOption* option :
         {&o.serial, &o.count, &o.day, &o.layout, &o.start, &o.pdf})
        if (parser.values(*option).size() > 1)
            return refuse(arguments,
                          QStringLiteral("--%1 is given more than once.")
                              .arg(option->names().first()));
    // The two are equal when both are set or neither is, so exactly one of the two ways of
    // choosing clothes must be given.
    if (parser.isSet(o.serial) == parser.isSet(o.day))
        return refuse(arguments, QStringLiteral("labels needs --serial or --day, not both."));
    // Serial numbers are compared as text: "42" would find no cloth 0000000042.
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    // An unset --serial reads as an empty string, which is what the result keeps for a --day run.
    result.serial = parser.value(o.serial);
    if (parser.isSet(o.serial) && !tenDigits.match(result.serial).hasMatch())
        return refuse(arguments,
                      QStringLiteral("A serial number is written with all ten digits, such "
                                     "as 0000000042."));
    // Without --count, result.count stays 0, which the header defines as one label per piece in
    // stock.
    if (parser.isSet(o.count)) {
        if (!parser.isSet(o.serial))
            return refuse(arguments, QStringLiteral("--count goes with --serial."));
        // For example, --count 250 gives 250, while --count 0, --count 10001 and --count 5x are
        // refused.
        const std::optional<int> labels = countOption(parser.value(o.count), kMaximumLabelCount);
        if (!labels)
            return refuse(arguments,
                          QStringLiteral("--count is a whole number from 1 to %1.")
                              .arg(kMaximumLabelCount));
        result.count = *labels;
    }
    // An unset --day yields a null date here, so a --serial run stores a null labelDay instead of
    // failing.
    const std::optional<QDate> added = dayOption(parser, o.day);
    if (!added)
        return refuse(arguments, QStringLiteral("A day is written yyyy-MM-dd, such as 2026-01-31."));
    result.labelDay = *added;
    // The layout stays empty when --layout is unset, and writeLabels then uses the settings'
    // default; an explicitly empty value is refused below.
    result.layout = parser.value(o.layout);
    if (parser.isSet(o.layout) && result.layout.isEmpty())
        return refuse(arguments, QStringLiteral("--layout needs the name of a layout."));
    // Without --start the result keeps its default of 1.
    if (parser.isSet(o.start)) {
        // Bounded by the layout's places when it is read.
        const std::optional<int> first = countOption(parser.value(o.start), 100000);
        if (!first)
            return refuse(arguments, QStringLiteral("--start is a place on the sheet, from 1."));
        result.start = *first;
    }
    // The --pdf check comes last, so a run with several mistakes reports the earlier ones first.
    result.pdf = parser.value(o.pdf);
    if (result.pdf.isEmpty())
        return refuse(arguments, QStringLiteral("labels needs --pdf and the file to write."));
    return result;
}

// The options of the receipt command.
struct ReceiptOptions
{
    const QCommandLineOption& invoice;
    const QCommandLineOption& printer;
    const QCommandLineOption& device;
    const QCommandLineOption& png;
};

// The receipt command read into `result`, or the mistake refused. Options of the other
// commands are refused before it is read.
CommandLine receiptCommand(const QCommandLineParser& parser,
                           const ReceiptOptions& o,
                           const QStringList& arguments,
                           CommandLine result)
{
    // As in labelsCommand, the first positional word is "receipt" itself, so any size other than
    // one has a second word at index 1.
    if (parser.positionalArguments().size() != 1)
        return refuse(arguments,
                      QStringLiteral("receipt takes no name: '%1'.")
                          .arg(parser.positionalArguments().at(1)));
    // Repeats of these three are refused because value() would keep only the last one.
    for (const QCommandLineOption* option : {&o.invoice, &o.device, &o.png})
        if (parser.values(*option).size() > 1)
            return refuse(arguments,
                          QStringLiteral("--%1 is given more than once.")
                              .arg(option->names().first()));
    // An absent --invoice reads as empty and fails the pattern below, so one check covers both a
    // missing number and a malformed one.
    result.invoice = parser.value(o.invoice);
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(result.invoice).hasMatch())
        return refuse(arguments,
                      QStringLiteral("receipt needs --invoice and the invoice number with all "
                                     "eight digits, such as 00000012."));
    // Counting the set targets refuses both none and more than one; --printer together with --png
    // gives 2.
    const int targets = int(parser.isSet(o.printer)) + int(parser.isSet(o.device))
                        + int(parser.isSet(o.png));
    if (targets != 1)
        return refuse(arguments,
                      QStringLiteral("receipt needs one of --printer, --device PATH and --png "
                                     "FILE."));
    // All three fields are filled. printReceipt takes the printer first, then png when it is
    // non-empty, else device, which matches the single target allowed above.
    result.receiptPrinter = parser.isSet(o.printer);
    result.device = parser.value(o.device);
    result.png = parser.value(o.png);
    // An empty --device= or --png= still counts as set in the check above, so it is caught here.
    if (parser.isSet(o.device) && result.device.isEmpty())
        return refuse(arguments, QStringLiteral("--device needs the device file."));
    if (parser.isSet(o.png) && result.png.isEmpty())
        return refuse(arguments, QStringLiteral("--png needs the file to write."));
    return result;
}

} // namespace

// Every option is registered whatever the command. An option that belongs to another command
// therefore parses without error, and is refused later with a message naming its command instead
// of as unknown.
CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("KVT keeps a clothing shop's stock, sales, customers and reports."));
    // Our own help option: Qt's also offers its options for the window system, which KVT does
    // not take (they would be read only once the window system is opened).
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show these options and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral(
                                         "Show the version and the installation folder, and end."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("The shop folder to work on (else $KVT_HOME, else "
                                                 "~/.local/share/KVT)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption
        initDatabase(QStringLiteral("init-database"),
                     QStringLiteral(
                         "Make the shop's tables on the configured database, then start."));
    const QCommandLineOption
        moveToServer(QStringLiteral("move-to-server"),
                     QStringLiteral(
                         "Copy the shop folder's database, accounts too, into the empty database "
                         "of the server the settings name (Database/*), then end."));
    // This option takes the file to write as its value. --move-to-server takes none, because it
    // copies from the shop folder's own database.
    const QCommandLineOption
        moveToFile(QStringLiteral("move-to-file"),
                   QStringLiteral(
                       "Copy the shop on the server the settings name into a new shop database "
                       "file, then end."),
                   QStringLiteral("file"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("report: the first sale day (yyyy-MM-dd)."),
                                  QStringLiteral("day"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("report: the last sale day (yyyy-MM-dd)."),
                                QStringLiteral("day"));
    // The receipt command also reads this option, as the invoice to print.
    const QCommandLineOption invoice(QStringLiteral("invoice"),
                                     QStringLiteral("report: the invoice number, all 8 digits."),
                                     QStringLiteral("number"));
    // The labels command shares this option for its tags' file, although the help text names only
    // report.
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("report: the PDF file to write."),
                                 QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("report: the CSV file to write the rows to."),
                                 QStringLiteral("file"));
    parser.addOptions(
        {help, version, home, initDatabase, moveToServer, moveToFile, from, to, invoice, pdf, csv});
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("labels: the cloth's serial number, all 10 "
                                                   "digits."),
                                    QStringLiteral("number"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("labels: how many labels of the cloth (else one "
                                                  "per piece in stock)."),
                                   QStringLiteral("n"));
    const QCommandLineOption day(QStringLiteral("day"),
                                 QStringLiteral("labels: a label per piece of every cloth added "
                                                "on that day (yyyy-MM-dd)."),
                                 QStringLiteral("day"));
    const QCommandLineOption layout(QStringLiteral("layout"),
                                    QStringLiteral("labels: the layout (else the settings')."),
                                    QStringLiteral("name"));
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("labels: the first free place on the sheet, "
                                                  "from 1."),
                                   QStringLiteral("position"));
    parser.addOptions({serial, count, day, layout, start});
    const QCommandLineOption printer(QStringLiteral("printer"),
                                     QStringLiteral("receipt: print on the receipt printer of "
                                                    "the settings."));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("receipt: print on this device file."),
                                    QStringLiteral("path"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("receipt: write the picture that prints, read "
                                                "back from the bytes the printer is sent."),
                                 QStringLiteral("file"));
    parser.addOptions({printer, device, png});

    // parse() fails on an unknown option or a missing option value, and its error text is passed
    // on through refuse().
    if (!parser.parse(arguments))
        return refuse(arguments, parser.errorText());
    // Help and version answer whatever else is given, as other programs do.
    if (parser.isSet(help))
        return {.action = CommandLine::Action::ShowHelp, .text = helpText(parser, arguments)};
    if (parser.isSet(version))
        return {.action = CommandLine::Action::ShowVersion};

    // The result starts as Action::Run, which stays when no standalone option and no command is
    // given.
    CommandLine result;
    if (parser.isSet(home)) {
        const QStringList homes = parser.values(home);
        if (homes.size() > 1)
            return refuse(arguments, QStringLiteral("--home is given more than once."));
        // An empty --home= is refused instead of being stored, because an empty home in the result
        // means the $KVT_HOME or default fallback.
        if (homes.first().isEmpty())
            return refuse(arguments, QStringLiteral("--home needs a folder."));
        result.home = homes.first();
    }
    // Each of these is a whole run of its own.
    QStringList alone;
    // The names of the set standalone options are collected so a refusal can list them all, as in
    // "--init-database --move-to-server exclude each other."
    for (const QCommandLineOption* option : {&initDatabase, &moveToServer, &moveToFile})
        if (parser.isSet(*option))
            alone << QStringLiteral("--") + option->names().first();
    if (alone.size() > 1)
        return refuse(arguments, QStringLiteral("%1 exclude each other.").arg(alone.join(u' ')));
    // At most one of the three is set by now, so the order of these assignments does not matter.
    if (parser.isSet(initDatabase))
        result.action = CommandLine::Action::InitDatabase;
    if (parser.isSet(moveToServer))
        result.action = CommandLine::Action::MoveToServer;
    if (parser.isSet(moveToFile)) {
        const QStringList files = parser.values(moveToFile);
        if (files.size() > 1)
            return refuse(arguments, QStringLiteral("--move-to-file is given more than once."));
        if (files.first().isEmpty())
            return refuse(arguments, QStringLiteral("--move-to-file needs a file."));
        result.action = CommandLine::Action::MoveToFile;
        result.moveFile = files.first();
    }

    const QStringList positional = parser.positionalArguments();
    // The first positional word is the command. For report the second is the report's name, and
    // each command refuses words beyond what it takes.
    if (!positional.isEmpty()) {
        const auto command = std::find_if(kCommands.begin(), kCommands.end(), [&](const Command& c) {
            return positional.first() == QLatin1String(c.name);
        });
        if (command == kCommands.end())
            return refuse(arguments,
                          QStringLiteral("Unknown command '%1'.").arg(positional.first()));
        // A non-Run action here can only come from one of the standalone options, so alone holds
        // exactly one name to quote.
        if (result.action != CommandLine::Action::Run)
            return refuse(arguments,
                          QStringLiteral("%1 and the command '%2' exclude each other.")
                              .arg(alone.first(), positional.first()));
        result.action = command->action;
    }
    // --printer, --device and --png mean something only to receipt, so they are refused for every
    // other action, including a plain run.
    for (const QCommandLineOption* option : {&printer, &device, &png})
        if (parser.isSet(*option) && result.action != CommandLine::Action::Receipt)
            return refuse(arguments,
                          QStringLiteral("--%1 belongs to the command 'receipt'.")
                              .arg(option->names().first()));
    // Receipt refuses report's options except --invoice, which it reads itself.
    if (result.action == CommandLine::Action::Receipt) {
        for (const QCommandLineOption* option : {&serial, &count, &day, &layout, &start})
            if (parser.isSet(*option))
                return refuse(arguments,
                              QStringLiteral("--%1 belongs to the command 'labels'.")
                                  .arg(option->names().first()));
        for (const QCommandLineOption* option : {&from, &to, &pdf, &csv})
            if (parser.isSet(*option))
                return refuse(arguments,
                              QStringLiteral("--%1 belongs to the command 'report'.")
                                  .arg(option->names().first()));
        return receiptCommand(parser, {invoice, printer, device, png}, arguments, result);
    }
    // labelsCommand refuses report's options itself and leaves --pdf allowed.
    if (result.action == CommandLine::Action::Labels)
        return labelsCommand(parser, {serial, count, day, layout, start, pdf}, arguments, result);
    // From here the action is Run, InitDatabase, a move or Report, and none of these takes a
    // labels option.
    for (const QCommandLineOption* option : {&serial, &count, &day, &layout, &start})
        if (parser.isSet(*option))
            return refuse(arguments,
                          QStringLiteral("--%1 belongs to the command 'labels'.")
                              .arg(option->names().first()));
    // A run without a command takes no report option either, and has nothing more to check.
    if (result.action != CommandLine::Action::Report) {
        for (const QCommandLineOption* option : {&from, &to, &invoice, &pdf, &csv})
            if (parser.isSet(*option))
                return refuse(arguments,
                              QStringLiteral("--%1 belongs to the command 'report'.")
                                  .arg(option->names().first()));
        return result;
    }
    // Exactly two positional words are needed, "report" and the name, as in report "Daily sales"
    // --pdf out.pdf; an empty quoted name is refused too.
    if (positional.size() != 2 || positional.at(1).isEmpty())
        return refuse(arguments, QStringLiteral("report needs the name of one report."));
    result.report = positional.at(1);
    const std::optional<QDate> first = dayOption(parser, from);
    const std::optional<QDate> last = dayOption(parser, to);
    if (!first || !last)
        return refuse(arguments, QStringLiteral("A day is written yyyy-MM-dd, such as 2026-01-31."));
    // The days come both or neither, so one given alone, which would leave the range open at one
    // end, is refused.
    if (first->isNull() != last->isNull())
        return refuse(arguments, QStringLiteral("--from and --to are given together."));
    result.from = *first;
    result.to = *last;
    result.invoice = parser.value(invoice);
    // result.from is non-null only when both days were given, so this check catches any day range
    // combined with --invoice.
    if (!result.from.isNull() && parser.isSet(invoice))
        return refuse(arguments, QStringLiteral("A report takes days or an invoice, not both."));
    // Invoice numbers are compared as text: "12" would select no line of invoice 00000012.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (parser.isSet(invoice) && !eightDigits.match(result.invoice).hasMatch())
        return refuse(arguments,
                      QStringLiteral("An invoice number is written with all eight digits, such "
                                     "as 00000012."));
    result.pdf = parser.value(pdf);
    result.csv = parser.value(csv);
    // Either file may be empty but not both, so a report with only --csv writes rows and no PDF.
    if (result.pdf.isEmpty() && result.csv.isEmpty())
        return refuse(arguments,
                      QStringLiteral("report needs --pdf or --csv and the file to write."));
    return result;
}

} // namespace kvt
