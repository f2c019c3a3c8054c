#include "odbc/odbcinstaller.h"

#include <odbcinst.h>

#include <QByteArray>

#include <atomic>

namespace kvt::odbc {

namespace {

const char* const kDriverFile = "ODBCINST.INI";
const char* const kDataSourceFile = "ODBC.INI";

// Large enough for every section of a crowded driver list; the installer cuts a list short
// silently rather than failing.
constexpr int kListBufferSize = 65535;
// The installer keeps at most 1000 characters of a value.
constexpr int kValueBufferSize = 1025;

// The installer works on the user's or the machine's data sources by a process-wide mode:
// set it for one call and put back what was there.
class ConfigModeScope final
{
public:
    explicit ConfigModeScope(UWORD mode)
    {
        if (!SQLGetConfigMode(&m_previous))
            m_previous = ODBC_BOTH_DSN;
        SQLSetConfigMode(mode);
    }
    ~ConfigModeScope() { SQLSetConfigMode(m_previous); }
    Q_DISABLE_COPY_MOVE(ConfigModeScope)

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

const char* fileOf(Store store)
{
    return store == Store::Drivers ? kDriverFile : kDataSourceFile;
}

// A list of names, each ending in a NUL, the list ending in an empty name. The buffer was
// zeroed before the call, so the end is found even where the installer's count is not the
// list's length.
QStringList namesIn(const QByteArray& buffer)
{
    QStringList names;
    qsizetype start = 0;
    while (start < buffer.size() && buffer.at(start) != '\0') {
        qsizetype end = buffer.indexOf('\0', start);
        if (end < 0)
            end = buffer.size();
        names.append(QString::fromUtf8(buffer.constData() + start, end - start));
        start = end + 1;
    }
    return names;
}

// The list the installer gives for a null section (the sections) or a null value name (the
// values of a section); nothing when the file cannot be read.
std::optional<QStringList> list(Store store, const char* section)
{
    const ConfigModeScope mode(ODBC_USER_DSN);
    QByteArray buffer(kListBufferSize, '\0');
    const int length = SQLGetPrivateProfileString(section,
                                                  nullptr,
                                                  "",
                                                  buffer.data(),
                                                  int(buffer.size()),
                                                  fileOf(store));
    if (length < 0)
        return std::nullopt;
    return namesIn(buffer);
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The installer keeps a value it read for some seconds and answers the same question from
// memory, even after the file changed. A default never asked before makes each read a new
// question, so a value is always the file's.
QByteArray freshDefault()
{
    static std::atomic<unsigned> count = 0;
    return "\x01kvt-unset-" + QByteArray::number(++count);
}

} // namespace

QStringList installedDrivers()
{
    QByteArray buffer(kListBufferSize, '\0');
    WORD length = 0;
    if (!SQLGetInstalledDrivers(buffer.data(), WORD(buffer.size()), &length))
        return {};
    return namesIn(buffer);
}

QStringList sections(Store store)
{
    if (store == Store::Drivers)
        return installedDrivers();
    return list(store, nullptr).value_or(QStringList());
}

std::optional<QStringList> valueNames(Store store, const QString& section)
{
    if (!containsName(sections(store), section))
        return std::nullopt;
    return list(store, section.toUtf8().constData());
}

std::optional<QString> value(Store store, const QString& section, const QString& name)
{
    const std::optional<QStringList> names = valueNames(store, section);
    if (!names || !containsName(*names, name))
        return std::nullopt;
    const ConfigModeScope mode(ODBC_USER_DSN);
    const QByteArray unset = freshDefault();
    QByteArray buffer(kValueBufferSize, '\0');
    const int length = SQLGetPrivateProfileString(section.toUtf8().constData(),
                                                  name.toUtf8().constData(),
                                                  unset.constData(),
                                                  buffer.data(),
                                                  int(buffer.size()),
                                                  fileOf(store));
    const QByteArray text(buffer.constData());
    if (length < 0 || text == unset)
        return std::nullopt;
    return QString::fromUtf8(text);
}

bool writeUserDataSource(const QString& name, const QString& driver, const Values& values)
{
    const ConfigModeScope mode(ODBC_USER_DSN);
    const QByteArray section = name.toUtf8();
    if (!SQLWriteDSNToIni(section.constData(), driver.toUtf8().constData()))
        return false;
    for (const auto& [key, text] : values) {
        if (!SQLWritePrivateProfileString(section.constData(),
                                          key.toUtf8().constData(),
                                          text.toUtf8().constData(),
                                          kDataSourceFile))
            return false;
    }
    return true;
}

} // namespace kvt::odbc
