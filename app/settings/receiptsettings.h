#pragma once

#include "environment/settings.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The receipt printer's values on the settings screen, apart from its widgets.
namespace kvt::settings {

// What Receipts/Printer holds: none, a CUPS queue, or a device file.
inline const QString kNoReceiptPrinter = QString();
inline const QString kReceiptQueue = QStringLiteral("queue");
inline const QString kReceiptDevice = QStringLiteral("device");
inline constexpr int kReceiptFooterLongest = 120;

// The receipt printer's keys, in the order of the tab's boxes.
const QStringList& receiptKeys();

// What the tab shows for each of its keys: the stored text, or what a receipt uses without one.
QMap<QString, QString> readReceiptValues(const environment::Settings& settings);

// Why the typed value of one of its keys may not be saved, or nothing; the texts' own checks
// (a null or control character) are the screen's, as for every key.
std::optional<QString> receiptRefusal(const QString& key, const QMap<QString, QString>& values);

} // namespace kvt::settings
