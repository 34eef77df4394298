// ado_standin.dll: an in-process COM server that luxsetup.exe's end-to-end tests register in
// their Wine prefix under the ProgIDs ADODB.Connection and ADODB.Recordset, so luxsetup.exe
// runs unchanged and talks to it instead of ADO.
//
// Checked strictly, as ADO's IDispatch checks them: the members' names, whether each is a
// method or a property, the count and types of the arguments (coerced as a type library
// coerces them; DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH, DISP_E_MEMBERNOTFOUND), every
// operation on a closed object and Open on an open one, Value and MoveNext past the end,
// a recordset opened on anything but an open connection of the stand-in's, a schema other
// than the tables, a cursor other than forward-only. Not modelled: transactions, cursors
// other than forward-only, named arguments, property puts, and any SQL: a query is answered
// from the fixture by its exact text and statements are recorded, never applied.
#include "ado_objects.h"

#include <windows.h>
#include <objbase.h>

namespace {

// The stand-in's own class ids (not ADO's): ADODB.Connection and ADODB.Recordset.
// {43e7f672-2764-407d-b571-65e711d42334}
const CLSID kConnectionClass = {0x43e7f672, 0x2764, 0x407d, {0xb5, 0x71, 0x65, 0xe7, 0x11, 0xd4, 0x23, 0x34}};
// {12073392-abe8-4bb1-bebf-9dc3313d64b9}
const CLSID kRecordsetClass = {0x12073392, 0xabe8, 0x4bb1, {0xbe, 0xbf, 0x9d, 0xc3, 0x31, 0x3d, 0x64, 0xb9}};

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(IDispatch* (*create)()) : create_(create) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factories are static: they live as long as the DLL.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IDispatch* created = create_();
        const HRESULT result = created->QueryInterface(riid, object);
        created->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IDispatch* (*create_)();
};

ClassFactory connectionFactory(ado_standin::NewConnection);
ClassFactory recordsetFactory(ado_standin::NewRecordset);

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == kConnectionClass) return connectionFactory.QueryInterface(riid, object);
    if (clsid == kRecordsetClass) return recordsetFactory.QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Objects may still be alive in the test's process at any time; the DLL stays loaded.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
