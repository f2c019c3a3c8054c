/*
 * Serves the progress bar control as an in-process component. Hosts fetch the single class factory
 * through DllGetClassObject, and that factory creates KorvelXPBars widgets. DllRegisterServer
 * writes the registry entries that point hosts to this library file, and DllUnregisterServer
 * removes them. Two atomic counters decide DllCanUnloadNow: one counts live controls, kept through
 * instanceCreated and instanceDestroyed, and the other counts factory locks.
 */
#include "progressbar/server.h"

#include "korvelxpprogresbar_export.h"
#include "progressbar/identifiers.h"
#include "progressbar/korvelxpbars.h"
#include "registry/inprocserver.h"
#include "registry/registry.h"
#include "registry/selfregistration.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <dlfcn.h>
#include <type_traits>

using namespace kvt::registry;

KVT_SELF_REGISTERING_LIBRARY;

namespace KorvelXPProgresbar {

namespace {

// Counts live controls; raised and lowered only through instanceCreated and instanceDestroyed.
std::atomic<int> g_instances{0};
// Net count of LockServer(true) calls minus LockServer(false) calls.
std::atomic<int> g_locks{0};

class BarsFactory final : public ClassFactory
{
public:
    HRESULT CreateInstance(const QUuid& iid, QObject** object) override
    {
        // A null out pointer is refused before anything is written. After that the pointer is
        // cleared, so every later failure leaves it null.
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Only the three interfaces the control answers to are accepted; any other gives
        // E_NOINTERFACE and creates nothing.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kDefaultInterfaceId)
            return E_NOINTERFACE;
        // A control is a widget: it needs the host's widget application.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return E_UNEXPECTED;
        *object = new KorvelXPBars;
        // The new widget goes to the caller through the out pointer, and the factory keeps no
        // reference to it.
        return S_OK;
    }

    HRESULT LockServer(bool lock) override
    {
        // Locks are only counted. While the count is above zero, DllCanUnloadNow answers S_FALSE.
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return S_OK;
    }
};

// Single factory with static lifetime, handed out by DllGetClassObject. Its address also serves
// libraryPath to find the library file.
BarsFactory g_factory;

// The library file as it was loaded, which is what the registration points hosts to.
QString libraryPath()
{
    // Given the address of an object inside this library, dladdr reports the file it was loaded
    // from. A failure or a missing name gives an empty path, which DllRegisterServer turns into
    // E_UNEXPECTED.
    Dl_info info{};
    if (dladdr(&g_factory, &info) == 0 || !info.dli_fname)
        return {};
    return QDir::cleanPath(QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath());
}

QString interfaceKey(const QUuid& iid)
{
    return QStringLiteral("Interface\\") + guidText(iid);
}

QString typeLibraryKey()
{
    // Key of the form TypeLib\<guid>\<version>. DllUnregisterServer removes the TypeLib\<guid> key
    // above it instead.
    return QStringLiteral("TypeLib\\") + guidText(kTypeLibraryId) + u'\\' + kTypeLibraryVersion;
}

bool registerClass(Registry& registry, const QString& path)
{
    // Writes the class key with its server path, threading model, programmatic name, type library,
    // version and Control marker. It then writes the programmatic name key that points back to the
    // class id. The && chain stops at the first failed write, and writes made before it stay in
    // place.
    const QString key = classKey(kClassId);
    return registry.setValue(key, {}, kProgrammaticName)
           && registry.setValue(key + u'\\' + kInprocServer32, {}, path)
           && registry.setValue(key + u'\\' + kInprocServer32,
                                QStringLiteral("ThreadingModel"),
                                QStringLiteral("Apartment"))
           && registry.setValue(key + QStringLiteral("\\ProgID"), {}, kProgrammaticName)
           && registry.setValue(key + QStringLiteral("\\TypeLib"), {}, guidText(kTypeLibraryId))
           && registry.setValue(key + QStringLiteral("\\Version"), {}, kTypeLibraryVersion)
           && registry.createKey(key + QStringLiteral("\\Control"))
           && registry.setValue(kProgrammaticName, {}, kProgrammaticName)
           && registry.setValue(kProgrammaticName + QStringLiteral("\\CLSID"),
                                {},
                                guidText(kClassId));
}

bool registerInterface(Registry& registry, const QUuid& iid, const QString& name)
{
    const QString key = interfaceKey(iid);
    // The interface entry names the type library by id and version, matching the keys
    // registerTypeLibrary writes.
    return registry.setValue(key, {}, name)
           && registry.setValue(key + QStringLiteral("\\TypeLib"), {}, guidText(kTypeLibraryId))
           && registry.setValue(key + QStringLiteral("\\TypeLib"),
                                QStringLiteral("Version"),
                                kTypeLibraryVersion);
}

bool registerTypeLibrary(Registry& registry, const QString& path)
{
    const QString key = typeLibraryKey();
    // The locale is written in hexadecimal, so a locale of 1033 would give the subkey 409.
    const QString locale = QString::number(kTypeLibraryLocale, 16);
    // Both interfaces are registered last, after the type library keys they refer to. A failure in
    // either makes the whole type library step fail.
    return registry.setValue(key, {}, kTypeLibraryHelpString)
           && registry.setValue(key + u'\\' + locale + QStringLiteral("\\linux"), {}, path)
           && registry.setValue(key + QStringLiteral("\\FLAGS"),
                                {},
                                QString::number(kTypeLibraryFlags))
           && registry.setValue(key + QStringLiteral("\\HELPDIR"),
                                {},
                                QFileInfo(path).absolutePath())
           && registerInterface(registry, kDefaultInterfaceId, kDefaultInterfaceName)
           && registerInterface(registry, kEventInterfaceId, kEventInterfaceName);
}

} // namespace

void instanceCreated()
{
    ++g_instances;
}

void instanceDestroyed()
{
    --g_instances;
}

} // namespace KorvelXPProgresbar

using namespace KorvelXPProgresbar;

// Writes the class, its programmatic name, its interfaces and its type library, all pointing
// to this file.
extern "C" KORVELXPPROGRESBAR_EXPORT HRESULT DllRegisterServer()
{
    // An empty path means the library file could not be located, so nothing is written.
    const QString path = libraryPath();
    if (path.isEmpty())
        return E_UNEXPECTED;
    Registry registry;
    // A class failure returns before any type library key is written.
    if (!registerClass(registry, path))
        return SELFREG_E_CLASS;
    if (!registerTypeLibrary(registry, path))
        return SELFREG_E_TYPELIB;
    return S_OK;
}

extern "C" KORVELXPPROGRESBAR_EXPORT HRESULT DllUnregisterServer()
{
    Registry registry;
    // Both groups are always attempted, so a failed class removal does not leave the type library
    // keys behind. Within each group, && stops at the first removal that fails.
    const bool classRemoved = registry.removeKey(classKey(kClassId))
                              && registry.removeKey(kProgrammaticName);
    const bool libraryRemoved = registry.removeKey(QStringLiteral("TypeLib\\")
                                                   + guidText(kTypeLibraryId))
                                && registry.removeKey(interfaceKey(kDefaultInterfaceId))
                                && registry.removeKey(interfaceKey(kEventInterfaceId));
    // When both groups fail, the class failure is the one reported.
    if (!classRemoved)
        return SELFREG_E_CLASS;
    return libraryRemoved ? S_OK : SELFREG_E_TYPELIB;
}

extern "C" KORVELXPPROGRESBAR_EXPORT HRESULT DllGetClassObject(const QUuid& clsid,
                                                               const QUuid& iid,
                                                               void** object)
{
    // The out pointer is checked before it is written, then cleared so every refusal leaves it
    // null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != kClassId)
        return CLASS_E_CLASSNOTAVAILABLE;
    // Only the factory interface or IUnknown is accepted. The pointer handed out is the
    // ClassFactory base of g_factory, never a new object.
    if (iid != IID_IClassFactory && iid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = static_cast<ClassFactory*>(&g_factory);
    return S_OK;
}

extern "C" KORVELXPPROGRESBAR_EXPORT HRESULT DllCanUnloadNow()
{
    // The library may unload only when no control is alive and no lock is held.
    return g_instances == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// The entry points keep the signatures hosts call them through.
static_assert(std::is_same_v<decltype(&DllRegisterServer), DllRegisterServerFunction>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), DllUnregisterServerFunction>);
static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFunction>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), DllCanUnloadNowFunction>);
