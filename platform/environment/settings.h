#pragma once

#include "result/result.h"

#include <QList>
#include <QSettings>
#include <QString>

#include <utility>

namespace kvt::environment {

// One key of the settings file, declared once: its name, the type it is read as, the value the
// program takes while the file holds none (or, for a number, holds no number), and the check a
// value read from the file goes through before it is used (none: used as read). A new key is a
// line in `namespace setting` below, read with Settings::read().
template<typename T>
struct Setting final
{
    QString key;
    T byDefault;
    T (*checked)(const T& read, const T& byDefault) = nullptr;
};

// The program's settings file (~/.config/KVT/KVT.conf by default). It may hold the database
// password, so it is kept readable by its owner only, and no value of it is ever logged.
class Settings final
{
public:
    explicit Settings(const QString& filePath = defaultFilePath());

    static QString defaultFilePath();

    QString filePath() const;

    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    // Writes through to the file at once. The file (and its folder, when it is made here)
    // is created readable by its owner only.
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    // A typed key's value: the file's, checked, else its default. A text the file keeps with
    // commas unquoted reads back whole; a flag is "true" in any case; a number is a whole one.
    QString read(const Setting<QString>& setting) const;
    int read(const Setting<int>& setting) const;
    bool read(const Setting<bool>& setting) const;
    // Takes the key out of the file at once.
    void remove(const QString& key);
    // Several keys in one write of the file (a new file renamed over the old one, as every
    // write is); a key given an invalid QVariant is removed. Keys not given keep what the file
    // holds, also when another program wrote them since this one read it.
    using Change = std::pair<QString, QVariant>;
    [[nodiscard]] Done setValues(const QList<Change>& changes);

    // The password the file holds, or the delivered one; data::ServerPassword decides which
    // password the server connection uses.
    QString databasePassword() const;
    // Where the main menu keeps its copy of the database; ~/BackupKVT unless set.
    QString safetyCopyFolder() const;
    // How many safety copies are kept: 7 unless set, at least 1.
    int safetyCopyKeep() const;

private:
    void keepPrivate() const;

    mutable QSettings m_settings;
};

namespace keys {
inline const QString kDatabasePassword = QStringLiteral("DatabasePassword");
inline const QString kDatabaseBackend = QStringLiteral("Database/Backend");
inline const QString kDatabaseHost = QStringLiteral("Database/Host");
inline const QString kDatabasePort = QStringLiteral("Database/Port");
inline const QString kDatabaseName = QStringLiteral("Database/Name");
inline const QString kDatabaseUser = QStringLiteral("Database/User");
inline const QString kDatabaseSslMode = QStringLiteral("Database/SslMode");
inline const QString kSafetyCopyFolder = QStringLiteral("SafetyCopyFolder");
inline const QString kSafetyCopyKeep = QStringLiteral("SafetyCopyKeep");
// The shop as the invoice heads it.
inline const QString kShopName = QStringLiteral("Shop/Name");
inline const QString kShopAddress = QStringLiteral("Shop/Address");
inline const QString kShopPhone = QStringLiteral("Shop/Phone");
inline const QString kShopTaxNumber = QStringLiteral("Shop/TaxNumber");
// The logo's file name in the shop folder; the key is left out while the shop has none.
inline const QString kShopLogo = QStringLiteral("Shop/Logo");
// The label layout the labels take unless another is chosen (its name in Labels/), and the
// printer they go to; no printer key: the print dialog asks every time.
inline const QString kLabelsLayout = QStringLiteral("Labels/Layout");
inline const QString kLabelsPrinter = QStringLiteral("Labels/Printer");
// The receipt printer: how it is reached ("queue", "device", else none), the CUPS queue or the
// device file, the paper's width in mm (58 or 80), whether the cash drawer opens with a
// receipt, whether Print on the selling screen prints the receipt, and its last line.
inline const QString kReceiptsPrinter = QStringLiteral("Receipts/Printer");
inline const QString kReceiptsQueue = QStringLiteral("Receipts/Queue");
inline const QString kReceiptsDevice = QStringLiteral("Receipts/Device");
inline const QString kReceiptsPaperWidth = QStringLiteral("Receipts/PaperWidth");
inline const QString kReceiptsOpenDrawer = QStringLiteral("Receipts/OpenDrawer");
inline const QString kReceiptsPrintOnSale = QStringLiteral("Receipts/PrintOnSale");
inline const QString kReceiptsFooter = QStringLiteral("Receipts/Footer");
} // namespace keys

// The label layout taken while Labels/Layout is not set.
inline const QString kDefaultLabelLayout = QStringLiteral("A4 3x8 70x37");

// The typed keys the program reads (the database's are read by data::DatabaseConfig).
namespace setting {
inline const Setting<QString> kShopName{keys::kShopName, QStringLiteral("KVT Clothing")};
inline const Setting<QString> kShopAddress{keys::kShopAddress, {}};
inline const Setting<QString> kShopPhone{keys::kShopPhone, {}};
inline const Setting<QString> kShopTaxNumber{keys::kShopTaxNumber, {}};
inline const Setting<QString> kShopLogo{keys::kShopLogo, {}};
// An emptied layout is the default one.
inline const Setting<QString> kLabelsLayout{keys::kLabelsLayout,
                                            kDefaultLabelLayout,
                                            [](const QString& read, const QString& byDefault) {
                                                return read.isEmpty() ? byDefault : read;
                                            }};
// "queue", "device", else none; read in any case.
inline const Setting<QString> kReceiptsPrinter{keys::kReceiptsPrinter,
                                               {},
                                               [](const QString& read, const QString&) {
                                                   return read.trimmed().toLower();
                                               }};
inline const Setting<QString> kReceiptsQueue{keys::kReceiptsQueue, {}};
inline const Setting<QString> kReceiptsDevice{keys::kReceiptsDevice, {}};
// 58 or 80 mm; any other width is the wider paper.
inline const Setting<int> kReceiptsPaperWidth{keys::kReceiptsPaperWidth,
                                              80,
                                              [](const int& read, const int& byDefault) {
                                                  return read == 58 ? 58 : byDefault;
                                              }};
inline const Setting<bool> kReceiptsOpenDrawer{keys::kReceiptsOpenDrawer, false};
inline const Setting<bool> kReceiptsPrintOnSale{keys::kReceiptsPrintOnSale, false};
inline const Setting<QString> kReceiptsFooter{keys::kReceiptsFooter, {}};
// At least one copy is kept.
inline const Setting<int> kSafetyCopyKeep{keys::kSafetyCopyKeep, 7, [](const int& read, const int&) {
                                              return read < 1 ? 1 : read;
                                          }};
} // namespace setting

// The password the shop's database is delivered with, used until the shop sets its own.
inline const QString kDefaultDatabasePassword = QStringLiteral("#quorbex318860#");

} // namespace kvt::environment
