/*
 * Registers the shop's ODBC user data source and checks its driver through the odbc store
 * functions. requiredDriver picks the driver section by backend, and FindAccessDriver looks up
 * that driver's library path through ReadRegistryString, which maps a registry-style key onto a
 * store and a section. CreateDataSource writes the section with the values the backend needs.
 * DataSourceExists lets a caller skip the write when the name is already listed.
 */
#include "data/createdsndriver.h"

#include "odbc/odbcinstaller.h"

#include <QFileInfo>

#include <optional>

// The category is enabled from warnings up, so the info line after a registration shows only when
// logging rules enable it.
Q_LOGGING_CATEGORY(lcOdbc, "kvt.odbc", QtWarningMsg)

namespace kvt::data {

namespace {

// The registry's string buffer: 255 bytes with the closing NUL.
constexpr qsizetype kLongestValue = 254;

const QString kDescription = QStringLiteral("KVT shop data");

// The store and section a registry key stands for; nothing for a key outside both.
std::optional<std::pair<odbc::Store, QString>> sectionOf(const QString& key)
{
    // A key matches when it begins with a root and a backslash, in any case, and has text after
    // them: SOFTWARE\ODBC\ODBC.INI\KorvelKVT gives the user data sources and KorvelKVT. The root
    // alone, or the root with only the backslash, gives nothing.
    for (const auto& [root, store] : {std::pair(kDriversKey, odbc::Store::Drivers),
                                      std::pair(kDataSourcesKey, odbc::Store::UserDataSources)}) {
        const QString prefix = root + u'\\';
        if (key.startsWith(prefix, Qt::CaseInsensitive) && key.size() > prefix.size())
            return std::pair(store, key.sliced(prefix.size()));
    }
    return std::nullopt;
}

odbc::Values sqliteValues(const DatabaseConfig& config)
{
    // The file path is made absolute so that a program opening the data source from any working
    // directory reaches the same file.
    return {{QStringLiteral("Description"), kDescription},
            {QStringLiteral("Database"), QFileInfo(config.filePath).absoluteFilePath()},
            // As long as KVT waits for a lock, so a reader waits for a sale being saved.
            {QStringLiteral("Timeout"), QStringLiteral("5000")}};
}

// The password stays in KVT's settings: whoever opens the data source gives it.
odbc::Values serverValues(const DatabaseConfig& config)
{
    return {{QStringLiteral("Description"), kDescription},
            {QStringLiteral("Servername"), config.host},
            {QStringLiteral("Port"), QString::number(config.port)},
            {QStringLiteral("Database"), config.databaseName},
            {QStringLiteral("Username"), config.user}};
}

} // namespace

OdbcDriver requiredDriver(const DatabaseConfig& config)
{
    if (config.backend == Backend::PostgreSql)
        return {QStringLiteral("PostgreSQL"), QStringLiteral("PostgreSQL Unicode"), {}};
    return {QStringLiteral("SQLite3"), QStringLiteral("SQLite3"), {}};
}

bool ReadRegistryString(const QString& key, const QString& valueName, QString& text)
{
    const auto section = sectionOf(key);
    if (!section)
        return false;
    const std::optional<QString> found = odbc::value(section->first, section->second, valueName);
    // The length is counted in UTF-8 bytes, not characters; a value that is too long counts as not
    // found and leaves `text` unchanged.
    if (!found || found->toUtf8().size() > kLongestValue)
        return false;
    text = *found;
    return true;
}

bool FindAccessDriver(const DatabaseConfig& config, OdbcDriver& driver)
{
    driver = requiredDriver(config);
    const bool found = ReadRegistryString(kDriversKey + u'\\' + driver.section,
                                          QStringLiteral("Driver"),
                                          driver.path);
    if (!found)
        qCWarning(lcOdbc) << "the ODBC driver" << driver.section << "is not installed";
    return found;
}

bool DataSourceExists(const QString& name)
{
    return odbc::sections(odbc::Store::UserDataSources).contains(name, Qt::CaseInsensitive);
}

bool CreateDataSource(const OdbcDriver& driver, const QString& name, const DatabaseConfig& config)
{
    const odbc::Values values = config.backend == Backend::PostgreSql ? serverValues(config)
                                                                      : sqliteValues(config);
    const bool written = odbc::writeUserDataSource(name, driver.section, values);
    if (written)
        qCInfo(lcOdbc) << "registered the data source" << name << "with the driver"
                       << driver.section;
    else
        qCWarning(lcOdbc) << "could not register the data source" << name;
    return written;
}

} // namespace kvt::data
