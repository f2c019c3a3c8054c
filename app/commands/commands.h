#pragma once

#include "commandline.h"
#include "data/shop.h"
#include "result/result.h"

#include <QString>

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::process {
class ProgramEnd;
}

// The ways of running KVT without its screens, each from the command line (`KVT report ...`).
// A command gives what it did, in words for standard output, or why it failed, its kind as the
// failure's code; exitStatus() makes that the program's exit status, in one place.
namespace kvt::commands {

// The exit status every command ends with when it could not make what it was asked for and
// names no other: the session's failure told by the fatal report, a shop that is not there.
inline constexpr int kNotMade = 4;

// The settings, the shop folder and the database they name, with the server's password from
// the desktop's keyring where one answers (a password found in the settings file goes there
// first). `home` is --home's folder, empty for $KVT_HOME or the default; `server` takes the
// server the settings name whichever database the shop uses today. A backend, port or TLS mode
// the program does not know is refused, naming the key.
Result<data::Shop> openShop(const QString& home, bool server = false);

// The shop a command without a display reads, readied as at every start (marked, brought up to
// date). Such a command reads a shop and makes none: a mistyped folder in a scheduled export is
// said, where a new empty shop would give empty output that looks written. A lost database is
// named with the copies to restore it from. A server's shop folder holds nothing the command
// reads, and is not made for one.
Done readyShop(const data::Shop& shop);

// Copies the shop between the shop folder's database and the server the settings name.
Result<QString> moveShop(const CommandLine& commandLine);

// Writes the report the command line asks for. A failed query is told by `messages` and ends
// the run through `programEnd`.
Result<QString> writeReport(const CommandLine& commandLine,
                            const data::Shop& shop,
                            const QString& installationFolder,
                            dialogs::MessageBoxes& messages,
                            process::ProgramEnd& programEnd);

// Writes the price tags the command line asks for as a PDF file.
Result<QString> writeLabels(const CommandLine& commandLine,
                            const data::Shop& shop,
                            const QString& installationFolder);

// Prints an invoice's receipt again, or writes its picture.
Result<QString> printReceipt(const CommandLine& commandLine, const data::Shop& shop);

// Says what a command did on standard output, or why it failed on standard error, and gives
// the exit status: 0 for success, the failure's code, else kNotMade.
int exitStatus(const Result<QString>& outcome);

} // namespace kvt::commands
