#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt {

// What the command line asks of KVT. Read before any window system is opened, so that help,
// version and mistakes are answered from a terminal without a display.
struct CommandLine
{
    enum class Action {
        Run,          // the program, on its screens
        InitDatabase, // make the shop's tables on the configured database, then run
        ShowHelp,     // `text` to standard output, exit status 0
        ShowVersion,  // the version and installation folder, exit status 0
        Refuse,       // `text` to standard error, exit status 2
        Report,       // write the report `report` to `pdf` and/or `csv` without a display
        MoveToServer, // copy the shop folder's database into the configured server, then end
        MoveToFile,   // copy the configured server's shop into `moveFile`, then end
        Labels,       // write price tags to `pdf` without a display
        Receipt,      // print an invoice's receipt again, or write its picture, without a display
    };

    Action action = Action::Run;
    // The shop folder chosen with --home; empty for KVT_HOME or the default.
    QString home = {};
    QString text = {};
    // For Report: the report's name (its file name without ".rpt"), the sale days it covers
    // (null for the file's own selection), the invoice it shows, and the PDF and CSV files to
    // write (either may be empty, not both).
    QString report = {};
    QDate from = {};
    QDate to = {};
    QString invoice = {};
    QString pdf = {};
    // For MoveToFile: the shop database file to write.
    QString moveFile = {};
    QString csv = {};
    // For Labels: one cloth's serial number and how many labels (0: one per piece in stock),
    // or the day whose added clothes get one label per piece; the layout's name (empty for
    // the settings' default one) and the first free place on the sheet. The file is `pdf`.
    QString serial = {};
    int count = 0;
    QDate labelDay = {};
    QString layout = {};
    int start = 1;
    // For Receipt (its invoice is `invoice`): where it goes, the receipt printer of the
    // settings, a device file `device`, or a PNG picture `png` of what would print.
    bool receiptPrinter = false;
    QString device = {};
    QString png = {};
};

inline constexpr int kCommandLineErrorStatus = 2;

// `arguments` as the program received them, its own name first.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace kvt
