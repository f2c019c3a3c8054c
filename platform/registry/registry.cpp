/*
 * Keeps registry keys and named values in a UTF-8 text file of bracketed key paths and name=value
 * lines. Each call loads the whole file into a Tree and reads or changes it in memory. modify
 * writes changes back under a lock file, replacing the file in one step. Paths and names compare
 * without regard to case. The default value is an empty name in memory and @ in the file.
 */
#include "registry/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace kvt::registry {

namespace {

const QString kDefaultValueName = QStringLiteral("@");
constexpr int kLockTimeoutMs = 5000;

// Each Key is one section: its full backslash-separated path and its values in file order. Subkeys
// are separate Keys whose paths extend it.
struct Key
{
    QString path;
    QList<std::pair<QString, QString>> values;
};
using Tree = QList<Key>;

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// This matches the key itself or a descendant: with key CLSID, CLSID\{X} matches but CLSIDX does
// not, because the next character must be a backslash.
bool isAtOrBelow(const QString& path, const QString& key)
{
    if (path.size() == key.size())
        return sameName(path, key);
    return path.size() > key.size() && path.at(key.size()) == u'\\'
           && sameName(QStringView(path).left(key.size()), key);
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool isStorableKey(const QString& key)
{
    return !key.isEmpty() && !hasLineBreak(key);
}

// A name the file can hold: one that is neither read back as a comment nor as the default.
bool isStorableName(const QString& name)
{
    return !hasLineBreak(name) && !name.contains(u'=') && name != kDefaultValueName
           && !name.startsWith(u';') && !name.startsWith(u'#') && !name.startsWith(u'[');
}

// Backslashes are escaped too. A value holding a backslash then n is stored as backslash,
// backslash, n, and it reads back unchanged instead of as a line break.
QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept. An unknown escape gives the escaped character, so
        // backslash then t reads as t.
        if (text.at(i) != u'\\' || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const QChar next = text.at(++i);
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// Lines the layer does not understand (hand edits) are passed over, not fatal.
Tree parse(const QString& text)
{
    Tree tree;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2) {
            tree.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line with no name before its first = is dropped, as is any value line before the first
        // header. Only the first = splits, so values may contain =.
        if (equals <= 0 || tree.isEmpty())
            continue;
        QString name = line.left(equals);
        if (name == kDefaultValueName)
            name.clear();
        tree.last().values.append({name, unescaped(QStringView(line).mid(equals + 1))});
    }
    return tree;
}

QByteArray format(const Tree& tree)
{
    // parse drops this comment, the blank lines and any hand-written comments, so one load and
    // save keeps only keys and values.
    QString text = QStringLiteral("; KVT registry: class registrations of control libraries.\n");
    for (const Key& key : tree) {
        text += QStringLiteral("\n[%1]\n").arg(key.path);
        for (const auto& [name, value] : key.values)
            text += (name.isEmpty() ? kDefaultValueName : name) + u'=' + escaped(value) + u'\n';
    }
    return text.toUtf8();
}

std::optional<Tree> load(const QString& filePath)
{
    QFile file(filePath);
    // A missing file reads as an empty registry, so the first write creates it.
    if (!file.exists())
        return Tree();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

bool save(const QString& filePath, const Tree& tree)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(format(tree));
    return file.commit();
}

// Read, change and write back under the lock.
template<typename Change>
bool modify(const QString& filePath, Change change)
{
    // The lock file and QSaveFile's temporary file both go beside the registry file, so its
    // directory must exist first.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    QLockFile lock(filePath + QStringLiteral(".lock"));
    // Waits up to five seconds for another holder of the lock, then gives up with false and leaves
    // the file untouched.
    if (!lock.tryLock(kLockTimeoutMs))
        return false;
    std::optional<Tree> tree = load(filePath);
    if (!tree)
        return false;
    change(*tree);
    return save(filePath, *tree);
}

Key* findKey(Tree& tree, const QString& key)
{
    for (Key& candidate : tree)
        if (sameName(candidate.path, key))
            return &candidate;
    return nullptr;
}

Key& findOrAddKey(Tree& tree, const QString& key)
{
    if (Key* found = findKey(tree, key))
        return *found;
    tree.append({key, {}});
    return tree.last();
}

} // namespace

Registry::Registry(QString filePath)
    : m_filePath(std::move(filePath))
{}

QString Registry::defaultFilePath()
{
    const QString chosen = qEnvironmentVariable("KVT_REGISTRY");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/KVT/registry.ini");
}

QString Registry::machineFilePath()
{
    return QStringLiteral("/etc/KVT/registry.ini");
}

QStringList Registry::searchPath()
{
    // A variable that is set but empty still drops the machine file: defaultFilePath then falls
    // back to the user file alone.
    if (qEnvironmentVariableIsSet("KVT_REGISTRY"))
        return {defaultFilePath()};
    return {defaultFilePath(), machineFilePath()};
}

// An empty name selects the default value, since parse stores @ as an empty name. An unreadable
// file and a missing key both give nothing.
std::optional<QString> Registry::value(const QString& key, const QString& name) const
{
    std::optional<Tree> tree = load(m_filePath);
    if (!tree)
        return std::nullopt;
    const Key* found = findKey(*tree, key);
    if (!found)
        return std::nullopt;
    for (const auto& [valueName, value] : found->values)
        if (sameName(valueName, name))
            return value;
    return std::nullopt;
}

// This is also true when only a subkey exists, such as CLSID\{X} for CLSID. An unreadable file
// gives false.
bool Registry::contains(const QString& key) const
{
    const std::optional<Tree> tree = load(m_filePath);
    if (!tree)
        return false;
    for (const Key& candidate : *tree)
        if (isAtOrBelow(candidate.path, key))
            return true;
    return false;
}

bool Registry::createKey(const QString& key)
{
    if (!isStorableKey(key))
        return false;
    return modify(m_filePath, [&](Tree& tree) { findOrAddKey(tree, key); });
}

bool Registry::setValue(const QString& key, const QString& name, const QString& value)
{
    if (!isStorableKey(key) || !isStorableName(name))
        return false;
    return modify(m_filePath, [&](Tree& tree) {
        Key& target = findOrAddKey(tree, key);
        // A match is overwritten in place and keeps its position and stored spelling. Otherwise
        // the value is appended.
        for (auto& [valueName, stored] : target.values) {
            if (sameName(valueName, name)) {
                stored = value;
                return;
            }
        }
        target.values.append({name, value});
    });
}

bool Registry::removeKey(const QString& key)
{
    if (!isStorableKey(key))
        return false;
    return modify(m_filePath, [&](Tree& tree) {
        // Removes the key and every subkey. A missing key still rewrites the file and gives true.
        tree.removeIf([&](const Key& candidate) { return isAtOrBelow(candidate.path, key); });
    });
}

QString guidText(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

QString classKey(const QUuid& clsid)
{
    return QStringLiteral("CLSID\\") + guidText(clsid);
}

} // namespace kvt::registry
