#include "commands/commands.h"

#include "data/session.h"
#include "dialogs/messageboxes.h"
#include "pricetags/labelprint.h"
#include "process/programend.h"

namespace kvt::commands {

namespace {

// The end of a labels run whose query failed: the fatal report went to standard error.
class LabelsFailedEnd final : public process::ProgramEnd
{
public:
    void endNow(int) override { process::ImmediateProgramEnd().endNow(labelprint::LabelsFailed); }
};

} // namespace

Result<QString> writeLabels(const CommandLine& commandLine,
                            const data::Shop& shop,
                            const QString& installationFolder)
{
    // Like a report, labels read a shop and make none.
    if (const Done ready = readyShop(shop); !ready)
        return Failure(ready.reason(), labelprint::LabelsFailed);
    // A query that fails is told on standard error and ends the run with its status.
    static dialogs::PrintedMessageBoxes messages;
    static LabelsFailedEnd programEnd;
    data::configureSession({shop.database, &messages, &programEnd});
    labelprint::LabelRequest request{.serialno = commandLine.serial,
                                     .count = commandLine.count,
                                     .day = commandLine.labelDay,
                                     .start = commandLine.start,
                                     .pdf = commandLine.pdf};
    request.layout = commandLine.layout.isEmpty() ? labelprint::defaultLayout(*shop.settings)
                                                  : commandLine.layout;
    return labelprint::writeLabelFiles(installationFolder,
                                       request,
                                       labelprint::shopName(*shop.settings));
}

} // namespace kvt::commands
