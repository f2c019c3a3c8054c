/*
 * Names the receipt settings' keys, turns the typed settings into the text map the settings screen
 * edits, and checks one key's text in that map. readReceiptValues gives each key its text form;
 * receiptRefusal returns the words Save shows for a value it refuses, or none.
 */
#include "settings/receiptsettings.h"

#include <QDir>

namespace kvt::settings {

namespace ekeys = environment::keys;

namespace setting = environment::setting;

namespace {

QString yesOrNo(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

const QStringList& receiptKeys()
{
    // Built once, on the first call, and shared by reference after that.
    static const QStringList keys{ekeys::kReceiptsPrinter,
                                  ekeys::kReceiptsQueue,
                                  ekeys::kReceiptsDevice,
                                  ekeys::kReceiptsPaperWidth,
                                  ekeys::kReceiptsOpenDrawer,
                                  ekeys::kReceiptsPrintOnSale,
                                  ekeys::kReceiptsFooter};
    return keys;
}

QMap<QString, QString> readReceiptValues(const environment::Settings& settings)
{
    // Any stored printer kind other than a queue or a device reads as none, so the tab never has
    // to add an unknown kind for it.
    const QString printer = settings.read(setting::kReceiptsPrinter);
    // The paper width is stored as a number and shown as its digits, so 80 becomes "80", matching
    // the tab's item data.
    return {
        {ekeys::kReceiptsPrinter,
         printer == kReceiptQueue || printer == kReceiptDevice ? printer : kNoReceiptPrinter},
        {ekeys::kReceiptsQueue, settings.read(setting::kReceiptsQueue)},
        {ekeys::kReceiptsDevice, settings.read(setting::kReceiptsDevice)},
        {ekeys::kReceiptsPaperWidth, QString::number(settings.read(setting::kReceiptsPaperWidth))},
        {ekeys::kReceiptsOpenDrawer, yesOrNo(settings.read(setting::kReceiptsOpenDrawer))},
        {ekeys::kReceiptsPrintOnSale, yesOrNo(settings.read(setting::kReceiptsPrintOnSale))},
        {ekeys::kReceiptsFooter, settings.read(setting::kReceiptsFooter)},
    };
}

std::optional<QString> receiptRefusal(const QString& key, const QMap<QString, QString>& values)
{
    // A key missing from the map reads as empty text.
    const QString text = values.value(key);
    const QString printer = values.value(ekeys::kReceiptsPrinter);
    // The queue and device checks read the printer from the same map, so a queue is required only
    // while the printer is a queue and a device path only while it is a device.
    if (key == ekeys::kReceiptsPrinter && printer != kNoReceiptPrinter && printer != kReceiptQueue
        && printer != kReceiptDevice)
        return QStringLiteral("The receipt printer must be none, a CUPS queue or a device file.");
    if (key == ekeys::kReceiptsQueue && printer == kReceiptQueue && text.trimmed().isEmpty())
        return QStringLiteral("Choose the CUPS queue of the receipt printer.");
    // A relative path such as "usb/lp0" is refused like an empty one.
    if (key == ekeys::kReceiptsDevice && printer == kReceiptDevice
        && (text.isEmpty() || !QDir::isAbsolutePath(text)))
        return QStringLiteral("The receipt printer's device must be a full path, such as "
                              "/dev/usb/lp0.");
    // The text must be exactly "58" or "80": " 80" is refused.
    if (key == ekeys::kReceiptsPaperWidth && text != QLatin1String("58")
        && text != QLatin1String("80"))
        return QStringLiteral("The receipt paper must be 58 or 80 mm wide.");
    // The length counts QString characters, the same measure as the footer box's maximum length.
    if (key == ekeys::kReceiptsFooter && text.size() > kReceiptFooterLongest)
        return QStringLiteral("The receipt's footer line is longer than %1 characters.")
            .arg(kReceiptFooterLongest);
    return std::nullopt;
}

} // namespace kvt::settings
