#include "commands/commands.h"

#include "data/session.h"
#include "dialogs/messageboxes.h"
#include "process/programend.h"
#include "receipts/receiptprint.h"

namespace kvt::commands {

namespace {

// The end of a receipt run whose query failed: the fatal report went to standard error.
class ReceiptFailedEnd final : public process::ProgramEnd
{
public:
    void endNow(int) override { process::ImmediateProgramEnd().endNow(receipts::NoReceipt); }
};

} // namespace

Result<QString> printReceipt(const CommandLine& commandLine, const data::Shop& shop)
{
    // Like a report, a receipt reads a shop and makes none.
    if (const Done ready = readyShop(shop); !ready)
        return Failure(ready.reason(), receipts::NoReceipt);
    static dialogs::PrintedMessageBoxes messages;
    static ReceiptFailedEnd programEnd;
    data::configureSession({shop.database, &messages, &programEnd});
    using Target = receipts::ReceiptTarget;
    const Target target = commandLine.receiptPrinter ? Target{Target::Kind::Printer}
                          : commandLine.png.isEmpty()
                              ? Target{Target::Kind::Device, commandLine.device}
                              : Target{Target::Kind::Picture, commandLine.png};
    return receipts::printReceiptCommand(commandLine.invoice,
                                         target,
                                         receipts::ReceiptPrinter::fromSettings(*shop.settings),
                                         receipts::receiptHead(*shop.settings, shop.folder),
                                         *shop.clock);
}

} // namespace kvt::commands
