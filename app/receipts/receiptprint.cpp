/*
 * Turns receipt settings and laid-out receipts into printer jobs and sends them. Settings are read
 * into a ReceiptPrinter and a ReceiptHead; receiptPicture reads an invoice from the store and
 * paints it; receiptBytes turns the picture into an ESC/POS job; sendToPrinter routes the bytes to
 * a queue or a device according to the printer's output. printReceiptCommand does all of this on
 * the calling thread. printReceiptInBackground reads and paints on the caller's thread, and only
 * the sending moves to a worker thread through sendInBackground.
 */
#include "receipts/receiptprint.h"

#include "escpos/escpos.h"
#include "escpos/rawprinter.h"
#include "receipts/receiptstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

#include <memory>

namespace kvt::receipts {

namespace setting = environment::setting;

ReceiptPrinter ReceiptPrinter::fromSettings(const environment::Settings& settings)
{
    ReceiptPrinter printer;
    const QString output = settings.read(setting::kReceiptsPrinter);
    // Any value other than the two known names, including an empty one, leaves the printer unset.
    printer.output = output == kQueueOutput    ? Output::Queue
                     : output == kDeviceOutput ? Output::Device
                                               : Output::None;
    printer.queue = settings.read(setting::kReceiptsQueue);
    printer.device = settings.read(setting::kReceiptsDevice);
    // Only a width of exactly 58 selects the narrow roll; every other value gives the 80 mm dot
    // count.
    printer.dots = settings.read(setting::kReceiptsPaperWidth) == 58 ? escpos::kDots58mm
                                                                     : escpos::kDots80mm;
    printer.openDrawer = settings.read(setting::kReceiptsOpenDrawer);
    printer.printOnSale = settings.read(setting::kReceiptsPrintOnSale);
    printer.footer = settings.read(setting::kReceiptsFooter);
    return printer;
}

ReceiptHead receiptHead(const environment::Settings& settings, const QString& shopFolder)
{
    // Aggregate order is name, address, phone, tax number; the remaining fields are filled in
    // below.
    ReceiptHead head{settings.read(setting::kShopName),
                     settings.read(setting::kShopAddress),
                     settings.read(setting::kShopPhone),
                     settings.read(setting::kShopTaxNumber)};
    // The setting names a file in the shop folder, never one elsewhere.
    const QString logo = settings.read(setting::kShopLogo);
    if (!shopFolder.isEmpty() && !logo.isEmpty()) {
        // Only the file-name part of the setting is kept and joined to the shop folder, so a value
        // such as a/b/logo.png still looks for logo.png in the shop folder.
        const QString path = QDir(shopFolder).absoluteFilePath(QFileInfo(logo).fileName());
        // A path that is not an existing regular file leaves logoFile empty, and the receipt then
        // has no logo.
        if (QFileInfo(path).isFile())
            head.logoFile = path;
    }
    head.footer = ReceiptPrinter::fromSettings(settings).footer;
    // The sign comes from the system locale, not from the settings.
    head.currencySign = QLocale::system().currencySymbol();
    return head;
}

QByteArray receiptBytes(const QImage& picture, bool openDrawer)
{
    return escpos::receiptJob(picture, openDrawer);
}

Done sendToPrinter(const ReceiptPrinter& printer,
                   const QByteArray& bytes,
                   std::chrono::milliseconds timeout)
{
    // None, and any value outside the enum, fall through to the failure below.
    switch (printer.output) {
    case ReceiptPrinter::Output::Queue:
        return rawprinter::sendToQueue(printer.queue, bytes, timeout);
    case ReceiptPrinter::Output::Device:
        return rawprinter::sendToDevice(printer.device, bytes, timeout);
    case ReceiptPrinter::Output::None:
        break;
    }
    return Failure{QStringLiteral("No receipt printer is set: choose one on the settings "
                                  "screen's Receipt Printer tab.")};
}

void sendInBackground(const ReceiptPrinter& printer,
                      QByteArray bytes,
                      QObject* context,
                      std::function<void(const Done&)> done,
                      std::chrono::milliseconds timeout)
{
    // Shared by the worker, which writes the outcome, and the finished handler, which reads it;
    // finished is emitted after the worker's function returns, so the read follows the write.
    auto outcome = std::make_shared<Done>();
    // The printer and the bytes are captured into the worker, so the caller's own values need not
    // outlive this call.
    QThread* thread = QThread::create([printer, bytes = std::move(bytes), timeout, outcome] {
        *outcome = sendToPrinter(printer, bytes, timeout);
    });
    // With `context` as the receiver, the handler is queued to `context`'s thread, and Qt drops
    // the connection if `context` is destroyed first.
    QObject::connect(thread, &QThread::finished, context, [outcome, done = std::move(done)] {
        done(*outcome);
    });
    // The thread object deletes itself once finished; both connections are made before start, so a
    // quick send cannot finish unseen.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

Done printOnReceiptPrinter(const QImage& picture, bool openDrawer, const ReceiptPrinter& printer)
{
    // Uses sendToPrinter's default timeout of 5000 ms.
    return sendToPrinter(printer, receiptBytes(picture, openDrawer));
}

Done printOnReceiptPrinter(const reportengine::ReportDocument& document,
                           bool openDrawer,
                           const ReceiptPrinter& printer)
{
    // The document is painted at the printer's dot width before it is turned into bytes.
    return printOnReceiptPrinter(reportengine::paintStrip(document, printer.dots),
                                 openDrawer,
                                 printer);
}

Result<std::optional<QImage>> receiptPicture(const QString& invoice,
                                             const ReceiptHead& head,
                                             int dots,
                                             const QDateTime& printed)
{
    const Result<std::optional<Receipt>> receipt = receiptstore::readReceipt(invoice);
    // There are three outcomes: the store's failure is passed on, an empty optional means the
    // store has no receipt for the invoice, and otherwise the receipt is painted.
    if (!receipt)
        return receipt.failure();
    if (!*receipt)
        return std::optional<QImage>();
    return std::optional<QImage>(paintReceipt(**receipt, head, dots, printed));
}

Result<QString> printReceiptCommand(const QString& invoice,
                                    const ReceiptTarget& target,
                                    const ReceiptPrinter& printer,
                                    const ReceiptHead& head,
                                    const data::Clock& clock)
{
    // Only the settings' printer has to be set; a device path or a PNG file works without it,
    // though printer.dots and openDrawer still apply.
    if (target.kind == ReceiptTarget::Kind::Printer && !printer.isSet()) {
        return Failure(QStringLiteral("No receipt printer is set (Receipts/Printer): choose one on "
                                      "the settings screen, or give --device or --png."),
                       NoReceiptPrinter);
    }
    const Result<std::optional<QImage>> picture = receiptPicture(invoice,
                                                                 head,
                                                                 printer.dots,
                                                                 clock.now());
    if (!picture) {
        return picture.failure();
    }
    if (!*picture) {
        return Failure(QStringLiteral("The invoice %1 has no sale lines.").arg(invoice), NoReceipt);
    }
    const QByteArray bytes = receiptBytes(**picture, printer.openDrawer);
    switch (target.kind) {
    case ReceiptTarget::Kind::Picture: {
        // The picture the printer would print, read back from the bytes it would be sent.
        const Result<escpos::Decoded> decoded = escpos::decode(bytes);
        if (!decoded) {
            return Failure(decoded.reason(), NoReceipt);
        }
        // QSaveFile writes to the side and replaces the target only on commit, so a failed open,
        // save or commit leaves any earlier file as it was and reports Unwritable with the file's
        // error text.
        QSaveFile file(target.path);
        if (!file.open(QIODevice::WriteOnly) || !decoded->picture.save(&file, "PNG")
            || !file.commit()) {
            return Failure(QStringLiteral("The file %1 cannot be written: %2")
                               .arg(target.path, file.errorString()),
                           Unwritable);
        }
        return QStringLiteral("The receipt of %1 is written to %2 (%3 x %4 dots).")
            .arg(invoice, target.path)
            .arg(decoded->picture.width())
            .arg(decoded->picture.height());
    }
    case ReceiptTarget::Kind::Device: {
        // A copy of the settings' printer with its output redirected to the given device; the dots
        // and the drawer setting still come from the settings.
        ReceiptPrinter device = printer;
        device.output = ReceiptPrinter::Output::Device;
        device.device = target.path;
        if (const Done sent = sendToPrinter(device, bytes); !sent) {
            return Failure(sent.reason(), PrinterFailed);
        }
        break;
    }
    case ReceiptTarget::Kind::Printer:
        if (const Done sent = sendToPrinter(printer, bytes); !sent) {
            return Failure(sent.reason(), PrinterFailed);
        }
        break;
    }
    // The message names the device path for a device target, and otherwise the settings' queue or
    // device.
    return QStringLiteral("The receipt of %1 is printed on %2.")
        .arg(invoice, target.kind == ReceiptTarget::Kind::Device ? target.path : printer.name());
}

} // namespace kvt::receipts

namespace kvt::receipts {

ReceiptPrinter ReceiptSurroundings::printer() const
{
    // Without settings, the printer is a default one whose None output makes isSet false.
    return settings ? ReceiptPrinter::fromSettings(*settings) : ReceiptPrinter();
}

ReceiptHead ReceiptSurroundings::head() const
{
    return settings ? receiptHead(*settings, shopFolder) : ReceiptHead();
}

void printReceiptInBackground(const QString& invoice,
                              const ReceiptSurroundings& surroundings,
                              bool openDrawer,
                              QObject* context,
                              std::function<void(const Done&)> done)
{
    // The printer and the head are built from the settings at this call, so a change to the
    // settings holds from the next print.
    const ReceiptPrinter printer = surroundings.printer();
    const Result<std::optional<QImage>> picture = receiptPicture(invoice,
                                                                 surroundings.head(),
                                                                 printer.dots,
                                                                 surroundings.clock->now());
    // Failures before sending call `done` synchronously, before this function returns, rather than
    // through `context`'s event loop.
    if (!picture)
        return done(picture.failure());
    if (!*picture)
        return done(Failure{QStringLiteral("The invoice %1 has no sale lines.").arg(invoice)});
    sendInBackground(printer,
                     receiptBytes(**picture, openDrawer),
                     context,
                     std::move(done),
                     surroundings.timeout);
}

} // namespace kvt::receipts
