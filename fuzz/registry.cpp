// The registry file: whatever a file holds, reading it never fails, and a value that is set
// reads back exactly, is refused only for a name the file could not hold (leaving the file
// as it was), and takes no other key with it. Setting it again leaves the file unchanged.

#include "registry/registry.h"
#include "fuzzcheck.h"

#include <QFile>
#include <QTemporaryDir>

using kvt::registry::Registry;

namespace {

// One folder, made once for the process, so every run writes to the same path; the file is
// truncated before each run's bytes go in.
QString registryFile()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("registry.ini"));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A name the file can hold: no line break or '=', not "@", and no ';', '#' or '[' at its start. An
// empty name passes.
bool storableName(const QString& name)
{
    return !name.contains(u'\n') && !name.contains(u'\r') && !name.contains(u'=') && name != u"@"
           && !name.startsWith(u';') && !name.startsWith(u'#') && !name.startsWith(u'[');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The five parts are the file's bytes, the key, the value's name, the value, and another key
    // to watch.
    const auto parts = fuzz::parts(data, size, 5);
    const QString key = QString::fromUtf8(parts[1]);
    const QString name = QString::fromUtf8(parts[2]);
    const QString value = QString::fromUtf8(parts[3]);
    const QString other = QString::fromUtf8(parts[4]);
    const QString detail = fuzz::shown(QString::fromUtf8(parts[0])) + u' ' + fuzz::shown(key) + u' '
                           + fuzz::shown(name) + u' ' + fuzz::shown(value) + u' '
                           + fuzz::shown(other);

    const QString path = registryFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(parts[0]);
    }
    // Two objects on one path: the checks read through `registry` after `writer` changes the file,
    // so they expect a second object to see those changes.
    const Registry registry(path);
    Registry writer(path);
    const bool otherThere = registry.contains(other);
    // Taken before writing, to compare with what `other` holds afterwards under the same name.
    const std::optional<QString> otherValue = registry.value(other, name);
    // `other` is the key itself or lies below it, case ignored: key "A" covers "a" and "a\b". Its
    // value may then change, so only its presence is checked.
    const bool otherIsBelowKey = other.startsWith(key + u'\\', Qt::CaseInsensitive)
                                 || other.compare(key, Qt::CaseInsensitive) == 0;

    const QByteArray before = contents(path);
    const bool storable = !key.isEmpty() && !key.contains(u'\n') && !key.contains(u'\r')
                          && storableName(name);
    const bool set = writer.setValue(key, name, value);
    FUZZ_CHECK(set == storable, detail);
    if (!set) {
        // A refused value must leave the file byte for byte.
        FUZZ_CHECK(contents(path) == before, detail);
        return 0;
    }
    FUZZ_CHECK(registry.value(key, name) == value, detail);
    FUZZ_CHECK(registry.contains(key), detail);
    if (!other.isEmpty()) {
        FUZZ_CHECK(!otherThere || registry.contains(other), detail);
        if (!otherIsBelowKey)
            FUZZ_CHECK(registry.value(other, name) == otherValue, detail);
    }

    const QByteArray written = contents(path);
    // Setting the same value again must succeed without changing a byte.
    FUZZ_CHECK(writer.setValue(key, name, value), detail);
    FUZZ_CHECK(contents(path) == written, detail);

    // After removal neither the key nor its value can be read through the other object.
    FUZZ_CHECK(writer.removeKey(key), detail);
    FUZZ_CHECK(!registry.contains(key) && !registry.value(key, name), detail);
    return 0;
}
