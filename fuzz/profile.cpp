// The settings (ini) files: whatever a file holds, reading never fails and gives at most the
// buffer's characters; a value is refused only where it would change what other lines mean
// (leaving the file as it was); otherwise every other line of the file is kept, the value
// reads back as written, and writing it again changes nothing.

#include "fuzzcheck.h"
#include "profile/privateprofile.h"

#include <QFile>
#include <QTemporaryDir>

using kvt::profile::GetPrivateProfileString;
using kvt::profile::WritePrivateProfileString;

namespace {

QString profileFile()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("settings.ini"));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a file without their line ends.
QStringList lines(const QByteArray& bytes)
{
    QStringList out = QString::fromUtf8(bytes).split(u'\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    // A stray carriage return at a line's end is lost with the line end: it means nothing.
    for (QString& line : out)
        while (line.endsWith(u'\r'))
            line.chop(1);
    return out;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// What the layer must accept: no line breaks, and a key that is no comment, section header or
// other key's entry.
bool writable(const QString& section, const QString& key, const QString& value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u';')
           && !name.startsWith(u'#') && !name.startsWith(u'[');
}

// What then reads back exactly as written: names and value without blanks around them, and a
// value without quotes around the whole.
bool readsBack(const QString& section, const QString& key, const QString& value)
{
    if (section.trimmed() != section || key.trimmed() != key || value.trimmed() != value)
        return false;
    return !(value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
             && value.back() == value.front());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::parts(data, size, 5);
    const QString section = QString::fromUtf8(parts[1]);
    const QString key = QString::fromUtf8(parts[2]);
    const QString value = QString::fromUtf8(parts[3]);
    const int bufferSize = parts[4].isEmpty() ? 255 : int(std::uint8_t(parts[4][0])) - 8;
    const QString detail = fuzz::shown(QString::fromUtf8(parts[0])) + u' ' + fuzz::shown(section)
                           + u' ' + fuzz::shown(key) + u' ' + fuzz::shown(value);

    const QString path = profileFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(parts[0]);
    }

    QString returned = QStringLiteral("left over");
    const int length
        = GetPrivateProfileString(section, key, QStringLiteral("none"), returned, bufferSize, path);
    FUZZ_CHECK(length == returned.size() && length <= qMax(bufferSize - 1, 0), detail);

    const QStringList before = lines(parts[0]);
    const bool accepted = WritePrivateProfileString(section, key, value, path);
    FUZZ_CHECK(accepted == writable(section, key, value), detail);
    if (!accepted) {
        FUZZ_CHECK(contents(path) == parts[0], detail);
        return 0;
    }
    const QByteArray written = contents(path);
    const QStringList after = lines(written);

    // Every other line is kept in its place: one line was replaced, or the entry was put
    // into its section, or the section and the entry were added at the end.
    qsizetype same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    const bool replaced = after.size() == before.size()
                          && after.mid(same + 1) == before.mid(same + 1);
    const bool inserted = after.size() == before.size() + 1
                          && after.mid(same + 1) == before.mid(same);
    const bool appended = after.size() == before.size() + 2 && same == before.size();
    FUZZ_CHECK(replaced || inserted || appended, detail);

    if (!readsBack(section, key, value))
        return 0;
    FUZZ_CHECK(GetPrivateProfileString(section, key, QString(), returned, 1 << 20, path)
                       == value.size()
                   && returned == value,
               detail + u' ' + fuzz::shown(returned));
    FUZZ_CHECK(WritePrivateProfileString(section, key, value, path), detail);
    FUZZ_CHECK(contents(path) == written, detail);
    return 0;
}
