#pragma once

#include "data/clock.h"
#include "environment/settings.h"
#include "receipts/receipt.h"
#include "reportengine/reportdocument.h"
#include "result/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace kvt::receipts {

// The receipt printer as the settings name it (Receipts/...).
struct ReceiptPrinter
{
    enum class Output { None, Queue, Device };
    Output output = Output::None;
    QString queue = {};
    QString device = {};
    int dots = 576; // 384 on 58 mm paper, 576 on 80 mm
    bool openDrawer = false;
    bool printOnSale = false;
    QString footer = {};

    static ReceiptPrinter fromSettings(const environment::Settings& settings);
    bool isSet() const { return output != Output::None && !name().isEmpty(); }
    // The queue or the device, as messages name it.
    QString name() const { return output == Output::Queue ? queue : device; }
};

// Settings values of Receipts/Printer.
inline const QString kQueueOutput = QStringLiteral("queue");
inline const QString kDeviceOutput = QStringLiteral("device");

// The shop's head and footer for a receipt: the shop keys as the reports take them, the logo
// from `shopFolder`, the printer's footer line, and the desktop's currency sign.
ReceiptHead receiptHead(const environment::Settings& settings, const QString& shopFolder);

// What a receipt printer is sent for a picture: the picture in black and white as raster
// commands between initialise and the cut, then the drawer pulse when asked.
QByteArray receiptBytes(const QImage& picture, bool openDrawer);

// Sends `bytes` to the printer, waiting at most `timeout`; the message says what went wrong
// (not reached, out of paper, the job refused). Blocks: the screens call sendInBackground.
Done sendToPrinter(const ReceiptPrinter& printer,
                   const QByteArray& bytes,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Sends `bytes` from a thread of its own and calls `done` on `context`'s thread when it is
// over; nothing is called once `context` is gone. The till never waits on the printer.
void sendInBackground(const ReceiptPrinter& printer,
                      QByteArray bytes,
                      QObject* context,
                      std::function<void(const Done&)> done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Any picture on the receipt printer, then the drawer when asked; blocks as sendToPrinter.
Done printOnReceiptPrinter(const QImage& picture, bool openDrawer, const ReceiptPrinter& printer);
// Any document of the report core (laid out at rollPoints(printer.dots) wide, so its text
// keeps its size) painted across the printer's width, every page one under the other.
Done printOnReceiptPrinter(const reportengine::ReportDocument& document,
                           bool openDrawer,
                           const ReceiptPrinter& printer);

// The receipt of `invoice` read from the session's shop and painted `dots` wide, with the
// time `printed`; nothing when the invoice has no sale lines.
Result<std::optional<QImage>> receiptPicture(const QString& invoice,
                                             const ReceiptHead& head,
                                             int dots,
                                             const QDateTime& printed);

// Exit statuses of the receipt command.
enum ReceiptStatus {
    Printed = 0,
    NoReceiptPrinter = 3, // --printer while the settings name none
    NoReceipt = 4,        // no shop, a query failed, or the invoice has no sale lines
    Unwritable = 5,       // the picture's file could not be written
    PrinterFailed = 6,    // the printer not reached, out of paper, or the job refused
};

// Where the receipt command sends the receipt.
struct ReceiptTarget
{
    enum class Kind { Printer, Device, Picture };
    Kind kind = Kind::Printer;
    QString path = {}; // the device, or the PNG file
};

// The receipt command: the receipt of `invoice` to the settings' printer, to a device file, or
// as a PNG picture decoded from the very bytes the printer would be sent. What was done, or
// what went wrong with its ReceiptStatus as the code (told: the session's failure, NoReceipt).
// The receipt shows the clock's time as its printing time.
Result<QString> printReceiptCommand(const QString& invoice,
                                    const ReceiptTarget& target,
                                    const ReceiptPrinter& printer,
                                    const ReceiptHead& head,
                                    const data::Clock& clock = data::Clock::system());

} // namespace kvt::receipts

namespace kvt::receipts {

// Where the screens find the receipt printer and the shop's head: the shop's settings, read at
// every print so a change on the settings screen holds from the next receipt, and the shop
// folder holding the logo.
struct ReceiptSurroundings
{
    std::shared_ptr<const environment::Settings> settings = {};
    QString shopFolder = {};
    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000);
    // Whose time a receipt shows as printed.
    const data::Clock* clock = &data::Clock::system();

    ReceiptPrinter printer() const;
    ReceiptHead head() const;
};

// The receipt of `invoice` painted for the printer and sent from a thread of its own; `done`
// is called on `context`'s thread with what happened (a failure without a reason is the
// session's, already told). Reading and painting take a few milliseconds on the caller's
// thread; the printer is never waited on.
void printReceiptInBackground(const QString& invoice,
                              const ReceiptSurroundings& surroundings,
                              bool openDrawer,
                              QObject* context,
                              std::function<void(const Done&)> done);

} // namespace kvt::receipts
