#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace kvt::registry {

// A tree of keys holding named text values, kept in one ini file: a section per key, named by
// its path with backslashes ("CLSID\{...}\InprocServer32"), and `name=value` lines, where `@`
// names the key's default value. Names of keys and values are matched without regard to case.
//
// Every change reads the file afresh under a lock and replaces it in one step, so programs
// registering at the same time do not lose each other's keys and a reader never sees half a
// file.
class Registry final
{
public:
    explicit Registry(QString filePath = defaultFilePath());

    // $KVT_REGISTRY when set, else $XDG_CONFIG_HOME/KVT/registry.ini (~/.config/KVT/...).
    static QString defaultFilePath();
    // The registrations made for every user of the machine (by the Debian package); a
    // class the user's own file does not name is looked for here.
    static QString machineFilePath();
    // Where classes are looked for: the user's file, then the machine's; only the file named
    // by $KVT_REGISTRY when that is set.
    static QStringList searchPath();

    const QString& filePath() const { return m_filePath; }

    // An empty `name` is the key's default value. Nothing when the key or value is not there.
    std::optional<QString> value(const QString& key, const QString& name = {}) const;
    // True when the key or any key below it exists.
    bool contains(const QString& key) const;

    // These return false when the file cannot be read or written, or when a name cannot be
    // stored: an empty key, a line break, or a value name the file would read back otherwise
    // (`@`, one holding `=`, one starting with `;`, `#` or `[`).
    bool createKey(const QString& key);
    bool setValue(const QString& key, const QString& name, const QString& value);
    // Removes the key with its values and everything below it; a missing key is no failure.
    bool removeKey(const QString& key);

private:
    QString m_filePath;
};

// A class identifier as the registry writes it: upper case within braces.
QString guidText(const QUuid& id);
// The key of a class: CLSID\{...}.
QString classKey(const QUuid& clsid);

inline const QString kInprocServer32 = QStringLiteral("InprocServer32");

} // namespace kvt::registry
