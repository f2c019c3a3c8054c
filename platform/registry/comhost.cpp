/*
 * Loads control libraries named in registry files and calls their exported entry points.
 * entryPoint loads a library and resolves one symbol, recording any failure in an Outcome.
 * createInstance goes from registry value to DllGetClassObject to the factory's CreateInstance; a
 * failing step returns a null object with its code and a message. The list overload tries the
 * registry files in order.
 */
#include "registry/comhost.h"

#include "registry/registry.h"

#include <QFileInfo>
#include <QLibrary>
#include <QObject>

#include <optional>

namespace kvt::registry {

namespace {

QString hex(HRESULT result)
{
    // The code is shown as unsigned hex, and toUpper also raises the prefix, so E_FAIL reads
    // 0X80004005.
    return QStringLiteral("0x%1").arg(quint32(result), 8, 16, QLatin1Char('0')).toUpper();
}

// The library stays loaded: instances it made may outlive any handle we hold.
std::optional<QFunctionPointer> entryPoint(const QString& libraryPath,
                                           const char* name,
                                           Outcome& outcome)
{
    // A relative path from the registry is resolved against the current working directory before
    // loading.
    QLibrary library(QFileInfo(libraryPath).absoluteFilePath());
    if (!library.load()) {
        outcome = {CO_E_DLLNOTFOUND,
                   QStringLiteral("The library %1 cannot be loaded: %2")
                       .arg(libraryPath, library.errorString())};
        return std::nullopt;
    }
    const QFunctionPointer function = library.resolve(name);
    if (!function) {
        outcome = {CO_E_ERRORINDLL,
                   QStringLiteral("The library %1 has no entry point %2.")
                       .arg(libraryPath, QString::fromLatin1(name))};
        return std::nullopt;
    }
    return function;
}

Outcome callServer(const QString& libraryPath, const char* name)
{
    Outcome outcome;
    const std::optional<QFunctionPointer> function = entryPoint(libraryPath, name, outcome);
    if (!function)
        return outcome;
    outcome.result = reinterpret_cast<DllRegisterServerFunction>(*function)();
    if (!outcome.ok())
        outcome.error = QStringLiteral("%1 of %2 failed with %3.")
                            .arg(QString::fromLatin1(name), libraryPath, hex(outcome.result));
    return outcome;
}

} // namespace

Instance createInstance(const QUuid& clsid, const QUuid& iid, const Registry& registry)
{
    const QString serverKey = classKey(clsid) + u'\\' + kInprocServer32;
    const std::optional<QString> libraryPath = registry.value(serverKey);
    if (!libraryPath || libraryPath->isEmpty())
        return {nullptr,
                {REGDB_E_CLASSNOTREG,
                 QStringLiteral("The class %1 is not registered in %2.")
                     .arg(guidText(clsid), registry.filePath())}};

    Outcome outcome;
    const std::optional<QFunctionPointer> function = entryPoint(*libraryPath,
                                                                "DllGetClassObject",
                                                                outcome);
    if (!function)
        return {nullptr, outcome};
    void* factory = nullptr;
    // The factory is requested as IID_IClassFactory, so the void* is read as a ClassFactory*. A
    // success code with a null pointer still counts as failure.
    outcome.result = reinterpret_cast<DllGetClassObjectFunction>(
        *function)(clsid, IID_IClassFactory, &factory);
    if (!outcome.ok() || !factory) {
        outcome.error = QStringLiteral("The library %1 does not serve the class %2 (%3).")
                            .arg(*libraryPath, guidText(clsid), hex(outcome.result));
        return {nullptr, outcome};
    }
    QObject* object = nullptr;
    // The factory belongs to the library and is not released here. The object it makes goes to the
    // caller, who owns it.
    outcome.result = static_cast<ClassFactory*>(factory)->CreateInstance(iid, &object);
    if (!outcome.ok() || !object) {
        outcome.error = QStringLiteral("The class %1 of %2 could not make an instance (%3).")
                            .arg(guidText(clsid), *libraryPath, hex(outcome.result));
        return {nullptr, outcome};
    }
    return {object, outcome};
}

Instance createInstance(const QUuid& clsid, const QUuid& iid, const QStringList& registryFiles)
{
    // A registration whose library is gone or is no control library (a stale one of the user's,
    // left by an old installation) must not hide a sound one further down the path. When none
    // serves, the first such failure says more than "not registered" does.
    std::optional<Instance> firstFailure;
    for (const QString& file : registryFiles) {
        Instance created = createInstance(clsid, iid, Registry(file));
        const HRESULT result = created.outcome.result;
        // Success, or any other failure such as a factory refusing the class, ends the search.
        // Only a missing registration or an unloadable library moves on to the next file.
        if (result != REGDB_E_CLASSNOTREG && result != CO_E_DLLNOTFOUND && result != CO_E_ERRORINDLL)
            return created;
        // A load failure replaces an earlier "not registered", never the reverse. With file A not
        // registering the class and file B naming a missing library, B's error is returned.
        if (!firstFailure || firstFailure->outcome.result == REGDB_E_CLASSNOTREG)
            firstFailure = created;
    }
    if (firstFailure)
        return *firstFailure;
    // This is reached only with an empty list of files.
    return {nullptr, {REGDB_E_CLASSNOTREG, QStringLiteral("No registry to look in.")}};
}

Outcome registerServer(const QString& libraryPath)
{
    return callServer(libraryPath, "DllRegisterServer");
}

Outcome unregisterServer(const QString& libraryPath)
{
    return callServer(libraryPath, "DllUnregisterServer");
}

HRESULT canUnloadNow(const QString& libraryPath)
{
    Outcome outcome;
    const std::optional<QFunctionPointer> function = entryPoint(libraryPath,
                                                                "DllCanUnloadNow",
                                                                outcome);
    // Load and lookup failures are both reduced to E_FAIL, and their message is dropped.
    if (!function)
        return E_FAIL;
    return reinterpret_cast<DllCanUnloadNowFunction>(*function)();
}

} // namespace kvt::registry
