/*
 * Turns the settings store into the texts the settings screen shows, checks typed texts key by
 * key, and works out which keys to write back. readValues fills a Values map for every key of
 * shownKeys, using the stored value or the default the program works with. firstRefusal walks
 * shownKeys in order and stops at the first key refusalOf rejects. changes and databaseChanged
 * compare the shown map with the typed one. The receipt keys come after all the others in
 * shownKeys, so they are checked and written last.
 */
#include "settings/settingsvalues.h"

#include "settings/receiptsettings.h"

#include "shell/about.h"
#include "shell/safetycopy.h"

#include <QDir>

namespace kvt::settings {

namespace ekeys = environment::keys;

namespace {

// The settings file keeps a text with commas unquoted, which reads back as a list.
QString textOf(const environment::Settings& settings, const QString& key, const QString& byDefault)
{
    // The default is handed to the store, so an unstored key reads back as the default text. A
    // stored "a,b" comes back as a list of "a" and "b" and is shown as "a, b".
    const QVariant value = settings.value(key, byDefault);
    return value.metaType().id() == QMetaType::QStringList
               ? value.toStringList().join(QStringLiteral(", "))
               : value.toString();
}

// What each key is called in a refusal, as the keeper reads it beside the box.
QString nameOf(const QString& key)
{
    // A key missing from this map is named by the key itself, through the fallback of value().
    static const QMap<QString, QString> names{
        {keys::kShopName, QStringLiteral("The shop's name")},
        {keys::kShopAddress, QStringLiteral("The shop's address")},
        {keys::kShopPhone, QStringLiteral("The shop's phone number")},
        {keys::kShopTaxNumber, QStringLiteral("The tax or registration number")},
        {keys::kShopLogo, QStringLiteral("The logo's file name")},
        {ekeys::kDatabaseBackend, QStringLiteral("The database")},
        {ekeys::kDatabaseHost, QStringLiteral("The server's host")},
        {ekeys::kDatabasePort, QStringLiteral("The server's port")},
        {ekeys::kDatabaseName, QStringLiteral("The database's name")},
        {ekeys::kDatabaseUser, QStringLiteral("The server's user")},
        {ekeys::kDatabaseSslMode, QStringLiteral("The SSL mode")},
        {ekeys::kSafetyCopyFolder, QStringLiteral("The safety copy folder")},
        {ekeys::kSafetyCopyKeep, QStringLiteral("The number of safety copies kept")},
        {shell::keys::kAboutEMail, QStringLiteral("The contact e-mail address")},
        {shell::keys::kAboutPhone, QStringLiteral("The contact phone number")},
        {shell::keys::kAboutWebsite, QStringLiteral("The contact website")},
        {ekeys::kLabelsLayout, QStringLiteral("The label layout")},
        {ekeys::kLabelsPrinter, QStringLiteral("The label printer")},
        {ekeys::kReceiptsFooter, QStringLiteral("The receipt's footer line")},
        {ekeys::kReceiptsDevice, QStringLiteral("The receipt printer's device")},
        {ekeys::kReceiptsQueue, QStringLiteral("The receipt printer's queue")},
    };
    return names.value(key, key);
}

// The most characters a key may hold, or -1 for a key with no limit. textRefusal checks only
// positive limits, so -1 means unlimited.
int longestOf(const QString& key)
{
    static const QMap<QString, int> longest{{keys::kShopName, kShopNameLongest},
                                            {keys::kShopAddress, kShopAddressLongest},
                                            {keys::kShopPhone, kShopPhoneLongest},
                                            {keys::kShopTaxNumber, kTaxNumberLongest}};
    return longest.value(key, -1);
}

// Blanks around the number are ignored: " 42 " gives 42, while "4x" or an empty text gives
// nothing.
std::optional<int> wholeNumber(const QString& text)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

// The checks every text goes through: no hidden character, and short enough for the invoice.
std::optional<QString> textRefusal(const QString& key, const QString& text)
{
    // This comes before the control-character loop because the null character is itself a control
    // character. Checking it first gives it a message of its own.
    if (text.contains(QChar::Null))
        return QStringLiteral("%1 holds a hidden null character that cannot be saved. Please "
                              "type it again.")
            .arg(nameOf(key));
    // Tab, carriage return and line feed all fall in this category, so any text that spans lines
    // is refused here.
    for (const QChar character : text)
        if (character.category() == QChar::Other_Control)
            return QStringLiteral("%1 holds a line break or another control character. Please "
                                  "type it on one line.")
                .arg(nameOf(key));
    const int longest = longestOf(key);
    // For example, a 57-character shop name is refused against its limit of 56, and a 56-character
    // one passes.
    if (longest > 0 && text.size() > longest)
        return QStringLiteral("%1 is longer than the invoice can print: at most %2 characters.")
            .arg(nameOf(key))
            .arg(longest);
    return std::nullopt;
}

// Puts the shell's verdict on the safety folder into the screen's words, so this check matches the
// one the safety copy makes.
std::optional<QString> safetyFolderRefusal(const QString& folder, const QString& shopFolder)
{
    switch (shell::safetyFolderRefusal(folder, shopFolder)) {
    case shell::SafetyFolderRefusal::None:
        return std::nullopt;
    case shell::SafetyFolderRefusal::NotSet:
        return QStringLiteral("Choose a folder for the safety copies.");
    case shell::SafetyFolderRefusal::ShopFolder:
        return QStringLiteral("The safety copies cannot be kept in the shop folder, in a folder "
                              "inside it or in one that holds it. Choose another folder.");
    case shell::SafetyFolderRefusal::Home:
        return QStringLiteral("The safety copies cannot be kept in your home folder itself. "
                              "Choose a folder inside it, such as %1.")
            .arg(QDir::home().filePath(QStringLiteral("BackupKVT")));
    case shell::SafetyFolderRefusal::Root:
        return QStringLiteral("The safety copies cannot be kept in the root folder /. Choose "
                              "another folder.");
    }
    // Reached only by a verdict outside the listed cases, which counts as no refusal.
    return std::nullopt;
}

} // namespace

// The checks run in a fixed order. Every key first goes through the text checks. Then the backend,
// port and SSL mode are tested against their allowed values, and the server fields are tested only
// when the server is chosen. Receipt keys and the safety folder are handed to their own checks. A
// key that no branch matches is refused only by the text checks.
std::optional<QString> refusalOf(const QString& key, const Values& values, const QString& shopFolder)
{
    const QString text = values.value(key);
    if (const std::optional<QString> refusal = textRefusal(key, text))
        return refusal;
    // The backend is read from the typed values, not the stored ones. An empty host therefore
    // passes while the embedded file is chosen.
    const bool onServer = values.value(ekeys::kDatabaseBackend) == kPostgreSqlBackend;
    if (key == ekeys::kDatabaseBackend && text != kSqliteBackend && text != kPostgreSqlBackend)
        return QStringLiteral("The database must be the embedded file or a PostgreSQL server.");
    if (key == ekeys::kDatabasePort) {
        const std::optional<int> port = wholeNumber(text);
        // " 5432 " passes, while "0", "70000" and "port" are refused.
        if (!port || *port < 1 || *port > 65535)
            return QStringLiteral("The server's port must be a whole number from 1 to 65535.");
    }
    if (key == ekeys::kDatabaseSslMode && !kSslModes.contains(text))
        return QStringLiteral("The SSL mode must be one of %1.")
            .arg(kSslModes.join(QStringLiteral(", ")));
    if (onServer
        && (key == ekeys::kDatabaseHost || key == ekeys::kDatabaseName
            || key == ekeys::kDatabaseUser)
        && text.trimmed().isEmpty())
        return QStringLiteral("%1 must be given for a PostgreSQL server.").arg(nameOf(key));
    // Receipt keys return here with whatever receiptRefusal says. That check is given every value,
    // so it can judge one receipt key against another.
    if (receiptKeys().contains(key))
        return receiptRefusal(key, values);
    if (key == ekeys::kSafetyCopyFolder)
        return safetyFolderRefusal(text, shopFolder);
    if (key == ekeys::kSafetyCopyKeep) {
        const std::optional<int> keep = wholeNumber(text);
        if (!keep || *keep < 1 || *keep > kSafetyCopyKeepMost)
            return QStringLiteral("%1 must be a whole number from 1 to %2.")
                .arg(nameOf(key))
                .arg(kSafetyCopyKeepMost);
    }
    return std::nullopt;
}

const QStringList& shownKeys()
{
    // Built once on the first call, in the order of the tabs. firstRefusal and changes both walk
    // this order.
    static const QStringList keys{keys::kShopName,
                                  keys::kShopAddress,
                                  keys::kShopPhone,
                                  keys::kShopTaxNumber,
                                  keys::kShopLogo,
                                  ekeys::kDatabaseBackend,
                                  ekeys::kDatabaseHost,
                                  ekeys::kDatabasePort,
                                  ekeys::kDatabaseName,
                                  ekeys::kDatabaseUser,
                                  ekeys::kDatabaseSslMode,
                                  ekeys::kSafetyCopyFolder,
                                  ekeys::kSafetyCopyKeep,
                                  shell::keys::kAboutEMail,
                                  shell::keys::kAboutPhone,
                                  shell::keys::kAboutWebsite,
                                  ekeys::kLabelsLayout,
                                  ekeys::kLabelsPrinter};
    // The receipt keys are added after the others, and they are taken from receiptKeys at the
    // first call only.
    static const QStringList withReceipts = keys + receiptKeys();
    return withReceipts;
}

Values readValues(const environment::Settings& settings)
{
    const shell::AboutContacts contacts = shell::AboutContacts::fromSettings(settings);
    // The stored backend is lowered before the comparison. Anything that is not the server, an
    // empty or unknown value included, is shown as the embedded file.
    const QString backend = settings.value(ekeys::kDatabaseBackend).toString().toLower();
    Values values{
        {keys::kShopName, settings.read(environment::setting::kShopName)},
        {keys::kShopAddress, settings.read(environment::setting::kShopAddress)},
        {keys::kShopPhone, settings.read(environment::setting::kShopPhone)},
        {keys::kShopTaxNumber, settings.read(environment::setting::kShopTaxNumber)},
        {keys::kShopLogo, settings.read(environment::setting::kShopLogo)},
        {ekeys::kDatabaseBackend,
         backend == kPostgreSqlBackend ? kPostgreSqlBackend : kSqliteBackend},
        {ekeys::kDatabaseHost, textOf(settings, ekeys::kDatabaseHost, QStringLiteral("localhost"))},
        {ekeys::kDatabasePort, textOf(settings, ekeys::kDatabasePort, QStringLiteral("5432"))},
        {ekeys::kDatabaseName, textOf(settings, ekeys::kDatabaseName, QStringLiteral("kvt"))},
        {ekeys::kDatabaseUser, textOf(settings, ekeys::kDatabaseUser, QStringLiteral("kvt"))},
        {ekeys::kDatabaseSslMode,
         textOf(settings, ekeys::kDatabaseSslMode, QStringLiteral("prefer"))},
        {ekeys::kSafetyCopyFolder, settings.safetyCopyFolder()},
        {ekeys::kSafetyCopyKeep, textOf(settings, ekeys::kSafetyCopyKeep, QStringLiteral("7"))},
        {shell::keys::kAboutEMail, contacts.email},
        {shell::keys::kAboutPhone, contacts.phone},
        {shell::keys::kAboutWebsite, contacts.website},
        {ekeys::kLabelsLayout,
         textOf(settings, ekeys::kLabelsLayout, environment::kDefaultLabelLayout)},
        {ekeys::kLabelsPrinter, textOf(settings, ekeys::kLabelsPrinter, {})},
    };
    // QMap::insert with a map overwrites any key both maps hold, so the receipt values win.
    values.insert(readReceiptValues(settings));
    return values;
}

// Gives one refusal at a time, the first in shownKeys order, so the screen can send the focus to
// that key's control.
std::optional<Refusal> firstRefusal(const Values& values, const QString& shopFolder)
{
    for (const QString& key : shownKeys())
        if (const std::optional<QString> refusal = refusalOf(key, values, shopFolder))
            return Refusal{key, *refusal};
    return std::nullopt;
}

// Only keys the typed map holds are compared. A tab that added no values therefore writes nothing,
// and text equal to the shown text is not written again.
QList<environment::Settings::Change> changes(const Values& shown, const Values& typed)
{
    QList<environment::Settings::Change> written;
    for (const QString& key : shownKeys()) {
        const QString text = typed.value(key);
        if (!typed.contains(key) || text == shown.value(key))
            continue;
        // No logo, or no label printer (the print dialog asks): the key goes.
        if ((key == keys::kShopLogo || key == ekeys::kLabelsPrinter) && text.isEmpty())
            written.append({key, QVariant()});
        else if (key == ekeys::kDatabasePort || key == ekeys::kSafetyCopyKeep)
            written.append({key, text.trimmed().toInt()});
        else
            written.append({key, text});
    }
    return written;
}

// Only the six connection keys are compared, and the first one that differs returns true. Receipt,
// shop and folder keys never count as a change of database.
bool databaseChanged(const Values& shown, const Values& typed)
{
    for (const QString& key : {ekeys::kDatabaseBackend,
                               ekeys::kDatabaseHost,
                               ekeys::kDatabasePort,
                               ekeys::kDatabaseName,
                               ekeys::kDatabaseUser,
                               ekeys::kDatabaseSslMode})
        if (typed.contains(key) && typed.value(key) != shown.value(key))
            return true;
    return false;
}

} // namespace kvt::settings
