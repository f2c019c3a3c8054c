#include "profile/privateprofile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace kvt::profile {

namespace {

bool isComment(QStringView line)
{
    return line.startsWith(u';') || line.startsWith(u'#');
}

// The name of a section header line, nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    line = line.trimmed();
    if (line.size() < 2 || !line.startsWith(u'[') || !line.endsWith(u']'))
        return std::nullopt;
    return line.sliced(1, line.size() - 2).trimmed();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key of a `key=value` line, nothing for any other line.
std::optional<QStringView> keyOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0 || isComment(trimmed))
        return std::nullopt;
    return trimmed.first(equals).trimmed();
}

QString valueOf(QStringView line)
{
    QStringView value = line.sliced(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

// The lines of the file without their line ends; nothing when it exists but cannot be read.
std::optional<QStringList> readLines(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Every carriage return at the end goes, not only a line end's own: one left would be
    // written back before a new line end and lost at the next reading, so that writing the
    // same value twice would change the file twice.
    for (QString& line : lines)
        while (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Whether the entry would be read back as itself: a line break would write lines of its own,
// and a key that is empty, holds `=` or starts like a comment or a section header would be
// read as another key, a comment or a section, changing what the lines after it mean.
bool isWritable(const QString& section, const QString& key, const QString& value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !isComment(name) && !name.startsWith(u'[');
}

} // namespace

int GetPrivateProfileString(const QString& section,
                            const QString& key,
                            const QString& defaultValue,
                            QString& returned,
                            int bufferSize,
                            const QString& filePath)
{
    QString found = defaultValue;
    bool inSection = false;
    for (const QString& line : readLines(filePath).value_or(QStringList())) {
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        const auto lineKey = keyOf(line);
        if (inSection && lineKey && sameName(*lineKey, key)) {
            found = valueOf(line);
            break;
        }
    }
    returned = found.left(qMax(bufferSize - 1, 0));
    return int(returned.size());
}

bool WritePrivateProfileString(const QString& section,
                               const QString& key,
                               const QString& value,
                               const QString& filePath)
{
    if (!isWritable(section, key, value))
        return false;
    std::optional<QStringList> read = readLines(filePath);
    if (!read)
        return false;
    QStringList& lines = *read;
    const QString entry = key + u'=' + value;

    qsizetype sectionStart = -1; // the line after the section's header
    qsizetype sectionEnd = -1;   // the line after its last key or value line
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = sectionName(lines.at(i))) {
            if (sectionStart >= 0)
                break;
            if (sameName(*name, section))
                sectionStart = sectionEnd = i + 1;
            continue;
        }
        if (sectionStart < 0)
            continue;
        const auto lineKey = keyOf(lines.at(i));
        if (lineKey && sameName(*lineKey, key)) {
            lines[i] = entry;
            written = true;
        } else if (!lines.at(i).trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written && sectionStart >= 0) {
        lines.insert(sectionEnd, entry);
    } else if (!written) {
        lines.append(u'[' + section + u']');
        lines.append(entry);
    }

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

} // namespace kvt::profile
