/*
 * Tests the control library as a host and the registration tool meet it: its self-registering
 * mark, registering and unregistering its keys, creating the control by class identifier, its
 * class factory and lock counts, the registration tool's exit codes, and the registry file's
 * rules, default path and search order. initTestCase points KVT_REGISTRY at a file in a temporary
 * folder, so every Registry built here and every tool process started here use that one file. init
 * deletes the file before each test function and each data row, so each starts with an empty
 * registry.
 */
#include "progressbar/identifiers.h"
#include "registry/comhost.h"
#include "registry/inprocserver.h"
#include "registry/registry.h"
#include "registry/selfregistration.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace kvt::registry;
using namespace KorvelXPProgresbar;

namespace {

// Both paths come from macros given at build time. The library is only ever reached through these
// paths, by resolving its symbols or by handing the path to the registry code.
const QString kLibrary = QStringLiteral(KVT_CONTROL_LIBRARY);
const QString kTool = QStringLiteral(KVT_REGISTER_TOOL);

// This key's default value holds the library path that createInstance loads. Tests write it
// directly to make registrations that point at a missing file or at a file that is not a library.
QString serverKey()
{
    return classKey(kClassId) + QStringLiteral("\\InprocServer32");
}

// QLibrary::resolve loads the library if needed and returns null when the library or the symbol
// cannot be found, so callers check the result before calling it.
DllGetClassObjectFunction getClassObject()
{
    return reinterpret_cast<DllGetClassObjectFunction>(
        QLibrary::resolve(kLibrary, "DllGetClassObject"));
}

} // namespace

// The control library as a host and the registration tool meet it: loaded at run time, never
// linked, with the registry in a file of the test's own.
class TestRegistration final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void libraryCarriesItsSelfRegisteringMark();
    void registerCreateByClassIdentifierAndUnregister();
    void factoryServesOnlyItsClassAndCountsLocks();
    void unloadableLibraryIsReportedNotFatal();
    void registrationToolCallsTheEntryPoints_data();
    void registrationToolCallsTheEntryPoints();
    void registryFileKeepsKeysApartAndValuesWhole();
    void registryFileDefaultsToTheUsersConfiguration();
    void classesAreFoundInTheUsersFileThenTheMachines();

private:
    // The folder lives for the whole test case. It holds the registry file and every scratch file
    // the tests make.
    QTemporaryDir m_folder;
    QString m_registryFile;
};

// The variable is set only once. Processes started later by QProcess inherit it, which is what the
// tool test relies on.
void TestRegistration::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_registryFile = m_folder.filePath(QStringLiteral("registry.ini"));
    qputenv("KVT_REGISTRY", QFile::encodeName(m_registryFile));
}

void TestRegistration::init()
{
    QFile::remove(m_registryFile);
}

// A file that begins like the real library but is cut to its first 200 bytes must not pass, nor
// may a file that does not exist.
void TestRegistration::libraryCarriesItsSelfRegisteringMark()
{
    QVERIFY(isSelfRegistering(kLibrary));
    QVERIFY(!isSelfRegistering(QCoreApplication::applicationFilePath())); // ELF, unmarked
    QVERIFY(!isSelfRegistering(m_folder.filePath(QStringLiteral("missing.so"))));

    QFile library(kLibrary);
    QVERIFY(library.open(QIODevice::ReadOnly));
    QFile truncated(m_folder.filePath(QStringLiteral("truncated.so")));
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    truncated.write(library.read(200));
    truncated.close();
    QVERIFY(!isSelfRegistering(truncated.fileName()));
}

void TestRegistration::registerCreateByClassIdentifierAndUnregister()
{
    // Registering a second time must rewrite the same keys. The section count read back from the
    // file further down proves that no duplicate section was added.
    QVERIFY(registerServer(kLibrary).ok());
    QVERIFY(registerServer(kLibrary).ok()); // again: the same keys, not a second set
    const Registry registry;
    QCOMPARE(registry.value(serverKey()), std::optional<QString>(kLibrary));
    QCOMPARE(registry.value(classKey(kClassId) + QStringLiteral("\\ProgID")),
             std::optional<QString>(QStringLiteral("KorvelXPProgresbar.KorvelXPBars")));
    QCOMPARE(registry.value(QStringLiteral("KorvelXPProgresbar.KorvelXPBars\\CLSID")),
             std::optional<QString>(QStringLiteral("{23682938-738B-4BAA-A047-55FD3BEF6A2C}")));
    QCOMPARE(registry.value(QStringLiteral("TypeLib\\{D158A98C-A5AB-4977-9513-92D6684499E2}\\1.0")),
             std::optional<QString>(QStringLiteral("KorvelXPProgresbar")));
    QVERIFY(registry.contains(QStringLiteral("Interface\\{C2F9206B-F824-408F-8611-D076311E7E77}")));
    QVERIFY(registry.contains(QStringLiteral("Interface\\{1E118DF9-99B9-4A5C-9FBB-9C14D377E968}")));
    QFile file(m_registryFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count(
                 "[CLSID\\{23682938-738B-4BAA-A047-55FD3BEF6A2C}\\InprocServer32]"),
             1);

    // Live objects hold the library: canUnloadNow goes from S_OK to S_FALSE while the control
    // exists, and back to S_OK once it is deleted.
    QCOMPARE(canUnloadNow(kLibrary), S_OK);
    Instance created = createInstance(kClassId, kDefaultInterfaceId, registry);
    QVERIFY2(created.outcome.ok(), qPrintable(created.outcome.error));
    std::unique_ptr<QObject> control(created.object);
    // Checking the meta-object's class name shows that the factory built the expected type and not
    // some other QObject.
    QCOMPARE(control->metaObject()->className(), "KorvelXPProgresbar::KorvelXPBars");
    QVERIFY(qobject_cast<QWidget*>(control.get()));
    QVERIFY(control->setProperty("Value", 42));
    QCOMPARE(control->property("Value").toInt(), 42);
    QCOMPARE(canUnloadNow(kLibrary), S_FALSE);
    control.reset();
    QCOMPARE(canUnloadNow(kLibrary), S_OK);

    // Unregistering must remove every key that registering wrote: the class key, the ProgID, the
    // type library and the interface keys.
    QVERIFY(unregisterServer(kLibrary).ok());
    QVERIFY(!registry.contains(classKey(kClassId)));
    QVERIFY(!registry.contains(QStringLiteral("KorvelXPProgresbar.KorvelXPBars")));
    QVERIFY(!registry.contains(QStringLiteral("TypeLib\\{D158A98C-A5AB-4977-9513-92D6684499E2}")));
    QVERIFY(
        !registry.contains(QStringLiteral("Interface\\{C2F9206B-F824-408F-8611-D076311E7E77}")));
    // With the class gone, creation fails with REGDB_E_CLASSNOTREG and no object, and the error
    // text names the registry file that was searched.
    created = createInstance(kClassId, kDefaultInterfaceId, registry);
    QCOMPARE(created.object, nullptr);
    QCOMPARE(created.outcome.result, REGDB_E_CLASSNOTREG);
    QVERIFY(created.outcome.error.contains(m_registryFile));
}

// Each bad request gets its own error: an identifier that is not the class gives
// CLASS_E_CLASSNOTAVAILABLE, any interface but IClassFactory gives E_NOINTERFACE, and a null
// out-pointer gives E_POINTER.
void TestRegistration::factoryServesOnlyItsClassAndCountsLocks()
{
    const DllGetClassObjectFunction get = getClassObject();
    QVERIFY(get);
    // The out-pointer starts as a non-null value, so the check below can see that the failed call
    // wrote nullptr into it.
    void* object = reinterpret_cast<void*>(1);
    QCOMPARE(get(kTypeLibraryId, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    QCOMPARE(object, nullptr);
    QCOMPARE(get(kClassId, IID_IDispatch, &object), E_NOINTERFACE);
    QCOMPARE(get(kClassId, IID_IClassFactory, nullptr), E_POINTER);
    QCOMPARE(get(kClassId, IID_IClassFactory, &object), S_OK);

    auto* factory = static_cast<ClassFactory*>(object);
    QObject* instance = nullptr;
    QCOMPARE(factory->CreateInstance(kEventInterfaceId, &instance), E_NOINTERFACE);
    QCOMPARE(instance, nullptr);
    // LockServer calls are counted like live objects: one lock makes canUnloadNow answer S_FALSE,
    // and the matching unlock brings back S_OK.
    QCOMPARE(factory->LockServer(true), S_OK);
    QCOMPARE(canUnloadNow(kLibrary), S_FALSE);
    QCOMPARE(factory->LockServer(false), S_OK);
    QCOMPARE(canUnloadNow(kLibrary), S_OK);
}

// The registry names a library file that does not exist. Creation must then return
// CO_E_DLLNOTFOUND with that path in its error, not fail any harder.
void TestRegistration::unloadableLibraryIsReportedNotFatal()
{
    Registry registry;
    const QString missing = m_folder.filePath(QStringLiteral("gone/libKorvelXPProgresbar.so"));
    QVERIFY(registry.setValue(serverKey(), {}, missing));
    const Instance created = createInstance(kClassId, kDefaultInterfaceId, registry);
    QCOMPARE(created.object, nullptr);
    QCOMPARE(created.outcome.result, CO_E_DLLNOTFOUND);
    QVERIFY(created.outcome.error.contains(missing));
}

// Expected exit codes: 0 on success, 2 when no library is named, and 3 when the named file is
// missing or is not a control library. The registered column says whether the server key must
// exist after the tool ends.
void TestRegistration::registrationToolCallsTheEntryPoints_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("registered");

    QTest::newRow("register") << QStringList{kLibrary} << 0 << true;
    QTest::newRow("unregister") << QStringList{"-u", kLibrary} << 0 << false;
    QTest::newRow("no library named") << QStringList{} << 2 << false;
    QTest::newRow("not a control library") << QStringList{kTool} << 3 << false;
    QTest::newRow("missing file") << QStringList{"/nonexistent/lib.so"} << 3 << false;
}

void TestRegistration::registrationToolCallsTheEntryPoints()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, registered);
    // init has emptied the registry, so the unregister row registers first to give the tool
    // something to remove.
    if (arguments.startsWith(QStringLiteral("-u")))
        QVERIFY(registerServer(kLibrary).ok());

    QProcess tool;
    tool.start(kTool, arguments); // inherits KVT_REGISTRY
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // On a wrong exit code, the tool's standard error output becomes the failure message.
    QVERIFY2(tool.exitCode() == exitCode, tool.readAllStandardError().constData());
    QCOMPARE(Registry().value(serverKey()).has_value(), registered);
    if (registered)
        QCOMPARE(*Registry().value(serverKey()), kLibrary);
}

// Key and value names match case-insensitively, and a named value stays apart from its key's
// default value. A value holding a newline, backslash, '=' or ';' comes back unchanged. Value
// names with '=' or equal to "@", and key names with a newline, are refused and nothing is
// written. removeKey takes subkeys with it but leaves a sibling whose name only shares a prefix,
// and removing a missing key still succeeds.
void TestRegistration::registryFileKeepsKeysApartAndValuesWhole()
{
    Registry registry;
    const QString awkward = QStringLiteral("two\nlines, a \\ backslash = and ; more");
    QVERIFY(registry.setValue(QStringLiteral("CLSID\\{A}"), {}, QStringLiteral("a")));
    QVERIFY(registry.setValue(QStringLiteral("CLSID\\{A}\\Sub"), QStringLiteral("Name"), awkward));
    QVERIFY(registry.setValue(QStringLiteral("CLSID\\{AB}"), {}, QStringLiteral("ab")));

    QCOMPARE(registry.value(QStringLiteral("clsid\\{a}\\SUB"), QStringLiteral("name")),
             std::optional<QString>(awkward));
    QVERIFY(!registry.value(QStringLiteral("CLSID\\{A}\\Sub")).has_value());
    QVERIFY(!registry.setValue(QStringLiteral("Key"), QStringLiteral("a=b"), {}));
    QVERIFY(!registry.setValue(QStringLiteral("Key"), QStringLiteral("@"), {}));
    QVERIFY(!registry.setValue(QStringLiteral("Two\nLines"), {}, {}));
    QVERIFY(!registry.contains(QStringLiteral("Key")));

    QVERIFY(registry.removeKey(QStringLiteral("CLSID\\{A}")));
    QVERIFY(!registry.contains(QStringLiteral("CLSID\\{A}")));
    QVERIFY(!registry.contains(QStringLiteral("CLSID\\{A}\\Sub")));
    QCOMPARE(registry.value(QStringLiteral("CLSID\\{AB}")), std::optional<QString>("ab"));
    QVERIFY(registry.contains(QStringLiteral("CLSID")));
    QVERIFY(registry.removeKey(QStringLiteral("Not\\There")));
}

// The environment is put back before any comparison, because a failing QCOMPARE returns from the
// function and would otherwise leave KVT_REGISTRY unset for the tests that follow.
void TestRegistration::registryFileDefaultsToTheUsersConfiguration()
{
    const QByteArray chosen = qgetenv("KVT_REGISTRY");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("KVT_REGISTRY");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
    const QString path = Registry::defaultFilePath();
    qputenv("KVT_REGISTRY", chosen);
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    // With KVT_REGISTRY unset, the default file is KVT/registry.ini under XDG_CONFIG_HOME. With it
    // set, that file is both the default and the whole search path.
    QCOMPARE(path, m_folder.filePath(QStringLiteral("KVT/registry.ini")));
    QCOMPARE(Registry::defaultFilePath(), m_registryFile);
    QCOMPARE(Registry::searchPath(), QStringList{m_registryFile}); // a test's file alone
}

void TestRegistration::classesAreFoundInTheUsersFileThenTheMachines()
{
    // The package registers the library for every user in the machine's file.
    QVERIFY(registerServer(kLibrary).ok());
    // The registration is moved into a machine file. The user file is never created, so the lookup
    // must pass over the missing user file and find the class in the machine file.
    const QString machine = m_folder.filePath(QStringLiteral("machine.ini"));
    QVERIFY(QFile::rename(m_registryFile, machine));
    const QString user = m_folder.filePath(QStringLiteral("user.ini"));

    Instance created = createInstance(kClassId, kDefaultInterfaceId, QStringList{user, machine});
    QVERIFY2(created.outcome.ok(), qPrintable(created.outcome.error));
    delete created.object;

    // A stale registration of the user's (its library gone, or no library at all) does not hide
    // the machine's; where nothing else serves, its failure is what is reported.
    QFile notALibrary(m_folder.filePath(QStringLiteral("notalibrary.so")));
    QVERIFY(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not an ELF file");
    notALibrary.close();
    const QString gone = m_folder.filePath(QStringLiteral("gone.so"));
    // Two kinds of stale user entry are tried: a missing file and a file that is not ELF. Either
    // way the machine file's entry still serves. When only files without a working entry are
    // searched, the result is CO_E_DLLNOTFOUND naming the stale path, even for the file that
    // exists but is not a library.
    for (const QString& stale : {gone, notALibrary.fileName()}) {
        QVERIFY(Registry(user).setValue(serverKey(), {}, stale));
        created = createInstance(kClassId, kDefaultInterfaceId, QStringList{user, machine});
        QVERIFY2(created.outcome.ok(), qPrintable(stale + ": " + created.outcome.error));
        delete created.object;

        created = createInstance(kClassId, kDefaultInterfaceId, QStringList{user, user + "x"});
        QCOMPARE(created.object, nullptr);
        QCOMPARE(created.outcome.result, CO_E_DLLNOTFOUND);
        QVERIFY(created.outcome.error.contains(stale));
    }

    // When no file on the search path exists at all, the result is REGDB_E_CLASSNOTREG and not a
    // load failure.
    created = createInstance(kClassId, kDefaultInterfaceId, QStringList{user + "x", user + "y"});
    QCOMPARE(created.outcome.result, REGDB_E_CLASSNOTREG);
}

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
