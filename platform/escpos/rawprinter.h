#pragma once

#include "result/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Bytes sent as they are to a receipt printer, never waiting past a time limit: a printer that
// is switched off, unplugged or jammed must not hold up the till.
namespace kvt::rawprinter {

// How long a receipt may take to be handed over before the printer counts as not reached.
inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// Writes `bytes` to a device file (/dev/usb/lp0, a serial port, a FIFO, a file), opened without
// blocking and appended to. A device that will not open, or takes nothing for `timeout`, is
// not reached; a printer driver's "no space" is its paper running out.
Done sendToDevice(const QString& path,
                  const QByteArray& bytes,
                  std::chrono::milliseconds timeout = kDefaultTimeout);

// Sends `bytes` as one job of raw data to the CUPS queue `queue` of the print service the
// environment names (CUPS_SERVER, else the machine's). A queue CUPS does not have, or a
// service that does not answer, is not reached; a queue that says its paper is out, or that
// does not accept jobs or refuses this one, says so.
Done sendToQueue(const QString& queue,
                 const QByteArray& bytes,
                 std::chrono::milliseconds timeout = kDefaultTimeout);

// The queues the print service offers, by name; none when it does not answer.
QStringList queueNames();

} // namespace kvt::rawprinter
