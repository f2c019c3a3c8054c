#pragma once

#include "registry/inprocserver.h"

#include <QString>
#include <QStringList>
#include <QUuid>

class QObject;

namespace kvt::registry {

class Registry;

// What a call into a control library came to; `error` says why it failed, for a message.
struct Outcome
{
    HRESULT result = E_FAIL;
    QString error;

    bool ok() const { return succeeded(result); }
};

struct Instance
{
    // Owned by the caller; null when the creation failed.
    QObject* object = nullptr;
    Outcome outcome;
};

// Creates an instance of a registered class: finds its library in the registry, loads it
// (it stays loaded for the rest of the program) and asks its class factory.
Instance createInstance(const QUuid& clsid, const QUuid& iid, const Registry& registry);
// The same over several registry files, in order: the first that names the class with a library
// that loads serves it.
Instance createInstance(const QUuid& clsid, const QUuid& iid, const QStringList& registryFiles);

// Load a library and call its DllRegisterServer or DllUnregisterServer.
Outcome registerServer(const QString& libraryPath);
Outcome unregisterServer(const QString& libraryPath);

// The library's DllCanUnloadNow; E_FAIL when it cannot be asked.
HRESULT canUnloadNow(const QString& libraryPath);

} // namespace kvt::registry
