// Registers a control library in our registry, or removes its registration:
//   kvtregister LIBRARY       calls the library's DllRegisterServer
//   kvtregister -u LIBRARY    calls its DllUnregisterServer
// The registry file is $KVT_REGISTRY, else ~/.config/KVT/registry.ini. Exit status 0 on
// success, 1 when the library's entry point fails, 2 on wrong use, 3 when the file is not a
// self-registering library or cannot be loaded.
#include "registry/comhost.h"
#include "registry/selfregistration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

enum ExitStatus { Success = 0, EntryPointFailed = 1, WrongUse = 2, NotALibrary = 3 };

int usage(QTextStream& err)
{
    err << "usage: kvtregister [-u] LIBRARY\n";
    return WrongUse;
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool unregister = !arguments.isEmpty() && arguments.first() == QStringLiteral("-u");
    if (unregister)
        arguments.removeFirst();
    if (arguments.size() != 1 || arguments.first().startsWith(u'-'))
        return usage(err);

    const QString library = QFileInfo(arguments.first()).absoluteFilePath();
    if (!kvt::registry::isSelfRegistering(library)) {
        err << "kvtregister: " << library << " is not a self-registering control library\n";
        return NotALibrary;
    }
    const kvt::registry::Outcome outcome = unregister ? kvt::registry::unregisterServer(library)
                                                      : kvt::registry::registerServer(library);
    if (outcome.ok())
        return Success;
    err << "kvtregister: " << outcome.error << '\n';
    return outcome.result == kvt::registry::CO_E_DLLNOTFOUND
                   || outcome.result == kvt::registry::CO_E_ERRORINDLL
               ? NotALibrary
               : EntryPointFailed;
}
