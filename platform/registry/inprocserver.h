#pragma once

#include <QUuid>

#include <cstdint>

class QObject;

// What a control library and its host agree on. The library exports four entry points with C
// names (see the function types below): two write and remove its class registration in our
// registry, one hands out the class factory of a class identifier, and one says whether the
// library may be unloaded. The host finds the library of a class in the registry, loads it
// and asks the factory for an instance; it then reaches the instance late-bound, through its
// Qt properties and invokable methods.
namespace kvt::registry {

// Result codes of the entry points and factories: negative is failure.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = HRESULT(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201);
inline constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9);

constexpr bool succeeded(HRESULT result)
{
    return result >= 0;
}

// Interfaces a host may ask for. An instance is a QObject; asking for the basic or the
// late-bound interface, or for the class's own default interface, gives that object.
inline constexpr QUuid
    IID_IUnknown{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr QUuid
    IID_IClassFactory{0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr QUuid
    IID_IDispatch{0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Makes instances of one class. It belongs to the library and lives as long as it is loaded.
class ClassFactory
{
public:
    // A new instance without parent, which the caller then owns.
    virtual HRESULT CreateInstance(const QUuid& iid, QObject** object) = 0;
    // While locked, the library answers that it may not be unloaded.
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// The exported entry points. DllGetClassObject gives a ClassFactory* for IID_IClassFactory;
// DllCanUnloadNow answers S_OK when no instance is alive and no lock held, else S_FALSE.
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(const QUuid& clsid, const QUuid& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();

} // namespace kvt::registry
