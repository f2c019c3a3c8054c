#pragma once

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
    };

    Action action = Action::Run;
    // The shop folder chosen with --home; empty for KVT_HOME or the default.
    QString home;
    QString text;
};

inline constexpr int kCommandLineErrorStatus = 2;

// `arguments` as the program received them, its own name first.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace kvt
