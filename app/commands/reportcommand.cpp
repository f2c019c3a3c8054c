/*
 * Runs the report command for one shop. It checks that the shop is ready, points the data session
 * at the shop's database and the caller's message boxes and program end, then writes the report
 * files the command line asks for. An empty text is the result of a successful write.
 */
#include "commands/commands.h"

#include "data/session.h"
#include "reports/reportsstore.h"

namespace kvt::commands {

Result<QString> writeReport(const CommandLine& commandLine,
                            const data::Shop& shop,
                            const QString& installationFolder,
                            dialogs::MessageBoxes& messages,
                            process::ProgramEnd& programEnd)
{
    // A shop that is not ready fails with the report-failed kind before the session is touched.
    if (const Done ready = readyShop(shop); !ready)
        return Failure(ready.reason(), reports::ReportFailed);
    // The session is configured before any file is written, with this shop's database and the
    // caller's messages and program end.
    data::configureSession({shop.database, &messages, &programEnd});
    const Done written = reports::writeReportFiles(shop.database,
                                                   installationFolder,
                                                   commandLine.report,
                                                   commandLine.from,
                                                   commandLine.to,
                                                   commandLine.invoice,
                                                   commandLine.pdf,
                                                   commandLine.csv,
                                                   reports::shopTexts(*shop.settings, shop.folder),
                                                   *shop.clock);
    // A written report says nothing.
    if (!written)
        return written.failure();
    return QString();
}

} // namespace kvt::commands
