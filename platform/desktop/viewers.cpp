/*
 * Finds the program that opens a MIME type by the XDG rules. fromProcess reads the data, config
 * and program folders from the environment, desktopEntries indexes every .desktop file by
 * identifier, and candidates ranks identifiers from the association files, the mimeinfo caches and
 * the entries' own MimeType keys. findViewer returns the first ranked identifier whose entry is
 * usable; web pages with none fall back to $BROWSER and then x-www-browser. Nothing is cached:
 * each call rereads the files.
 */
#include "desktop/viewers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace kvt::desktop {

namespace {

// One group of a desktop entry or association file: keys to values, unescaped as far as the
// lookup needs.
using Group = QHash<QString, QString>;

// An unreadable file or a missing group gives an empty group. Keys are gathered only between the
// matching header and the next header; lines without '=' or starting with '#' are skipped, and for
// a key seen twice the first value stays.
Group readGroup(const QString& filePath, QStringView groupName)
{
    Group group;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return group;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The header must be exactly the name in brackets: for "Desktop Entry" (13 characters)
            // only a 15-character line such as "[Desktop Entry]" matches.
            inGroup = line.size() == groupName.size() + 2 && line.endsWith(u']')
                      && QStringView(line).mid(1, groupName.size()) == groupName;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!group.contains(key))
            group.insert(key, line.mid(equals + 1).trimmed());
    }
    return group;
}

QStringList listValue(const Group& group, const QString& key)
{
    // A missing key gives an empty list, and "a.desktop;;b.desktop;" gives two identifiers.
    return group.value(key).split(u';', Qt::SkipEmptyParts);
}

QStringList splitPath(const QString& value, const QStringList& fallback)
{
    const QStringList parts = value.split(u':', Qt::SkipEmptyParts);
    // An unset variable, or one with only colons, takes the fallback: an empty XDG_DATA_DIRS gives
    // /usr/local/share then /usr/share.
    return parts.isEmpty() ? fallback : parts;
}

QString environmentFolder(const char* name, const QString& underHome)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QDir::homePath() + underHome : value;
}

// The program a command line starts: its first word, without the quotes around it.
QString programOf(const QString& commandLine)
{
    const QString trimmed = commandLine.trimmed();
    // A quoted first word runs to the next quote, so "\"/opt/a b/x\" %f" gives /opt/a b/x; a quote
    // never closed gives empty text, which isInstalled rejects.
    if (trimmed.startsWith(u'"')) {
        const qsizetype end = trimmed.indexOf(u'"', 1);
        return end > 0 ? trimmed.mid(1, end - 1) : QString();
    }
    return trimmed.section(u' ', 0, 0);
}

bool isInstalled(const QString& program, const DesktopEnvironment& environment)
{
    if (program.isEmpty())
        return false;
    // A name with a slash is checked as a path, a relative one against the working directory; a
    // bare name is searched in programFolders, and Qt searches the process's PATH when that list
    // is empty.
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program, environment.programFolders).isEmpty();
}

// Desktop entries by their identifier (the path below applications/, '/' read as '-'); the
// earlier data folder wins.
QHash<QString, QString> desktopEntries(const DesktopEnvironment& environment)
{
    QHash<QString, QString> entries;
    for (const QString& folder : environment.dataFolders) {
        const QDir applications(folder + QStringLiteral("/applications"));
        QDirIterator it(applications.path(),
                        {QStringLiteral("*.desktop")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Example: <folder>/applications/tools/a.desktop gets the identifier tools-a.desktop;
            // with the user's folder first in dataFolders, the user's copy hides a system one of
            // the same identifier.
            QString id = applications.relativeFilePath(path);
            id.replace(u'/', u'-');
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
}

// An entry that would really start a program: not hidden, and its programs installed.
bool isUsable(const QString& entryPath, const DesktopEnvironment& environment)
{
    // An unreadable entry has no Exec, so programOf gives empty text and the entry counts as
    // unusable.
    const Group entry = readGroup(entryPath, u"Desktop Entry");
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !isInstalled(tryExec, environment))
        return false;
    return isInstalled(programOf(entry.value(QStringLiteral("Exec"))), environment);
}

// The association files in the order the desktop reads them, the user's first.
QStringList associationFiles(const DesktopEnvironment& environment)
{
    QStringList files;
    // Within each folder the per-desktop lists, in the order of desktopNames, come before the
    // plain mimeapps.list; all config folders come before the data folders' applications folders.
    const auto addFolder = [&](const QString& folder) {
        for (const QString& desktop : environment.desktopNames)
            files.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString& folder : environment.configFolders)
        addFolder(folder);
    for (const QString& folder : environment.dataFolders)
        addFolder(folder + QStringLiteral("/applications"));
    return files;
}

// The entries that say they open `mimeType`, best first: chosen defaults, added associations,
// then the entries' own claims (as cached by the desktop, and as written in them).
QStringList candidates(const QString& mimeType,
                       const DesktopEnvironment& environment,
                       const QHash<QString, QString>& entries)
{
    QStringList chosen;
    QStringList added;
    QStringList removed;
    for (const QString& file : associationFiles(environment)) {
        // Defaults are collected from every file in order, so the earliest file's default is tried
        // first, and they are not checked against removals.
        chosen += listValue(readGroup(file, u"Default Applications"), mimeType);
        const QStringList addedHere = listValue(readGroup(file, u"Added Associations"), mimeType);
        // An addition is dropped only when a file read earlier removed it; this file's own
        // removals are added after, so they do not hide its own additions.
        for (const QString& id : addedHere)
            if (!removed.contains(id))
                added.append(id);
        removed += listValue(readGroup(file, u"Removed Associations"), mimeType);
    }
    QStringList claimed;
    for (const QString& folder : environment.dataFolders)
        claimed += listValue(readGroup(folder + QStringLiteral("/applications/mimeinfo.cache"),
                                       u"MIME Cache"),
                             mimeType);
    // Every entry's own MimeType key is read as well, so an identifier missing from the caches
    // still counts; the duplicates this makes are dropped below.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (listValue(readGroup(it.value(), u"Desktop Entry"), QStringLiteral("MimeType"))
                .contains(mimeType))
            claimed.append(it.key());

    QStringList result = chosen + added;
    for (const QString& id : std::as_const(claimed))
        if (!removed.contains(id))
            result.append(id);
    // removeDuplicates keeps the first occurrence, so an identifier keeps its best rank.
    result.removeDuplicates();
    return result;
}

bool isWebPage(const QString& mimeType)
{
    return mimeType == QLatin1String("text/html")
           || mimeType == QLatin1String("application/xhtml+xml");
}

} // namespace

DesktopEnvironment DesktopEnvironment::fromProcess()
{
    DesktopEnvironment environment;
    environment.dataFolders = QStringList{environmentFolder("XDG_DATA_HOME", "/.local/share")}
                              + splitPath(qEnvironmentVariable("XDG_DATA_DIRS"),
                                          {QStringLiteral("/usr/local/share"),
                                           QStringLiteral("/usr/share")});
    environment.configFolders = QStringList{environmentFolder("XDG_CONFIG_HOME", "/.config")}
                                + splitPath(qEnvironmentVariable("XDG_CONFIG_DIRS"),
                                            {QStringLiteral("/etc/xdg")});
    environment.programFolders = splitPath(qEnvironmentVariable("PATH"), {});
    environment.browser = qEnvironmentVariable("BROWSER");
    environment.desktopNames
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
    return environment;
}

QString findViewer(const QString& mimeType, const DesktopEnvironment& environment)
{
    const QHash<QString, QString> entries = desktopEntries(environment);
    for (const QString& id : candidates(mimeType, environment, entries)) {
        const auto entry = entries.constFind(id);
        // An identifier named by an association file but with no desktop file is skipped.
        if (entry != entries.cend() && isUsable(entry.value(), environment))
            return id;
    }
    // The desktop's opener falls back on these for web pages where no entry claims them.
    if (isWebPage(mimeType)) {
        // Each $BROWSER item is a command line; the program of the first installed one is
        // returned, without its arguments.
        for (const QString& command : environment.browser.split(u':', Qt::SkipEmptyParts))
            if (isInstalled(programOf(command), environment))
                return programOf(command);
        if (isInstalled(QStringLiteral("x-www-browser"), environment))
            return QStringLiteral("x-www-browser");
    }
    return {};
}

} // namespace kvt::desktop
